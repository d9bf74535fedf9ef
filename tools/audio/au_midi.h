// au_midi.h - songs from standard MIDI files (type 0 or 1), read with libsmf: notes go to
// the eight music channels as they fall free (the oldest note gives way when all sound),
// General-MIDI programs choose patches of the song bank by instrument family, channel 10
// plays the bank's drums, velocity and channel volume set the level. The whole file is
// one pass of the song, which then loops.
#pragma once

#include <string>

#include "audio/au_song.h"
#include "build/db_dataset.h"

// The bank patch a General-MIDI program (0-127) plays with.
const char *AU_GmPatch(int program);
// The bank patch and the note a General-MIDI drum note (channel 10) plays with.
const char *AU_GmDrum(int note, int &pitch);

// Reads and converts a MIDI file; on failure returns false with the reason in `error`.
bool AU_ImportMidi(const std::string &path, const AuBank &bank, Song &out, std::string &error);
// The same for the bytes of a MIDI file.
bool AU_ImportMidiBytes(const std::string &bytes, const AuBank &bank, Song &out, std::string &error);
