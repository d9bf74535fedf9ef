// Text pages: the layout of small fixture articles on the synthetic data set
// (golden frames of pages with a picture, colour changes and a page break),
// the margins pictures set, paging back and forth, and damaged articles that
// must end cleanly.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>
#include <string>

#include "build/db_synthetic.h"
#include "data/kt_ca.h"
#include "frame/dr_start.h"
#include "harness/harness.h"
#include "render_fixture.h"
#include "ui/dr_text.h"
#include "video/kt_vh.h"
#include "video/kt_vl.h"

namespace {

// Picture 10 is 160 x 32 in the synthetic set, picture 12 16 x 16.
const std::string twoPages =
    "^P\n"
    "^G 16,16,10\n"
    "^C4FBeside the picture the rows start further right. ^c00And then the text "
    "goes on below it at the normal margin, row after row, until the paragraph ends.\n"
    "\tTabbed.\n"
    "^P\n"
    "^G 60,200,12\n"
    "Second page: a small picture on the right narrows the rows it covers.\n"
    "^E\n";

class TextPages : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        QuitHook = render_fixture::ThrowingQuit;
        HarnessOpenScreen(320, 200);
        HarnessStageDataSet(DB_SyntheticDataSet(), "textpages");
    }

    void SetUp() override
    {
        QuitHook = render_fixture::ThrowingQuit;
        CA_CacheGrChunk(STARTFONT);
        fontnumber = 0;
        fontcolor = 0;
    }

    void Start(const std::string &article)
    {
        article_ = article;
        SetArticle(article_.data(), (int32_t)article_.size());
        CacheLayoutGraphics();
    }

    std::string article_;
};

TEST_F(TextPages, GoldenPagesAndPaging)
{
    render_fixture::GoldenSet golden("textpages");
    Start(twoPages);
    EXPECT_EQ(numpages, 2);

    PageLayout(true);
    EXPECT_EQ(pagenum, 1);
    golden.Check("page1_320x200");
    const uint64_t first = render_fixture::HashScreen();

    PageLayout(true);
    EXPECT_EQ(pagenum, 2);
    golden.Check("page2_320x200");
    EXPECT_NE(render_fixture::HashScreen(), first);

    // Back from page 2 to the start of page 1, drawn again exactly.
    BackPage();
    BackPage();
    PageLayout(true);
    EXPECT_EQ(pagenum, 1);
    EXPECT_EQ(render_fixture::HashScreen(), first);
}

TEST_F(TextPages, PicturesSetTheMarginsOfTheRowsTheyCover)
{
    Start(twoPages);
    PageLayout(false);
    // 160 x 32 at x 16, y 16: left half, rows 0 to 3 start at 16 + 160 + 8.
    for (int r = 0; r < TEXTROWS; r++)
    {
        EXPECT_EQ(leftmargin[r], r <= 3 ? 184 : 16) << "row " << r;
        EXPECT_EQ(rightmargin[r], 304) << "row " << r;
    }
    PageLayout(false);
    // 16 x 16 at x 200, y 60: right half, rows 4 to 6 end at 200 - 8.
    for (int r = 0; r < TEXTROWS; r++)
    {
        EXPECT_EQ(rightmargin[r], r >= 4 && r <= 6 ? 192 : 304) << "row " << r;
        EXPECT_EQ(leftmargin[r], 16) << "row " << r;
    }
}

struct CommandCase
{
    const char *name;
    const char *article;
    int         row;        // rowon at the end
    int         x;          // pen x at the end, -1 not checked
};

// Each article's page is laid out and the row and pen it leaves read back.
const CommandCase commandCases[] = {
    {"ColourUpper", "^P\n^C4F", 0, 16},
    {"ColourLower", "^P\n^c4f", 0, 16},
    {"PenMoveClampsTheRow", "^P\n^L 900,40\n", 14, 40},
    {"PenMoveRow", "^P\n^L 36,40\n", 2, 40},
    {"RightHalf", "^P\n^>", 0, 160},
    {"TabMask", "^P\n^L 16,250\n\t", 0, (250 + 8) & 0xF8},
    {"CommentIgnored", "^P\n^; a comment ^C4F\n", 0, 16},
    {"UnknownCaretDropped", "^P\n^Z", 0, -1},
    {"LeadingSpacesDoNotIndent", "^P\n    \n", 1, 16},
};

class Commands : public TextPages, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(Commands, LeaveTheLayoutState)
{
    const CommandCase &c = GetParam();
    Start(std::string(c.article));
    PageLayout(false);
    EXPECT_EQ(rowon, c.row);
    if (c.x >= 0)
    {
        EXPECT_EQ(px, c.x);
    }
}

INSTANTIATE_TEST_SUITE_P(TextPages, Commands, ::testing::ValuesIn(commandCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(TextPages, ColourCommandSetsTheTextColourForTheWordsAfterIt)
{
    // Two pages that differ only in the colour digits' case draw the same.
    Start("^P\n^C4FWord\n^E");
    PageLayout(false);
    const uint64_t upper = render_fixture::HashScreen();
    Start("^P\n^c4fWord\n^E");
    PageLayout(false);
    EXPECT_EQ(render_fixture::HashScreen(), upper);
    Start("^P\n^C00Word\n^E");
    PageLayout(false);
    EXPECT_NE(render_fixture::HashScreen(), upper);
}

TEST_F(TextPages, AFullPageDropsItsRestUpToTheNextPage)
{
    std::string article = "^P\n";
    for (int i = 0; i < 20; i++)
        article += "line\n";
    article += "^P\nnext\n^E";
    Start(article);
    PageLayout(false);
    EXPECT_TRUE(layoutdone);
    EXPECT_EQ(rowon, TEXTROWS);
    EXPECT_EQ(std::string(text, 2), "^P");
    PageLayout(false);
    EXPECT_EQ(pagenum, 2);
}

TEST_F(TextPages, AWordWiderThanEveryRowIsDropped)
{
    // 79 wide characters never fit between the margins.
    Start("^P\n" + std::string(79, 'W') + "\n^E");
    PageLayout(false);
    EXPECT_TRUE(layoutdone);
    EXPECT_EQ(rowon, TEXTROWS);
}

// Damaged articles: each lays out to the end without reading or drawing
// outside its data or the screen.
const char *const damagedArticles[] = {
    "^P\nwords ^G 16,16",                  // a picture command cut off
    "^P\n^C",                              // a colour without digits
    "^P\n^C4",
    "^P\n^L",                              // a pen move without numbers
    "^P\n^T 16,16",                        // a timed picture cut off
    "^P\n^B 190,300,100,100\n^E",          // a box past the screen
    "^P\n^G 190,300,10\n^E",               // a picture past the screen
    "^P\n^G 16,16,999\n^E",                // not a picture chunk
    "^P\n^G 16,16,2\n^E",                  // a font, not a picture
    "^P\n^G 99999999999999,16,10\n^E",     // a number past 65535
    "^P\nno end command at all",
    "^P\n^",
};

class Damaged : public TextPages, public ::testing::WithParamInterface<const char *> {};

TEST_P(Damaged, EndsCleanly)
{
    const std::string article = GetParam();
    // The article is copied into a buffer of exactly its size, so a read past
    // its end shows in the sanitized build.
    std::vector<char> data(article.begin(), article.end());
    SetArticle(data.data(), (int32_t)data.size());
    CacheLayoutGraphics();
    EXPECT_EQ(numpages, 1);
    PageLayout(true);
    EXPECT_EQ(pagenum, 1);
    BackPage();
    BackPage();
    EXPECT_EQ(text, data.data());
}

INSTANTIATE_TEST_SUITE_P(TextPages, Damaged, ::testing::ValuesIn(damagedArticles));

// A timed picture waits at most 65535 tics, a quarter of an hour, with no way
// out but a key: a key pressed during the wait ends it.
TEST_F(TextPages, AKeyEndsATimedPicturesWait)
{
    Start("^P\n^T 16,16,12,65535\nwords\n^E");
    std::thread presser([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.state = SDL_PRESSED;
        key.key.keysym.sym = SDLK_SPACE;
        SDL_PushEvent(&key);
    });
    const auto start = std::chrono::steady_clock::now();
    PageLayout(true);
    const auto waited = std::chrono::steady_clock::now() - start;
    presser.join();
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(waited).count(), 1200);
    EXPECT_TRUE(layoutdone);
}

struct FatalCase
{
    const char *name;
    std::string article;
    const char *message;
};

class Fatal : public TextPages, public ::testing::WithParamInterface<FatalCase> {};

TEST_P(Fatal, EndsTheProgramWithItsMessage)
{
    const FatalCase &c = GetParam();
    std::vector<char> data(c.article.begin(), c.article.end());
    SetArticle(data.data(), (int32_t)data.size());
    try
    {
        CacheLayoutGraphics();
        PageLayout(true);
        FAIL() << "no Quit";
    }
    catch (const std::runtime_error &e)
    {
        EXPECT_STREQ(e.what(), c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    TextPages, Fatal,
    ::testing::Values(
        FatalCase{"NotHeaded", "words first\n^P\n^E", "PageLayout: Text not headed with ^P"},
        FatalCase{"LongWord", "^P\n" + std::string(80, 'i') + "\n^E", "PageLayout: Word limit exceeded"},
        FatalCase{"NoEnd", "^P\n" + std::string(30001, 'a'), "CacheLayoutGraphics: No ^E to terminate file!"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TextPagesChoice, FloorsWithAnArticle)
{
    const int expected[10] = {143, -1, 144, -1, 145, -1, 146, -1, 147, -1};
    for (int floor = 0; floor < 10; floor++)
        EXPECT_EQ(IntermissionChunk(floor), expected[floor]) << "floor " << floor;
}

} // namespace
