// frame_options_test.cpp - the option table, help text, exit statuses and data-set detection.
#include "frame/dr_start.h"
#include "frame/sdl_winmain.h"
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The program tests run in a fresh temporary directory without data files, so reaching this
// message shows that every option was accepted. The exit status can't show it, as it is 1 for
// rejected lines too.
const char *kNoData = "NO ASHVANE DATA FILES to be found!";

// The help text after the three banner lines (whose wording is our own).
const char *kHelpBody =
    "\n"
    "Usage: Dros4SDL [options]\n"
    "Options:\n"
    " --help                 This help page\n"
    " --keplevel <level>     Starts the game in the given level\n"
    " --baby                 Sets the difficulty to baby for keplevel\n"
    " --easy                 Sets the difficulty to easy for keplevel\n"
    " --normal               Sets the difficulty to normal for keplevel\n"
    " --hard                 Sets the difficulty to hard for keplevel\n"
    " --nowait               Skips intro screens\n"
    " --windowed[-mouse]     Starts the game in a window [and grabs mouse]\n"
    " --res <width> <height> Sets the screen resolution\n"
    "                        (must be multiple of 320x200 or 320x240)\n"
    " --resf <w> <h>         Sets any screen resolution >= 320x200\n"
    "                        (which may result in graphic errors)\n"
    " --bits <b>             Sets the screen color depth\n"
    "                        (use this when you have palette/fading problems\n"
    "                        allowed: 8, 16, 24, 32, default: \"best\" depth)\n"
    " --nodblbuf             Don't use SDL's double buffering\n"
    " --extravbls <vbls>     Sets a delay after each frame, which may help to\n"
    "                        reduce flickering (unit is currently 8 ms, default: 0)\n"
    " --joystick <index>     Use the index-th joystick if available\n"
    "                        (-1 to disable joystick, default: 0)\n"
    " --joystickhat <index>  Enables movement with the given coolie hat\n"
    " --samplerate <rate>    Sets the sound sample rate (given in Hz, default: 44100)\n"
    " --audiobuffer <size>   Sets the size of the audio buffer (-> sound latency)\n"
    "                        (given in bytes, default: 2048 / (44100 / samplerate))\n"
    " --ignorenumchunks      Ignores the number of chunks in VGAHEAD.*\n"
    "                        (may be useful for some broken mods)\n"
    " --configdir <dir>      Directory where config file and save games are stored\n"
    "                        (default: current directory)\n";

// Splits the output into: the text before the banner, the banner, the rest.
struct HelpOutput
{
    // Option messages plus the empty line that ends them, or the whole output when there is no
    // banner.
    std::string before;
    std::string banner;
    std::string body;
};

// Looks for the exact first banner line. Without it everything lands in before, with banner and
// body empty, so the comparison with kHelpBody fails and the failure shows what was printed
// instead.
HelpOutput SplitHelp(const std::string &out)
{
    HelpOutput h;
    size_t start = out.find("Dros4SDL v1.7 ($Revision: 260 $)\n");
    if (start == std::string::npos)
    {
        h.before = out;
        return h;
    }
    h.before = out.substr(0, start);
    size_t pos = start;
    // Each round moves pos just past the next newline. After three rounds the banner holds three
    // whole lines, and the body starts with the empty line that opens kHelpBody.
    for (int line = 0; line < 3 && pos != std::string::npos; line++)
        pos = out.find('\n', pos) + 1;
    h.banner = out.substr(start, pos - start);
    h.body = out.substr(pos);
    return h;
}

struct OptionCase
{
    std::vector<std::string> args;
    const char *messages;    // expected text before the help ("" for none); null: accepted
};

// Accepted option lines reach the data-set check and end with its message;
// rejected ones print their messages, an empty line and the help.
const OptionCase kCases[] = {
    { {}, nullptr },
    { {"--bubby", "--baby", "--easy", "--normal", "--hard", "--nowait"}, nullptr },
    { {"--windowed", "--windowed-mouse", "--nodblbuf", "--gladwick", "--ignorenumchunks"}, nullptr },
    { {"--res", "960", "600"}, nullptr },
    { {"--res", "1280", "960"}, nullptr },
    { {"--res", "640", "480"}, nullptr },
    { {"--res", "800", "600"}, "Screen size must be a multiple of 320x200 or 320x240!\n" },
    { {"--res", "0", "0"}, "Screen size must be a multiple of 320x200 or 320x240!\n" },
    { {"--res", "640", "401"}, "Screen size must be a multiple of 320x200 or 320x240!\n" },
    { {"--res", "640"}, "The res option needs the width and/or the height argument!\n" },
    { {"--resf", "321", "201"}, nullptr },
    { {"--resf", "1000", "300"}, nullptr },
    { {"--resf", "300", "150"}, "Screen width must be at least 320!\nScreen height must be at least 200!\n" },
    { {"--resf", "320"}, "The resf option needs the width and/or the height argument!\n" },
    { {"--bits", "15"}, "Screen color depth must be 8, 16, 24, or 32!\n" },
    { {"--bits", "24"}, nullptr },
    { {"--bits"}, "The bits option is missing the color depth argument!\n" },
    { {"--extravbls", "0"}, nullptr },
    { {"--extravbls", "-1"}, "Extravbls must be positive!\n" },
    { {"--extravbls"}, "The extravbls option is missing the vbls argument!\n" },
    { {"--keplevel", "3"}, nullptr },
    { {"--keplevel", "-1"}, nullptr },
    { {"--keplevel", "10"}, "The keplevel option must be between 0 and 9!\n" },
    { {"--keplevel", "-2"}, "The keplevel option must be between 0 and 9!\n" },
    { {"--keplevel"}, "The keplevel option is missing the level argument!\n" },
    { {"--joystick", "0"}, nullptr },
    { {"--joystick"}, "The joystick option is missing the index argument!\n" },
    { {"--joystickhat"}, "The joystickhat option is missing the index argument!\n" },
    { {"--samplerate", "22050"}, nullptr },
    { {"--samplerate", "0"}, "The samplerate option must be positive!\n" },
    { {"--samplerate", "8000"}, nullptr },
    { {"--samplerate", "7999"}, "The samplerate option must be at least 8000!\n" },
    { {"--samplerate", "10"}, "The samplerate option must be at least 8000!\n" },
    { {"--samplerate", "1"}, "The samplerate option must be at least 8000!\n" },
    { {"--audiobuffer", "1"}, nullptr },
    { {"--audiobuffer", "0"}, "The audiobuffer option must be positive!\n" },
    { {"--audiobuffer", "-512"}, "The audiobuffer option must be positive!\n" },
    { {"--samplerate"}, "The samplerate option is missing the rate argument!\n" },
    { {"--audiobuffer"}, "The audiobuffer option is missing the size argument!\n" },
    { {"--mission", "3"}, nullptr },
    { {"--mission", "4"}, "The mission option must be between 0 and 3!\n" },
    { {"--mission"}, "The mission option is missing the mission argument!\n" },
    { {"--configdir"}, "The configdir option is missing the dir argument!\n" },
    { {"--configdir", std::string(255, 'c')}, "The config directory is too long!\n" },
    { {"--foo"}, "" },
    { {"--playscript", "keys.txt"}, "" },
    { {"--Help"}, "" },
    { {"--bits", "8", "stray"}, "" },
};

// All cases share one directory, which has to stay free of data files: an accepted line is
// recognised by the data-set check failing.
TEST(Options, TableOfCases)
{
    std::string dir = MakeTempDir("opts");
    for (const auto &c : kCases)
    {
        std::string line;
        // Cut to 20 characters to keep the trace readable; one case passes a 255-character
        // directory name.
        for (const auto &a : c.args)
            line += a.substr(0, 20) + " ";
        SCOPED_TRACE("args: " + line);
        ProgramResult r = RunGame(c.args, dir);
        EXPECT_EQ(r.status, 1);
        if (!c.messages)
        {
            // The whole output is compared, so an accepted line may print neither an option
            // message nor the help before the data-set message.
            EXPECT_EQ(r.out, std::string(kNoData) + "\n");
            continue;
        }
        HelpOutput h = SplitHelp(r.out);
        // The added newline is the empty line between messages and help. It is there even for "":
        // --foo gives just "\n" before the banner, while --resf 300 150 gives its two messages and
        // then one empty line.
        EXPECT_EQ(h.before, std::string(c.messages) + "\n");
        EXPECT_EQ(h.body, kHelpBody);
        // Only the number of banner lines is checked here. The text of the first is already fixed
        // by the search in SplitHelp, the other two may say anything.
        EXPECT_EQ(std::count(h.banner.begin(), h.banner.end(), '\n'), 3);
    }
}

// Asking for help differs from a rejected line only in the text before the banner: nothing at all,
// where --foo leaves an empty line. The exit status is 1 in both cases.
TEST(Options, HelpHasNoLeadingEmptyLine)
{
    ProgramResult r = RunGame({"--help"}, MakeTempDir("help"));
    EXPECT_EQ(r.status, 1);
    HelpOutput h = SplitHelp(r.out);
    EXPECT_EQ(h.before, "");
    EXPECT_EQ(h.body, kHelpBody);
    // The missing argument message of the previous option comes first.
    r = RunGame({"--help", "--res", "640"}, MakeTempDir("help"));
    // --help doesn't stop the parsing: the incomplete --res after it is still reported, and with a
    // message the separating empty line is back.
    EXPECT_EQ(SplitHelp(r.out).before, "The res option needs the width and/or the height argument!\n\n");
}

TEST(Options, ConfigDirIsCreatedAndTooLongRejected)
{
    std::string dir = MakeTempDir("cfg");
    ProgramResult r = RunGame({"--configdir", "saves"}, dir);
    EXPECT_EQ(r.out, std::string(kNoData) + "\n");
    std::ifstream probe(dir + "/saves/.");
    // Either probe is enough. Whether a directory can be opened as a stream depends on the
    // library, so access settles whether it exists.
    EXPECT_TRUE(probe.good() || access((dir + "/saves").c_str(), F_OK) == 0);

    // 254 characters is the longest name accepted; the table of cases has the other side of the
    // limit, 255, which is refused.
    r = RunGame({"--configdir", std::string(254, 'd')}, dir);
    EXPECT_EQ(r.out, std::string(kNoData) + "\n");

    // Here the parent directories don't exist either, and they are not created on the way. The
    // program stops with this message before the data-set check, and names the directory with the
    // slash already added.
    r = RunGame({"--configdir", "missing/parent/dir"}, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "The configuration directory \"missing/parent/dir/\" could not be created.\n");
}

// In-process: the derived values of an accepted line.
TEST(Options, DerivedValues)
{
    // The expected sizes follow the formula in the help text with whole-number division: 44100 /
    // 22050 = 2 gives 2048 / 2 = 1024, and 44100 / 32000 = 1 leaves 2048. For 48000 the inner
    // division gives 0, which can't be divided by, and the size stays 2048. The last two cases
    // show that a size given by the user wins, whether it comes before or after the rate.
    struct { std::vector<const char *> args; int buffer; } cases[] = {
        { {"--samplerate", "22050"}, 1024 },
        { {"--samplerate", "11025"}, 512 },
        { {"--samplerate", "32000"}, 2048 },
        { {"--samplerate", "48000"}, 2048 },
        { {"--samplerate", "22050", "--audiobuffer", "4096"}, 4096 },
        { {"--audiobuffer", "4096", "--samplerate", "22050"}, 4096 },
    };
    for (auto &c : cases)
    {
        // A global that CheckParameters changes; without the reset a case would start from the
        // size left by the one before.
        param_audiobuffer = 2048;
        std::vector<char *> argv = {const_cast<char *>("dros4sdl")};
        for (const char *a : c.args)
            argv.push_back(const_cast<char *>(a));
        CheckParameters((int)argv.size(), argv.data());
        EXPECT_EQ(param_audiobuffer, c.buffer) << c.args[1];
    }

    // An empty directory is the current one, not the file system's root.
    struct { const char *arg, *dir; } dirs[] = {
        { "saves", "saves/" }, { "saves/", "saves/" }, { "saves\\", "saves\\" }, { "", "" },
    };
    for (auto &d : dirs)
    {
        // Starts from a non-empty value, so that the "" case proves the directory was really
        // cleared. A slash added to an empty name would give "/", the root; a name already ending
        // in either kind of slash gets no second one.
        strcpy(configdir, "old/");
        char *argv[] = {const_cast<char *>("dros4sdl"), const_cast<char *>("--configdir"), const_cast<char *>(d.arg)};
        CheckParameters(3, argv);
        EXPECT_STREQ(configdir, d.dir) << '"' << d.arg << '"';
    }
}

// With several data sets present, av4 is preferred to dr3 and dr3 to dr1, and the number of
// missing episodes goes with the set chosen, not with the files found.
TEST(Options, DataSetDetectionPicksFirstPresent)
{
    struct { std::vector<const char *> files; const char *ext; int missing; } cases[] = {
        { {"vswap.dr1"}, "dr1", 5 },
        { {"vswap.dr1", "vswap.dr3"}, "dr3", 3 },
        { {"vswap.dr1", "vswap.dr3", "vswap.av4"}, "av4", 0 },
    };
    // The loop changes the directory of the whole test process, so the old one is kept here and
    // restored at the end for the tests that follow.
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    for (auto &c : cases)
    {
        std::string dir = MakeTempDir("episodes");
        // One byte is no usable data set, so it is the presence of the file that decides.
        for (const char *f : c.files)
            std::ofstream(dir + "/" + f) << "x";
        ASSERT_EQ(chdir(dir.c_str()), 0);
        configdir[0] = 0;
        // These globals are stems that get the extension added in place. They must be set again
        // for every case, as the previous one left them complete, such as "cfgsdl.dr1".
        strcpy(configname, "cfgsdl.");
        strcpy(SaveName, "savdgam?.");
        strcpy(demoname, "DEMO?.");
        CheckForEpisodes();
        EXPECT_STREQ(extension, c.ext);
        EXPECT_STREQ(graphext, c.ext);
        EXPECT_STREQ(audioext, c.ext);
        EXPECT_EQ(numEpisodesMissing, c.missing);
        EXPECT_EQ(std::string(configname), std::string("cfgsdl.") + c.ext);
        EXPECT_EQ(std::string(SaveName), std::string("savdgam?.") + c.ext);
        EXPECT_EQ(std::string(demoname), std::string("DEMO?.") + c.ext);
    }
    ASSERT_EQ(chdir(cwd), 0);
}

TEST(ParseCommandLine, SplitsLikeTheWindowsEntry)
{
    // A quote groups words only at the start of an argument: a"b keeps it as a plain character.
    // The closing quote ends the argument even with no blank after it, so "b c"d gives two. A
    // missing closing quote is tolerated, but a lone quote at the end of the line adds no
    // argument.
    struct { const char *line; std::vector<std::string> args; } cases[] = {
        { "", {} },
        { "   ", {} },
        { "dros4sdl", {"dros4sdl"} },
        { "  dros4sdl  --res 640  400 ", {"dros4sdl", "--res", "640", "400"} },
        { "\"C:\\Games\\Dros 3D\\dros4sdl.exe\" --nowait", {"C:\\Games\\Dros 3D\\dros4sdl.exe", "--nowait"} },
        { "a \"b c\"d e", {"a", "b c", "d", "e"} },
        { "a \"unterminated quote", {"a", "unterminated quote"} },
        { "a \"", {"a"} },
        { "a\"b c", {"a\"b", "c"} },
        { "x\t\ny", {"x", "y"} },
    };
    for (auto &c : cases)
    {
        // A writable copy with its terminating zero, since the parser takes a char * and not a
        // constant string.
        std::vector<char> copy(c.line, c.line + strlen(c.line) + 1);
        // With a null argv the call only counts. The second call reads the same buffer and must
        // find the same number, so counting may not alter the text.
        int count = ParseCommandLine(copy.data(), nullptr);
        // Must hold before the loop below, which indexes the expected arguments up to count.
        ASSERT_EQ(count, (int)c.args.size()) << c.line;
        // One slot more than there are arguments, all filled with a non-null value, so the last
        // check passes only if the parser itself wrote the closing null. For an empty line that is
        // the one slot there is.
        std::vector<char *> argv(count + 1, reinterpret_cast<char *>(1));
        EXPECT_EQ(ParseCommandLine(copy.data(), argv.data()), count);
        for (int i = 0; i < count; i++)
            EXPECT_EQ(argv[i], c.args[i]) << c.line;
        EXPECT_EQ(argv[count], nullptr);
    }
}

}  // namespace
