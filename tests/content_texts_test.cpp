// The article check: a well-formed article passes, and each kind of fault is reported with
// the line it is on.
#include <gtest/gtest.h>

#include <string>

#include "content/ct_texts.h"

namespace {

// Runs CT_CheckArticle over short articles against a made-up set of graphics, so that no real
// picture or font data is needed. Found joins the reported problems into one string, which is
// empty for a good article; the fault cases look at the first problem alone.
CtArticleGraphics Graphics()
{
    CtArticleGraphics g;
    // Chunk 2 is left out on purpose, since one case below names it.
    for (int chunk = 3; chunk <= 134; chunk++)
        g.pictureSize[chunk] = {64, 64};
    // As wide as the screen: placed at 16 it would end at 336.
    g.pictureSize[87] = {320, 200};
    for (int c = 33; c < 127; c++)
        g.fontWidth[c] = 6;
    g.fontWidth[' '] = 4;
    return g;
}

std::string Found(const std::string &text)
{
    std::string s;
    for (const CtProblem &p : CT_CheckArticle(text, Graphics()))
        s += std::to_string(p.line) + ": " + p.message + "\n";
    return s;
}

TEST(ContentTexts, AWellFormedArticlePasses)
{
    EXPECT_EQ(Found("^P\n^G 16,16,3\n^C29Title\n^C00\nSome words beside the picture.\n"
                    "^P\n^L 96,160\nMore ^>words\t^;comment\n^B 20,20,40,40\n^E\n"), "");
}

TEST(ContentTexts, EachFaultIsNamedWithItsLine)
{
    const std::string longWord(80, 'x'), line(40, 'a');
    std::string full = "^P\n";
    for (int row = 0; row < 16; row++)
        full += "row\n";
    full += "dropped\n^E\n";
    const struct { std::string text, expect; int line; } cases[] = {
        {"Text\n^E\n", "not headed with ^P", 1},
        {"^P\nno end mark\n", "no ^E", 1},
        {"^P\n^G 16,16,2\n^E\n", "not a picture chunk", 2},
        {"^P\n^G 16,16,87\n^E\n", "does not fit the screen", 2},
        {"^P\n^G 16,16\n^E\n", "number is missing", 2},
        {"^P\n" + longWord + "\n^E\n", "80 characters", 2},
        {"^P\n^CZZtext\n^E\n", "two hexadecimal digits", 2},
        {"^P\n^Qtext\n^E\n", "unknown command ^Q", 2},
        {full, "is full", 17},
        {"^P\ncaf\xe9\n^E\n", "above 127", 1},
        {"^P\n^C29Title^C00\n^E\n", "inside a word", 2},
    };
    for (const auto &c : cases) {
        std::vector<CtProblem> p = CT_CheckArticle(c.text, Graphics());
        ASSERT_FALSE(p.empty()) << c.expect;
        // Later problems are ignored, so the expected one must come first.
        EXPECT_NE(p[0].message.find(c.expect), std::string::npos) << p[0].message;
        EXPECT_EQ(p[0].line, c.line) << c.expect;
    }
}

} // namespace
