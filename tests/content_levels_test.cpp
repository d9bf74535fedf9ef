// The ten level sources: each parses and passes the level check in its role, together they
// hold every kind of object, and the check finds the faults it is there for.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <sys/wait.h>

#include "build/db_mapfile.h"
#include "content/ct_check.h"
#include "content/ct_demo.h"
#include "content/ct_level.h"
#include "content/ct_mapfile.h"
#include "frame/dr_start.h"
#include "support/run_program.h"

namespace {

// Puts the ten level sources through the level check, then feeds small maps with known faults to
// the same code. Text goes through CT_ParseLevel into a wall plane and an info plane of tile
// codes, and CT_CheckLevel judges those planes by the rules CT_RulesOf takes from the level.
// Parser and check both report CtProblem entries, which Joined turns into text for matching and
// for failure messages. The later tests carry the planes further: out to map files and back, and
// under a walk that follows the planned demos. The loaded levels are cached and shared read-only
// by the tests that use them.
void ThrowingQuit(const char *message) { throw std::runtime_error(message ? message : ""); }

const std::vector<CtLevel> &Levels()
{
    // The lambda runs on the first call and its result is kept for the rest of the process, so the
    // sources are parsed once however many tests ask. If the load throws, the static stays
    // uninitialized and the next call tries again.
    static const std::vector<CtLevel> levels = [] {
        // The hook is in place just for the load, so that a quit raised there surfaces as an
        // exception with its message. It is cleared afterwards because the hook is global.
        QuitHook = ThrowingQuit;
        auto l = CT_LoadLevels(DROS_CONTENT_DIR);
        QuitHook = nullptr;
        return l;
    }();
    return levels;
}

// Uses EXPECT because gtest's fatal ASSERT checks need a function that returns void. A legend that
// fails to read or parse is therefore recorded as a failure, and the caller still gets whatever
// was filled in.
CtLegend SharedLegend()
{
    std::string text;
    EXPECT_TRUE(CT_ReadText(std::string(DROS_CONTENT_DIR) + "/levels/legend.txt", text));
    CtLegend legend{};
    std::vector<CtProblem> problems;
    EXPECT_TRUE(CT_ParseLegend(text, legend, problems, true));
    return legend;
}

std::string Joined(const std::vector<CtProblem> &problems)
{
    std::string s;
    for (const CtProblem &p : problems)
        s += CT_FormatProblem("level", p) + "\n";
    return s;
}

TEST(ContentLevels, EveryLevelPassesTheCheckInItsRole)
{
    // Fatal, because the loop below indexes the list and must not run past a short one.
    ASSERT_EQ(Levels().size(), 10u);
    for (int m = 0; m < CT_MAPS; m++) {
        const CtLevel &l = Levels()[m];
        // Maps count from 0, so the one victory exit belongs to the ninth map and the one secret
        // exit to the first. A level that moves to another slot has to change its exits with it.
        EXPECT_EQ(l.exit, m == 8 ? CtExit::Victory : CtExit::Switch) << "map " << m;
        EXPECT_EQ(l.secretExit, m == 0) << "map " << m;
        EXPECT_LE(l.name.size(), 15u) << "map " << m;
        std::vector<CtProblem> problems = CT_CheckLevel(l.planes, CT_RulesOf(l));
        EXPECT_TRUE(problems.empty()) << "map " << m << ":\n" << Joined(problems);
    }
}

TEST(ContentLevels, TheTenTogetherHoldEveryKindOfObject)
{
    std::set<int> info, wall;
    int secretLevels = 0;
    for (const CtLevel &l : Levels()) {
        info.insert(l.planes.info.begin(), l.planes.info.end());
        wall.insert(l.planes.wall.begin(), l.planes.wall.end());
        CtLevelStats s = CT_LevelStats(l.planes);
        // The comparison adds 1 for a level with at least one secret, however many it has.
        secretLevels += s.secrets > 0;
        EXPECT_LT(s.enemies[0], s.enemies[3]) << "harder difficulties add enemies";
        EXPECT_LE(s.areas, CT_AREAS);
    }
    // One level of the ten may go without a secret.
    EXPECT_GE(secretLevels, 9);
    // The 48 codes from CT_FIRST_STATIC on must each turn up on some level, so dropping the last
    // use of a decoration or pickup from the sources fails here.
    for (int entry = 0; entry < 48; entry++)
        EXPECT_TRUE(info.count(CT_FIRST_STATIC + entry)) << "static entry " << entry;
    for (int code : {124, 160, 178, 179, 196, 197, 214, 215, 224, 225, 226, 227, 350, 99})
        EXPECT_TRUE(info.count(code)) << "info code " << code;
    // True if at least one code from lo to hi, both ends included, is in use. A range stands for
    // the facings of one kind, so one facing is enough.
    auto any = [&](int lo, int hi) {
        for (int c = lo; c <= hi; c++)
            if (info.count(c))
                return true;
        return false;
    };
    // Guard, officer, SS, mutant standing and patrolling, dog patrolling; medium and hard tiers.
    EXPECT_TRUE(any(108, 111) && any(112, 115) && any(116, 119) && any(120, 123));
    EXPECT_TRUE(any(126, 129) && any(130, 133) && any(138, 141) && any(216, 219) && any(220, 223));
    // The tier ranges are the ones above, shifted: 108 to 141 plus 36 gives 144 to 177, and 216 to
    // 223 plus 18 gives 234 to 241. The hard tier repeats the same shifts, to 180 to 213 and 252
    // to 259. One code from each of the two ranges satisfies a tier.
    EXPECT_TRUE(any(144, 177) && any(234, 241)) << "medium tier";
    EXPECT_TRUE(any(180, 213) && any(252, 259)) << "hard tier";
    // Steps by two, so codes 90, 92, 94 and 96 are required and the odd ones between them are not.
    for (int arrow = 90; arrow <= 97; arrow += 2)
        EXPECT_TRUE(info.count(arrow)) << "arrow " << arrow;
    EXPECT_TRUE(info.count(CT_PUSHWALL));
    // These numbers overlap the arrow codes above, but they are looked up in the wall plane. This
    // is why the two planes are collected in separate sets.
    for (int door : {90, 91, 92, 93, 94, 95})
        EXPECT_TRUE(wall.count(door)) << "door code " << door;
    // Either of the two codes will do.
    EXPECT_TRUE(wall.count(100) || wall.count(101));
    EXPECT_TRUE(wall.count(CT_AMBUSH) && wall.count(CT_SWITCH) && wall.count(50));
}

// Small levels with one fault each, and the finding the check must report.
struct Fault { const char *name, *legend, *grid, *expect; };
// The expect text is a fragment of the message, not the whole of it. An empty grid marks the
// crowded level, whose map the test builds itself.
constexpr Fault faults[] = {
    {"no start", "", "#####\n#...#\n#.$.#\n#####", "no player start"},
    {"two starts", "", "#####\n#>.<#\n##$##\n#####", "second player start"},
    {"open ring", "space = floor", "#####\n#>.$#\n#####", "outer ring"},
    {"door in the open", "", "#######\n#>....#\n#..+..#\n#....$#\n#######", "flanked by walls"},
    {"key behind its lock", "", "#######\n#>.[.k#\n#######\n#$....#\n#######", "needs key 1"},
    {"switch out of reach", "", "######\n#>.#.$\n#..#.#\n######", "no exit switch can be reached"},
    {"standing dog", "d = code 134", "######\n#>.d$#\n######", "spawns nothing"},
    {"map ammunition", "a = code 71", "######\n#>.a$#\n######", "cannot be picked up"},
    {"meaningless code", "a = code 300", "######\n#>.a$#\n######", "has no meaning"},
    {"patrol into a wall", "g = guard patrol east", "#######\n#>g..$#\n#######", "patrol stops"},
    {"dog patrol through a door", "d = dog patrol east",
     "##########\n#>d..+.4$#\n##########", "patrol stops"},
    {"push wall over treasure", "", "#########\n#>.*..t.#\n#......$#\n#########", "walls in what lies there"},
    {"walled-in treasure", "", "#######\n#>.$#w#\n#######", "treasure cannot be reached"},
    {"stuck push wall", "", "#######\n#>.*#$#\n#######", "push wall cannot move"},
    {"crowded level", "", "", "actors at the highest difficulty"},
    {"exit tile on an ordinary floor", "E = exittile", "#######\n#>.E.$#\n#######", "wins the whole game"},
    {"victory with a switch", "", "#######\n#>.F.$#\n#######", "has no exit switch"},
    {"secret exit on an ordinary floor", "", "#######\n#>..?.#\n#.$...#\n#######", "leads to the secret level"},
};

TEST(ContentLevels, TheCheckNamesEachFault)
{
    CtLegend legend = SharedLegend();
    // The crowd map fills nine rows with guards. The first row gives one tile to the start, so it
    // holds 16 and the other eight hold 17 each: 16 + 8 * 17 = 152 actors.
    std::string crowd = "###################\n#>";
    for (int row = 0; row < 9; row++) {
        // Row 0 gets no left wall here, because the opening string already ends in the wall and
        // the start.
        crowd += row ? "#" : "";
        crowd += std::string(row ? 17 : 16, 'g') + "#\n";
    }
    crowd += "#.$###############\n###################";
    for (const Fault &f : faults) {
        std::string grid = *f.grid ? f.grid : crowd;
        // The victory header is chosen by the fault's name, so renaming that entry changes its
        // map. The fault's own legend lines come after the shared F and g, which lets the patrol
        // case restate g.
        std::string text = std::string("exit: ") + (std::string(f.name) == "victory with a switch" ? "victory" : "switch") +
                           "\nlegend:\nF = finalboss\ng = guard stand south\n" + f.legend + "\ngrid:\n" + grid + "\nend\n";
        CtLevel level;
        std::vector<CtProblem> parse;
        // Parsing has to succeed: these faults belong to the check, and a parse error would leave
        // it nothing to judge.
        ASSERT_TRUE(CT_ParseLevel(text, legend, level, parse)) << f.name << "\n" << Joined(parse);
        std::string found = Joined(CT_CheckLevel(level.planes, CT_RulesOf(level)));
        // Searches all findings together, so a small map may raise others besides the one it was
        // made for.
        EXPECT_NE(found.find(f.expect), std::string::npos) << f.name << ":\n" << found;
    }
}

TEST(ContentLevels, FindingsNameTheirTileAndSourceErrorsTheirLine)
{
    CtLegend legend = SharedLegend();
    CtLevel level;
    std::vector<CtProblem> problems;
    // The wall at column 4 cuts the start off from the exit switch, which guarantees the check a
    // finding.
    ASSERT_TRUE(CT_ParseLevel("exit: switch\ngrid:\n#######\n#>..#$#\n#######\nend\n", legend, level, problems));
    problems = CT_CheckLevel(level.planes, CT_RulesOf(level));
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(CT_FormatProblem("x.lvl", CtProblem{5, 1, 0, "m"}), "x.lvl: tile (5, 1): m");

    const struct { const char *text, *expect; int line; } bad[] = {
        {"grid:\n####\n#>Q#\n####\nend\n", "'Q' is not in the legend", 3},   // Q has no meaning
        {"legend:\nQ = wall 64\ngrid:\n#\nend\n", "wall codes run from 1 to 63", 2},
        {"legend:\nQ = guard sit east\ngrid:\n#\nend\n", "guard cannot sit", 2},
        {"colour: red\ngrid:\n#\nend\n", "unknown field", 1},
    };
    for (const auto &b : bad) {
        CtLegend l = legend;
        // Clears whatever the shared legend gives Q, on a fresh copy for each case. Without this
        // the first case could find a meaning for Q and parse.
        l['Q'] = CtSymbol{};
        problems.clear();
        EXPECT_FALSE(CT_ParseLevel(b.text, l, level, problems)) << b.text;
        ASSERT_FALSE(problems.empty()) << b.text;
        EXPECT_NE(problems[0].message.find(b.expect), std::string::npos) << problems[0].message;
        EXPECT_EQ(problems[0].line, b.line) << b.text;
    }
}

TEST(ContentLevels, AreasFollowDoorsAndTheSecretSwitch)
{
    CtLegend legend = SharedLegend();
    CtLevel level;
    std::vector<CtProblem> problems;
    // West room with the start, a door, east room with the secret switch on its east wall.
    ASSERT_TRUE(CT_ParseLevel("grid:\n#######\n#>.+..?\n#######\nend\n", legend, level, problems));
    const CtPlanes &p = level.planes;
    // Area 0 is kept for the room at the secret switch, so the start room gets number 1 although
    // it comes first in the grid.
    EXPECT_EQ(p.Wall(1, 1), CT_FIRST_AREA + 1);
    EXPECT_EQ(p.Wall(3, 1), 90);                    // vertical plain door
    EXPECT_EQ(p.Wall(5, 1), CT_FIRST_AREA);         // area 0 before the secret switch
    EXPECT_EQ(p.Wall(6, 1), CT_SWITCH);
    EXPECT_EQ(p.Info(1, 1), 20);                    // start facing east
}

TEST(ContentLevels, MapFilesReadBackAsWritten)
{
    std::vector<Map> maps;
    for (int m = 0; m < CT_MAPS; m++) {
        Map map;
        map.number = m;
        // Plane 0 carries the walls and plane 1 the info codes. The read-back below compares them
        // in the same roles.
        std::copy(Levels()[m].planes.wall.begin(), Levels()[m].planes.wall.end(), map.planes[0].begin());
        std::copy(Levels()[m].planes.info.begin(), Levels()[m].planes.info.end(), map.planes[1].begin());
        maps.push_back(map);
    }
    DB_MapFiles files = DB_BuildMapFiles(maps, 0xABCD);
    std::string dir = MakeTempDir("levels");
    auto write = [&](const std::string &name, const Bytes &b) {
        FILE *f = std::fopen((dir + "/" + name).c_str(), "wb");
        // A fatal check inside a lambda leaves the lambda, not the test, so a failed open shows up
        // again when the files are read.
        ASSERT_NE(f, nullptr);
        std::fwrite(b.data(), 1, b.size(), f);
        std::fclose(f);
    };
    write("maphead.av4", files.maphead);
    write("gamemaps.av4", files.gamemaps);
    CtMapSet read;
    std::string error;
    ASSERT_TRUE(CT_ReadMapFiles(dir + "/maphead.av4", dir + "/gamemaps.av4", read, error)) << error;
    for (int m = 0; m < CT_MAPS; m++) {
        // Must hold before the two lines below look inside the optional.
        ASSERT_TRUE(read[m].has_value()) << m;
        EXPECT_EQ(read[m]->wall, Levels()[m].planes.wall) << m;
        EXPECT_EQ(read[m]->info, Levels()[m].planes.info) << m;
    }
    // A damaged plane is reported, not read past.
    Bytes broken = files.gamemaps;
    // The header file stays as it was and still describes the full length, so it now points beyond
    // the end of the data. One unreadable map is enough to fail the whole read.
    broken.resize(broken.size() / 2);
    write("gamemaps.av4", broken);
    EXPECT_FALSE(CT_ReadMapFiles(dir + "/maphead.av4", dir + "/gamemaps.av4", read, error));
    std::filesystem::remove_all(dir);
}

// The command: the game's levels pass; a source with a fault fails with the tile named.
TEST(ContentLevels, LevelcheckCommandReportsAndFails)
{
    // Runs the command with its error output merged into out and returns its exit code. It returns
    // -1 if the pipe cannot be opened or the program does not exit normally, which matches neither
    // expected code.
    auto run = [](const std::string &args, std::string &out) {
        FILE *p = popen((std::string(DROS_BINARY_DIR) + "/levelcheck " + args + " 2>&1").c_str(), "r");
        char buf[512];
        out.clear();
        while (p && std::fgets(buf, sizeof buf, p))
            out += buf;
        // The output has been read to its end by now, so the program is not cut off while still
        // writing.
        int status = p ? pclose(p) : -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    std::string out;
    EXPECT_EQ(run("", out), 0) << out;
    EXPECT_NE(out.find("10 file(s) checked, no problems"), std::string::npos) << out;

    std::string dir = MakeTempDir("levelcheck");
    FILE *f = std::fopen((dir + "/bad.lvl").c_str(), "w");
    ASSERT_NE(f, nullptr);
    // The locked door stands at column 3 of row 1, and the map holds no key for it.
    std::fputs("exit: switch\ngrid:\n#######\n#>.[.$#\n#######\nend\n", f);
    std::fclose(f);
    EXPECT_EQ(run(dir + "/bad.lvl", out), 1) << out;
    EXPECT_NE(out.find("bad.lvl: tile (3, 1): locked door needs key 1"), std::string::npos) << out;
    std::filesystem::remove_all(dir);
}

// Replaying the demo controls with the game's units keeps the walker on open floor and in
// doorways, and it leaves the start tile.
TEST(ContentLevels, DemosWalkOverOpenFloor)
{
    for (int d = 0; d < CT_DEMOS; d++) {
        const CtPlanes &p = Levels()[ctDemoMap[d]].planes;
        std::vector<uint8_t> demo = CT_PlanDemo(p, ctDemoMap[d], 900);
        ASSERT_EQ(demo[0], ctDemoMap[d]);
        // The second and third bytes hold the total length, low byte first, header included.
        ASSERT_EQ(demo[1] | demo[2] << 8, (int)demo.size());
        double x = -1, y = -1, angle = 0;
        for (int ty = 0; ty < CT_MAPSIZE; ty++)
            for (int tx = 0; tx < CT_MAPSIZE; tx++)
                if (p.Info(tx, ty) >= 19 && p.Info(tx, ty) <= 22) {
                    // Starts in the middle of the tile. Codes 19 to 22 become angles 90, 0, -90
                    // and -180, so code 20 faces east along growing x.
                    x = tx + 0.5;
                    y = ty + 0.5;
                    angle = (1 - (p.Info(tx, ty) - 19)) * 90.0;
                }
        double startX = x, startY = y, farthest = 0;
        // Controls follow a header of four bytes, three bytes to a frame. The walk uses the second
        // for turning and the third for moving.
        for (size_t i = 4; i + 2 < demo.size(); i += 3) {
            // The division is in integers and drops the remainder: a control of 35 turns 7
            // degrees, one of 33 turns 6.
            angle -= (int8_t)demo[i + 1] * 4 / 20;
            // A negative control walks forward. A value of -100 gives 100 * 600 / 65536, about
            // 0.92 of a tile.
            double move = -(int8_t)demo[i + 2] * 600.0 / 65536.0, a = angle * 3.14159265358979 / 180;
            x += move * std::cos(a);
            // Subtracts because rows count downwards while the angle grows counterclockwise.
            y -= move * std::sin(a);
            uint16_t w = p.Wall((int)x, (int)y);
            // Of the door codes, 90 and 91 alone are let through, so a route through any other
            // door fails. The test looks at the walker's centre point, not at its width.
            ASSERT_TRUE(CT_IsArea(w) || w == CT_AMBUSH || w == 90 || w == 91)
                << "demo " << d << " frame " << (i - 4) / 3 << " at " << x << ", " << y;
            farthest = std::max(farthest, std::hypot(x - startX, y - startY));
        }
        // Measured in a straight line from the start, so a demo that circles near its start fails.
        EXPECT_GT(farthest, 5.0) << "demo " << d;
    }
}

} // namespace
