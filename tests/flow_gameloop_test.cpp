// The game loop across floors: each level's play is replaced by a scripted
// outcome, everything else (level setup, the screens between levels, the
// death sequence, the high-score entry) is the real code on a built data set.
// Waits for a key are answered by a script of key events.
#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "build/db_synthetic.h"
#include "data/kt_ca.h"
#include "frame/dr_start.h"
#include "game/dr_act1.h"
#include "game/dr_agent.h"
#include "game/dr_draw.h"
#include "game/dr_game.h"
#include "game/dr_main.h"
#include "game/dr_play.h"
#include "harness/harness.h"
#include "input/kt_in.h"
#include "ui/dr_inter.h"
#include "video/kt_vh.h"
#include "video/kt_vl.h"
#include "flow_fixture.h"

using namespace flow_fixture;

namespace {

// ---- scripted levels --------------------------------------------------------------

struct Outcome
{
    exit_t  how;
    int32_t points = 0;        // scored on the level before it ends
};

struct Seen
{
    int     floor;
    int     lives, health, ammo, keys, weapon;
    int32_t score;
    bool    fizzle;
};

std::vector<Outcome> outcomes;
size_t               nextOutcome;
std::vector<Seen>    seen;

void ScriptedLevel()
{
    seen.push_back({gamestate.mapon, gamestate.lives, gamestate.health, gamestate.ammo,
                    gamestate.keys, gamestate.weapon, gamestate.score, fizzlein});
    fizzlein = false;
    if (nextOutcome >= outcomes.size())
        throw std::runtime_error("the game went on past its script");
    const Outcome &o = outcomes[nextOutcome++];
    gamestate.score += o.points;
    // What a level leaves behind that the loop must clear or keep.
    gamestate.keys = 3;
    gamestate.health = o.how == play_died ? 0 : 55;
    gamestate.ammo = 31;
    gamestate.weapon = gamestate.topweapon = weapon_chaingun;
    // Half of everything and well past par: the tally gives no points, so
    // no extra life comes in between.
    gamestate.leveltics = 99 * 60 * 70;
    gamestate.killsmade = gamestate.secretsfound = gamestate.treasuresfound = 1;
    gamestate.killsonlevel = gamestate.secretsonlevel = gamestate.treasuresonlevel = 2;
    playstate = o.how;
}

// Every game here ends on a score that enters the table, so the name entry
// (answered by the script) ends it instead of the 7-second wait.
struct LoopCase
{
    const char          *name;
    int                  startfloor;
    int                  lives;
    std::vector<Outcome> plays;
    std::vector<int>     floors;        // floor of each level played
    int                  finallives;
};

const LoopCase loopCases[] = {
    {"EveryFloorInTurnToTheVictory", 0, 3,
     {{play_completed}, {play_completed}, {play_completed}, {play_completed},
      {play_completed}, {play_completed}, {play_completed}, {play_completed},
      {play_victorious, 20000}},
     {0, 1, 2, 3, 4, 5, 6, 7, 8}, 3},
    {"SecretFloorAndBackToTheSecond", 0, 3,
     {{play_secretlevel}, {play_completed}, {play_victorious, 20000}}, {0, 9, 1}, 3},
    {"SecretExitOnTheSecretFloorStillLeadsBack", 0, 3,
     {{play_secretlevel}, {play_secretlevel}, {play_victorious, 20000}}, {0, 9, 1}, 3},
    {"DeathWithLivesRestartsTheFloor", 3, 3,
     {{play_died, 5000}, {play_died}, {play_completed}, {play_victorious, 20000}}, {3, 3, 3, 4}, 1},
    {"DeathWithoutLivesEndsTheGame", 2, 0, {{play_died, 20000}}, {2}, -1},
    {"WarpSetsTheSameFloorUpAgain", 5, 3, {{play_warped}, {play_victorious, 20000}}, {5, 5}, 3},
};

class GameLoopOutcomes : public ::testing::TestWithParam<LoopCase>
{
protected:
    void SetUp() override
    {
        StartEngine();
        ResetHighScores();
        ScriptKeys({}, GetParam().name);
        PlayLevelHook = ScriptedLevel;
        outcomes = GetParam().plays;
        nextOutcome = 0;
        seen.clear();
        memset(LevelRatios, 0, sizeof LevelRatios);
    }
    void TearDown() override { PlayLevelHook = PlayLoop; }
};

TEST_P(GameLoopOutcomes, Floors)
{
    const LoopCase &c = GetParam();
    NewGame(2, 0);
    gamestate.mapon = (int16_t)c.startfloor;
    gamestate.lives = (int16_t)c.lives;
    GameLoop();

    EXPECT_EQ(nextOutcome, c.plays.size()) << "the game ended early";
    std::vector<int> floors;
    for (const Seen &s : seen)
        floors.push_back(s.floor);
    EXPECT_EQ(floors, c.floors);
    EXPECT_EQ(gamestate.lives, c.finallives);
    EXPECT_FALSE(ingame);

    for (size_t i = 1; i < seen.size(); i++)
    {
        const Seen &s = seen[i];
        const exit_t before = c.plays[i - 1].how;
        // Keys never carry over to the next floor or a restart.
        if (before != play_warped)
        {
            EXPECT_EQ(s.keys, 0) << "level " << i;
        }
        if (before == play_died)
        {
            // A restart: full health, the pistol and 8 rounds, the score the
            // floor began with, revealed with the fizzle instead of the
            // level-entry screen.
            EXPECT_EQ(s.health, 100);
            EXPECT_EQ(s.ammo, 8);
            EXPECT_EQ(s.weapon, weapon_pistol);
            EXPECT_EQ(s.score, seen[i - 1].score);
            EXPECT_TRUE(s.fizzle);
        }
        else
            EXPECT_FALSE(s.fizzle);
    }
}

INSTANTIATE_TEST_SUITE_P(Script, GameLoopOutcomes, ::testing::ValuesIn(loopCases),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- the end of a game and the high scores -----------------------------------------

class GameEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartEngine();
        ResetHighScores();
        PlayLevelHook = ScriptedLevel;
        nextOutcome = 0;
        seen.clear();
    }
    void TearDown() override { PlayLevelHook = PlayLoop; }
};

TEST_F(GameEnd, GameOverEntersTheScoreWithTheFloorReachedAndTheTypedName)
{
    ScriptKeys({'r', 'e', 'n', sc_Return}, "gameover");
    outcomes = {{play_died, 25000}};
    NewGame(1, 0);
    gamestate.mapon = 4;
    gamestate.lives = 0;
    GameLoop();

    EXPECT_EQ(gamestate.lives, -1);
    EXPECT_EQ(Scores[0].score, 25000);
    EXPECT_EQ(Scores[0].floorreached, 5);     // the 1-based floor
    EXPECT_EQ(Scores[0].episode, 0);
    EXPECT_STREQ(Scores[0].name, "ren");
    EXPECT_EQ(Scores[1].score, 10000);
    EXPECT_EQ(Scores[6].score, 10000);
}

TEST_F(GameEnd, VictoryEndsTheGameWithTheHighScoreCheck)
{
    ScriptKeys({}, "victory");
    outcomes = {{play_victorious, 90000}};
    NewGame(1, 0);
    gamestate.mapon = 8;
    LevelRatios[0] = {100, 50, 25, 200};
    GameLoop();

    EXPECT_EQ(nextOutcome, 1u);
    EXPECT_EQ(Scores[0].score, 90000);
    EXPECT_EQ(Scores[0].floorreached, 9);
    EXPECT_STREQ(Scores[0].name, "");         // Return at once leaves it empty
}

// ---- the death turn -----------------------------------------------------------------

struct TurnCase
{
    const char *name;
    int         angle;
    double      killerdx, killerdy;    // tiles from the player, +y south
    bool        haskiller;
    int         target;
    int         frames;                // at 1 tic per frame
};

const TurnCase turnCases[] = {
    {"KillerEast", 90, 3, 0, true, 0, 45},
    {"KillerNorth", 0, 0, -3, true, 90, 45},
    {"KillerWest", 0, -3, 0, true, 180, 90},
    {"KillerSouth", 0, 0, 3, true, 270, 45},
    {"CounterClockwiseThroughZero", 350, 3, -0.52, true, 9, 10},
    {"ClockwiseThroughZero", 10, 3, 0.52, true, 350, 10},
    {"NoKillerTurnsRoundFrom300", 300, 0, 0, false, 120, 90},
    {"NoKillerTurnsRoundFrom100", 100, 0, 0, false, 280, 90},
    {"AlreadyFacingTheKiller", 0, 5, 0, true, 0, 1},
};

class DeathTurnTable : public ::testing::TestWithParam<TurnCase> {};

TEST_P(DeathTurnTable, ShorterWayAtTwoDegreesPerTic)
{
    const TurnCase &c = GetParam();
    objstruct me{}, killer{};
    me.x = 10 << 16;
    me.y = 10 << 16;
    me.angle = (int16_t)c.angle;
    killer.x = me.x + (fixed)(c.killerdx * 65536);
    killer.y = me.y + (fixed)(c.killerdy * 65536);

    const int target = DeathTurnTarget(&me, c.haskiller ? &killer : nullptr);
    EXPECT_EQ(target, c.target);

    DeathTurn turn = StartDeathTurn(c.angle, target);
    int angle = c.angle, frames = 0;
    do
    {
        int change = DeathTurnStep(turn, 1);
        EXPECT_LE(change < 0 ? -change : change, 2);
        angle += change;
        if (angle >= 360) angle -= 360;
        if (angle < 0) angle += 360;
        frames++;
        ASSERT_LT(frames, 400);
    } while (!DeathTurnDone(turn));
    EXPECT_EQ(angle, c.target);
    EXPECT_EQ(frames, c.frames);
}

INSTANTIATE_TEST_SUITE_P(Angles, DeathTurnTable, ::testing::ValuesIn(turnCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(DeathTurnSteps, BigTicsAreCutAtTheTarget)
{
    DeathTurn turn = StartDeathTurn(350, 10);
    EXPECT_EQ(DeathTurnStep(turn, 6), 12);
    EXPECT_EQ(DeathTurnStep(turn, 10), 8);
    EXPECT_TRUE(DeathTurnDone(turn));
}

// ---- the play screen -----------------------------------------------------------------

byte ScreenAt(int x, int y)
{
    return ((const byte *)screenBuffer->pixels)[y * bufferPitch + x];
}

// The synthetic status bar picture: framed in 15, filled with 2 and 3 in
// 4-pixel squares.
byte StatusBarAt(int x, int y)
{
    if (x == 0 || y == 0 || x == 319 || y == 39)
        return 15;
    return (byte)(2 + (x / 4 + y / 4) % 2);
}

TEST(PlayScreen, StatusBarBorderAndView)
{
    StartEngine();
    NewGame(1, 0);
    VL_ClearScreen(9);
    DrawPlayScreen();
    EXPECT_EQ(ScreenAt(0, 0), bordercol);
    EXPECT_EQ(ScreenAt(160, 80), 0);                 // the view area, cleared
    EXPECT_EQ(ScreenAt(20, 160 + 6), StatusBarAt(20, 6));
    EXPECT_EQ(ScreenAt(300, 199), StatusBarAt(300, 39));
    EXPECT_EQ(ScreenAt(7, 170), bordercol);          // the strips beside it

    // Another border colour repaints the whole surround of the status bar.
    bordercol = 40;
    DrawPlayBorder();
    EXPECT_EQ(ScreenAt(0, 0), 40);
    EXPECT_EQ(ScreenAt(5, 199), 40);                 // the bottom strip
    bordercol = 127;
}

TEST(PlayScreen, StatusPanelOverAFullScreenView)
{
    StartEngine();
    NewGame(1, 0);
    NewViewSize(21);
    VL_ClearScreen(9);
    ingame = true;
    ShowActStatus();
    EXPECT_TRUE(ingame);
    // The inside of the picture from (9, 4), placed 4 rows below its top.
    EXPECT_EQ(ScreenAt(9, 200 - 36), StatusBarAt(9, 4));
    EXPECT_EQ(ScreenAt(8, 200 - 36), 9);
    EXPECT_EQ(ScreenAt(9, 200 - 37), 9);
    EXPECT_EQ(ScreenAt(310, 196), StatusBarAt(310, 36));
    EXPECT_EQ(ScreenAt(311, 196), 9);
    EXPECT_EQ(ScreenAt(9, 197), 9);
    ingame = false;
    NewViewSize(19);
}

TEST(NextFloor, TheOrderOfFloors)
{
    EXPECT_EQ(NextFloor(0, 0, false), 1);
    EXPECT_EQ(NextFloor(7, 0, false), 8);
    EXPECT_EQ(NextFloor(0, 0, true), 9);
    EXPECT_EQ(NextFloor(9, 0, false), 1);
    EXPECT_EQ(NextFloor(9, 0, true), 1);
    EXPECT_EQ(NextFloor(9, 2, false), 7);
    EXPECT_EQ(NextFloor(9, 42, false), 1);    // an episode outside the table
}

} // namespace
