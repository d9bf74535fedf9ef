// The attract loop on the synthetic data set: the rating notice once, then
// title, credits, high scores and a demo in a cycle, the demos in turn, a key
// during a screen leading to the main menu, and --nowait going straight to
// it. The waits are answered by a script of the test's own (a key or the
// full time), the menu by key events.
#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "build/db_synthetic.h"
#include "data/kt_ca.h"
#include "frame/dr_start.h"
#include "game/dr_game.h"
#include "game/dr_main.h"
#include "game/dr_play.h"
#include "harness/harness.h"
#include "input/kt_in.h"
#include "render_fixture.h"
#include "support/run_program.h"
#include "ui/dr_inter.h"
#include "ui/dr_menu.h"
#include "video/kt_vh.h"

namespace {

using render_fixture::HashScreen;

struct StopLoop : std::runtime_error
{
    StopLoop() : std::runtime_error("stop") {}
};

void ThrowingQuit(const char *message)
{
    throw std::runtime_error(message ? message : "");
}

std::vector<std::string> shown;          // what the loop did, in order
std::deque<bool>         answers;        // each wait: true a key ended it
uint64_t titleHash, creditsHash, scoresHash;

std::string Screen()
{
    const uint64_t h = HashScreen();
    if (h == titleHash)
        return "title";
    if (h == creditsHash)
        return "credits";
    if (h == scoresHash)
        return "scores";
    return "other";
}

bool ScriptedWait(unsigned tics)
{
    shown.push_back(Screen() + " " + std::to_string(tics));
    if (answers.empty())
        throw StopLoop();
    const bool key = answers.front();
    answers.pop_front();
    return key;
}

void DemoEnded()
{
    shown.push_back("demo of map " + std::to_string(gamestate.mapon) + " playstate " + std::to_string(playstate));
}

class Attract : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        QuitHook = ThrowingQuit;
        demounpaced = true;
        HarnessOpenScreen(320, 200);
        HarnessStageDataSet(DB_SyntheticDataSet(), "attract");
        HarnessSetUpPlayView();

        CA_CacheScreen(TITLEPIC);
        titleHash = HashScreen();
        CA_CacheScreen(CREDITSPIC);
        creditsHash = HashScreen();
        DrawHighScores();
        scoresHash = HashScreen();
    }

    void SetUp() override
    {
        QuitHook = ThrowingQuit;
        savedWait = AttractWait;
        AttractWait = ScriptedWait;
        PlayLoopEndHook = DemoEnded;
        shown.clear();
        answers.clear();
        param_nowait = false;
        param_keplevel = -1;
        IN_ClearKeysDown();
        IN_LoadEventScript(WriteTextFile(MakeTempDir("attract"), "keys.txt", "").c_str());
    }

    void TearDown() override
    {
        AttractWait = savedWait;
        PlayLoopEndHook = nullptr;
        param_nowait = false;
    }

    bool (*savedWait)(unsigned) = nullptr;

    static void Keys(const std::string &events)
    {
        IN_LoadEventScript(WriteTextFile(MakeTempDir("attract"), "keys.txt", events).c_str());
    }

    // Runs the loop until the script of waits or keys runs out.
    static void Run()
    {
        try
        {
            DemoLoop();
        }
        catch (const StopLoop &)
        {
        }
    }
};

TEST_F(Attract, ScreensAndDemosCycleInTurn)
{
    // Rating, then five whole cycles.
    answers = {false};
    for (int cycle = 0; cycle < 5; cycle++)
        answers.insert(answers.end(), {false, false, false});
    Run();

    std::vector<std::string> expected = {"other 490"};
    for (int cycle = 0; cycle < 5; cycle++)
    {
        expected.insert(expected.end(), {"title 1050", "credits 700", "scores 700"});
        expected.push_back("demo of map " + std::to_string(cycle % 4) + " playstate 1");
    }
    expected.push_back("title 1050");
    EXPECT_EQ(shown, expected);
}

TEST_F(Attract, AKeyDuringTheCreditsOpensTheMenuAndBackToDemoReturnsToTheTitle)
{
    answers = {false, false, true};
    // In the main menu: up twice to "Back to Demo", then Return.
    Keys("2 down 273\n3 up 273\n8 down 273\n9 up 273\n14 down 13\n15 up 13\n");
    StartGame = 5;
    Run();
    EXPECT_EQ(StartGame, 1) << "the main menu ran and was left";
    const std::vector<std::string> expected = {"other 490", "title 1050", "credits 700", "title 1050"};
    EXPECT_EQ(shown, expected);
}

TEST_F(Attract, AKeyDuringADemoOpensTheMenu)
{
    answers = {false, false, false, false};
    // The first demo frames play, then a key; in the menu the quit event
    // ends the run.
    Keys("5 down 32\n6 up 32\n40 quit\n");
    StartGame = 5;
    try
    {
        Run();
    }
    catch (const std::runtime_error &)
    {
    }
    ASSERT_GE(shown.size(), 5u);
    EXPECT_EQ(shown[4], "demo of map 0 playstate 7");
    EXPECT_EQ(StartGame, 0) << "the main menu was running";
}

TEST_F(Attract, NoWaitGoesStraightToTheMenu)
{
    param_nowait = true;
    Keys("2 down 273\n3 up 273\n8 down 273\n9 up 273\n14 down 13\n15 up 13\n30 quit\n");
    StartGame = 5;
    try
    {
        Run();
    }
    catch (const std::runtime_error &)
    {
    }
    EXPECT_TRUE(shown.empty()) << shown.front();
    EXPECT_EQ(StartGame, 0) << "back in the main menu after leaving it";
}

} // namespace
