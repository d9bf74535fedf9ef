// frame_config_test.cpp - the configuration file: its 724 bytes, the round
// trip, the clamps and downgrades, files that count as absent, and writes
// that fail without harming the file already there.
#include "frame/dr_config.h"
#include "data/kt_ca.h"
#include "frame/dr_files.h"
#include "frame/dr_start.h"
#include "game/dr_main.h"
#include "game/dr_play.h"
#include "input/kt_in.h"
#include "sound/kt_sd.h"
#include "support/run_program.h"
#include "ui/dr_inter.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<byte>;

// Reads four bytes, lowest first, so 10 27 00 00 (hex) gives 10000. There is no bounds check: at +
// 3 must lie inside the vector.
uint32_t U32(const Bytes &b, size_t at)
{
    // The top byte is made unsigned before the shift, since a byte of 0x80 or more shifted by 24
    // does not fit a signed int.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | (uint32_t)b[at + 3] << 24;
}
int32_t I32(const Bytes &b, size_t at) { return (int32_t)U32(b, at); }
// The inverse of I32, overwriting four bytes in place. The shifts work on the unsigned value, so
// -3 is stored as FD FF FF FF.
void Set32(Bytes &b, size_t at, int32_t v)
{
    for (int i = 0; i < 4; i++)
        b[at + i] = (byte)((uint32_t)v >> (8 * i));
}

// A file that cannot be opened gives an empty vector, so callers see a missing file as a wrong
// size or a mismatch.
Bytes ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}
void WriteBytes(const std::string &path, const Bytes &b)
{
    // The temporary stream truncates any old file and closes at the end of the statement, so the
    // bytes are on file before ReadConfig opens it.
    std::ofstream(path, std::ios::binary).write((const char *)b.data(), (std::streamsize)b.size());
}

// The built-in values, taken before any test changes them.
struct Settings
{
    // These sizes must match the engine's arrays, because whole arrays are copied in both
    // directions with memcpy.
    int32_t dirs[4], buttons[NUMBUTTONS], mouse[NUM_MOUSE_BINDINGS], joy[NUM_JOY_BINDINGS];
    HighScore scores[MaxScores];
};
// The lambda runs once, when this constant is initialised. ReadConfig overwrites the engine's
// global arrays, so SetUp copies these values back before each test.
const Settings builtIn = [] {
    Settings s;
    memcpy(s.dirs, dirscan, sizeof(s.dirs));
    memcpy(s.buttons, buttonscan, sizeof(s.buttons));
    memcpy(s.mouse, buttonmouse, sizeof(s.mouse));
    memcpy(s.joy, buttonjoy, sizeof(s.joy));
    memcpy(s.scores, Scores, sizeof(s.scores));
    return s;
}();

// Gives each test its own directory, the built-in bindings and scores, and a machine with all
// three devices. The view size, sensitivity and sound modes are not reset: they carry over until a
// test or ReadConfig sets them, and Record picks up whatever they hold.
class ConfigTest : public testing::Test
{
protected:
    std::string dir, path;

    void SetUp() override
    {
        dir = MakeTempDir("config");
        snprintf(configdir, sizeof(configdir), "%s/", dir.c_str());
        snprintf(configname, sizeof(configname), "cfgsdl.av4");
        // The double slash is meant: configdir already ends in one, and ConfigFilePath adds
        // another.
        path = dir + "//cfgsdl.av4";
        memcpy(dirscan, builtIn.dirs, sizeof(dirscan));
        memcpy(buttonscan, builtIn.buttons, sizeof(buttonscan));
        memcpy(buttonmouse, builtIn.mouse, sizeof(buttonmouse));
        memcpy(buttonjoy, builtIn.joy, sizeof(buttonjoy));
        memcpy(Scores, builtIn.scores, sizeof(Scores));
        Machine(true, true, true);
    }
    // An empty directory makes the path the bare file name, so nothing run later is pointed at
    // this test's directory.
    void TearDown() override { configdir[0] = '\0'; }

    // Sets the presence flags directly, so a test can pose as any machine whatever hardware it
    // runs on.
    static void Machine(bool adlib, bool blaster, bool mouse)
    {
        AdLibPresent = adlib;
        SoundBlasterPresent = blaster;
        MousePresent = mouse;
    }

    // A record as this program writes it from the current settings.
    static Bytes Record()
    {
        Bytes b(CONFIG_SIZE);
        EncodeConfig(std::span<byte, CONFIG_SIZE>(b.data(), CONFIG_SIZE));
        return b;
    }
};

// With no file in the new directory ReadConfig falls back to the defaults. Writing them out then
// pins each field to its byte offset, which existing files depend on.
TEST_F(ConfigTest, NoFileGivesTheDefaultsAndTheirLayout)
{
    Machine(true, true, false);
    ReadConfig();
    EXPECT_EQ(SoundMode, SD_MODE_ADLIB);
    EXPECT_EQ(MusicMode, SM_MODE_ADLIB);
    EXPECT_EQ(DigiMode, SDS_MODE_SOUNDBLASTER);
    EXPECT_EQ(viewsize, 19);
    EXPECT_EQ(mouseadjustment, 5);
    EXPECT_FALSE(mouseenabled);          // no mouse on this machine
    EXPECT_FALSE(joystickenabled);

    WriteConfig();
    const Bytes f = ReadFile(path);
    ASSERT_EQ(f.size(), 724u);
    EXPECT_EQ(f[0], 0xFA);
    EXPECT_EQ(f[1], 0xFE);
    for (int i = 0; i < MaxScores; i++)
    {
        // A score record is 66 bytes: 58 of name, 4 of score, 2 of floor and 2 of episode. The
        // seventh starts at 2 + 66 * 6 = 398 and ends at 464, where the sound settings begin.
        const size_t at = 2 + 66 * i;
        EXPECT_EQ(f[at], 0) << "empty name " << i;
        EXPECT_EQ(I32(f, at + 58), 10000);
        EXPECT_EQ(f[at + 62] | f[at + 63] << 8, 1);     // floor reached
        EXPECT_EQ(f[at + 64] | f[at + 65] << 8, 0);     // episode
    }
    EXPECT_EQ(I32(f, 464), 2);
    EXPECT_EQ(I32(f, 468), 1);
    EXPECT_EQ(I32(f, 472), 2);
    EXPECT_EQ(f[476], 0);
    EXPECT_EQ(f[477], 0);
    for (size_t at = 478; at < 484; at++)
        EXPECT_EQ(f[at], 0) << "reserved byte " << at;
    const int32_t dirs[4] = {273, 275, 274, 276};
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(I32(f, 484 + 4 * i), dirs[i]);
    // Only eight values are listed, so the remaining buttons are expected to be 0.
    const int32_t keys[NUMBUTTONS] = {306, 308, 304, 32, 49, 50, 51, 52};
    for (int i = 0; i < NUMBUTTONS; i++)
        EXPECT_EQ(I32(f, 500 + 4 * i), keys[i]) << "button " << i;
    const int32_t mouse[4] = {0, 1, 3, -1};
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(I32(f, 572 + 4 * i), mouse[i]);
    // Ten bindings have defaults and the others are expected as -1. The block ends at 716, where
    // the view size follows.
    const int32_t joy[10] = {0, 1, 3, 2, 12, 13, 10, 11, 9, 8};
    for (int i = 0; i < NUM_JOY_BINDINGS; i++)
        EXPECT_EQ(I32(f, 588 + 4 * i), i < 10 ? joy[i] : -1) << "joystick button " << i;
    EXPECT_EQ(I32(f, 716), 19);
    EXPECT_EQ(I32(f, 720), 5);
}

TEST_F(ConfigTest, DefaultsOnAMachineWithoutSound)
{
    Machine(false, false, true);
    ReadConfig();
    EXPECT_EQ(SoundMode, SD_MODE_PC);
    EXPECT_EQ(MusicMode, SM_MODE_OFF);
    EXPECT_EQ(DigiMode, SDS_MODE_OFF);
    EXPECT_TRUE(mouseenabled);
}

// Edits a valid record by hand, loads it, saves it and compares the whole file, so a field that is
// dropped, moved or altered shows up.
TEST_F(ConfigTest, RoundTripKeepsEveryByteButTheReserved)
{
    Bytes f = Record();
    snprintf((char *)&f[2], 58, "Third best of seven");
    // The longest name that fits: 57 letters and the terminator fill the 58 bytes.
    snprintf((char *)&f[2 + 66 * 6], 58, "%s", std::string(57, 'z').c_str());
    Set32(f, 2 + 66 * 3 + 58, 123456);
    f[2 + 66 * 3 + 62] = 7;
    Set32(f, 464, 1);
    Set32(f, 468, 0);
    Set32(f, 472, 0);
    f[476] = 1;
    f[478] = 0x55;                       // reserved, not kept
    // Covers bytes 480 to 483, the rest of the reserved range that is expected back as zeros.
    Set32(f, 480, -1);
    Set32(f, 484, 'w');
    Set32(f, 500 + 4 * 17, 999);         // out of the key table: kept, never pressed
    Set32(f, 572 + 4 * 3, -7);           // out of the button table: kept
    Set32(f, 588 + 4 * 31, 40);
    Set32(f, 716, 12);
    Set32(f, 720, 0);
    WriteBytes(path, f);

    ReadConfig();
    EXPECT_EQ(viewsize, 12);
    EXPECT_EQ(buttonscan[17], 999);
    EXPECT_STREQ(Scores[0].name, "Third best of seven");
    EXPECT_EQ(Scores[3].score, 123456);
    WriteConfig();

    Bytes expected = f;
    std::fill(expected.begin() + 478, expected.begin() + 484, 0);
    EXPECT_EQ(ReadFile(path), expected);
}

// Each case puts its values into an otherwise valid record and loads it on the given machine. View
// sizes are held to 4..21 and sensitivity to 0..9, so 30 becomes 21 and -3 becomes 0.
TEST_F(ConfigTest, ValuesAreClampedAndDevicesDowngraded)
{
    struct Case
    {
        const char *what;
        bool adlib, blaster, mouse;
        int32_t view, sens, sd, sm, sds;
        byte mouseByte;
        int32_t wantView, wantSens, wantSd, wantSm, wantSds;
        bool wantMouse;
    };
    // Any nonzero mouse byte counts as on, but only if a mouse is present. In the case of AdLib
    // music without a synthesizer, music goes off and the effects change too, from 0 to 1.
    const Case cases[] = {
        {"in range", true, true, true, 10, 3, 1, 0, 2, 1, 10, 3, 1, 0, 2, true},
        {"view 2", true, true, true, 2, 5, 2, 1, 2, 1, 4, 5, 2, 1, 2, true},
        {"view 30", true, true, true, 30, 5, 2, 1, 2, 1, 21, 5, 2, 1, 2, true},
        {"view at the ends", true, true, true, 4, 9, 2, 1, 2, 1, 4, 9, 2, 1, 2, true},
        {"sensitivity -3", true, true, true, 19, -3, 2, 1, 2, 1, 19, 0, 2, 1, 2, true},
        {"sensitivity 12", true, true, true, 19, 12, 2, 1, 2, 1, 19, 9, 2, 1, 2, true},
        {"mouse byte 7", true, true, true, 19, 5, 2, 1, 2, 7, 19, 5, 2, 1, 2, true},
        {"mouse byte 7, no mouse", true, true, false, 19, 5, 2, 1, 2, 7, 19, 5, 2, 1, 2, false},
        {"AdLib effects, no synthesizer", false, false, true, 19, 5, 2, 0, 0, 0, 19, 5, 1, 0, 0, false},
        {"AdLib music, no synthesizer", false, false, true, 19, 5, 0, 1, 0, 0, 19, 5, 1, 0, 0, false},
        {"Sound Blaster recordings, none present", true, false, true, 19, 5, 2, 1, 2, 0, 19, 5, 2, 1, 0, false},
        // Device numbers the sound manager does not know take the defaults.
        {"unknown devices", true, true, true, 19, 5, 3, -1, 9, 0, 19, 5, 2, 1, 2, false},
        {"unknown devices, no sound", false, false, true, 19, 5, -4, 2, 3, 0, 19, 5, 1, 0, 0, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        Machine(c.adlib, c.blaster, c.mouse);
        Bytes f = Record();
        Set32(f, 716, c.view);
        Set32(f, 720, c.sens);
        Set32(f, 464, c.sd);
        Set32(f, 468, c.sm);
        Set32(f, 472, c.sds);
        f[476] = c.mouseByte;
        WriteBytes(path, f);
        ReadConfig();
        EXPECT_EQ(viewsize, c.wantView);
        EXPECT_EQ(mouseadjustment, c.wantSens);
        EXPECT_EQ(SoundMode, c.wantSd);
        EXPECT_EQ(MusicMode, c.wantSm);
        EXPECT_EQ(DigiMode, c.wantSds);
        EXPECT_EQ(mouseenabled, c.wantMouse);
    }
}

// A rejected file must leave no trace: the settings take their defaults, while bindings and scores
// stay as SetUp left them.
TEST_F(ConfigTest, ShortFilesAndWrongTagsCountAsAbsent)
{
    Bytes good = Record();
    Set32(good, 716, 8);
    Set32(good, 484, 'w');
    snprintf((char *)&good[2], 58, "Kept out");
    Bytes wrongTag = good;
    wrongTag[1] = 0xFF;
    const std::pair<const char *, Bytes> files[] = {
        {"empty", {}},
        {"tag only", Bytes(good.begin(), good.begin() + 2)},
        {"one byte short", Bytes(good.begin(), good.end() - 1)},
        {"wrong tag", wrongTag},
    };
    for (const auto &[what, bytes] : files)
    {
        SCOPED_TRACE(what);
        WriteBytes(path, bytes);
        // 11 is neither the file's 8 nor the default 19, so the check below tells a rejected file
        // from an accepted one and from a load that set nothing.
        viewsize = 11;
        ReadConfig();
        EXPECT_EQ(viewsize, 19);
        EXPECT_EQ(mouseadjustment, 5);
        EXPECT_EQ(dirscan[0], 273);      // bindings keep their values
        EXPECT_STREQ(Scores[0].name, "");
    }
}

TEST_F(ConfigTest, HighScoreNamesAlwaysEnd)
{
    Bytes f = Record();
    // Fills the whole name field and leaves no terminator. Loading must end the string in the last
    // byte, which leaves 57 letters.
    for (int i = 0; i < MaxScores; i++)
        memset(&f[2 + 66 * i], 'n', 58);
    WriteBytes(path, f);
    ReadConfig();
    for (const HighScore &s : Scores)
        EXPECT_EQ(strlen(s.name), 57u);
}

TEST_F(ConfigTest, PathJoinsTheDirectoryWithTwoSeparators)
{
    char p[CONFIG_PATH_SIZE];
    snprintf(configdir, sizeof(configdir), "cfg/");
    ASSERT_TRUE(ConfigFilePath(p, sizeof(p), "cfgsdl.av4"));
    EXPECT_STREQ(p, "cfg//cfgsdl.av4");
    configdir[0] = '\0';
    ASSERT_TRUE(ConfigFilePath(p, sizeof(p), "cfgsdl.av4"));
    EXPECT_STREQ(p, "cfgsdl.av4");
}

// In a child: the file system refuses to let any file grow past 100 bytes,
// as a full disk would. The write fails, the old file stays as it was and no
// temporary file is left. Exit status 0 tells all went as it should.
void WriteIntoAFullDisk(const std::string &path, const Bytes &old)
{
    // By default this signal kills the process when a write passes the limit. Ignored, the write
    // returns an error instead, which is the failure under test.
    signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered, so the process may raise it again afterwards. 100 bytes is
    // well short of the 724 a full record needs.
    rlimit limit = {100, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &limit);
    // Differs from the 15 in the old file, so a replaced file cannot pass for the kept one.
    viewsize = 7;
    WriteConfig();
    limit.rlim_cur = RLIM_INFINITY;
    setrlimit(RLIMIT_FSIZE, &limit);
    const bool kept = ReadFile(path) == old;
    const bool noTemp = access((path + ".tmp").c_str(), F_OK) != 0;
    // Ends the child at once, without the exit handlers and stream buffers it inherited from the
    // test program.
    _exit(kept && noTemp ? 0 : 1);
}

TEST_F(ConfigTest, AFailedWriteKeepsTheOldFile)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    Bytes old = Record();
    Set32(old, 716, 15);
    WriteBytes(path, old);
    // The limit and the ignored signal are set in the forked child only, so the writes further
    // down run without them.
    EXPECT_EXIT(WriteIntoAFullDisk(path, old), testing::ExitedWithCode(0), "");

    // A directory that does not exist: nothing is written, nothing said.
    snprintf(configdir, sizeof(configdir), "%s/missing/", dir.c_str());
    testing::internal::CaptureStdout();
    WriteConfig();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_NE(access((dir + "/missing").c_str(), F_OK), 0);

    // A good write replaces the file whole.
    snprintf(configdir, sizeof(configdir), "%s/", dir.c_str());
    viewsize = 9;
    WriteConfig();
    EXPECT_EQ(I32(ReadFile(path), 716), 9);
    EXPECT_NE(access((path + ".tmp").c_str(), F_OK), 0);
}

// Meant for a forked child, as Quit ends the process. The view size of 6 is the mark the parent
// looks for in the written file.
void QuitAfterStartUp(const char *message)
{
    pictable = (pictabletype *)calloc(NUMPICS, sizeof(pictabletype));
    viewsize = 6;
    if (message)
        Quit("%s", message);
    Quit(nullptr);
}

TEST_F(ConfigTest, OnlyANormalQuitWritesTheFile)
{
    // The child must write into this test's directory: fork, no re-run.
    GTEST_FLAG_SET(death_test_style, "fast");
    // The failing quit has to come first: once the normal quit has written the file, its absence
    // could no longer be checked.
    EXPECT_EXIT(QuitAfterStartUp("trouble"), testing::ExitedWithCode(1), "");
    EXPECT_NE(access(path.c_str(), F_OK), 0);
    EXPECT_EXIT(QuitAfterStartUp(nullptr), testing::ExitedWithCode(0), "");
    // The child's memory is gone, so the file is the only evidence that its settings were saved.
    const Bytes f = ReadFile(path);
    ASSERT_EQ(f.size(), 724u);
    EXPECT_EQ(I32(f, 716), 6);
}

} // namespace
