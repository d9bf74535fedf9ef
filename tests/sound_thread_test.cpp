// sound_thread_test.cpp - the main thread starting, stopping and replacing
// effects, songs and recorded sounds while the mixer's audio thread runs the
// music hook and reports finished channels. Built with ThreadSanitizer
// (make test-tsan) it shows that every shared word is handed over under the
// audio lock or atomically; in every build, that nothing breaks.
#include "sound_fixture.h"

#include <SDL.h>
#include <atomic>

#include "build/db_synthetic.h"
#include "game/dr_draw.h"

using namespace sound_fixture;

namespace {

constexpr int FM_SOUNDS[] = {30, 31, 32, 33};   // no recordings
constexpr int RECORDED[] = {21, 41, 26, 59};    // pool, pool, channel 0, channel 1

std::atomic<int> audiowrites;
Uint32 mainthread;

void CountAudioThreadWrites(int, int, uint32_t)
{
    if (SDL_ThreadID() != mainthread)
        audiowrites.fetch_add(1, std::memory_order_relaxed);
}

class SoundThreads : public data_fixture::DataDir
{
protected:
    void SetUp() override
    {
        DataDir::SetUp();
        if (!SDL_WasInit(SDL_INIT_AUDIO))
        {
            ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        }
        DataSet ds = DB_SyntheticDataSet();
        for (size_t i = 0; i < ds.recordings.size(); i++)       // 10 to 40 ms
            ds.recordings[i].samples.assign(70 + 70 * (i % 4), (uint8_t)(100 + i));
        for (int s : FM_SOUNDS)
            ds.adlibsounds[s] = Effect((uint16_t)(s % 3), std::vector<uint8_t>(3 + s % 5, 0x50));
        ds.songs.assign(DB_MAXSONGS, Song{{{0xA1, 0x10, 1}, {0xB1, 0x31, 2}, {0xA2, 0x20, 0},
                                           {0xB2, 0x2A, 3}, {0xBD, 0x21, 1}}});
        WriteDataSet(ds, dir_, "av4");
        param_samplerate = 44100;
        param_audiobuffer = 512;         // short buffers: the hook runs often
        PM_Startup();
        SD_Startup();
        CA_Startup();
        InitDigiMap();
        mainthread = SDL_ThreadID();
        audiowrites = 0;
        YM3812WriteTrace = CountAudioThreadWrites;
    }

    void TearDown() override
    {
        YM3812WriteTrace = nullptr;
        SD_Shutdown();
        param_audiobuffer = 2048;
        DataDir::TearDown();
    }
};

TEST_F(SoundThreads, MainThreadRequestsRaceTheAudioThread)
{
    ASSERT_TRUE(SD_Started);
    SD_SetMusicMode(SM_MODE_ADLIB);
    SD_SetSoundMode(SD_MODE_ADLIB);
    SD_SetDigiDevice(SDS_MODE_SOUNDBLASTER);
    CA_LoadAllSounds();
    viewx = viewy = 4 << 16;
    viewcos = 65536;
    viewsin = 0;

    uint32_t seed = 12345;
    auto next = [&](uint32_t n) { seed = seed * 1103515245u + 12345u; return (seed >> 16) % n; };
    int song = 0, offset = 0;
    for (int i = 0; i < 3000; i++)
    {
        switch (next(12))
        {
        case 0: case 1: case 2:
            SD_PlaySound(FM_SOUNDS[next(4)]);
            break;
        case 3:
            PlaySoundLocGlobal((word)RECORDED[next(4)], (fixed)((next(9) << 16) + 0x8000),
                               (fixed)((next(9) << 16) + 0x8000));
            break;
        case 4:
            UpdateSoundLoc();
            break;
        case 5:
            song = (int)next(3);
            SD_StartMusic(STARTMUSIC + song);
            break;
        case 6:
            offset = SD_MusicOff();
            SD_ContinueMusic(STARTMUSIC + song, offset);
            break;
        case 7:
            // The play loop's pause: off, the chunk given back, resumed.
            offset = SD_MusicOff();
            SD_ReleaseMusic(STARTMUSIC + song);
            SD_ContinueMusic(STARTMUSIC + song, offset);
            break;
        case 8:
            SD_StopSound();
            break;
        case 9:
            // A new effect set while an effect may be sounding.
            SD_SetSoundMode(next(2) ? SD_MODE_ADLIB : SD_MODE_PC);
            CA_LoadAllSounds();
            SD_SetSoundMode(SD_MODE_ADLIB);
            CA_LoadAllSounds();
            break;
        case 10:
            (void)SD_SoundPlaying();
            (void)SD_MusicPlaying();
            break;
        case 11:
            SD_StopDigitized();
            break;
        }
        if (i % 8 == 0)
            SDL_Delay(1);
    }
    // Let the last sounds run out on the audio thread.
    for (int wait = 0; wait < 200 && SD_SoundPlaying(); wait++)
        SDL_Delay(5);
    EXPECT_GT(audiowrites.load(), 100) << "the audio thread ran the players";
}

} // namespace
