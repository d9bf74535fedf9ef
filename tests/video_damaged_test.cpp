// Pictures and fonts of a damaged graphics file: a picture whose size does
// not fit where the game draws it, or a message window that a font's glyph
// widths make wider than the screen, ends the program through Quit with the
// check's message (status 1, no configuration written), never by an abort.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <unistd.h>

#include "build/db_synthetic.h"
#include "data/kt_ca.h"
#include "frame/dr_start.h"
#include "harness/harness.h"
#include "ui/dr_menu.h"
#include "video/kt_vh.h"
#include "video/kt_vl.h"

namespace {

class DamagedGraphics : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        HarnessOpenScreen(320, 200);
        HarnessStageDataSet(DB_SyntheticDataSet(), "damagedgr");
        LoadLatchMem();
    }

    // In the child: the real Quit, its message where the death test reads it.
    static void InChild(const std::function<void()> &draw)
    {
        QuitHook = nullptr;
        dup2(STDERR_FILENO, STDOUT_FILENO);
        draw();
        exit(0);
    }
};

TEST_F(DamagedGraphics, APictureThatDoesNotFitWhereItIsDrawnQuits)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CA_CacheGrChunk(STATUSBARPIC);
    ASSERT_NE(grsegs[STATUSBARPIC], nullptr);
    // The status bar is as wide as the screen: drawn half-way across it
    // stands out on the right, as a picture of a size from a damaged table
    // would.
    EXPECT_EXIT(InChild([] { VWB_DrawPic(160, 0, STATUSBARPIC); }), testing::ExitedWithCode(1),
                "^VL_MemToScreenScaledCoord: Destination rectangle out of bounds!\n$");

    int latched = 0;
    for (int p = LATCHPICS_LUMP_START; p <= LATCHPICS_LUMP_END && !latched; p++)
        if (pictable[p - STARTPICS].width > 8)
            latched = p;
    ASSERT_NE(latched, 0);
    EXPECT_EXIT(InChild([&] { LatchDrawPic(39, 0, latched); }), testing::ExitedWithCode(1),
                "^VL_LatchToScreenScaledCoord: Destination rectangle out of bounds!\n$");
}

TEST_F(DamagedGraphics, AMessageWiderThanTheScreenQuits)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(InChild([] {
                    CA_CacheGrChunk(STARTFONT + 1);
                    fontstruct *font = (fontstruct *)grsegs[STARTFONT + 1];
                    for (int8_t &w : font->width)
                        w = 127;
                    Message("Are you sure you want\nto quit this great game?");
                }),
                testing::ExitedWithCode(1), "^VL_BarScaledCoord: Destination rectangle out of bounds!\n$");
}

} // namespace
