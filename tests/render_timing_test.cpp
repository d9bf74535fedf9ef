// render_timing_test.cpp - frame timing (CalcTics) and the frame-rate
// counter of the 3D refresh.
#include "render_fixture.h"

#include <algorithm>

namespace {

using namespace render_fixture;

TEST(RenderTiming, CalcTicsWaitsForATicAndCapsAtTen)
{
    SetMode(320, 200, 19);

    // No whole tic since the last frame: sleep to the next one, count 1. The
    // count never exceeds the tics that really passed (a busy machine may
    // stall the test between the two clock readings).
    int32_t start = GetTimeCount();
    lasttimecount = start;
    CalcTics();
    EXPECT_GE(tics, 1);
    EXPECT_LE(tics, std::max<int32_t>(1, GetTimeCount() - start));

    // A long stall: 10 tics, the rest of the time is dropped.
    const int32_t before = GetTimeCount() - 50;
    lasttimecount = before;
    CalcTics();
    EXPECT_EQ(tics, 10);
    EXPECT_GE(lasttimecount, before + 50);

    // A clock that went back restarts from the current count.
    start = GetTimeCount();
    lasttimecount = start + 1000;
    CalcTics();
    EXPECT_GE(tics, 1);
    EXPECT_LE(tics, std::max<int32_t>(1, GetTimeCount() - start));
}

// Frames per half second, doubled: with 20 frames over 35 tics the value
// changes only at the frame that brings the tic sum above 35.
TEST(RenderTiming, FrameRateCounter)
{
    SetMode(320, 200, 19);
    DataSet ds = MakeDataSet({MakeMap(0, {"AAAA", "A..A", "AAAA"})});
    Font &font = ds.fonts[0];
    font.height = 7;
    for (const char *c = "0123456789 fps"; *c; c++)
    {
        font.width[(uint8_t)*c] = 4;
        font.glyph[(uint8_t)*c].assign(4 * 7, 1);
    }
    LoadDataSet(ds);
    CA_CacheGrChunk(1);
    SetupLevel(0);
    gamestate.weapon = -1;
    PlacePlayer(1.5, 1.5, 0);

    fpscounter = true;
    fps = fps_frames = fps_time = 0;
    const int32_t frame0 = frameon;
    for (int frame = 0; frame < 19; frame++)
    {
        tics = frame < 16 ? 2 : 1;          // 16 x 2 + 3 x 1 = 35 tics
        ThreeDRefresh();
    }
    EXPECT_EQ(fps_time, 35);
    EXPECT_EQ(fps, 0);
    tics = 1;
    ThreeDRefresh();
    EXPECT_EQ(fps, 40);
    EXPECT_EQ(fps_time, 1);
    EXPECT_EQ(fps_frames, 0);
    EXPECT_EQ(frameon, frame0 + 20);

    // The counter is drawn over a bar in the border colour at the top left.
    const byte *p = (const byte *)screenBuffer->pixels;
    EXPECT_EQ(p[9 * bufferPitch + 49], bordercol);
    fpscounter = false;
}

} // namespace
