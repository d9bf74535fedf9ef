// End to end: the real program started with no options shows the rating
// notice and the title; a key during the title opens the main menu, where
// New Game and the difficulty start floor 1, which is then played through
// its door to the exit switch. With --nowait the same keys find the menu at
// once.
#include <gtest/gtest.h>

#include <string>

#include "build/db_dataset.h"
#include "build/db_synthetic.h"
#include "support/run_program.h"

namespace {

// Row 1: the start facing east at x 1, a door at x 3, the exit switch at x 7.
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

// Return ends the waits of the rating notice and the title, then chooses
// New Game and the difficulty; the walk starts well after the menu is left.
std::string Script(bool waits)
{
    std::string s;
    if (waits)
        s += "3 down 13\n4 up 13\n"       // the rating notice
             "8 down 13\n9 up 13\n";      // the title: the menu opens
    s += "20 down 13\n21 up 13\n"         // New Game
         "40 down 13\n41 up 13\n"         // the difficulty under the cursor
         "100 down 304\n100 down 273\n"   // run forward
         "160 down 32\n161 up 32\n"       // the door ahead opens
         "340 down 32\n341 up 32\n"       // the exit switch
         "500 quit\n";
    return s;
}

TEST(AttractProgram, AKeyAtTheTitleLeadsToTheMenuAndANewGame)
{
    for (bool nowait : {false, true})
    {
        const std::string dir = MakeTempDir(nowait ? "attract-nowait" : "attract");
        DataSet ds = DB_SyntheticDataSet();
        for (Map &m : ds.maps)
            if (m.number == 0)
                m = CorridorLevel();
        WriteDataSet(ds, dir, "av4");

        std::vector<std::string> args = {"--windowed", "--res", "320", "200"};
        if (nowait)
            args.push_back("--nowait");
        const std::string report = dir + "/report.txt";
        ProgramResult r = RunScriptedGame(WriteTextFile(dir, "keys.txt", Script(!nowait)), report, args, dir, 120);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_EQ(ReadTextFile(report), "level ended: playstate 1, player at tile 6,1\n")
            << (nowait ? "--nowait" : "attract loop");
    }
}

} // namespace
