// db_audiofile.h - the audio writers: effect and song chunks, the header table and the
// data file of uncompressed chunks.
#pragma once

#include <span>
#include <vector>

#include "build/db_bytes.h"
#include "build/db_dataset.h"

constexpr int DB_ADLIBHEADER = 23;

// u32 length (= data size), u16 priority, data.
Bytes DB_PcSoundChunk(const PcSound &sound);

// u32 length (= note count), u16 priority, 16 instrument bytes, octave, notes.
Bytes DB_AdlibChunk(const AdlibSound &sound);

// u16 byte count of the events, then 4 bytes per event (reg, val, u16 delay). A song
// whose events pass 65535 bytes is stored in the form without a count: a leading zero
// word (register 0 written with 0, no delay) followed by the events up to the chunk's end.
Bytes DB_SongChunk(const Song &song);

struct DB_AudioFiles {
    Bytes audiohed, audiot;
};

// Chunk n at entry n, the end mark last: chunks.size() + 1 s32 entries.
DB_AudioFiles DB_BuildAudioFiles(std::span<const Bytes> chunks);

// The 296 audio chunks of a data set (missing effects and songs, and chunks 178-266, empty).
std::vector<Bytes> DB_AudioChunksOf(const DataSet &ds);
