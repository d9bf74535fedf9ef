// sound_fixture.h - the sound manager without an audio device: an audio
// file of fixture effects and songs in a scratch directory, the FM chip at a
// chosen rate, the music hook driven by hand, and a trace of every register
// write with the frame it happened at.
#pragma once

#include "data_fixture.h"

#include <cmath>
#include <vector>

#include "build/db_audiofile.h"
#include "sound/kt_opl.h"
#include "sound/kt_sd.h"

namespace sound_fixture {

using data_fixture::Bytes;

struct RegWrite
{
    int reg, val;
    uint32_t frame;
    bool operator==(const RegWrite &) const = default;
};

inline std::vector<RegWrite> trace;

inline void Record(int reg, int val, uint32_t frame) { trace.push_back({reg, val, frame}); }

inline std::ostream &operator<<(std::ostream &os, const RegWrite &w)
{
    return os << "{0x" << std::hex << w.reg << ", 0x" << w.val << std::dec << ", @" << w.frame << "}";
}

// A song of the given events (register, value, delay in ticks).
inline Bytes SongChunk(std::initializer_list<MusicEvent> events)
{
    Song song;
    song.events.assign(events.begin(), events.end());
    return DB_SongChunk(song);
}

// A steady sine tone (or another of the chip's waves) on FM channel 1:
// modulator silent, carrier at full level with no decay, key on with the
// given frequency number and block; then a wait longer than any test renders.
inline Bytes ToneSong(int fnum, int block, uint8_t wave = 0)
{
    return SongChunk({
        {0x21, 0x01, 0}, {0x24, 0x21, 0},          // multiplier 1, carrier sustains
        {0x41, 0x3F, 0}, {0x44, 0x00, 0},          // modulator silent, carrier loudest
        {0x61, 0xF0, 0}, {0x64, 0xF0, 0},          // fastest attack, no decay
        {0x81, 0x00, 0}, {0x84, 0x00, 0},
        {0xE1, 0x00, 0}, {0xE4, wave, 0},          // sine unless asked
        {0xC1, 0x01, 0},
        {0xA1, (uint8_t)(fnum & 0xFF), 0},
        {0xB1, (uint8_t)(0x20 | (block << 2) | (fnum >> 8)), 65535},
    });
}

// The frequency the chip plays for a frequency number and block.
inline double ToneHz(int fnum, int block) { return fnum * 49716.0 / (1 << (20 - block)); }

// An FM effect of the given notes with a voice that sounds.
inline AdlibSound Effect(uint16_t priority, std::vector<uint8_t> notes, uint8_t octave = 3)
{
    AdlibSound a;
    a.priority = priority;
    a.instrument = {0x21, 0x21, 0x10, 0x00, 0xF4, 0xF3, 0x36, 0x46, 0, 0, 0, 0, 0, 0, 0, 0};
    a.octave = octave;
    a.notes = std::move(notes);
    return a;
}

constexpr int TONE_SONG = 0;             // song numbers of the fixture file
constexpr int LOOP_SONG = 1;
constexpr int KEYS_SONG = 2;

// Counts sign changes of the left channel over interleaved stereo frames.
inline int ZeroCrossings(const std::vector<int16_t> &stereo, size_t firstframe)
{
    int crossings = 0;
    int last = 0;
    for (size_t i = firstframe; i < stereo.size() / 2; i++)
    {
        const int s = stereo[i * 2];
        const int sign = s > 0 ? 1 : s < 0 ? -1 : 0;
        if (sign && last && sign != last)
            crossings++;
        if (sign)
            last = sign;
    }
    return crossings;
}

// The scratch directory, an audio file of `chunks`, the FM chip at `rate`
// and the register trace; everything is taken down again afterwards.
class SoundRig : public data_fixture::DataDir
{
protected:
    void SetUp() override
    {
        DataDir::SetUp();
        trace.clear();
    }

    void TearDown() override
    {
        YM3812WriteTrace = nullptr;
        SD_Shutdown();
        YM3812SetCore(OPL_DEFAULT_CORE);
        DataDir::TearDown();
    }

    void Start(const std::vector<Bytes> &chunks, int32_t rate)
    {
        data_fixture::WriteFile("audiohed.av4", DB_BuildAudioFiles(chunks).audiohed);
        data_fixture::WriteFile("audiot.av4", DB_BuildAudioFiles(chunks).audiot);
        CAL_SetupAudioFile();
        SDL_StartSynth(rate);
        YM3812WriteTrace = Record;
    }

    // Chunks with every effect of `effects` (by sound number) and the songs.
    static std::vector<Bytes> Chunks(const std::vector<std::pair<int, AdlibSound>> &effects,
                                     const std::vector<std::pair<int, Bytes>> &songs)
    {
        std::vector<Bytes> chunks(NUMSNDCHUNKS);
        for (int s = 0; s < NUMSOUNDS; s++)
        {
            chunks[STARTPCSOUNDS + s] = DB_PcSoundChunk({(uint16_t)(s % 7), Bytes(4, 40)});
            chunks[STARTADLIBSOUNDS + s] = DB_AdlibChunk(Effect((uint16_t)(s % 7), {0x60}));
        }
        for (const auto &[s, e] : effects)
            chunks[STARTADLIBSOUNDS + s] = DB_AdlibChunk(e);
        for (const auto &[m, song] : songs)
            chunks[STARTMUSIC + m] = song;
        return chunks;
    }

    // Runs the hook over `frames` frames in calls of the given sizes (cycled).
    std::vector<int16_t> Render(int frames, std::initializer_list<int> slices = {512})
    {
        std::vector<int16_t> out((size_t)frames * 2);
        std::vector<int> sizes(slices);
        int done = 0;
        for (size_t k = 0; done < frames; k++)
        {
            const int n = std::min(sizes[k % sizes.size()], frames - done);
            SDL_IMFMusicPlayer(nullptr, (byte *)(out.data() + done * 2), n * 4);
            done += n;
        }
        return out;
    }

    // The writes of the trace to registers in [lo, hi].
    static std::vector<RegWrite> Writes(int lo, int hi)
    {
        std::vector<RegWrite> w;
        for (const RegWrite &r : trace)
            if (r.reg >= lo && r.reg <= hi)
                w.push_back(r);
        return w;
    }
};

} // namespace sound_fixture
