// The screens between levels: the level-completed figures and the points
// they give, the picture font, the level-entry progress bar and the
// high-score table with its insertion rules and name entry.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "flow_fixture.h"
#include "render_fixture.h"
#include "game/dr_def.h"
#include "game/dr_game.h"
#include "ui/dr_inter.h"
#include "ui/kt_us_1.h"

using namespace flow_fixture;

namespace {

// ---- figures ------------------------------------------------------------------------

struct TimeCase
{
    int32_t leveltics;
    float   par;
    int32_t bonusseconds;
};

const TimeCase timeCases[] = {
    {(3 * 60 + 40) * 70, 4.5f, 50},           // 3:40 against 4:30
    {(3 * 60 + 40) * 70 + 35, 4.5f, 50},      // half a second more is the same second
    {(4 * 60 + 30) * 70, 4.5f, 0},            // par reached
    {(4 * 60 + 31) * 70, 4.5f, 0},
    {0, 5.75f, 345},
    {(4 * 60 + 29) * 70 + 69, 4.5f, 1},       // the last tic before par
    {120 * 60 * 70, 6.5f, 0},                 // past the 99 minutes shown
    {10 * 70, 0.0f, 0},                       // the secret floor has no par
};

TEST(LevelFigures, TimeBonusAgainstPar)
{
    for (const TimeCase &c : timeCases)
        EXPECT_EQ(LevelTimeBonus(c.leveltics, c.par), c.bonusseconds)
            << c.leveltics << " tics, par " << c.par;
}

TEST(LevelFigures, RatiosAndBonus)
{
    struct { int32_t done, total, ratio; } ratios[] = {
        {0, 0, 0}, {3, 4, 75}, {4, 4, 100}, {1, 3, 33}, {0, 7, 0},
    };
    for (const auto &r : ratios)
        EXPECT_EQ(LevelRatio(r.done, r.total), r.ratio) << r.done << "/" << r.total;

    struct { int32_t t, kill, secret, treasure, bonus; } bonuses[] = {
        {50, 0, 0, 0, 25000},
        {0, 100, 100, 100, 30000},
        {0, 99, 100, 0, 10000},
        {95, 75, 100, 0, 57500},
        {0, 0, 0, 0, 0},
    };
    for (const auto &b : bonuses)
        EXPECT_EQ(LevelBonus(b.t, b.kill, b.secret, b.treasure), b.bonus) << b.t;
}

TEST(LevelFigures, ParTable)
{
    EXPECT_FLOAT_EQ(LevelPar(0, 0).time, 4.5f);
    EXPECT_STREQ(LevelPar(0, 0).timestr, "04:30");
    EXPECT_STREQ(LevelPar(0, 6).timestr, "02:30");
    EXPECT_STREQ(LevelPar(0, 9).timestr, "??:??");
    // Other episodes are outside the table: the floor's own entry.
    EXPECT_STREQ(LevelPar(1, 2).timestr, "05:15");
}

// ---- the level-completed screen ----------------------------------------------------

class Tally : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartEngine();
        NewGame(1, 0);
        memset(LevelRatios, 0, sizeof LevelRatios);
    }

    // Floor 3 in 3:40 (par 5:15): 95 seconds of bonus; 3 of 4 kills, both
    // secrets, no treasure of 5.
    void Finish()
    {
        gamestate.mapon = 2;
        gamestate.leveltics = (3 * 60 + 40) * 70;
        gamestate.score = 1000;
        gamestate.killsmade = 3;
        gamestate.killsonlevel = 4;
        gamestate.secretsfound = gamestate.secretsonlevel = 2;
        gamestate.treasuresfound = 0;
        gamestate.treasuresonlevel = 5;
        LevelCompleted();
    }
};

TEST_F(Tally, WatchedToTheEndAndSkippedGiveTheSame)
{
    // The whole count takes about 280 steps; the first key comes after it.
    ScriptKeys({}, "tallyfull", 400);
    Finish();
    const int32_t watched = gamestate.score;
    const LRstruct full = LevelRatios[2];

    ScriptKeys({}, "tallyskip", 1);
    Finish();
    EXPECT_EQ(gamestate.score, watched);
    EXPECT_EQ(watched, 1000 + 95 * 500 + 10000);
    for (const LRstruct &r : {full, LevelRatios[2]})
    {
        EXPECT_EQ(r.kill, 75);
        EXPECT_EQ(r.secret, 100);
        EXPECT_EQ(r.treasure, 0);
        EXPECT_EQ(r.time, 220);
    }
}

// The ratios come back from saved games; figures no game can reach still
// give a screen instead of an overflow or a digit picture outside the set.
TEST_F(Tally, VictoryWithFiguresNoGameReaches)
{
    const int32_t extremes[] = {INT32_MAX, INT32_MIN, -1};
    for (int32_t v : extremes)
    {
        for (LRstruct &r : LevelRatios)
            r = {v, v, v, v};
        ScriptKeys({}, "victory", 2);
        Victory();
    }
}

TEST_F(Tally, SecretFloorGivesOnlyItsBonus)
{
    ScriptKeys({}, "tallysecret");
    gamestate.mapon = 9;
    gamestate.score = 0;
    gamestate.leveltics = 70;
    gamestate.killsmade = gamestate.killsonlevel = 1;
    LevelCompleted();
    EXPECT_EQ(gamestate.score, 15000);
    for (const LRstruct &r : LevelRatios)
        EXPECT_EQ(r.kill + r.secret + r.treasure + r.time, 0);
}

// ---- picture font and progress bar ---------------------------------------------------

byte ScreenAt(int x, int y)
{
    return ((const byte *)screenBuffer->pixels)[y * bufferPitch + x];
}

// Synthetic pictures are framed in colour 15 and filled with 3 x chunk.
byte PictureFill(int chunk)
{
    return (byte)(chunk * 3 % 256);
}

TEST(PictureFont, LettersDigitsAndSignsOnTheGrid)
{
    StartEngine();
    for (int i = L_FIRSTPIC; i <= L_LASTPIC; i++)
        CA_CacheGrChunk(i);
    VL_ClearScreen(0);

    Write(2, 3, "a1 !:%\nz");
    struct { int x, y, chunk; } placed[] = {
        {16, 24, L_APIC},            // lower case is drawn as a capital
        {32, 24, L_NUM0PIC + 1},
        {64, 24, L_EXPOINTPIC},      // after a 16-pixel space
        {72, 24, L_COLONPIC},        // "!" advances 8
        {80, 24, L_PERCENTPIC},      // ":" advances 8
        {16, 40, L_APIC + 25},       // a newline: the line start, 16 down
    };
    for (const auto &p : placed)
    {
        EXPECT_EQ(ScreenAt(p.x, p.y), 15) << "frame of chunk " << p.chunk;
        EXPECT_EQ(ScreenAt(p.x + 2, p.y + 2), PictureFill(p.chunk)) << "chunk " << p.chunk;
    }
    EXPECT_EQ(ScreenAt(48 + 2, 24 + 2), 0);    // the space draws nothing
}

TEST(LevelEntry, ProgressBar)
{
    StartEngine();
    VL_ClearScreen(9);
    WindowX = 48;
    WindowY = 56;
    WindowW = 224;
    WindowH = 48;
    PreloadUpdate(5, 10);
    // A 214-pixel track at (53, 101), 2 high; half of it filled in 55 with
    // a 50 line on top, one pixel shorter.
    EXPECT_EQ(ScreenAt(53, 101), 50);
    EXPECT_EQ(ScreenAt(53, 102), 55);
    EXPECT_EQ(ScreenAt(53 + 105, 101), 50);
    EXPECT_EQ(ScreenAt(53 + 106, 101), 55);
    EXPECT_EQ(ScreenAt(53 + 106, 102), 55);
    EXPECT_EQ(ScreenAt(53 + 107, 101), 0);
    EXPECT_EQ(ScreenAt(53 + 213, 102), 0);
    EXPECT_EQ(ScreenAt(53 + 214, 102), 9);
    EXPECT_EQ(ScreenAt(53, 100), 9);
    EXPECT_EQ(ScreenAt(53, 103), 9);
}

// ---- high scores ------------------------------------------------------------------------

TEST(HighScoreRank, BuiltInTable)
{
    ResetHighScores();
    EXPECT_EQ(HighScoreRank(10000, 2), 0);     // equal score, higher floor
    EXPECT_EQ(HighScoreRank(10000, 1), -1);    // equal score and floor
    EXPECT_EQ(HighScoreRank(9999, 9), -1);
    EXPECT_EQ(HighScoreRank(10001, 1), 0);
}

TEST(HighScoreRank, GradedTable)
{
    ResetHighScores();
    for (int i = 0; i < MaxScores; i++)
    {
        Scores[i].score = 70000 - 10000 * i;   // 70000 .. 10000
        Scores[i].floorreached = 3;
    }
    struct { int32_t score; uint16_t floor; int rank; } cases[] = {
        {80000, 1, 0}, {35000, 1, 4}, {40000, 4, 3}, {40000, 3, 4},
        {10000, 4, 6}, {10000, 3, -1}, {0, 10, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HighScoreRank(c.score, c.floor), c.rank) << c.score << " floor " << c.floor;
}

class HighScoreEntry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartEngine();
        ResetHighScores();
        for (int i = 0; i < MaxScores; i++)
        {
            Scores[i].score = 70000 - 10000 * i;
            snprintf(Scores[i].name, sizeof Scores[i].name, "p%d", i);
        }
        NewGame(1, 0);
        gamestate.episode = 0;
    }
};

TEST_F(HighScoreEntry, LastRankReplacesOnlyTheLastEntry)
{
    ScriptKeys({'k', 'a', 'i', sc_Return}, "lastrank");
    CheckHighScore(15000, 4);
    for (int i = 0; i < MaxScores - 1; i++)
        EXPECT_EQ(Scores[i].score, 70000 - 10000 * i);
    EXPECT_EQ(Scores[6].score, 15000);
    EXPECT_EQ(Scores[6].floorreached, 4);
    EXPECT_STREQ(Scores[6].name, "kai");
}

TEST_F(HighScoreEntry, MiddleRankMovesTheRestDownAndEscapeLeavesTheNameEmpty)
{
    ScriptKeys({'x', sc_Escape}, "middlerank");
    CheckHighScore(45000, 2);
    EXPECT_EQ(Scores[2].score, 50000);
    EXPECT_EQ(Scores[3].score, 45000);
    EXPECT_STREQ(Scores[3].name, "");
    EXPECT_STREQ(Scores[4].name, "p3");
    EXPECT_STREQ(Scores[6].name, "p5");          // p6 fell off the table
}

// What the table prints, through recording print routines.
std::vector<std::pair<std::string, int>> printed;     // text and x

void MeasureFive(const char *s, word *w, word *h)
{
    *w = (word)(5 * strlen(s));
    *h = 8;
}

void RecordPrint(const char *s)
{
    printed.push_back({s, px});
    px += 5 * (int)strlen(s);
}

TEST(HighScoreTable, SecondDigitSetForFloorAndScore)
{
    StartEngine();
    ResetHighScores();
    Scores[0] = {"ren", 12345, 7, 0};
    // A name from a damaged file without a terminator is cut at 57.
    memset(Scores[1].name, 'w', sizeof Scores[1].name);
    printed.clear();
    US_SetPrintRoutines(MeasureFive, RecordPrint);
    DrawHighScores();
    US_SetPrintRoutines(VW_MeasurePropString, VWB_DrawPropString);

    ASSERT_GE(printed.size(), 6u);
    EXPECT_EQ(printed[0].first, "ren");
    EXPECT_EQ(printed[0].second, 32);
    const std::string floor7 = std::string(1, (char)('7' + 81));
    // "E", the episode in plain digits, "/L", then the floor: the floor's
    // width (5) and 6 more left of x 176.
    EXPECT_EQ(printed[1].first, "E");
    EXPECT_EQ(printed[1].second, 176 - 5 - 6);
    EXPECT_EQ(printed[2].first, "1");
    EXPECT_EQ(printed[3].first, "/L");
    EXPECT_EQ(printed[4].first, floor7);
    std::string score;
    for (char c : std::string("12345"))
        score += (char)(c + 81);
    EXPECT_EQ(printed[5].first, score);
    EXPECT_EQ(printed[5].second, 264 - 25);      // right-aligned at 264
    EXPECT_EQ(printed[6].first, std::string(MaxHighName, 'w'));
}

// The whole table as drawn, kept as a golden frame (regenerate with
// DROS_UPDATE_GOLDEN=1 after an intended change).
TEST(HighScoreTable, GoldenFrame)
{
    StartEngine();
    ResetHighScores();
    Scores[0] = {"ada", 130500, 2, 0};
    Scores[1] = {"a name long enough to run into the floor column", 20000, 10, 0};
    DrawHighScores();
    render_fixture::GoldenSet golden("highscores");
    golden.Check("table_320x200");
}

} // namespace
