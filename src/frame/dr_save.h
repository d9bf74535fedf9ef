// dr_save.h - saved games: ten slots, one file each in the configuration
// directory. A file is the slot's 32-byte name followed by a snapshot of the
// level in progress (game state, world arrays, actors, statics, doors, push
// wall) with a checksum, and the position of the level's song.
#pragma once

#include "kt_def.h"

#include <cstdio>

class ReplaceFile;

constexpr int    NUM_SAVE_SLOTS   = 10;
constexpr size_t SAVE_NAME_BYTES  = 32;        // the slot name at the start of a file
constexpr size_t SAVE_ACTOR_BYTES = 73;
constexpr size_t SAVE_STATIC_BYTES = 13;

// Sizes of a game after its name: the blocks before the actors, the blocks
// after the end record, and the least and the greatest whole game.
constexpr size_t SAVE_HEAD_BYTES = 71 + 144 + 4096 + 8192 + 1369 + 37;
constexpr size_t SAVE_TAIL_BYTES = 2 + 600 * SAVE_STATIC_BYTES + 128 + 640 + 2 + 1 + 2 + 2 + 1 + 2 + 4 + 4;
constexpr size_t SAVE_MIN_BYTES  = SAVE_HEAD_BYTES + 2 * SAVE_ACTOR_BYTES + SAVE_TAIL_BYTES;
constexpr size_t SAVE_MAX_BYTES  = SAVE_HEAD_BYTES + 176 * SAVE_ACTOR_BYTES + SAVE_TAIL_BYTES;

extern int32_t lastgamemusicoffset;     // the level song's position when the menu took over

// Path of a slot's file; false when it does not fit.
bool SaveGamePath(int slot, char *path, size_t size);

// Writes the game after the slot name; false if any write failed.
bool SaveTheGame(ReplaceFile &file, int x, int y);
// Reads the game after the slot name. A file that is short, long or holds
// anything the game cannot use is refused before anything changes: the
// damaged-file message is shown and the result is false. A file that only
// fails its checksum loads with the penalty the message names.
bool LoadTheGame(FILE *file, int x, int y);
// Both on a whole game in memory (the bytes after the name).
bool LoadGameFromBytes(const byte *data, size_t size, int x, int y);

// Shows a loader's message and waits for a key; harnesses without a screen
// put their own in.
extern void (*SaveNotice)(const char *text);

int32_t DoChecksum(const byte *source, size_t size, int32_t checksum);
void DiskFlopAnim(int x, int y);
