// sound_player_test.cpp - the music hook driven by hand: songs reach the chip
// at the ticks of the 700 Hz clock at every rate, loop, pause and resume
// silently; FM effects step every fifth tick and give way by priority; the
// chip plays a fixture tone at the right pitch on every emulator core.
#include "sound_fixture.h"

using namespace sound_fixture;

namespace {

// A song whose first events fall in the very first tick; the last event's
// delay is never waited for, the song starts again on the next tick.
Bytes LoopSong()
{
    return SongChunk({{0xA1, 0x10, 0}, {0xA2, 0x20, 3}, {0xA3, 0x30, 1}, {0xA4, 0x40, 5}});
}

// Keys go down and rhythm bits go on; a resumed song replays them silenced.
Bytes KeysSong()
{
    return SongChunk({{0xB1, 0x31, 2}, {0xA1, 0x50, 2}, {0xB2, 0x2A, 2}, {0xBD, 0x3F, 2},
                      {0xA5, 0x11, 2}, {0xA6, 0x22, 2}});
}

using MusicClock = SoundRig;

TEST_F(MusicClock, EventsReachTheChipAtTheirTicksAndTheSongLoops)
{
    struct Case { int32_t rate, framesPerTick; };
    for (const Case c : {Case{44100, 63}, Case{22050, 31}, Case{11025, 15}})
    {
        SCOPED_TRACE(c.rate);
        Start(Chunks({}, {{LOOP_SONG, LoopSong()}}), c.rate);
        EXPECT_EQ(samplesPerMusicTick, c.framesPerTick);
        ASSERT_TRUE(SD_SetMusicMode(SM_MODE_ADLIB));
        SD_StartMusic(STARTMUSIC + LOOP_SONG);
        trace.clear();

        // Slices smaller and larger than a tick, one of a single frame.
        Render(c.framesPerTick * 12, {1, 7, 100, c.framesPerTick, 200});
        const auto at = [&](int tick) { return (uint32_t)(tick * c.framesPerTick); };
        const std::vector<RegWrite> expected = {
            {0xA1, 0x10, at(0)}, {0xA2, 0x20, at(0)}, {0xA3, 0x30, at(3)}, {0xA4, 0x40, at(4)},
            {0xA1, 0x10, at(5)}, {0xA2, 0x20, at(5)}, {0xA3, 0x30, at(8)}, {0xA4, 0x40, at(9)},
            {0xA1, 0x10, at(10)}, {0xA2, 0x20, at(10)},
        };
        EXPECT_EQ(Writes(0xA1, 0xA4), expected);
        SD_Shutdown();
        CA_Shutdown();
    }
}

TEST_F(MusicClock, ASliceShorterThanTheTickRendersWithoutTicking)
{
    Start(Chunks({}, {{LOOP_SONG, LoopSong()}}), 44100);
    SD_SetMusicMode(SM_MODE_ADLIB);
    SD_StartMusic(STARTMUSIC + LOOP_SONG);
    Render(1);                           // tick 0 and one frame of it
    trace.clear();
    Render(61);                          // still inside tick 0
    EXPECT_TRUE(trace.empty());
    Render(1);
    EXPECT_TRUE(trace.empty());
    Render(1);                           // frame 63: tick 1, nothing due; tick 3 writes
    Render(63 * 2);
    EXPECT_EQ(Writes(0xA1, 0xA4), (std::vector<RegWrite>{{0xA3, 0x30, 3 * 63}}));
}

TEST_F(MusicClock, MusicOffAndContinueResumeAtTheSameEventWithTheKeysSilenced)
{
    Start(Chunks({}, {{KEYS_SONG, KeysSong()}}), 44100);
    SD_SetMusicMode(SM_MODE_ADLIB);
    SD_StartMusic(STARTMUSIC + KEYS_SONG);
    Render(6 * 63 + 1);                  // ticks 0, 2, 4, 6 wrote four events
    EXPECT_TRUE(SD_MusicPlaying());
    const int offset = SD_MusicOff();
    EXPECT_EQ(offset, 4 * 2);            // two words per event
    EXPECT_FALSE(SD_MusicPlaying());

    trace.clear();
    Render(63 * 10);                     // paused: nothing reaches the chip
    EXPECT_TRUE(trace.empty());

    SD_ContinueMusic(STARTMUSIC + KEYS_SONG, offset);
    std::vector<RegWrite> replay;
    for (const RegWrite &w : trace)
        if (w.val != 0)
            replay.push_back(w);
    const uint32_t now = 6 * 63 + 1 + 63 * 10;
    EXPECT_EQ(replay, (std::vector<RegWrite>{
                          {0xB1, 0x11, now}, {0xA1, 0x50, now}, {0xB2, 0x0A, now}, {0xBD, 0x20, now}}));

    trace.clear();
    Render(63 * 3);
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.front().reg, 0xA5);  // the next event, on the next tick
    EXPECT_EQ(trace.front().val, 0x11);
}

// The play loop stops the level's song and gives its chunk back before the
// menu starts its own; the menu's music-off then still reports where the
// level's song stood, which is what a game saved from the menu stores.
TEST_F(MusicClock, AReleasedSongKeepsItsPositionUntilTheNextSongStarts)
{
    Start(Chunks({}, {{KEYS_SONG, KeysSong()}, {LOOP_SONG, LoopSong()}}), 44100);
    SD_SetMusicMode(SM_MODE_ADLIB);
    SD_StartMusic(STARTMUSIC + KEYS_SONG);
    Render(6 * 63 + 1);
    const int offset = SD_MusicOff();
    ASSERT_EQ(offset, 4 * 2);
    SD_ReleaseMusic(STARTMUSIC + KEYS_SONG);
    EXPECT_EQ(SD_MusicOff(), offset);

    // Any song asked for afterwards ends it, even one that cannot play.
    SD_ReleaseMusic(STARTMUSIC + KEYS_SONG);
    SD_SetMusicMode(SM_MODE_OFF);
    SD_StartMusic(STARTMUSIC + LOOP_SONG);
    EXPECT_EQ(SD_MusicOff(), 0);
}

// With the music switched off a song asked for does not play, and the player
// holds no song any more: music-off then reports 0, never the position the
// earlier song had reached (resuming another song there could pass its end).
TEST_F(MusicClock, ASongAskedForWithTheMusicOffLeavesNoPositionBehind)
{
    Start(Chunks({}, {{KEYS_SONG, KeysSong()}, {LOOP_SONG, LoopSong()}}), 44100);
    const std::pair<const char *, void (*)()> asks[] = {
        {"start", [] { SD_StartMusic(STARTMUSIC + LOOP_SONG); }},
        {"continue", [] { SD_ContinueMusic(STARTMUSIC + LOOP_SONG, 2); }},
    };
    for (const auto &[what, ask] : asks)
    {
        SCOPED_TRACE(what);
        SD_SetMusicMode(SM_MODE_ADLIB);
        SD_StartMusic(STARTMUSIC + KEYS_SONG);
        Render(6 * 63 + 1);
        SD_SetMusicMode(SM_MODE_OFF);
        ask();
        EXPECT_FALSE(SD_MusicPlaying());
        EXPECT_EQ(SD_MusicOff(), 0);
    }
}

TEST_F(MusicClock, ContinueAtZeroIsAFreshStartAndAnOffsetPastTheSongQuits)
{
    Start(Chunks({}, {{KEYS_SONG, KeysSong()}}), 44100);
    SD_SetMusicMode(SM_MODE_ADLIB);
    SD_StartMusic(STARTMUSIC + KEYS_SONG);
    Render(63 * 20);
    const std::vector<RegWrite> started = trace;

    SD_Shutdown();
    YM3812WriteTrace = nullptr;
    SDL_StartSynth(44100);
    YM3812WriteTrace = Record;
    trace.clear();
    SD_SetMusicMode(SM_MODE_ADLIB);
    SD_ContinueMusic(STARTMUSIC + KEYS_SONG, 0);
    Render(63 * 20);
    // The same writes; frame counts restart with the chip.
    ASSERT_EQ(trace.size(), started.size());
    for (size_t i = 0; i < trace.size(); i++)
        EXPECT_EQ(trace[i].reg, started[i].reg) << i;

    // Six events are 24 bytes: 12 words is the end, not a position in it.
    EXPECT_EQ(data_fixture::QuitMessage([] { SD_ContinueMusic(STARTMUSIC + KEYS_SONG, 12); }),
              "SD_StartMusic: Illegal startoffs provided!");
    EXPECT_EQ(data_fixture::QuitMessage([] { SD_ContinueMusic(STARTMUSIC + KEYS_SONG, 11); }), "");
}

TEST_F(MusicClock, SongChunksWithoutAWholeEventAreNotStarted)
{
    Bytes countTooLarge = SongChunk({{0xA1, 0x10, 1}});
    countTooLarge[0] = 200;              // claims more bytes than the chunk has
    const Bytes shortChunk = {3, 0, 0xA1};
    Start(Chunks({}, {{0, countTooLarge}, {1, shortChunk}}), 44100);
    SD_SetMusicMode(SM_MODE_ADLIB);

    SD_StartMusic(STARTMUSIC + 0);       // one whole event within the chunk: plays
    EXPECT_TRUE(SD_MusicPlaying());
    trace.clear();
    Render(63 * 4);
    EXPECT_EQ(Writes(0xA1, 0xA1).size(), 4u);

    SD_StartMusic(STARTMUSIC + 1);
    EXPECT_FALSE(SD_MusicPlaying());
    SD_StartMusic(STARTMUSIC + 28);      // an empty chunk
    EXPECT_FALSE(SD_MusicPlaying());
}

// ---- effects -----------------------------------------------------------------

using FmEffects = SoundRig;

TEST_F(FmEffects, AnEffectStepsEveryFifthTickRestsOnZeroAndEnds)
{
    Start(Chunks({{30, Effect(10, {0x40, 0x00, 0x50}, 3)}}, {}), 44100);
    ASSERT_TRUE(SD_SetSoundMode(SD_MODE_ADLIB));
    CA_LoadAllSounds();
    trace.clear();

    EXPECT_EQ(SD_PlaySound(30), 0);      // FM effects have no channel
    EXPECT_EQ(SD_SoundPlaying(), 30);
    // Key off, the voice on channel 0, no feedback.
    const std::vector<int> voice = {0xB0, 0xB0, 0x20, 0x40, 0x60, 0x80, 0xE0,
                                    0x23, 0x43, 0x63, 0x83, 0xE3, 0xC0};
    ASSERT_EQ(trace.size(), voice.size());
    for (size_t i = 0; i < voice.size(); i++)
        EXPECT_EQ(trace[i].reg, voice[i]) << i;

    trace.clear();
    Render(63 * 20);
    const uint32_t t = 63;
    EXPECT_EQ(trace, (std::vector<RegWrite>{
                         {0xA0, 0x40, 4 * t}, {0xB0, 0x2C, 4 * t},      // octave 3, key on
                         {0xB0, 0x00, 9 * t},                           // a rest
                         {0xA0, 0x50, 14 * t}, {0xB0, 0x2C, 14 * t},
                         {0xB0, 0x00, 14 * t}}));                       // the end
    EXPECT_EQ(SD_SoundPlaying(), 0);
    EXPECT_EQ(SoundPriority, 0);
}

TEST_F(FmEffects, PrioritiesDecideAndRecordedSoundsBypassThem)
{
    struct Case { const char *name; uint16_t first, second; bool replaced; };
    const Case cases[] = {
        {"lower refused", 20, 10, false},
        {"equal interrupts", 20, 20, true},
        {"higher interrupts", 20, 30, true},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        Start(Chunks({{5, Effect(c.first, {1, 2, 3, 4, 5, 6, 7, 8})},
                      {6, Effect(c.second, {9, 9, 9, 9})}}, {}), 44100);
        SD_SetSoundMode(SD_MODE_ADLIB);
        CA_LoadAllSounds();
        SD_PlaySound(5);
        Render(63 * 5);                  // first note of sound 5
        trace.clear();
        SD_PlaySound(6);
        EXPECT_EQ(SD_SoundPlaying(), c.replaced ? 6 : 5);
        EXPECT_EQ(SoundPriority, c.replaced ? c.second : c.first);
        EXPECT_EQ(trace.empty(), !c.replaced);
        Render(63 * 5);
        const auto notes = Writes(0xA0, 0xA0);
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0].val, c.replaced ? 9 : 2);
        SD_Shutdown();
        CA_Shutdown();
    }

    // A sound with a recording never meets the FM priority: it goes to the
    // mixer (which is not open here, so nothing is started) and leaves the
    // FM effect alone.
    Start(Chunks({{5, Effect(50, {1, 2, 3, 4})}, {21, Effect(1, {7})}}, {}), 44100);
    SD_SetSoundMode(SD_MODE_ADLIB);
    SD_SetDigiDevice(SDS_MODE_SOUNDBLASTER);
    CA_LoadAllSounds();
    NumDigi = 1;
    DigiMap[21] = 0;
    SD_PlaySound(5);
    testing::internal::CaptureStdout();
    EXPECT_EQ(SD_PlaySound(21), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "SoundChunks[0] is NULL!\n");
    EXPECT_EQ(DigiNumber, 21);
    EXPECT_EQ(DigiPriority, 1);
    EXPECT_EQ(SD_SoundPlaying(), 5);
    EXPECT_EQ(SoundPriority, 50);
}

TEST_F(FmEffects, PcSpeakerModeTakesEffectsSilentlyAndBadEffectsQuit)
{
    Start(Chunks({{7, Effect(9, {})}, {8, Effect(9, {1})}}, {}), 44100);
    SD_SetSoundMode(SD_MODE_PC);
    CA_LoadAllSounds();
    trace.clear();
    EXPECT_EQ(SD_PlaySound(3), 0);
    EXPECT_EQ(SoundNumber, 3);
    EXPECT_EQ(SoundPriority, 3);         // the fixture's PC priority is s % 7
    EXPECT_EQ(SD_SoundPlaying(), 0);
    EXPECT_TRUE(trace.empty());

    SD_SetSoundMode(SD_MODE_ADLIB);
    CA_LoadAllSounds();
    EXPECT_EQ(data_fixture::QuitMessage([] { SD_PlaySound(7); }), "SD_PlaySound() - Zero length sound");
    AdLibSound *a = (AdLibSound *)audiosegs[STARTADLIBSOUNDS + 8];
    a->inst.mod80 = a->inst.car83 = 0;
    EXPECT_EQ(data_fixture::QuitMessage([] { SD_PlaySound(8); }), "SDL_ALPlaySound() - Bad instrument");
    free(audiosegs[STARTADLIBSOUNDS + 9]);
    audiosegs[STARTADLIBSOUNDS + 9] = nullptr;
    EXPECT_EQ(data_fixture::QuitMessage([] { SD_PlaySound(9); }), "SD_PlaySound() - Uncached sound");
    EXPECT_EQ(data_fixture::QuitMessage([] { SD_SetSoundMode((SDMode)3); }),
              "SD_SetSoundMode: Invalid sound mode 3");
}

// ---- the chip itself -----------------------------------------------------------

using FmChip = SoundRig;

TEST_F(FmChip, EveryCorePlaysTheFixtureToneAtItsPitchOnBothSides)
{
    constexpr int fnum = 580, block = 4;         // about 440 Hz
    const double hz = ToneHz(fnum, block);
    for (int core = 0; core < NUMOPLCORES; core++)
    {
        for (int32_t rate : {44100, 22050})
        {
            SCOPED_TRACE(std::string(YM3812CoreName((OplCore)core)) + " at " + std::to_string(rate));
            YM3812SetCore((OplCore)core);
            Start(Chunks({}, {{TONE_SONG, ToneSong(fnum, block)}}), rate);
            SD_SetMusicMode(SM_MODE_ADLIB);
            SD_StartMusic(STARTMUSIC + TONE_SONG);
            const std::vector<int16_t> out = Render(rate + rate / 10);

            int peak = 0;
            bool same = true;
            for (size_t i = rate / 10; i < out.size() / 2; i++)
            {
                peak = std::max(peak, std::abs((int)out[i * 2]));
                same = same && out[i * 2] == out[i * 2 + 1];
            }
            EXPECT_TRUE(same);
            EXPECT_GT(peak, 1000);
            const int crossings = ZeroCrossings(out, (size_t)(rate / 10));
            EXPECT_NEAR(crossings / 2.0, hz, hz * 0.01);
            SD_Shutdown();
            CA_Shutdown();
        }
    }
}

TEST_F(FmChip, TheChipStageTakesOutTheDcAndGivesTheChipItsGainInTheMix)
{
    // The half-sine wave sits wholly above the centre line: a third of its peak as DC
    // straight from the chip. After the stage the mean is gone and a channel at full
    // level peaks at SD_CHIPGAIN times the chip's -18 dB.
    constexpr int fnum = 580, block = 4;
    for (uint8_t wave : {0, 1})
    {
        SCOPED_TRACE("wave " + std::to_string(wave));
        YM3812SetCore(OPL_DEFAULT_CORE);
        Start(Chunks({}, {{TONE_SONG, ToneSong(fnum, block, wave)}}), 44100);
        SD_SetMusicMode(SM_MODE_ADLIB);
        SD_StartMusic(STARTMUSIC + TONE_SONG);
        const std::vector<int16_t> out = Render(44100 * 2);
        double sum = 0;
        int peak = 0;
        for (size_t i = 44100; i < out.size() / 2; i++)
        {
            sum += out[i * 2];
            peak = std::max(peak, std::abs((int)out[i * 2]));
        }
        EXPECT_LT(std::abs(sum / 44100 / 32768), 0.005);
        EXPECT_NEAR(peak, 4096 * SD_CHIPGAIN, 4096 * SD_CHIPGAIN * (wave ? 0.5 : 0.1));
        SD_Shutdown();
        CA_Shutdown();
    }
}

} // namespace
