// End to end: the real program saves through the menu in slot 0 and quits;
// started again, it loads the slot through the menu, and the player stands
// where he stood. Both runs write the configuration on the way out.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "build/db_dataset.h"
#include "build/db_synthetic.h"
#include "support/run_program.h"

namespace {

// Row 1: the start facing east at x 1, floor at x 1-2, a closed door at
// x 3 and floor behind it; everything else is wall.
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
    m.planes[1][at(1, 1)] = 20;
    return m;
}

// Key codes.
constexpr int Esc = 27, Ret = 13, Down = 274, Up = 273, Shift = 304, F10 = 291;

std::string Script(const std::vector<std::pair<int, int>> &presses)
{
    std::string s;
    for (auto [frame, key] : presses)
        s += std::to_string(frame) + " down " + std::to_string(key) + "\n" + std::to_string(frame + 1) +
             " up " + std::to_string(key) + "\n";
    return s;
}

std::vector<unsigned char> ReadBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

int32_t Get32(const std::vector<unsigned char> &b, size_t at)
{
    return (int32_t)(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | (uint32_t)b[at + 3] << 24);
}

TEST(SaveAndLoad, ThePlayerStandsWhereHeStood)
{
    const std::string dir = MakeTempDir("saveload");
    DataSet ds = DB_SyntheticDataSet();
    for (Map &m : ds.maps)
        if (m.number == 0)
            m = CorridorLevel();
    WriteDataSet(ds, dir, "av4");
    const std::vector<std::string> args = {"--windowed", "--res", "320", "200", "--keplevel", "0"};

    // Run up to the door, open the menu, Save Game (four down, Save is
    // active during a game), slot 0, name "a", then Q, Return and Y.
    std::string first = "1 down 304\n1 down 273\n30 up 273\n30 up 304\n";
    first += Script({{40, Esc}, {60, Down}, {66, Down}, {72, Down}, {78, Down}, {86, Ret},
                     {100, Ret}, {120, 'a'}, {126, Ret}, {150, 'q'}, {158, Ret}, {175, 'y'}});
    first += "400 quit\n";
    const std::string report1 = dir + "/report1.txt";
    ProgramResult r = RunScriptedGame(WriteTextFile(dir, "save.txt", first), report1, args, dir, 120);
    ASSERT_EQ(r.status, 0) << r.out << r.err;

    const std::vector<unsigned char> save = ReadBytes(dir + "/savdgam0.av4");
    ASSERT_GE(save.size(), 22675u);
    EXPECT_STREQ((const char *)save.data(), "a");
    const size_t player = 32 + 13909;
    const int tilex = Get32(save, player + 26) >> 16, tiley = Get32(save, player + 30) >> 16;
    EXPECT_EQ(tilex, 2) << "the run ends at the door";
    EXPECT_EQ(tiley, 1);
    EXPECT_EQ(ReadBytes(dir + "/cfgsdl.av4").size(), 724u);

    // Started again at the start: Escape, L for Load Game, Return, slot 0.
    // The loaded game ends the level in progress (playstate 7) with the
    // player where the save left him; then F10 and Y.
    std::string second = Script({{10, Esc}, {30, 'l'}, {38, Ret}, {56, Ret}, {120, F10}, {140, 'y'}});
    second += "400 quit\n";
    const std::string report2 = dir + "/report2.txt";
    r = RunScriptedGame(WriteTextFile(dir, "load.txt", second), report2, args, dir, 120);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    const std::string ended = ReadTextFile(report2);
    char expected[80];
    snprintf(expected, sizeof(expected), "level ended: playstate 7, player at tile %d,%d\n", tilex, tiley);
    EXPECT_EQ(ended.substr(0, strlen(expected)), expected) << ended;
}

} // namespace
