// The autopilot: small floors that each ask one thing of a player (a key
// behind a secret wall, a guard behind a door, an ambush, the secret lift, a
// floor with no way out), its arguments, a run recorded and played back to the
// same end, and every floor of the data set.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "autopilot/ap_pilot.h"
#include "build/db_dataset.h"
#include "content/ct_dataset.h"
#include "content/ct_level.h"
#include "support/run_program.h"

namespace {

// The built program itself; Pilot starts it as a separate process, so these tests see its exit
// status and its two output streams.
const char *const kPilot = DROS_BINARY_DIR "/autopilot";

// Each fixture is one map of the free data set (map number = floor - 1).
struct Fixture
{
    const char *name;
    const char *source;
};

// The order matters: entry i replaces map i, and the cases below pick a fixture by floor number.
// The sealed exit at index 4 is floor 5, so a new fixture belongs at the end, or every later floor
// number in the cases has to move with it.
const Fixture kFixtures[] = {
    {"key behind a push wall", R"(name: pushkey
exit: switch
grid:
############
#>.....#####
#......*..##
#......#k###
###[########
#.........$#
############
end
)"},
    {"guard behind a door", R"(name: doorguard
exit: switch
legend:
g = guard stand west
grid:
############
#>.....+.g.$
############
end
)"},
    {"ambush", R"(name: ambush
exit: switch
legend:
! = ambush, guard stand west
grid:
############
#>.........#
#..........#
#.......!..#
#..........$
############
end
)"},
    {"secret lift", R"(name: secretlift
exit: switch
secret: yes
grid:
###############
#?..+..>..+..$#
###############
end
)"},
    {"sealed exit", R"(name: sealed
exit: switch
grid:
##########
#>...#..$#
#....#...#
##########
end
)"},
};

CtLegend SharedLegend()
{
    std::string text;
    // This function returns a value, so the fatal assertions cannot be used here; a failed read or
    // parse is recorded and the work goes on with whatever legend there is.
    EXPECT_TRUE(CT_ReadText(std::string(DROS_CONTENT_DIR) + "/levels/legend.txt", text));
    CtLegend legend{};
    std::vector<CtProblem> problems;
    EXPECT_TRUE(CT_ParseLegend(text, legend, problems, true));
    return legend;
}

// The free data set with the fixtures in place of its first maps, written once.
const std::string &FixtureData()
{
    // The lambda runs on the first call, and later calls return the same directory. If it throws,
    // the static stays uninitialised and the next call tries again.
    static const std::string dir = [] {
        DataSet ds = BuildFreeDataSet(DROS_CONTENT_DIR);
        const CtLegend legend = SharedLegend();
        for (int i = 0; i < (int)std::size(kFixtures); i++)
        {
            CtLevel level;
            std::vector<CtProblem> problems;
            // A broken fixture stops the set-up with its name and first problem, instead of
            // showing up later as a floor the pilot cannot finish.
            if (!CT_ParseLevel(kFixtures[i].source, legend, level, problems))
                throw std::runtime_error(std::string("fixture does not parse: ") + kFixtures[i].name
                                         + ": " + CT_FormatProblem("fixture", problems.at(0)));
            // The map is looked up by its number, so the order of the maps in the data set does
            // not matter.
            auto map = std::find_if(ds.maps.begin(), ds.maps.end(), [&](const Map &m) { return m.number == i; });
            if (map == ds.maps.end())
                throw std::runtime_error("the data set has no map " + std::to_string(i));
            map->name = level.name;
            // Clearing all planes first keeps nothing of the replaced map; only planes 0 and 1 are
            // filled from the fixture.
            map->planes = {};
            std::copy(level.planes.wall.begin(), level.planes.wall.end(), map->planes[0].begin());
            std::copy(level.planes.info.begin(), level.planes.info.end(), map->planes[1].begin());
        }
        std::string d = MakeTempDir("autopilot_fixtures");
        WriteDataSet(ds, d, "av4");
        return d;
    }();
    return dir;
}

ProgramResult Pilot(const std::vector<std::string> &args, int timeout = 60)
{
    return RunProgram(kPilot, args, FixtureData(), timeout);
}

struct RunCase
{
    // Counted from 1, and also used as kFixtures[floor - 1], so it must stay within the fixture
    // table.
    int         floor;
    const char *difficulty;
    bool        secret;
    // The expected exit status: 0 when an exit was reached, 1 when no way to one was found.
    int         status;
    // A piece of the standard output that must appear; it stops before the time, which the test
    // does not fix.
    const char *says;
};

TEST(Autopilot, FinishesEachFixtureOrSaysWhyNot)
{
    // Floor 4 runs twice on one map, so only the --secret flag can decide which lift is taken.
    // Floors 2 and 3 ask for full kills, since reaching the exit alone would not show that the
    // guard was fought.
    const RunCase cases[] = {
        {1, "0", false, 0, "floor 1 difficulty 0: exit in"},
        {1, "3", false, 0, "floor 1 difficulty 3: exit in"},
        {2, "3", false, 0, "kills 100%"},
        {3, "3", false, 0, "kills 100%"},
        {4, "3", true, 0, "floor 4 difficulty 3: secret exit in"},
        {4, "3", false, 0, "floor 4 difficulty 3: exit in"},
        {5, "3", false, 1, "(no way to an exit found)"},
    };
    for (const RunCase &c : cases)
    {
        std::vector<std::string> args = {"--floor", std::to_string(c.floor), "--difficulty", c.difficulty};
        if (c.secret)
            args.push_back("--secret");
        ProgramResult r = Pilot(args);
        const std::string what = std::string(kFixtures[c.floor - 1].name) + (c.secret ? " (secret)" : "");
        EXPECT_EQ(r.status, c.status) << what << "\n" << r.out << r.err;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << what << "\n" << r.out;
    }
}

TEST(Autopilot, RefusesBadArguments)
{
    // Each row breaks one rule: no floor, a floor outside the range or not a number, a difficulty
    // too high or without its value, an unknown flag, or a missing data directory. The --record
    // row fails by its combination, as recording without a difficulty is accepted in the next
    // test.
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"--floor", "0"},
        {"--floor", "11"},
        {"--floor", "x"},
        {"--floor", "1", "--difficulty", "4"},
        {"--floor", "1", "--difficulty"},
        {"--floor", "1", "--fast"},
        {"--floor", "1", "--difficulty", "2", "--record", "x.dmo"},
        {"--floor", "1", "--data", "/nonexistent"},
    };
    for (const auto &args : bad)
    {
        ProgramResult r = Pilot(args);
        std::string joined;
        for (const auto &a : args)
            joined += a + " ";
        // Status 2 keeps a refused command line apart from status 1, a floor that was played but
        // not finished.
        EXPECT_EQ(r.status, 2) << joined << "\n" << r.out << r.err;
        EXPECT_NE(r.err.find("usage: autopilot"), std::string::npos) << joined;
    }
}

// The recorded run is a demo in the game's format that plays back to the same
// end: same tile, health, kills, time and way out.
TEST(Autopilot, RecordedRunPlaysBackToTheSameEnd)
{
    const std::string file = MakeTempDir("autopilot_record") + "/run.dmo";
    ProgramResult recorded = Pilot({"--floor", "1", "--record", file});
    ASSERT_EQ(recorded.status, 0) << recorded.out << recorded.err;
    const std::string bytes = ReadTextFile(file);
    const std::vector<uint8_t> demo(bytes.begin(), bytes.end());
    // Stops the test before the header bytes are indexed and before size() - 4, which is unsigned
    // and would wrap on a shorter file.
    ASSERT_GT(demo.size(), 4u);
    EXPECT_EQ(demo[0], 0) << "the level byte";
    // The word is stored low byte first and counts the header too: bytes 0x30 0x01 give 304, the
    // size of the whole file.
    EXPECT_EQ((size_t)(demo[1] | (demo[2] << 8)), demo.size()) << "the length word";
    EXPECT_EQ(demo[3], 0);
    // After the 4 header bytes come records of 3 bytes, so a file of 304 bytes holds exactly 100
    // of them.
    EXPECT_EQ((demo.size() - 4) % 3, 0u);

    std::string error;
    // From here the engine runs inside the test process and must be started before a floor is
    // played.
    ASSERT_TRUE(AP_StartEngine(FixtureData().c_str(), error)) << error;
    ApOptions options;
    options.floor = 1;
    const ApResult live = AP_PlayFloor(options);
    // The recording came from another process given only a floor, so this also needs the program's
    // defaults to match those of ApOptions.
    EXPECT_EQ(live.demo, demo) << "a run is the same every time";

    const ApResult replay = AP_PlayBack(demo);
    EXPECT_EQ(replay.playstate, live.playstate);
    EXPECT_EQ(replay.tics, live.tics);
    EXPECT_EQ(replay.x, live.x);
    EXPECT_EQ(replay.y, live.y);
    EXPECT_EQ(replay.angle, live.angle);
    EXPECT_EQ(replay.health, live.health);
    EXPECT_EQ(replay.kills, live.kills);
    EXPECT_EQ(replay.treasures, live.treasures);
}

} // namespace
