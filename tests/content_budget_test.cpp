// The combat budget of the level check on small fixture floors: the enemies' hit points
// against the rounds on offer, the damage they can be expected to deal against the health
// on offer, per difficulty, counting only what can be reached.
#include <gtest/gtest.h>

#include <string>

#include "content/ct_budget.h"
#include "content/ct_check.h"
#include "content/ct_level.h"

namespace {

CtLegend SharedLegend()
{
    std::string text;
    EXPECT_TRUE(CT_ReadText(std::string(DROS_CONTENT_DIR) + "/levels/legend.txt", text));
    CtLegend legend{};
    std::vector<CtProblem> problems;
    EXPECT_TRUE(CT_ParseLegend(text, legend, problems, true));
    return legend;
}

CtPlanes Floor(const std::string &legend, const std::string &grid)
{
    CtLevel level;
    std::vector<CtProblem> problems;
    std::string text = "exit: switch\nlegend:\n" + legend + "\ngrid:\n" + grid + "\nend\n";
    EXPECT_TRUE(CT_ParseLevel(text, SharedLegend(), level, problems)) << grid;
    return level.planes;
}

TEST(CombatBudget, FiguresPerDifficulty)
{
    const char *legend = "g = guard stand south\nS = ss stand south medium\nF = fat\nG = ghost1\n";
    struct Case {
        const char *name, *grid;
        int difficulty, enemies, hitpoints, rounds, threat, health;
    } cases[] = {
        // Three guards: 75 hit points; 8 rounds carried and three dropped clips of 4.
        {"guards", "#######\n#>ggg$#\n#######", 1, 3, 75, 20, 24, 100},
        // The SS come from difficulty 2; at 0 the damage is quartered.
        {"ss at 1", "#######\n#>SSg$#\n#######", 1, 1, 25, 12, 8, 100},
        {"ss at 2", "#######\n#>SSg$#\n#######", 2, 3, 225, 20, 44, 100},
        {"ss at 0", "#######\n#>SSg$#\n#######", 0, 1, 25, 12, 2, 100},
        // Fat: a tenth of his hit points as damage; clips, a machine gun, a first-aid kit
        // and an extra life on offer.
        {"fat", "#########\n#>Fccnml$#\n#########", 3, 1, 1200, 8 + 16 + 6 + 25, 120, 100 + 25 + 99},
        // A ghost hurts but cannot be shot; things walled off do not count.
        {"ghost and a sealed room", "#########\n#>G.$#cm#\n#########", 2, 0, 0, 8, 10, 100},
        // Behind a locked door (its key on the floor) and a secret wall, they do.
        {"behind doors", "##########\n#>k[c*m.$#\n##########", 2, 0, 0, 16, 0, 125},
    };
    for (const Case &c : cases) {
        CtBudget b = CT_CombatBudget(Floor(legend, c.grid))[(std::size_t)c.difficulty];
        EXPECT_EQ(b.enemies, c.enemies) << c.name;
        EXPECT_EQ(b.hitpoints, c.hitpoints) << c.name;
        EXPECT_EQ(b.rounds, c.rounds) << c.name;
        EXPECT_EQ(b.threat, c.threat) << c.name;
        EXPECT_EQ(b.health, c.health) << c.name;
    }
}

TEST(CombatBudget, TheLevelCheckReportsFloorsThatFail)
{
    const char *legend = "F = fat\nK = ss stand south hard\n";
    struct Case {
        const char *name, *grid;
        std::vector<std::string> says;          // empty: the floor passes
    } cases[] = {
        {"fat with nothing", "#######\n#>F..$#\n#######",
         {"difficulty 0: 8 rounds deal 96 of the 850 hit points of 1 enemies (place 8 more clips)",
          "difficulty 3: 8 rounds deal 96 of the 1200 hit points", "difficulty 3: health 100 is less than the 120"}},
        {"hard ss only at 3", "############\n#>KKKKKKKK$#\n############",
         {"difficulty 3: health 100 is less than the 144 damage the enemies can be expected to deal (place 2 more first-aid kits)"}},
        {"hard ss with kits and clips", "############\n#>KKKKKKKK$#\n#mmcccc....#\n############", {}},
    };
    for (const Case &c : cases) {
        std::string found;
        for (const CtProblem &p : CT_CheckLevel(Floor(legend, c.grid), CtCheckRules{CtExit::Switch, -1}))
            found += CT_FormatProblem("floor", p) + "\n";
        if (c.says.empty())
        {
            EXPECT_EQ(found, "") << c.name;
        }
        for (const std::string &s : c.says)
            EXPECT_NE(found.find(s), std::string::npos) << c.name << ": " << s << "\nin\n" << found;
        if (std::string(c.name) == "hard ss only at 3") {
            EXPECT_EQ(found.find("difficulty 2"), std::string::npos) << found;
        }
    }
}

} // namespace
