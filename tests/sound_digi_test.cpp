// sound_digi_test.cpp - recorded sounds: the list of recordings read from the
// page file, their conversion to the mixer's rate against hand-computed
// interpolation, the balance of a world position around the view, and the
// limits of a channel's balance.
#include "sound_fixture.h"

#include "build/db_synthetic.h"
#include "game/dr_draw.h"

using namespace sound_fixture;

namespace {

constexpr int32_t TWICE = 2 * 7042;      // a rate at which every input sample is hit

Recording Samples(std::vector<uint8_t> s) { return Recording{std::move(s), -1}; }

Recording Ramp(size_t n)
{
    std::vector<uint8_t> s(n);
    for (size_t i = 0; i < n; i++)
        s[i] = (uint8_t)(i * 13 + 7);
    return Samples(std::move(s));
}

// The page file of the synthetic set with the given recordings, read.
class Recordings : public data_fixture::DataDir
{
protected:
    void Load(std::vector<Recording> recordings)
    {
        DataSet ds = DB_SyntheticDataSet();
        ds.recordings = std::move(recordings);
        WriteDataSet(ds, dir_, "av4");
        PM_Startup();
        SDL_SetupDigi();
    }

    void TearDown() override
    {
        SDL_ShutdownDigi();
        sd_samplerate = 44100;
        DataDir::TearDown();
    }

    static const byte *Wave(int which) { return SoundBuffers[which]; }
    static uint32_t Word32(const byte *p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }
    static int16_t Sample(int which, int i) { const byte *p = Wave(which) + 44 + i * 2; return (int16_t)(p[0] | p[1] << 8); }
};

TEST_F(Recordings, TheListGivesEveryLengthAndTheWaveHeaderDescribesTheConversion)
{
    // One page, two pages, and one past the 16 bits the list stores.
    const std::vector<size_t> lengths = {100, 7042, 70000, 1};
    std::vector<Recording> r;
    for (size_t n : lengths)
        r.push_back(Ramp(n));
    Load(r);
    ASSERT_EQ(NumDigi, lengths.size());

    struct Case { int32_t rate; std::vector<int32_t> outputs; };
    for (const Case &c : {Case{44100, {626, 44100, 438369, 6}}, Case{22050, {313, 22050, 219184, 3}}})
    {
        SCOPED_TRACE(c.rate);
        sd_samplerate = c.rate;
        for (size_t i = 0; i < lengths.size(); i++)
        {
            EXPECT_EQ(DigiList[i].length, lengths[i]);
            SD_PrepareSound((int)i);
            const byte *w = Wave((int)i);
            ASSERT_NE(w, nullptr);
            const uint32_t n = (uint32_t)c.outputs[i];
            EXPECT_EQ(0, memcmp(w, "RIFF", 4));
            EXPECT_EQ(Word32(w + 4), 36 + 2 * n);
            EXPECT_EQ(0, memcmp(w + 8, "WAVEfmt ", 8));
            EXPECT_EQ(Word32(w + 24), (uint32_t)c.rate);
            EXPECT_EQ(Word32(w + 28), 2 * (uint32_t)c.rate);
            EXPECT_EQ(Word32(w + 40), 2 * n);
            // The first output sample is the first input sample, exactly.
            EXPECT_EQ(Sample((int)i, 0), (7 - 128) * 256);
        }
    }
}

TEST_F(Recordings, SamplesFollowTheThreePointInterpolationAndClamp)
{
    Load({Samples({138, 148, 168, 98}), Samples({0, 255, 255}), Samples({255, 0, 0})});
    sd_samplerate = TWICE;
    for (int i = 0; i < 3; i++)
        SD_PrepareSound(i);

    // Halfway points weigh the three neighbours; past the end counts as 0.
    const int16_t expected[8] = {2560, 3840, 5120, 7360, 10240, 4160, -7680, -7040};
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(Sample(0, i), expected[i]) << i;
    EXPECT_EQ(Sample(1, 3), 32767);      // overshoot between two loud samples
    EXPECT_EQ(Sample(2, 3), -32768);
}

TEST_F(Recordings, TheMapSkipsRecordingsTheFileDoesNotHave)
{
    Load({Ramp(10), Ramp(10), Ramp(10)});
    sd_samplerate = 11025;
    SD_Started = true;                   // the list exists; no mixer is needed
    InitDigiMap();
    SD_Started = false;
    EXPECT_EQ(DigiMap[21], 0);
    EXPECT_EQ(DigiMap[19], 2);
    EXPECT_EQ(DigiMap[18], -1);          // recording 3 is not in this file
    EXPECT_EQ(DigiMap[88], -1);
    EXPECT_NE(SoundBuffers[2], nullptr);
    EXPECT_EQ(SoundBuffers[3], nullptr);
}

TEST_F(Recordings, WithoutAStartedSoundManagerNothingIsPrepared)
{
    Load({Ramp(10)});
    SD_Started = false;
    InitDigiMap();
    EXPECT_EQ(DigiMap[21], -1);
    EXPECT_EQ(SoundBuffers[0], nullptr);
    SDL_ShutdownDigi();
    EXPECT_EQ(data_fixture::QuitMessage([] { SD_PrepareSound(0); }),
              "SD_PrepareSound(0): DigiList not initialized!\n");
}

// ---- balance ---------------------------------------------------------------------

TEST(SoundLoc, BalanceFollowsThePositionAroundTheView)
{
    struct Case
    {
        const char *name;
        int angle;                       // 0 east, 90 north
        double dx, dy;                   // tiles from the eye (x east, y south)
        int left, right;
    };
    const Case cases[] = {
        {"on the eye", 0, 0, 0, 0, 0},
        {"three ahead", 0, 3.5, 0.5, 2, 1},
        {"three behind, like ahead", 0, -2.5, 0.5, 2, 1},
        {"two to the right", 0, 0.5, 2.5, 7, 0},
        {"two to the left", 0, 0.5, -1.5, 0, 6},
        {"far ahead and far left, clamped", 0, 20.5, -20.5, 8, 8},
        {"facing north, east is right", 90, 2.5, -0.5, 7, 0},
        {"facing north, north is ahead", 90, 0.5, -2.5, 1, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        viewx = 10 << 16;
        viewy = 20 << 16;
        viewcos = c.angle == 0 ? 65536 : 0;
        viewsin = c.angle == 0 ? 0 : 65536;
        SetSoundLoc(viewx + (fixed)(c.dx * 65536), viewy + (fixed)(c.dy * 65536));
        EXPECT_EQ(leftchannel, c.left);
        EXPECT_EQ(rightchannel, c.right);
    }
}

TEST(SoundLoc, ABalanceOutsideItsRangeEndsTheProgram)
{
    QuitHook = data_fixture::ThrowingQuit;
    const int bad[][2] = {{15, 15}, {-1, 0}, {0, -1}, {16, 0}, {0, 16}};
    for (const auto &b : bad)
        EXPECT_EQ(data_fixture::QuitMessage([&] { SD_SetPosition(2, b[0], b[1]); }),
                  "SD_SetPosition: Illegal position") << b[0] << "," << b[1];
    const int good[][2] = {{0, 0}, {15, 14}, {14, 15}, {8, 8}};
    for (const auto &g : good)
        EXPECT_EQ(data_fixture::QuitMessage([&] { SD_SetPosition(2, g[0], g[1]); }), "")
            << g[0] << "," << g[1];
    QuitHook = nullptr;
}

} // namespace
