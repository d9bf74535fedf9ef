// End to end: the real program, headless, on a built data set, the player
// standing still in a corridor with a guard in it. A guard that faces the
// player notices it, chases and shoots until the player dies and the level
// starts again; one that faces away never notices a silent player.
#include <gtest/gtest.h>

#include <string>

#include "build/db_dataset.h"
#include "build/db_synthetic.h"
#include "support/run_program.h"

namespace {

// Row 1, x 1..8, one area: the player's start at x 1 facing east, a standing
// guard at x 4 with the given info-plane code (110 faces west, 108 east).
Map GuardCorridor(uint16_t guardcode)
{
    Map m;
    m.number = 0;
    m.name = "guard corridor";
    for (auto &w : m.planes[0])
        w = 1;
    auto at = [](int x, int y) { return y * DB_MAPSIZE + x; };
    for (int x = 1; x <= 8; x++)
        m.planes[0][at(x, 1)] = 107;
    m.planes[1][at(1, 1)] = 20;
    m.planes[1][at(4, 1)] = guardcode;
    return m;
}

std::string RunCorridor(const char *tag, uint16_t guardcode)
{
    std::string dir = MakeTempDir(tag);
    DataSet ds = DB_SyntheticDataSet();
    for (Map &m : ds.maps)
        if (m.number == 0)
            m = GuardCorridor(guardcode);
    WriteDataSet(ds, dir, "av4");

    std::string report = dir + "/report.txt";
    ProgramResult r = RunScriptedGame(WriteTextFile(dir, "keys.txt", "1500 quit\n"), report,
                                      {"--windowed", "--res", "320", "200", "--keplevel", "0"},
                                      dir, 120);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    return ReadTextFile(report);
}

TEST(GuardInPlay, FacingThePlayerShootsItDead)
{
    const std::string report = RunCorridor("guardfaces", 110);
    EXPECT_EQ(report.rfind("level ended: playstate 2, player at tile 1,1\n", 0), 0u) << report;
}

TEST(GuardInPlay, FacingAwayNeverNotices)
{
    EXPECT_EQ(RunCorridor("guardaway", 108), "");
}

} // namespace
