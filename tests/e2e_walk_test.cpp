// End to end: the real program, headless, on a built data set, walking a
// short corridor with scripted key events: to a door, through it once it is
// opened, to the exit switch.
#include <gtest/gtest.h>

#include <string>

#include "build/db_dataset.h"
#include "build/db_synthetic.h"
#include "support/run_program.h"

namespace {

// Row 1: the start facing east at x 1, area floor 107 at x 1-2, a door at
// x 3, area floor 108 at x 4-6 and the exit switch (wall code 21) at x 7.
// Everything else is wall.
Map CorridorLevel()
{
    Map m;
    m.number = 0;
    m.name = "corridor";
    for (auto &w : m.planes[0])
        w = 1;
    auto at = [](int x, int y) { return y * DB_MAPSIZE + x; };
    m.planes[0][at(1, 1)] = 107;
    m.planes[0][at(2, 1)] = 107;
    m.planes[0][at(3, 1)] = 90;
    for (int x = 4; x <= 6; x++)
        m.planes[0][at(x, 1)] = 108;
    m.planes[0][at(7, 1)] = 21;
    m.planes[1][at(1, 1)] = 20;
    return m;
}

struct WalkCase
{
    const char *name;
    const char *script;
    const char *report;      // expected report: one line per level end
};

const WalkCase walkCases[] = {
    {"ThroughTheDoorToTheSwitch",
     "1 down 304   # run\n"
     "1 down 273   # forward\n"
     "60 down 32   # use: the door ahead opens\n"
     "61 up 32\n"
     "240 down 32  # use: the exit switch\n"
     "241 up 32\n"
     "400 quit\n",
     "level ended: playstate 1, player at tile 6,1\n"},
    {"ClosedDoorStopsTheWalk",
     "1 down 304\n"
     "1 down 273\n"
     "240 down 32  # still at the door: this opens it, no switch in reach\n"
     "241 up 32\n"
     "250 quit\n",
     ""},
};

class Walk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(Walk, Outcome)
{
    const WalkCase &c = GetParam();
    std::string dir = MakeTempDir(c.name);
    DataSet ds = DB_SyntheticDataSet();
    for (Map &m : ds.maps)
        if (m.number == 0)
            m = CorridorLevel();
    WriteDataSet(ds, dir, "av4");

    std::string report = dir + "/report.txt";
    ProgramResult r = RunScriptedGame(WriteTextFile(dir, "keys.txt", c.script), report,
                                      {"--windowed", "--res", "320", "200", "--keplevel", "0"},
                                      dir, 120);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(ReadTextFile(report), c.report) << r.out << r.err;
    // The level end goes to the report only: the game prints nothing of its own.
    EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(Program, Walk, ::testing::ValuesIn(walkCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(WalkScript, BadScriptIsReported)
{
    std::string dir = MakeTempDir("badscript");
    WriteDataSet(DB_SyntheticDataSet(), dir, "av4");
    ProgramResult r = RunScriptedGame(WriteTextFile(dir, "keys.txt", "5 down 273\n3 up 273\n"),
                                      dir + "/report.txt",
                                      {"--windowed", "--res", "320", "200", "--keplevel", "0"}, dir, 60);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Bad line 2 in the event script"), std::string::npos) << r.out << r.err;
}

} // namespace
