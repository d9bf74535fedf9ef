// sound_mixer_test.cpp - the sound manager on a real mixer (SDL's dummy
// driver): channel choice for recorded sounds, positions cleared when a
// channel stops, device switches in every order, and a mixer that fails to
// open leaving a silent but working sound manager.
#include "sound_fixture.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cstdlib>

#include "build/db_synthetic.h"
#include "frame/dr_start.h"
#include "game/dr_draw.h"

using namespace sound_fixture;

namespace {

constexpr int FM_ONLY = 30;              // sounds without a recording
constexpr int POOL_SOUND = 21;           // recording 0, any pool channel
constexpr int GUN_SOUND = 26;            // recording 4, channel 0
constexpr int ENEMY_GUN = 59;            // recording 10, channel 1

// The synthetic set with long recordings (they outlast every test) and a
// steady song, started the way InitGame starts sound.
class Mixer : public data_fixture::DataDir
{
protected:
    void SetUp() override
    {
        DataDir::SetUp();
        if (!SDL_WasInit(SDL_INIT_AUDIO))
        {
            ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        }
    }

    void TearDown() override
    {
        SD_Shutdown();
        DataDir::TearDown();
    }

    void Start()
    {
        DataSet ds = DB_SyntheticDataSet();
        for (Recording &r : ds.recordings)
            r.samples.assign(7042 * 20, 140);
        ds.songs.assign(DB_MAXSONGS, Song{{{0xA1, 0x10, 10}, {0xB1, 0x31, 10}}});
        ds.adlibsounds[FM_ONLY] = Effect(1, std::vector<uint8_t>(700, 0x60));   // 5 s
        WriteDataSet(ds, dir_, "av4");
        PM_Startup();
        SD_Startup();
        CA_Startup();
        InitDigiMap();
    }
};

TEST_F(Mixer, RecordedSoundsTakeTheirChannelsAndTheOldestPoolChannelWhenAllAreBusy)
{
    Start();
    ASSERT_TRUE(SD_Started);
    SD_SetDigiDevice(SDS_MODE_SOUNDBLASTER);

    // Guns cut each other off on their reserved channels.
    EXPECT_EQ(SD_PlaySound(GUN_SOUND), 1);
    EXPECT_EQ(SD_PlaySound(GUN_SOUND), 1);
    EXPECT_EQ(SD_PlaySound(ENEMY_GUN), 2);

    // Six pool channels, then the one that started first is taken again.
    std::vector<int> channels;
    for (int i = 0; i < 7; i++)
    {
        channels.push_back(SD_PlaySound(POOL_SOUND) - 1);
        SDL_Delay(3);                    // distinct start times for the mixer
    }
    std::vector<int> firstSix(channels.begin(), channels.begin() + 6);
    std::sort(firstSix.begin(), firstSix.end());
    EXPECT_EQ(firstSix, (std::vector<int>{2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(channels[6], channels[0]);
    EXPECT_EQ(DigiNumber, POOL_SOUND);
    EXPECT_TRUE(DigiPlaying);
}

TEST_F(Mixer, PositionedSoundsAreTrackedUntilTheirChannelStops)
{
    Start();
    SD_SetDigiDevice(SDS_MODE_SOUNDBLASTER);
    viewx = viewy = 5 << 16;
    viewcos = 65536;
    viewsin = 0;

    // An FM effect has no channel and is never tracked.
    SD_SetSoundMode(SD_MODE_ADLIB);
    CA_LoadAllSounds();
    PlaySoundLocGlobal(FM_ONLY, 0, 0);
    for (int c = 0; c < SD_MIXCHANNELS; c++)
        EXPECT_EQ(channelSoundPos[c].valid.load(), 0) << c;

    PlaySoundLocGlobal(POOL_SOUND, (8 << 16) + 0x8000, (5 << 16) + 0x8000);
    int channel = -1, tracked = 0;
    for (int c = 0; c < SD_MIXCHANNELS; c++)
        if (channelSoundPos[c].valid.load())
        {
            channel = c;
            tracked++;
        }
    EXPECT_EQ(tracked, 1);
    ASSERT_GE(channel, 2);
    EXPECT_EQ(channelSoundPos[channel].soundx, (8 << 16) + 0x8000);
    EXPECT_TRUE(SoundPositioned);
    UpdateSoundLoc();                    // re-balances without complaint

    SD_StopDigitized();                  // every halted channel reports back
    for (int c = 0; c < SD_MIXCHANNELS; c++)
        EXPECT_EQ(channelSoundPos[c].valid.load(), 0) << c;
    EXPECT_FALSE(DigiPlaying);
}

TEST_F(Mixer, PcRecordedModePlaysWithoutBalanceOrHaltsAndNotBesidePcEffects)
{
    Start();
    SD_SetSoundMode(SD_MODE_ADLIB);
    CA_LoadAllSounds();
    SD_SetDigiDevice(SDS_MODE_PC);
    ASSERT_EQ(DigiMode, SDS_MODE_PC);

    const int channel = SD_PlaySound(POOL_SOUND) - 1;
    ASSERT_GE(channel, 2);
    SD_StopDigitized();                  // no halt in this mode
    EXPECT_TRUE(Mix_Playing(channel));
    EXPECT_FALSE(DigiPlaying);

    // Beside PC-speaker effects no recording plays, and stopping recorded
    // output also ends the effect the speaker was given.
    SD_SetSoundMode(SD_MODE_PC);
    CA_LoadAllSounds();
    EXPECT_EQ(SD_PlaySound(POOL_SOUND), 0);
    SD_PlaySound(FM_ONLY);
    EXPECT_EQ(SoundNumber, FM_ONLY);
    SD_StopDigitized();
    EXPECT_EQ(SoundNumber, 0);
    EXPECT_EQ(SoundPriority, 0);
}

// One switch of one device.
struct Switch
{
    int device;                          // 0 effects, 1 music, 2 recorded
    int mode;
};

void Apply(const Switch &s)
{
    switch (s.device)
    {
    case 0: SD_SetSoundMode((SDMode)s.mode); CA_LoadAllSounds(); break;
    case 1: SD_SetMusicMode((SMMode)s.mode); break;
    case 2: SD_SetDigiDevice((SDSMode)s.mode); break;
    }
}

// Every device from every mode to every other, the three switches in every
// order, with a song and effects going on; then every kind of request.
void SwitchEverything(bool mixer)
{
    int combinations = 0;
    for (int fx0 = 0; fx0 < 3; fx0++)
    for (int fx1 = 0; fx1 < 3; fx1++)
    for (int mu0 = 0; mu0 < 2; mu0++)
    for (int mu1 = 0; mu1 < 2; mu1++)
    for (int dg0 : {0, 2})
    for (int dg1 : {0, 2})
    {
        std::vector<int> order = {0, 1, 2};
        do
        {
            SCOPED_TRACE(testing::Message() << "effects " << fx0 << "->" << fx1 << ", music " << mu0
                                            << "->" << mu1 << ", recorded " << dg0 << "->" << dg1
                                            << ", order " << order[0] << order[1] << order[2]);
            Apply({0, fx0});
            Apply({1, mu0});
            Apply({2, dg0});
            SD_StartMusic(STARTMUSIC);
            SD_PlaySound(FM_ONLY);
            SD_PlaySound(POOL_SOUND);
            const int to[3] = {fx1, mu1, dg1};
            for (int d : order)
                Apply({d, to[d]});

            // Without a mixer nothing but the PC speaker can be chosen.
            const int fx = mixer ? fx1 : (fx1 == 0 ? 0 : 1);
            EXPECT_EQ(SoundMode, fx);
            EXPECT_EQ(MusicMode, mixer ? mu1 : 0);
            EXPECT_EQ(DigiMode, mixer ? dg1 : 0);

            EXPECT_EQ(SD_PlaySound(FM_ONLY), 0);
            EXPECT_EQ(SD_SoundPlaying(), SoundMode == SD_MODE_ADLIB ? FM_ONLY : 0);
            EXPECT_EQ(SD_PlaySound(POOL_SOUND) != 0, DigiMode == SDS_MODE_SOUNDBLASTER);
            SD_StartMusic(STARTMUSIC);
            EXPECT_EQ(SD_MusicPlaying(), MusicMode == SM_MODE_ADLIB);
            SD_StopSound();
            combinations++;
        } while (std::next_permutation(order.begin(), order.end()));
    }
    EXPECT_EQ(combinations, 3 * 3 * 2 * 2 * 2 * 2 * 6);
}

TEST_F(Mixer, DeviceSwitchesInEveryOrder)
{
    Start();
    ASSERT_TRUE(SD_Started);
    SwitchEverything(true);
}

TEST_F(Mixer, AMixerThatFailsToOpenLeavesASilentWorkingSoundManager)
{
    // The disk driver cannot create its file, so the device does not open.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/nonexistent/dir/out.raw", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();

    testing::internal::CaptureStdout();
    Start();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("Unable to open audio: ", 0), 0u) << out;
    EXPECT_FALSE(SD_Started);
    EXPECT_EQ(DigiMap[POOL_SOUND], -1);  // no recordings were prepared

    SwitchEverything(false);
    SD_StopDigitized();
    SD_Shutdown();                       // safe without a start

    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_DISKAUDIOFILE");
}

} // namespace
