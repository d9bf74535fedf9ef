// End to end: the real program, headless, playing a game floor after floor.
// The exit switch of one floor leads through the tally to the next; a guard
// that shoots the player dead costs a life and the floor starts again, until
// the lives run out and the program, started with the level warp, quits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "build/db_dataset.h"
#include "build/db_synthetic.h"
#include "support/run_program.h"

namespace {

auto at = [](int x, int y) { return y * DB_MAPSIZE + x; };

Map WalledMap(int number)
{
    Map m;
    m.number = number;
    m.name = "floors";
    for (auto &w : m.planes[0])
        w = 1;
    return m;
}

// The player's start facing east at (x, y) on one floor tile, the exit
// switch right in front of it. Floor code 107 under the player makes the
// switch the secret exit.
Map SwitchAhead(int number, int x, int y, uint16_t floor)
{
    Map m = WalledMap(number);
    m.planes[0][at(x, y)] = floor;
    m.planes[0][at(x + 1, y)] = 21;
    m.planes[1][at(x, y)] = 20;
    return m;
}

// Row 1, x 1..8: the player's start at x 1 facing east, a standing guard at
// x 4 facing west.
Map GuardCorridor(int number)
{
    Map m = WalledMap(number);
    for (int x = 1; x <= 8; x++)
        m.planes[0][at(x, 1)] = 107;
    m.planes[1][at(1, 1)] = 20;
    m.planes[1][at(4, 1)] = 110;
    return m;
}

int CountLines(const std::string &text, const std::string &line)
{
    int n = 0;
    for (size_t p = text.find(line); p != std::string::npos; p = text.find(line, p + 1))
        n++;
    return n;
}

struct SwitchCase
{
    const char          *name;
    std::vector<Map>     maps;
    const char          *report;       // the first level ends, in order
};

const SwitchCase switchCases[] = {
    {"TheExitSwitchLeadsToTheNextFloor",
     {SwitchAhead(0, 2, 1, 108), SwitchAhead(1, 5, 5, 108)},
     "level ended: playstate 1, player at tile 2,1\n"
     "level ended: playstate 1, player at tile 5,5\n"},
    {"TheSecretExitLeadsToFloor10AndBackToFloor2",
     {SwitchAhead(0, 2, 1, 107), SwitchAhead(9, 3, 3, 108), SwitchAhead(1, 5, 5, 108)},
     "level ended: playstate 9, player at tile 2,1\n"
     "level ended: playstate 1, player at tile 3,3\n"
     "level ended: playstate 1, player at tile 5,5\n"},
};

class Switches : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(Switches, FloorOrder)
{
    const SwitchCase &c = GetParam();
    std::string dir = MakeTempDir(c.name);
    DataSet ds = DB_SyntheticDataSet();
    for (Map &m : ds.maps)
        for (const Map &fixture : c.maps)
            if (m.number == fixture.number)
                m = fixture;
    WriteDataSet(ds, dir, "av4");

    // Use pressed every 20 frames; the presses between the floors end the
    // tally's waits. Alt (the menus' second button) after each leaves the
    // floor's article; in play it only strafes for a frame without moving.
    std::string script;
    for (int f = 5; f < 900; f += 20)
        script += std::to_string(f) + " down 32\n" + std::to_string(f + 1) + " up 32\n" +
                  std::to_string(f + 2) + " down 308\n" + std::to_string(f + 3) + " up 308\n";
    script += "1000 quit\n";

    std::string report = dir + "/report.txt";
    ProgramResult r = RunScriptedGame(WriteTextFile(dir, "keys.txt", script), report,
                                      {"--windowed", "--res", "320", "200", "--keplevel", "0"},
                                      dir, 120);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    const std::string text = ReadTextFile(report);
    EXPECT_EQ(text.rfind(c.report, 0), 0u) << text;
}

INSTANTIATE_TEST_SUITE_P(Program, Switches, ::testing::ValuesIn(switchCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Floors, DeathsCostLivesUntilTheGameIsOver)
{
    std::string dir = MakeTempDir("floors_death");
    DataSet ds = DB_SyntheticDataSet();
    for (Map &m : ds.maps)
        if (m.number == 0)
            m = GuardCorridor(0);
    WriteDataSet(ds, dir, "av4");

    // No key is pressed: the guard kills the player on each of its four
    // lives, then the game is over and the program ends by itself.
    std::string report = dir + "/report.txt";
    ProgramResult r = RunScriptedGame(WriteTextFile(dir, "keys.txt", "100000 quit\n"), report,
                                      {"--windowed", "--res", "320", "200", "--keplevel", "0"},
                                      dir, 240);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    const std::string text = ReadTextFile(report);
    EXPECT_EQ(CountLines(text, "level ended: playstate 2, player at tile 1,1\n"), 4) << text;
    EXPECT_EQ(CountLines(text, "level ended"), 4) << text;
}

} // namespace
