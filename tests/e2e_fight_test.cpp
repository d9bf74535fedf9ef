// End to end: the real program, headless, on a built data set: the player
// shoots the guard standing in the corridor ahead with the pistol, the
// rounds go down, the guard's clip drops, and walking onto it picks it up.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "build/db_dataset.h"
#include "build/db_synthetic.h"
#include "support/run_program.h"

namespace {

// Row 1: the start facing east at x 1, a standing guard facing west at x 2
// (next to the player, so every shot hits), then floor to x 6; all area 107.
Map FightLevel()
{
    Map m;
    m.number = 0;
    m.name = "fight";
    for (auto &w : m.planes[0])
        w = 1;
    auto at = [](int x, int y) { return y * DB_MAPSIZE + x; };
    for (int x = 1; x <= 6; x++)
        m.planes[0][at(x, 1)] = 107;
    m.planes[1][at(1, 1)] = 20;     // player start, east
    m.planes[1][at(2, 1)] = 110;    // standing guard, west
    return m;
}

// Presses of the fire key, 30 frames apart (an attack lasts 24 tics).
std::string FireScript(int presses)
{
    std::string s;
    for (int i = 0; i < presses; i++)
    {
        const int frame = 10 + 30 * i;
        s += std::to_string(frame) + " down 306\n" + std::to_string(frame + 1) + " up 306\n";
    }
    return s;
}

TEST(Fight, PistolKillsTheGuardAndItsClipIsPickedUp)
{
    std::string dir = MakeTempDir("fight");
    DataSet ds = DB_SyntheticDataSet();
    for (Map &m : ds.maps)
        if (m.number == 0)
            m = FightLevel();
    WriteDataSet(ds, dir, "av4");

    // Six shots, then a wait for the body to fall: the clip lies on the
    // guard's tile, out of the player's reach.
    std::string report = dir + "/report.txt";
    ProgramResult r = RunScriptedGame(WriteTextFile(dir, "keys.txt", FireScript(6) + "260 quit\n"),
                                      report, {"--windowed", "--res", "320", "200", "--keplevel", "0",
                                               "--baby"},
                                      dir, 120);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // The guard may fire back before it falls: the health is not fixed.
    std::string state = ReadTextFile(report + ".state");
    EXPECT_TRUE(std::regex_match(state, std::regex("ammo 2 health [0-9]+ score 100 kills 1 weapon 1\n"
                                                   "pickup 12 at 2,1\n")))
        << state << r.out << r.err;

    // The same, then a walk forward over the clip: four rounds more.
    r = RunScriptedGame(WriteTextFile(dir, "keys.txt",
                                      FireScript(6) + "220 down 273\n260 up 273\n300 quit\n"),
                        report, {"--windowed", "--res", "320", "200", "--keplevel", "0", "--baby"},
                        dir, 120);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    state = ReadTextFile(report + ".state");
    EXPECT_TRUE(std::regex_match(state, std::regex("ammo 6 health [0-9]+ score 100 kills 1 weapon 1\n")))
        << state << r.out << r.err;
}

} // namespace
