// Text windows: printing positions, centring, framed windows and the
// one-line editor driven by scripted key events.
#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>
#include <unistd.h>

#include "build/db_synthetic.h"
#include "data/kt_ca.h"
#include "frame/dr_start.h"
#include "harness/harness.h"
#include "input/kt_in.h"
#include "ui/kt_us_1.h"
#include "video/kt_vh.h"
#include "video/kt_vl.h"

namespace {

// Recording print routines: every character is 10 pixels wide, a line is 8
// high; each draw is kept with the pen position it started at.
struct Drawn
{
    std::string text;
    int x, y;
};
// Shared by the whole file, so a test clears it before it counts draws or indexes from 0.
std::vector<Drawn> drawn;

// The height stays 8 whatever the text holds, so expected y values follow from counting lines.
void MeasureFixed(const char *s, word *w, word *h)
{
    *w = (word)(10 * strlen(s));
    *h = 8;
}

void DrawRecorded(const char *s)
{
    drawn.push_back({s, px, py});
    px += 10 * (int)strlen(s);
}

// Turns a quit into an exception, so the test program survives and a test can compare the message.
// A null message becomes "", because std::runtime_error must not be built from a null pointer.
void ThrowingQuit(const char *message)
{
    throw std::runtime_error(message ? message : "");
}

class TextWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QuitHook = ThrowingQuit;
        HarnessOpenScreen(320, 200);
        US_SetPrintRoutines(MeasureFixed, DrawRecorded);
        drawn.clear();
        WindowX = 40;
        WindowY = 20;
        WindowW = 200;
        WindowH = 100;
        // The pen starts ten pixels below the window top, so an expected y of 30 shows that PrintY
        // was used and not WindowY.
        PrintX = 40;
        PrintY = 30;
    }
    // The print routines are global; without this the recording pair would stay installed for
    // later tests in the same process.
    void TearDown() override
    {
        US_SetPrintRoutines(VW_MeasurePropString, VWB_DrawPropString);
    }
};

TEST_F(TextWindow, PrintFollowsNewlinesAndStaysOnTheLineWithout)
{
    // The newline takes the pen back to WindowX, 40, and one line height down, 30 + 8 = 38. The
    // single C then leaves PrintX at 50.
    US_Print("AB\nC");
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].text, "AB");
    EXPECT_EQ(drawn[0].x, 40);
    EXPECT_EQ(drawn[1].x, 40);
    EXPECT_EQ(drawn[1].y, 38);
    EXPECT_EQ(PrintX, 50);
    EXPECT_EQ(PrintY, 38);

    drawn.clear();
    // Without a newline the second text starts where the first ended: 50 + 20 = 70, then 90.
    US_Print("AB");
    US_Print("AB");
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].x, 50);
    EXPECT_EQ(drawn[1].x, 70);
    EXPECT_EQ(drawn[1].y, 38);
    EXPECT_EQ(PrintX, 90);

    // The list is not cleared here, so these two draws land at indexes 2 and 3. 4000000000 is
    // above the signed 32-bit maximum, so printing it as signed would show a negative number.
    US_PrintSigned(-42);
    US_PrintUnsigned(4000000000u);
    EXPECT_EQ(drawn[2].text, "-42");
    EXPECT_EQ(drawn[3].text, "4000000000");
}

TEST_F(TextWindow, CentredPrinting)
{
    US_PrintCentered("ABCD");              // 40 wide in 200, 8 high in 100
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].x, 40 + 80);
    EXPECT_EQ(drawn[0].y, 20 + 46);

    drawn.clear();
    // The last two numbers are the lower right corner, which makes the area 5 wide and 3 high.
    // Integer division rounds toward zero: -15 / 2 is -7, giving x 3, and -5 / 2 is -2, giving y
    // 8.
    Rect odd = {10, 10, 15, 13};           // narrower than the text: starts left of it
    USL_PrintInCenter("AB", odd);
    EXPECT_EQ(drawn[0].x, 10 + (5 - 20) / 2);
    EXPECT_EQ(drawn[0].y, 10 + (3 - 8) / 2);

    drawn.clear();
    // Each line is centred by its own width, (200 - 30) / 2 = 85 and (200 - 10) / 2 = 95, while y
    // runs on from PrintY. The last line advances PrintY too, although no newline ends it.
    US_CPrint("ABC\nA");
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].x, 40 + 85);
    EXPECT_EQ(drawn[0].y, 30);
    EXPECT_EQ(drawn[1].x, 40 + 95);
    EXPECT_EQ(drawn[1].y, 38);
    EXPECT_EQ(PrintY, 46);

    // 21 characters make 210 pixels against a window 200 wide.
    std::string wide(21, 'W');
    try
    {
        US_CPrintLine(wide.c_str());
        FAIL() << "a line wider than the window was printed";
    }
    catch (const std::runtime_error &e)
    {
        EXPECT_STREQ(e.what(), "US_CPrintLine() - String exceeds width");
    }
}

TEST_F(TextWindow, FormattedTextIsCutAt255AndNeverAFormat)
{
    std::string longtext(300, 'x');
    US_Printf("%s", longtext.c_str());
    // Sums all pieces, so the check does not depend on how many draws the text was split into.
    size_t total = 0;
    for (const Drawn &d : drawn)
        total += d.text.size();
    EXPECT_EQ(total, 255u);

    drawn.clear();
    // The %s inside the argument must come out as plain text; taking the finished string as a
    // format again would read an argument that was not passed.
    US_Printf("%s", "100%s done");
    EXPECT_EQ(drawn[0].text, "100%s done");
}

TEST_F(TextWindow, SaveAndRestore)
{
    WindowRec saved;
    US_SaveWindow(&saved);
    // Overwrites the whole window state with a value none of the fields held, so the old numbers
    // can only come back from the saved record.
    WindowX = WindowY = WindowW = WindowH = PrintX = PrintY = 1;
    US_RestoreWindow(&saved);
    EXPECT_EQ(WindowX, 40);
    EXPECT_EQ(WindowW, 200);
    EXPECT_EQ(PrintY, 30);
}

// The frame's tiles against the latched tile picture, and the cleared area.
TEST(FramedWindow, TilesOneOutsideTheClearedArea)
{
    QuitHook = ThrowingQuit;
    HarnessOpenScreen(320, 200);
    HarnessStageDataSet(DB_SyntheticDataSet(), "uiframe");
    LoadLatchMem();
    VL_ClearScreen(0);

    // The arguments count 8-pixel tiles: the inside starts at 8,8 and is 16 x 8, and the frame
    // around it covers 0,0 to 31,23.
    US_DrawWindow(1, 1, 2, 1);
    EXPECT_EQ(WindowX, 8);
    EXPECT_EQ(WindowY, 8);
    EXPECT_EQ(WindowW, 16);
    EXPECT_EQ(WindowH, 8);
    EXPECT_EQ(PrintX, 8);
    EXPECT_EQ(PrintY, 8);

    const byte *screenpx = (const byte *)screenBuffer->pixels;
    const byte *tiles = (const byte *)latchpics[0]->pixels;
    auto screenAt = [&](int x, int y) { return screenpx[y * bufferPitch + x]; };
    auto tileAt = [&](int t, int x, int y) {
        // Tiles lie eight to a row in the picture: t >> 3 picks the row and t & 7 the column.
        return tiles[((t >> 3) * 8 + y) * latchpics[0]->pitch + (t & 7) * 8 + x];
    };
    auto sameTile = [&](int t, int sx, int sy) {
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++)
                if (screenAt(sx + x, sy + y) != tileAt(t, x, y))
                    return false;
        return true;
    };
    struct Placed { int tile, x, y; };
    // Tiles 1 and 6 appear twice because the inside is two tiles wide; 3 and 4 appear once because
    // it is one tile high.
    const Placed frame[] = {
        {0, 0, 0}, {1, 8, 0}, {1, 16, 0}, {2, 24, 0},
        {3, 0, 8}, {4, 24, 8},
        {5, 0, 16}, {6, 8, 16}, {6, 16, 16}, {7, 24, 16},
    };
    for (const Placed &p : frame)
        EXPECT_TRUE(sameTile(p.tile, p.x, p.y)) << "tile " << p.tile << " at " << p.x;
    for (int y = 8; y < 16; y++)
        for (int x = 8; x < 24; x++)
            ASSERT_EQ(screenAt(x, y), 15) << x << "," << y;
    // A pixel beyond the frame still has the 0 from VL_ClearScreen.
    EXPECT_EQ(screenAt(40, 40), 0);
    FreeLatchMem();
}

// The expected values show part of the order: the space is first, followed by A, Z is followed by
// the full stop, and 9 is last.
TEST(RotateChar, WrapsAroundTheSet)
{
    EXPECT_EQ(USL_RotateChar(' ', 1), 'A');
    EXPECT_EQ(USL_RotateChar(' ', -1), '9');
    EXPECT_EQ(USL_RotateChar('9', 1), ' ');
    EXPECT_EQ(USL_RotateChar('Z', 1), '.');
    EXPECT_EQ(USL_RotateChar('a', 1), 'A');     // outside the set counts as the space
    EXPECT_EQ(USL_RotateChar('\0', -1), '9');
}

// ---- line input with scripted keys ------------------------------------------------

struct LineCase
{
    // Names the test and its script file, so it must be unique and hold only letters, digits or
    // underscores, as GoogleTest requires.
    const char *name;
    // Null starts with an empty line; the text already in the buffer is not taken over.
    const char *initial;
    std::vector<int> keys;        // one press and release per key
    bool allowcancel;
    // A maxpixels of 0 sets no width limit.
    int maxlen, maxpixels;
    bool accepted;
    const char *result;           // the buffer afterwards
};

constexpr int RET = sc_Return, ESC = sc_Escape, BS = sc_BackSpace, DEL = SDLK_DELETE;
constexpr int LEFT = sc_LeftArrow, RIGHT = sc_RightArrow, HOME = sc_Home, END = sc_End;
constexpr int UP = sc_UpArrow, DOWN = sc_DownArrow;

// The pixel limit is compared with the width before the new character: at 25, "ab" is 20 wide and
// still takes the c, but "abc" is 30 and refuses the d. In LeftDropsTheSpaceItMovedOver, Right
// appends a space, the first Left removes it, the second stands before the b, and x gives "axb".
// In UpTwiceStepsOn the small x is outside the rotation set and counts as the space, so Up gives
// A, then B.
const LineCase lineCases[] = {
    {"Typed", nullptr, {'a', 'b', 'c', RET}, true, 57, 0, true, "abc"},
    {"BackspaceAtTheEnd", "hello", {BS, BS, RET}, true, 57, 0, true, "hel"},
    {"BackspaceAtTheStartDoesNothing", "hello", {HOME, BS, 'x', RET}, true, 57, 0, true, "xhello"},
    {"DeleteUnderTheCursor", "hello", {LEFT, LEFT, DEL, RET}, true, 57, 0, true, "helo"},
    {"EndAfterHome", "ab", {HOME, END, 'c', RET}, true, 57, 0, true, "abc"},
    {"RightAtTheEndAddsASpace", "ab", {RIGHT, 'c', RET}, true, 57, 0, true, "ab c"},
    {"LeftDropsTheSpaceItMovedOver", "ab", {RIGHT, LEFT, LEFT, 'x', RET}, true, 57, 0, true, "axb"},
    {"TypingPastMaxlen", nullptr, {'a', 'b', 'c', 'd', RET}, true, 3, 0, true, "abc"},
    {"TypingPastMaxpixels", nullptr, {'a', 'b', 'c', 'd', RET}, true, 57, 25, true, "abc"},
    {"UpGivesA", nullptr, {UP, RET}, true, 57, 0, true, "A"},
    {"DownGives9", nullptr, {DOWN, RET}, true, 57, 0, true, "9"},
    {"UpTwiceStepsOn", "x", {LEFT, UP, UP, RET}, true, 57, 0, true, "B"},
    {"EscapeCancelsAndKeepsTheBuffer", "new", {'s', ESC}, true, 57, 0, false, "old"},
    {"EscapeWithoutCancelIsIgnored", nullptr, {'a', ESC, 'b', RET}, false, 57, 0, true, "ab"},
    {"AcceptCutsALongInitialText", "abcdef", {RET}, true, 3, 0, true, "abc"},
    {"UpAtMaxlenLeavesTheText", "abc", {UP, RET}, true, 3, 0, true, "abc"},
    {"RightAtMaxlenNeitherGrowsNorMoves", "abc", {RIGHT, LEFT, 'x', RET}, true, 3, 0, true, "abc"},
    {"RightAtMaxpixelsNeitherGrowsNorMoves", "abc", {RIGHT, BS, RET}, true, 57, 25, true, "ab"},
    {"DownInsideTheTextRotatesTheLetterUnderTheCursor", "Bc", {HOME, DOWN, RET}, true, 57, 0, true, "Ac"},
    {"TypedInTheMiddle", "ac", {LEFT, 'b', RET}, true, 57, 0, true, "abc"},
};

// One press and release per key, one event per frame. Test cases run in
// parallel processes: each writes its own script.
void ScriptKeys(const std::vector<int> &keys, const std::string &tag)
{
    std::string path = testing::TempDir() + "/lineinput_" + tag + "_"
                       + std::to_string(getpid()) + ".txt";
    FILE *f = fopen(path.c_str(), "w");
    // ASSERT_NE needs a function returning void, and a failure leaves just this helper.
    ASSERT_NE(f, nullptr);
    // For 'a', 'b' the lines are 1 down 97, 2 up 97, 3 down 98, 4 up 98.
    int frame = 1;
    for (int k : keys)
    {
        fprintf(f, "%d down %d\n%d up %d\n", frame, k, frame + 1, k);
        frame += 2;
    }
    // Closing writes out the buffered lines, so it has to come before the script is loaded.
    fclose(f);
    IN_LoadEventScript(path.c_str());
}

void StartLineInput()
{
    QuitHook = ThrowingQuit;
    HarnessOpenScreen(320, 200);
    US_SetPrintRoutines(MeasureFixed, DrawRecorded);
    // Key state and queued events outlive a test; leftovers would be read as input ahead of the
    // script.
    IN_ClearKeysDown();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {}
}

class LineInput : public ::testing::TestWithParam<LineCase>
{
protected:
    void SetUp() override { StartLineInput(); }
    void TearDown() override { US_SetPrintRoutines(VW_MeasurePropString, VWB_DrawPropString); }
    void Script(const std::vector<int> &keys) { ScriptKeys(keys, GetParam().name); }
};

TEST_P(LineInput, Keys)
{
    const LineCase &c = GetParam();
    Script(c.keys);
    // One extra byte for the terminator; at maxlen 3 the four bytes just hold "old".
    std::vector<char> buf((size_t)c.maxlen + 1, '\0');
    // The known content lets the Escape case show that cancelling leaves the buffer alone.
    snprintf(buf.data(), buf.size(), "%s", "old");
    bool accepted = US_LineInput(10, 20, buf.data(), c.initial, c.allowcancel,
                                 c.maxlen, c.maxpixels);
    EXPECT_EQ(accepted, c.accepted);
    EXPECT_STREQ(buf.data(), c.result);
}

// The cursor (character 128) sits one pixel left of the end of the text
// before it, and every cursor drawn is erased again by the end.
TEST(LineInputCursor, FollowsTheText)
{
    StartLineInput();
    ScriptKeys({'a', 'b', 'c', sc_Return}, "cursor");
    drawn.clear();
    char buf[58] = "";
    ASSERT_TRUE(US_LineInput(10, 20, buf, nullptr, true, 57, 0));
    std::vector<int> cursors;
    for (const Drawn &d : drawn)
        if (d.text == "\x80")
        {
            EXPECT_EQ(d.y, 20);
            cursors.push_back(d.x);
        }
    ASSERT_FALSE(cursors.empty());
    EXPECT_EQ(cursors.size() % 2, 0u);           // drawn and erased in pairs
    // The text starts at x 10, so the cursor may stand at 9, 19, 29 or 39; adding 1 and taking off
    // 10 leaves a multiple of the character width.
    for (int x : cursors)
        EXPECT_EQ((x - 10 + 1) % 10, 0) << x;     // after 0..3 characters
    EXPECT_EQ(cursors.back(), 10 + 30 - 1);      // the last one after "abc"
    US_SetPrintRoutines(VW_MeasurePropString, VWB_DrawPropString);
}

INSTANTIATE_TEST_SUITE_P(Script, LineInput, ::testing::ValuesIn(lineCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
