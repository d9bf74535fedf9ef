// sound_bench.cpp - the sound manager's two costs: the music hook rendering
// one second of 44.1 kHz stereo with a busy song and an FM effect going, on
// every emulator core (core_share = seconds of one core per second of
// audio), and start-up's conversion of every recording of the data set.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "build/db_audiofile.h"
#include "build/db_synthetic.h"
#include "content/ct_sound.h"
#include "data/kt_ca.h"
#include "data/kt_pm.h"
#include "frame/dr_start.h"
#include "sound/kt_opl.h"
#include "sound/kt_sd.h"

namespace {

constexpr int BUSY_SONG = 0;
constexpr int LONG_EFFECT = 30;

// Eight voices with a sounding modulator, each changing its note every few
// ticks out of step with the others: every channel of the chip works.
Song BusySong()
{
    Song s;
    auto ev = [&](int reg, int val, int delay) {
        s.events.push_back({(uint8_t)reg, (uint8_t)val, (uint16_t)delay});
    };
    static const int modop[8] = {0x01, 0x02, 0x08, 0x09, 0x0A, 0x10, 0x11, 0x12};
    for (int ch = 1; ch <= 8; ch++)
    {
        const int m = modop[ch - 1], c = m + 3;
        ev(0x20 + m, 0x21, 0); ev(0x20 + c, 0x21, 0);
        ev(0x40 + m, 0x1A, 0); ev(0x40 + c, 0x04, 0);
        ev(0x60 + m, 0xF3, 0); ev(0x60 + c, 0xF4, 0);
        ev(0x80 + m, 0x45, 0); ev(0x80 + c, 0x35, 0);
        ev(0xE0 + m, ch % 3, 0); ev(0xE0 + c, 0, 0);
        ev(0xC0 + ch, 0x0E, 0);
    }
    for (int step = 0; step < 200; step++)
    {
        const int ch = 1 + step % 8;
        const int fnum = 0x158 + (step * 37) % 0x180;
        ev(0xB0 + ch, (fnum >> 8) | (3 << 2), 0);                // key off
        ev(0xA0 + ch, fnum & 0xFF, 0);
        ev(0xB0 + ch, 0x20 | (fnum >> 8) | ((3 + step % 3) << 2), 3 + step % 5);
    }
    return s;
}

// Writes an audio file with the busy song and a one-second effect and loads
// it, in a scratch directory.
void StageAudio()
{
    static bool staged = false;
    if (staged)
        return;
    staged = true;
    char dir[] = "/tmp/dros-soundbench-XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0)
        abort();
    snprintf(audioext, sizeof audioext, "av4");
    std::vector<Bytes> chunks(NUMSNDCHUNKS);
    for (int s = 0; s < NUMSOUNDS; s++)
    {
        AdlibSound a;
        a.priority = 1;
        a.instrument = {0x21, 0x21, 0x10, 0x00, 0xF4, 0xF3, 0x36, 0x46, 0, 0, 0, 0, 0, 0, 0, 0};
        a.octave = 4;
        for (int i = 0; i < (s == LONG_EFFECT ? 140 : 4); i++)
            a.notes.push_back((uint8_t)(0x40 + (i * 7) % 0x80));
        chunks[STARTADLIBSOUNDS + s] = DB_AdlibChunk(a);
    }
    chunks[STARTMUSIC + BUSY_SONG] = DB_SongChunk(BusySong());
    DB_AudioFiles files = DB_BuildAudioFiles(chunks);
    for (const auto &[name, data] : {std::pair{"audiohed.av4", &files.audiohed},
                                     std::pair{"audiot.av4", &files.audiot}})
    {
        FILE *f = fopen(name, "wb");
        fwrite(data->data(), 1, data->size(), f);
        fclose(f);
    }
    CAL_SetupAudioFile();
}

void BM_MusicHookOneSecond(benchmark::State &state)
{
    const OplCore core = (OplCore)state.range(0);
    StageAudio();
    YM3812SetCore(core);
    SDL_StartSynth(44100);
    SD_SetMusicMode(SM_MODE_ADLIB);
    SD_SetSoundMode(SD_MODE_ADLIB);
    CA_LoadAllSounds();
    SD_StartMusic(STARTMUSIC + BUSY_SONG);

    // 512 frames a call: the mixer's buffer at the default 2048 bytes.
    std::vector<int16_t> buffer(512 * 2);
    for (auto _ : state)
    {
        SD_PlaySound(LONG_EFFECT);       // one second of notes
        for (int done = 0; done < 44100; done += 512)
        {
            const int n = std::min(512, 44100 - done);
            SDL_IMFMusicPlayer(nullptr, (byte *)buffer.data(), n * 4);
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetLabel(YM3812CoreName(core));
    // One iteration is one second of audio: seconds per iteration = share of a core.
    state.counters["core_share"] = benchmark::Counter(
        1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    SD_Shutdown();
    YM3812SetCore(OPL_DEFAULT_CORE);
}
BENCHMARK(BM_MusicHookOneSecond)->DenseRange(0, NUMOPLCORES - 1)->Unit(benchmark::kMillisecond);

// ---- how each core sounds against the register semantics ----
//
// The chip driven directly, without the players: the busy song's events at
// their ticks, and a steady sine (carrier alone, no decay) keyed off after a
// second with release rate 5. The counters: the busy song's best correlation
// with the cycle-exact core's output (similarity, 1 = the same sound), the
// tone's share of its energy at the keyed frequency (purity), its level
// (rms) and the time to fall 40 dB after key off (release_ms).

std::vector<int16_t> Drive(OplCore core, const std::vector<MusicEvent> &events, int ticks)
{
    YM3812SetCore(core);
    YM3812Init(1, 3579545, 44100);
    for (int reg = 1; reg <= 0xF5; reg++)
        YM3812Write(0, reg, 0);
    YM3812Write(0, 1, 0x20);
    std::vector<int16_t> left;
    int16_t frame[63 * 2];
    size_t next = 0;
    int wait = 0;
    for (int t = 0; t < ticks; t++)
    {
        while (wait == 0 && next < events.size())
        {
            YM3812Write(0, events[next].reg, events[next].val);
            wait = events[next].delay;
            next++;
        }
        if (wait > 0)
            wait--;
        YM3812UpdateOne(0, frame, 63);
        for (int k = 0; k < 63; k++)
            left.push_back(frame[k * 2]);
    }
    return left;
}

double Rms(const std::vector<int16_t> &a, size_t from, size_t to)
{
    double sum = 0;
    for (size_t i = from; i < to; i++)
        sum += (double)a[i] * a[i];
    return std::sqrt(sum / (double)(to - from));
}

double Similarity(const std::vector<int16_t> &a, const std::vector<int16_t> &b)
{
    double best = 0;
    const size_t n = std::min(a.size(), b.size());
    for (int lag = -80; lag <= 80; lag++)
    {
        double ab = 0, aa = 0, bb = 0;
        for (size_t i = 200; i + 200 < n; i++)
        {
            const double x = a[i], y = b[(size_t)((long)i + lag)];
            ab += x * y;
            aa += x * x;
            bb += y * y;
        }
        best = std::max(best, ab / std::sqrt(aa * bb + 1e-9));
    }
    return best;
}

double Purity(const std::vector<int16_t> &a, size_t from, size_t to, double hz)
{
    const double w = 2 * M_PI * hz / 44100, c = std::cos(w);
    double s1 = 0, s2 = 0, total = 0;
    for (size_t i = from; i < to; i++)
    {
        const double s0 = a[i] + 2 * c * s1 - s2;
        s2 = s1;
        s1 = s0;
        total += (double)a[i] * a[i];
    }
    return (s1 * s1 + s2 * s2 - 2 * c * s1 * s2) / ((double)(to - from) * total / 2);
}

void BM_CoreFidelity(benchmark::State &state)
{
    const OplCore core = (OplCore)state.range(0);
    const std::vector<MusicEvent> tone = {
        {0x21, 0x01, 0}, {0x24, 0x21, 0}, {0x41, 0x3F, 0}, {0x44, 0x00, 0}, {0x61, 0xF0, 0},
        {0x64, 0xF0, 0}, {0x81, 0x00, 0}, {0x84, 0x05, 0}, {0xC1, 0x01, 0}, {0xA1, 0x44, 0},
        {0xB1, 0x32, 700}, {0xB1, 0x12, 700}};
    double similarity = 0, purity = 0, rms = 0, release = -1;
    for (auto _ : state)
    {
        const std::vector<int16_t> reference = Drive(OplCore::Nemuopl, BusySong().events, 700 * 3);
        const std::vector<int16_t> busy = Drive(core, BusySong().events, 700 * 3);
        const std::vector<int16_t> t = Drive(core, tone, 1400);
        similarity = Similarity(busy, reference);
        purity = Purity(t, 22050, 44100, 580 * 49716.0 / 65536);
        rms = Rms(t, 22050, 44100);
        release = -1;
        for (size_t i = 44100; i + 2205 < t.size(); i += 441)
            if (Rms(t, i, i + 2205) < rms * 0.01)
            {
                release = (double)(i - 44100) * 1000 / 44100;
                break;
            }
    }
    state.SetLabel(YM3812CoreName(core));
    state.counters["similarity"] = similarity;
    state.counters["purity"] = purity;
    state.counters["rms"] = rms;
    state.counters["release_ms"] = release;
    YM3812SetCore(OPL_DEFAULT_CORE);
}
BENCHMARK(BM_CoreFidelity)->DenseRange(0, NUMOPLCORES - 1)->Iterations(1)->Unit(benchmark::kMillisecond);

// Start-up's work for the recordings: InitDigiMap converting every recording
// of the data set to a 44.1 kHz wave image and handing it to the mixer
// (argument 0); and one recording after another with no mixer to load them
// (argument 1), the conversion's own cost.
void BM_ConvertAllRecordings(benchmark::State &state)
{
    const bool startup = state.range(0) == 0;
    char dir[] = "/tmp/dros-soundconv-XXXXXX";
    if (!mkdtemp(dir))
        abort();
    DataSet ds = DB_SyntheticDataSet();
    CT_MakeRecordings(ds, DROS_CONTENT_DIR);
    WriteDataSet(ds, dir, "av4");
    if (chdir(dir) != 0)
        abort();
    snprintf(extension, sizeof extension, "av4");
    PM_Startup();
    param_samplerate = 44100;
    if (startup)
    {
        if (!SDL_WasInit(SDL_INIT_AUDIO))
            SDL_InitSubSystem(SDL_INIT_AUDIO);
        SD_Startup();
    }
    else
    {
        sd_samplerate = 44100;
        SDL_SetupDigi();
    }

    size_t samples = 0;
    for (word i = 0; i < NumDigi; i++)
        samples += DigiList[i].length;
    for (auto _ : state)
    {
        if (startup)
        {
            state.PauseTiming();
            SDL_ShutdownDigi();          // a fresh list: nothing converted yet
            SDL_SetupDigi();
            state.ResumeTiming();
            InitDigiMap();
        }
        else
        {
            for (word i = 0; i < NumDigi; i++)
                SD_PrepareSound(i);
        }
    }
    state.SetLabel(startup ? "start-up (InitDigiMap)" : "one core, conversion only");
    state.counters["recordings"] = NumDigi;
    state.counters["input_seconds"] = samples / 7042.0;
    SD_Shutdown();
    SDL_ShutdownDigi();
    PM_Shutdown();
}
BENCHMARK(BM_ConvertAllRecordings)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
