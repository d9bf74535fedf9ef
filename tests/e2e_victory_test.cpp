// End to end: the real program, headless, wins the game both ways. Walking
// onto the exit tile sends the hero's figure running and ends play as won;
// on a floor with the final boss, the full-kit cheat's chain gun kills it
// and the game is won once its death has played out.
#include <gtest/gtest.h>

#include <string>

#include "build/db_dataset.h"
#include "build/db_synthetic.h"
#include "support/run_program.h"

namespace {

auto at = [](int x, int y) { return y * DB_MAPSIZE + x; };

// Row 1, x 1..8 of one area: the player's start at x 1 facing east and one
// info-plane code at (x, 1).
Map Corridor(uint16_t code, int x)
{
    Map m;
    m.number = 0;
    m.name = "victory";
    for (auto &w : m.planes[0])
        w = 1;
    for (int cx = 1; cx <= 8; cx++)
        m.planes[0][at(cx, 1)] = 108;
    m.planes[1][at(1, 1)] = 20;
    m.planes[1][at(x, 1)] = code;
    return m;
}

std::string RunFloor(const char *tag, const Map &floor, const std::string &script)
{
    std::string dir = MakeTempDir(tag);
    DataSet ds = DB_SyntheticDataSet();
    for (Map &m : ds.maps)
        if (m.number == 0)
            m = floor;
    WriteDataSet(ds, dir, "av4");
    std::string report = dir + "/report.txt";
    ProgramResult r = RunScriptedGame(WriteTextFile(dir, "keys.txt", script), report,
                                      {"--windowed", "--res", "320", "200", "--keplevel", "0",
                                       "--baby"},
                                      dir, 180);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    return ReadTextFile(report);
}

TEST(Victory, TheExitTileWinsTheGame)
{
    // Forward until the tile two ahead is reached.
    const std::string text = RunFloor("victory_tile", Corridor(99, 3),
                                      "5 down 273\n60 up 273\n300 quit\n");
    EXPECT_EQ(text.rfind("level ended: playstate 6, player at tile 3,1\n", 0), 0u) << text;
}

TEST(Victory, KillingTheFinalBossWinsTheGame)
{
    // The boss right ahead; the trigger held down, and every 50 frames the
    // full-kit cheat again (its message waits for a key, and the keys are
    // cleared after it), so that the player outlasts the goo however long
    // the frames are. The script holds at most 256 events.
    Map floor = Corridor(350, 2);
    std::string script;
    auto at_frame = [&script](int f, const char *what) {
        script += std::to_string(f) + " " + what + "\n";
    };
    for (int f = 5; f < 1500; f += 50)
    {
        at_frame(f, "down 97");
        at_frame(f, "down 100");
        at_frame(f, "down 110");
        at_frame(f + 5, "down 32");
        at_frame(f + 10, "down 306");
        at_frame(f + 48, "up 306");
    }
    // Keys for whatever screens follow the win.
    for (int f = 1600; f < 2400; f += 40)
    {
        at_frame(f, "down 13");
        at_frame(f + 1, "up 13");
    }
    at_frame(2500, "quit");
    const std::string text = RunFloor("victory_boss", floor, script);
    EXPECT_EQ(text.rfind("level ended: playstate 6, player at tile 1,1\n", 0), 0u) << text;
}

} // namespace
