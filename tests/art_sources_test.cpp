// art_sources_test.cpp - the parser of the art's text files: good lines give the values they
// spell, bad lines stop with the file and line, and edited sources change the art.
#include "art/art.h"
#include "art/art_sources.h"
#include "frame/dr_start.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <unistd.h>

namespace {

// Gives the art's text parsers good and bad lines and checks the values stored or the message
// reported, then loads whole directories and checks the art made from them. Errors leave the
// parsers through Quit, so a hook turns the message into an exception, and ParseError turns that
// into a string. The palette has to be parsed first wherever later lines use its names, because
// walls and figures look them up in the same ArtSources. ArtLoadSources replaces the sources that
// ArtWallPage draws from, so the test that loads an edited copy must load the project's own again.
void ThrowingQuit(const char *message) { throw std::runtime_error(message); }

// Holds the hook for one scope. The destructor sets it to nullptr and does not restore an earlier
// hook, so a guard inside another one switches the outer one off; a test with its own guard should
// therefore not call ParseError and go on relying on it.
struct QuitThrows {
    QuitThrows() { QuitHook = ThrowingQuit; }
    ~QuitThrows() { QuitHook = nullptr; }
};

using Parser = void (*)(std::string_view, const std::string &, ArtSources &);

// The message Quit gave, or "" when the text parsed.
std::string ParseError(Parser parse, const std::string &text, ArtSources &src)
{
    // Declared outside the try so that the hook is removed on both ways out, after a quit and
    // after a good parse.
    QuitThrows guard;
    try {
        parse(text, "f.txt", src);
    } catch (const std::runtime_error &e) {
        // The text is copied into the returned string before the exception is destroyed.
        return e.what();
    }
    return "";
}

// One name with a single colour and one with four. The bad lines need both: stone to be defined
// again, warm to be refused where one colour is wanted.
constexpr const char *palette = "stone = 29\nwarm = 200..203\n";

} // namespace

TEST(ArtSources, GoodLinesGiveTheirValues)
{
    // One object goes through all the parsers, since the wall and figure lines below use the name
    // warm from the palette.
    ArtSources src;
    // A range may run downwards and be followed by single colours: 12..10 7 gives 12, 11, 10, 7.
    // The comment at the end is dropped.
    ASSERT_EQ(ParseError(ArtParsePalette, std::string(palette) + "down = 12..10 7  # comment\n", src), "");
    EXPECT_EQ(src.named.at("warm"), (std::vector<uint8_t>{200, 201, 202, 203}));
    EXPECT_EQ(src.named.at("down"), (std::vector<uint8_t>{12, 11, 10, 7}));

    // The text also covers what surrounds the values: a comment, an empty line, a tab as separator
    // and a carriage return before the newline.
    ASSERT_EQ(ParseError(ArtParseWalls,
                         "# a wall\n\n"
                         "7 surface=blocks ramp=warm shade=0.35..0.9 block=32x16 mortar=stone seed=917 "
                         "feature=stripes rows=40..51\n"
                         "8\tsurface=tiles ramp=grey shade=0..0.4 block=8 mortar=24 seed=1 feature=sign text=MAP\r\n",
                         src), "");
    const ArtWallSource &w = src.walls[7];
    EXPECT_TRUE(w.defined);
    EXPECT_EQ(w.base, BASE_BLOCKS);
    // Comparing addresses shows that a ramp is a view of the palette's own vector and not a copy,
    // so a wall is usable only while its ArtSources still holds that vector.
    EXPECT_EQ(w.ramp.data(), src.named.at("warm").data());
    EXPECT_EQ(w.lo, 0.35f);
    EXPECT_EQ(w.hi, 0.9f);
    EXPECT_EQ(w.bw, 32);
    EXPECT_EQ(w.bh, 16);
    // A colour may be given by name: stone is 29.
    EXPECT_EQ(w.mortar, 29);
    EXPECT_EQ(w.seed, 917u);
    // The line gives no grain, so this is the default.
    EXPECT_EQ(w.grain, 0.25f);
    EXPECT_EQ(w.feature, FEAT_STRIPES);
    EXPECT_EQ(w.rowFirst, 40);
    // Both ends count: 40..51 is 51 - 40 + 1 = 12 rows.
    EXPECT_EQ(w.rowCount, 12);
    // A single block size stands for both width and height.
    EXPECT_EQ(src.walls[8].bw, 8);
    EXPECT_EQ(src.walls[8].bh, 8);
    EXPECT_EQ(src.walls[8].text, "MAP");
    // Grey is not in the test palette; it is a built-in ramp, and the wall points at the constant
    // itself.
    EXPECT_EQ(src.walls[8].ramp.data(), RAMP_GREY.data());

    ASSERT_EQ(ParseError(ArtParseFigures,
                         "gift skin=brown:0.04..0.42 shirt=warm:0.5..1 trousers=grey:0.55..0.95 "
                         "boots=grey:0.72..1 helmet=green:0.65..1 belt=grey:0.72..1 hair=brown:0.65..1 "
                         "gear=olive:0.3..1 head=long_hair gun=launcher_and_gun width=1.2 height=0.98 "
                         "belly=0.5 traits=coat+bare_arms\n",
                         src), "");
    const ArtLook &l = src.figures[FIG_GIFT];
    EXPECT_TRUE(src.figureDefined[FIG_GIFT]);
    EXPECT_EQ(l.shirt.ramp.data(), src.named.at("warm").data());
    EXPECT_EQ(l.shirt.lo, 0.5f);
    EXPECT_EQ(l.hatKind, HAT_LONGHAIR);
    EXPECT_EQ(l.gun, GUN_LAUNCHER_AND_GUN);
    EXPECT_EQ(l.height, 0.98f);
    // Traits are joined with a plus sign, and the ones not listed must stay off.
    EXPECT_TRUE(l.coat && l.bareArms);
    EXPECT_FALSE(l.cape || l.armour || l.mutant || l.glasses || l.moustache);

    // Spaces around the bar and at the end of the line are trimmed from both parts.
    ASSERT_EQ(ParseError(ArtParseCredits, "title: A GAME\ncredit:  MADE BY |  THE TEAM \nfooter: END\n", src), "");
    ASSERT_EQ(src.credits.size(), 1u);
    EXPECT_EQ(src.credits[0].role, "MADE BY");
    EXPECT_EQ(src.credits[0].label, "THE TEAM");
    ASSERT_EQ(ParseError(ArtParseScreens, "paused: WAIT\n", src), "");
    EXPECT_EQ(src.texts[TXT_PAUSED], "WAIT");
}

TEST(ArtSources, BadLinesNameFileAndLine)
{
    // The shortest valid rock wall. The cases append one thing to it, so the error can come only
    // from what was added.
    const std::string rock = "1 surface=rock ramp=grey shade=0..1 seed=1";
    // A whole figure line but for its traits, which each case adds or leaves out.
    const std::string figure = "guard skin=brown:0..1 shirt=brown:0..1 trousers=brown:0..1 boots=grey:0..1 "
                               "helmet=olive:0..1 belt=grey:0..1 hair=brown:0..1 gear=grey:0..1 head=helmet "
                               "gun=pistol width=1 height=1 belly=0";
    struct Case {
        Parser parse;
        std::string text;       // preceded by a comment and a blank line
        int line;
        // A part of the expected message; an empty string means that the text must parse.
        const char *message;
    };
    // Lines count from the start of the whole text, so a case's first line is 3 and the seventh
    // credit, one over the limit of six, is reported at 3 + 6 = 9. The rows with an empty message
    // show that the line their neighbours spoil is valid by itself. The dragon row cuts the six
    // characters of "guard " off the figure line to put another name in front.
    const Case cases[] = {
        {ArtParsePalette, "grey = 1", 3, "'grey' is already defined"},
        {ArtParsePalette, "stone = 1", 3, "'stone' is already defined"},
        {ArtParsePalette, "Big = 1", 3, "is not lower-case"},
        {ArtParsePalette, "x = 256", 3, "colour '256' is not a whole number from 0 to 255"},
        {ArtParsePalette, "x = 1..", 3, "colour '' is not"},
        {ArtParsePalette, "x =", 3, "'x' lists no colours"},
        {ArtParsePalette, "x 1", 3, "not name = colours"},
        {ArtParseWalls, "64 surface=rock ramp=grey shade=0..1 seed=1", 3, "wall code '64'"},
        {ArtParseWalls, rock + " colour=3", 3, "unknown key 'colour' for surface rock"},
        {ArtParseWalls, rock + " mortar=3", 3, "unknown key 'mortar'"},
        {ArtParseWalls, rock + " seed=2", 3, "key 'seed' given twice"},
        {ArtParseWalls, rock + " feature", 3, "'feature' is not key=value"},
        {ArtParseWalls, rock + "\n" + rock, 4, "wall 1 is defined twice"},
        {ArtParseWalls, "1 surface=rock ramp=grey seed=1", 3, "surface rock needs 'shade'"},
        {ArtParseWalls, "1 ramp=grey", 3, "a wall needs 'surface'"},
        {ArtParseWalls, "1 surface=lava", 3, "unknown surface 'lava'"},
        {ArtParseWalls, rock + " feature=statue", 3, "unknown feature 'statue'"},
        {ArtParseWalls, "1 surface=none feature=moss fseed=1 amount=0.5", 3, "only a switch"},
        {ArtParseWalls, "1 surface=rock ramp=gray shade=0..1 seed=1", 3, "unknown ramp 'gray'"},
        {ArtParseWalls, "1 surface=rock ramp=grey shade=0.8..0.2 seed=1", 3, "runs from dark to light"},
        {ArtParseWalls, "1 surface=rock ramp=grey shade=0..1.5 seed=1", 3, "shade '1.5' is not a number from 0 to 1"},
        {ArtParseWalls, "1 surface=rock ramp=grey shade=0..1 seed=x1", 3, "seed 'x1'"},
        {ArtParseWalls, "1 surface=blocks ramp=grey shade=0..1 block=10x8 mortar=1 seed=1", 3, "does not divide 64"},
        {ArtParseWalls, "1 surface=tiles ramp=grey shade=0..1 block=8 mortar=warm seed=1", 3, "is a ramp of 4 colours"},
        {ArtParseWalls, "1 surface=tiles ramp=grey shade=0..1 block=8 mortar=ink seed=1", 3, "unknown colour 'ink'"},
        {ArtParseWalls, rock + " feature=sign text=ENORMOUS", 3, "wider than the sign"},
        {ArtParseWalls, rock + " feature=stripes rows=30..20", 3, "rows run upwards"},
        {ArtParseWalls, rock + " feature=torch style=9", 3, "style '9'"},
        {ArtParseFigures, figure + " traits=none", 3, ""},
        {ArtParseFigures, figure, 3, "a figure needs 'traits'"},
        {ArtParseFigures, figure + " traits=coat+", 3, "traits end in '+'"},
        {ArtParseFigures, figure + " traits=wings", 3, "unknown trait 'wings'"},
        {ArtParseFigures, figure + " traits=none hat=cap", 3, "unknown key 'hat' for a figure"},
        {ArtParseFigures, "dragon " + figure.substr(6) + " traits=none", 3, "unknown figure 'dragon'"},
        {ArtParseFigures, figure + " traits=none\n" + figure + " traits=none", 4, "'guard' is defined twice"},
        {ArtParseFigures, "guard skin=brown shirt=x", 3, "'brown' is not ramp:light..dark"},
        {ArtParseStatics, "gold = yellow:0..0.75", 3, ""},
        {ArtParseStatics, "gold = yellow:0..0.75\ngold = red:0..1", 4, "material 'gold' is defined twice"},
        {ArtParseStatics, "silver = grey:0..0.5", 3, "unknown material 'silver'"},
        {ArtParseStatics, "gold = yellow:0..0.75 red:0..1", 3, "takes one ramp:light..dark"},
        {ArtParseStatics, "gold yellow:0..0.75", 3, "not material = ramp:light..dark"},
        {ArtParseCredits, "credit: ROLE", 3, "credit is not role | label"},
        {ArtParseCredits, "author: SOMEONE", 3, "unknown key 'author'"},
        {ArtParseCredits, "credit: A | ", 3, "text is empty"},
        {ArtParseCredits, "title: A\ntitle: B", 4, "'title' given twice"},
        {ArtParseCredits, "credit: A | B\ncredit: A | B\ncredit: A | B\ncredit: A | B\ncredit: A | B\n"
                          "credit: A | B\ncredit: A | B", 9, "more than 6 credits"},
        {ArtParseCredits, "credit: A | \xC3\xA9T\xC3\xA9", 3, "a character the font lacks"},
        {ArtParseScreens, "paused: PLEASE WAIT HERE", 3, "more than the 58 it has"},
        {ArtParseScreens, "menu: OPTIONS", 3, "unknown key 'menu'"},
        {ArtParseScreens, "paused PAUSED", 3, "line is not key: text"},
        {ArtParseScreens, "bar_ammo: AMMO?", 3, "a character the font lacks"},
        {ArtParseScreens, "bar_lives: LIVES LEFT", 3, "more than the 23 it has"},
    };
    for (const Case &c : cases) {
        // New sources for every case; otherwise a wall or figure from one row would make the next
        // report a duplicate.
        ArtSources src;
        // The names must exist before the case is parsed, both for the rows that define stone
        // again and for those that use warm.
        ASSERT_EQ(ParseError(ArtParsePalette, palette, src), "");
        std::string got = ParseError(c.parse, "# comment\n\n" + c.text + "\n", src);
        if (!*c.message) {
            EXPECT_EQ(got, "") << c.text;
            continue;
        }
        const std::string where = "f.txt:" + std::to_string(c.line) + ": ";
        // Searching backwards from position 0 can match only at the very start, so the message has
        // to begin with the file and line.
        EXPECT_EQ(got.rfind(where, 0), 0u) << c.text << "\n  gave: " << got;
        EXPECT_NE(got.find(c.message), std::string::npos) << c.text << "\n  gave: " << got;
    }
}

TEST(ArtSources, MissingRecordsAndFilesAreNamed)
{
    QuitThrows guard;
    ArtSources src;
    // Wall 1 is the only record, so the check has to stop at the first gap, wall 2. The ramp is
    // built in, so no palette is needed.
    ArtParseWalls("1 surface=rock ramp=grey shade=0..1 seed=1\n", "walls.txt", src);
    try {
        ArtCheckComplete(src);
        // Reached only if the check let the incomplete sources through.
        FAIL() << "incomplete sources accepted";
    } catch (const std::runtime_error &e) {
        // A missing record has no line to point at, so the message names only the file.
        EXPECT_STREQ(e.what(), "walls.txt: wall 2 is missing");
    }
    // The guard is still in force here, so a quit over the missing directory arrives as an
    // exception too and does not end the test program.
    EXPECT_THROW(ArtLoadSources("/nonexistent-content"), std::runtime_error);
}

// An edited copy of the sources changes exactly the art it describes; the project's own
// sources are complete and back in use afterwards.
TEST(ArtSources, EditedSourcesChangeTheArt)
{
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("art-sources-" + std::to_string(::getpid()));
    fs::create_directories(dir / "art");
    for (const auto &e : fs::directory_iterator(fs::path(DROS_CONTENT_DIR) / "art"))
        fs::copy_file(e.path(), dir / "art" / e.path().filename(), fs::copy_options::overwrite_existing);
    {
        // The inner block closes the stream, so the added line is on disk before the file is read
        // back.
        std::ofstream walls(dir / "art" / "walls.txt", std::ios::app);
        walls << "\n";   // a trailing blank line changes nothing
    }
    std::string text;
    {
        std::ifstream in(dir / "art" / "walls.txt");
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The space after red takes the place of the fourth letter of grey and only widens the gap
    // before the next key.
    const std::string from = "63 surface=blocks ramp=grey", to = "63 surface=blocks ramp=red ";
    // Stops here if the project's wall 63 has been reworded; replace would otherwise throw on a
    // position that was not found.
    ASSERT_NE(text.find(from), std::string::npos);
    text.replace(text.find(from), from.size(), to);
    // The temporary stream empties the file, writes it and closes it within this statement, so the
    // load below sees the whole edited text.
    std::ofstream(dir / "art" / "walls.txt") << text;

    QuitThrows guard;
    ArtLoadSources(DROS_CONTENT_DIR);
    // Wall 62 starts at page 2 * 62 - 2 = 122 and wall 63 at page 124. The images are kept as
    // copies because the next load changes what ArtWallPage gives.
    const ArtImage before62 = ArtWallPage(122), before63 = ArtWallPage(124);
    ArtLoadSources(dir.string());
    // The neighbouring wall shows that the edit reached nothing but the wall it names.
    EXPECT_EQ(ArtWallPage(122).pixels, before62.pixels);
    EXPECT_NE(ArtWallPage(124).pixels, before63.pixels);
    // The loaded sources outlive this test, so the project's own must be back before it ends, or
    // later art in the same process would be drawn from the edited copy.
    ArtLoadSources(DROS_CONTENT_DIR);
    EXPECT_EQ(ArtWallPage(124).pixels, before63.pixels);
    fs::remove_all(dir);
}
