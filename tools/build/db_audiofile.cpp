// db_audiofile.cpp - the audio writers.
#include "build/db_audiofile.h"

#include <string>

// Encodes sound effects and songs as little-endian chunks and packs chunks end to end behind a
// table of positions. DB_AudioChunksOf puts a data set's items into fixed numbered slots through
// the three encoders, and DB_BuildAudioFiles turns such a list into header and data bytes. Too
// many items or too much data throws DB_Error.
Bytes DB_PcSoundChunk(const PcSound &sound)
{
    Bytes out;
    DB_Put32(out, (uint32_t)sound.data.size());
    DB_Put16(out, sound.priority);
    DB_Append(out, sound.data);
    return out;
}

Bytes DB_AdlibChunk(const AdlibSound &sound)
{
    Bytes out;
    DB_Put32(out, (uint32_t)sound.notes.size());
    DB_Put16(out, sound.priority);
    out.insert(out.end(), sound.instrument.begin(), sound.instrument.end());
    DB_Put8(out, sound.octave);
    DB_Append(out, sound.notes);
    return out;
}

Bytes DB_SongChunk(const Song &song)
{
    const std::size_t bytes = song.events.size() * 4;
    Bytes out;
    // 16383 events make 65532 bytes and still take the count; 16384 make 65536, too much for 16
    // bits.
    if (bytes <= 0xFFFF)
        DB_Put16(out, (unsigned)bytes);
    else
        DB_Put32(out, 0);               // reg 0, val 0, delay 0: the zero first word
    for (const MusicEvent &e : song.events) {
        DB_Put8(out, e.reg);
        DB_Put8(out, e.val);
        DB_Put16(out, e.delay);
    }
    return out;
}

DB_AudioFiles DB_BuildAudioFiles(std::span<const Bytes> chunks)
{
    DB_AudioFiles files;
    for (const Bytes &c : chunks) {
        // Chunk sizes 10, 0 and 6 give the entries 0, 10, 10 and the end mark 16, so an empty
        // chunk shows as two equal positions.
        DB_Put32(files.audiohed, (uint32_t)files.audiot.size());
        DB_Append(files.audiot, c);
        if (files.audiot.size() > 0x7FFFFFFF)
            throw DB_Error("audio file larger than 2 GB");
    }
    DB_Put32(files.audiohed, (uint32_t)files.audiot.size());
    return files;
}

std::vector<Bytes> DB_AudioChunksOf(const DataSet &ds)
{
    // Checked before filling, so an effect cannot land in the slots of the next kind.
    if (ds.pcsounds.size() > DB_NUMSOUNDS || ds.adlibsounds.size() > DB_NUMSOUNDS)
        throw DB_Error("more than 89 sound effects");
    if (ds.songs.size() > DB_MAXSONGS)
        throw DB_Error(std::to_string(ds.songs.size()) + " songs (at most 29)");
    std::vector<Bytes> chunks(DB_AUDIOCHUNKS);
    for (std::size_t s = 0; s < ds.pcsounds.size(); s++)
        chunks[DB_PCSTART + s] = DB_PcSoundChunk(ds.pcsounds[s]);
    for (std::size_t s = 0; s < ds.adlibsounds.size(); s++)
        chunks[DB_ADLIBSTART + s] = DB_AdlibChunk(ds.adlibsounds[s]);
    for (std::size_t m = 0; m < ds.songs.size(); m++)
        chunks[DB_MUSICSTART + m] = DB_SongChunk(ds.songs[m]);
    return chunks;
}
