// Debug tools: the border colour rule, the overhead map's colours and its
// frame, the screenshot file (size, palette, pixels, numbering), the warp
// prompt and god mode, driven through DebugKeys with scripted key events.
#include <gtest/gtest.h>

#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "game/dr_act1.h"
#include "game/dr_agent.h"
#include "game/dr_play.h"
#include "input/kt_in.h"
#include "render_fixture.h"
#include "support/run_program.h"
#include "ui/dr_debug.h"
#include "ui/kt_us_1.h"
#include "video/kt_vh.h"

namespace {

using namespace render_fixture;

// The expected values follow two runs in steps of 4: 127 + 4 * entry up to 29, which gives 243,
// and 19 + 4 * (entry - 30) from 30 to 56, which gives 123. Entries 57 and 99 get the same 127 as
// entry 0.
TEST(DebugBorder, EntriesGiveTheirColours)
{
    const struct { int entry; int color; } cases[] = {
        {0, 127}, {57, 127}, {99, 127}, {29, 243}, {30, 19}, {56, 123}, {31, 23},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DebugBorderColor(c.entry), c.color) << "entry " << c.entry;
}

TEST(DebugOverhead, TileColours)
{
    const uintptr_t actor = 0x10000 + 1;
    // A dead actor on a seen tile gets the floor's 111, and the push wall code turns a wall from
    // 154 to 171. Walls and doors show their colour even with spot 0, while free floor unseen is
    // 0. The door cell is 128 | 3 = 131.
    const struct { const char *what; uintptr_t cell; bool shootable; byte spot; word info, wall; int color; } cases[] = {
        {"shootable actor", actor, true, 0, 0, 107, 72},
        {"dead actor, seen", actor, false, 1, 0, 107, 111},
        {"free, unseen", 0, false, 0, 0, 107, 0},
        {"free, seen", 0, false, 1, 0, 107, 111},
        {"push wall", 5, false, 0, PUSHWALL_CODE, 5, 171},
        {"exit switch", 21, false, 0, 0, 21, 72},
        {"blocking object", 64, false, 0, 0, 107, 158},
        {"wall", 12, false, 0, 0, 12, 154},
        {"door", 128 | 3, false, 0, 0, 90, 146},
    };
    for (const auto &c : cases)
        EXPECT_EQ(OverheadColor(c.cell, c.shootable, c.spot, c.info, c.wall), c.color) << c.what;
}

// A room with a door and a push wall; the player in its middle.
class DebugTools : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetMode(320, 200, 19);
        std::vector<Map> maps;
        // Ten maps, numbered 0 to 9, give the warp tests a last floor that is accepted (10) and a
        // first one beyond it that is not (11).
        for (int n = 0; n < 10; n++)
            maps.push_back(MakeMap(n, {"AAAAAAAA",
                                       "A......A",
                                       "A......|..A",
                                       "A......A..A",
                                       "AAAABAAAAAA"},
                                   {{3, 2, 19}, {4, 4, PUSHWALL_CODE}}));
        LoadDataSet(MakeDataSet(maps));
        CA_CacheGrChunk(STARTFONT);
        fontnumber = 0;
        SetupLevel(0);
        playstate = play_running;
        godmode = 0;
        IN_ClearKeysDown();
    }

    void TearDown() override { IN_ClearKeysDown(); }

    // Key events for the waits and prompts that follow, from frame 1.
    void Script(const std::string &events)
    {
        const std::string path = MakeTempDir("debugkeys") + "/keys.txt";
        WriteTextFile(path.substr(0, path.rfind('/')), "keys.txt", events);
        IN_LoadEventScript(path.c_str());
    }

    // Holds Tab and the key, runs the debug keys.
    int Press(int key)
    {
        // Keys held by an earlier press are dropped first. Tab and the key are set directly in
        // Keyboard; the script only supplies events for the waits inside DebugKeys, so a key that
        // prompts or waits needs Script called before Press.
        IN_ClearKeysDown();
        Keyboard[sc_Tab] = true;
        Keyboard[key] = true;
        return DebugKeys();
    }
};

// "1 down <k>\n2 up <k>" for each character, then Return.
std::string Typed(const std::string &s)
{
    // Each event gets a frame of its own. For "3" the script is 1 down 51, 2 up 51, 3 down 13, 4
    // up 13.
    std::string out;
    int frame = 1;
    for (char c : s)
    {
        out += std::to_string(frame++) + " down " + std::to_string((int)c) + "\n";
        out += std::to_string(frame++) + " up " + std::to_string((int)c) + "\n";
    }
    out += std::to_string(frame++) + " down 13\n";
    out += std::to_string(frame) + " up 13\n";
    return out;
}

TEST_F(DebugTools, WarpTakesOnlyFloorsTheMapFileHolds)
{
    // The prompt counts floors from 1 and mapon from 0, so 10 leads to 9; 0 and 11 fall outside
    // the ten maps.
    const struct { const char *entry; int mapon; int playstate; } cases[] = {
        {"10", 9, play_warped}, {"3", 2, play_warped}, {"0", 0, play_running}, {"11", 0, play_running},
    };
    for (const auto &c : cases)
    {
        gamestate.mapon = 0;
        playstate = play_running;
        Script(Typed(c.entry));
        EXPECT_EQ(Press(SDLK_w), 1);
        EXPECT_EQ(gamestate.mapon, c.mapon) << c.entry;
        EXPECT_EQ(playstate, c.playstate) << c.entry;
    }
}

TEST_F(DebugTools, WarpRefusesAnAbsentMap)
{
    // Map 5 missing from the header: the warp to 6 changes nothing.
    maptype *header = mapheaderseg[5];
    mapheaderseg[5] = nullptr;
    Script(Typed("6"));
    Press(SDLK_w);
    // Put back before the checks, so the header table is whole again whatever they find.
    mapheaderseg[5] = header;
    EXPECT_EQ(gamestate.mapon, 0);
    EXPECT_EQ(playstate, play_running);
}

TEST_F(DebugTools, GodModeStepsThroughItsThreeStates)
{
    // The fourth press shows the cycle starting over after 0, and leaves god mode on for the
    // health check below.
    for (int expected : {1, 2, 0, 1})
    {
        Script("1 down 32\n2 up 32\n");
        EXPECT_EQ(Press(SDLK_g), 1);
        EXPECT_EQ(godmode, expected);
    }
    // In god mode the H key's damage takes no health.
    gamestate.health = 100;
    EXPECT_EQ(Press(SDLK_h), 0);
    EXPECT_EQ(gamestate.health, 100);
    godmode = 0;
    Press(SDLK_h);
    EXPECT_LT(gamestate.health, 100);
}

TEST_F(DebugTools, EndLevelKeyLetsTheLaterKeysRun)
{
    Script("1 down 32\n2 up 32\n");
    // E sets play_completed without returning, so G in the same call still raises godmode to 1 and
    // makes the return value 1; E alone gives 0.
    Keyboard[sc_Tab] = Keyboard[SDLK_e] = Keyboard[SDLK_g] = true;
    EXPECT_EQ(DebugKeys(), 1);
    EXPECT_EQ(playstate, play_completed);
    EXPECT_EQ(godmode, 1);
    playstate = play_running;
    EXPECT_EQ(Press(SDLK_e), 0);
    EXPECT_EQ(playstate, play_completed);
}

TEST_F(DebugTools, FreeItemsGiveTheNextWeaponUpToTheChainGun)
{
    const struct { int top; int after; } cases[] = {
        {weapon_pistol, weapon_machinegun}, {weapon_machinegun, weapon_chaingun}, {weapon_chaingun, weapon_chaingun},
    };
    for (const auto &c : cases)
    {
        gamestate.topweapon = gamestate.weapon = c.top;
        // The ammo goes from 220 to 250 in each case, also when the weapon is already the chain
        // gun.
        gamestate.ammo = 220;
        Script("1 down 32\n2 up 32\n");
        Press(SDLK_i);
        EXPECT_EQ(gamestate.topweapon, c.after);
        EXPECT_EQ(gamestate.ammo, 250);
    }
}

TEST_F(DebugTools, OverheadMapFrame)
{
    GoldenSet golden("debug");
    PlacePlayer(3.5, 2.5, 0);
    // Clears the whole screen, so nothing drawn earlier can show in the golden frame around the
    // map.
    VL_BarScaledCoord(0, 0, 320, 200, 0);
    Script("1 down 32\n2 up 32\n");
    EXPECT_EQ(Press(SDLK_o), 1);
    golden.Check("overhead_320x200");
}

// The screenshot is the screen buffer as an 8-bit BMP with the game's
// palette; names count up past the shots that exist.
TEST_F(DebugTools, ScreenshotFileAndNumbering)
{
    const std::string dir = MakeTempDir("shots");
    // Shots are written under a bare file name, so the current directory decides where they go and
    // which numbers count as taken.
    ASSERT_EQ(chdir(dir.c_str()), 0);
    WriteTextFile(dir, "DSHOT000.BMP", "x");
    WriteTextFile(dir, "DSHOT001.BMP", "x");

    // Row y is filled with colour y, so rows written upside down or shifted would not match.
    for (int y = 0; y < 200; y++)
        VL_BarScaledCoord(0, y, 320, 1, y);
    std::vector<byte> screenpixels(320 * 200);
    byte *src = VL_LockSurface(curSurface);
    // Rows are copied one by one because the surface's pitch may be wider than 320; it is done
    // before P is pressed, so nothing the key draws later gets in.
    for (int y = 0; y < 200; y++)
        memcpy(&screenpixels[(size_t)y * 320], src + (size_t)y * curPitch, 320);
    VL_UnlockSurface(curSurface);

    Script("1 down 32\n2 up 32\n");
    Press(SDLK_p);
    EXPECT_STREQ(shotname, "DSHOT002.BMP");

    SDL_Surface *shot = SDL_LoadBMP((dir + "/DSHOT002.BMP").c_str());
    ASSERT_NE(shot, nullptr) << SDL_GetError();
    EXPECT_EQ(shot->w, 320);
    EXPECT_EQ(shot->h, 200);
    ASSERT_EQ(shot->format->BitsPerPixel, 8);
    ASSERT_NE(shot->format->palette, nullptr);
    for (int c = 0; c < 256; c++)
    {
        EXPECT_EQ(shot->format->palette->colors[c].r, curSurface->format->palette->colors[c].r) << c;
        EXPECT_EQ(shot->format->palette->colors[c].g, curSurface->format->palette->colors[c].g) << c;
        EXPECT_EQ(shot->format->palette->colors[c].b, curSurface->format->palette->colors[c].b) << c;
    }
    SDL_LockSurface(shot);
    for (int y = 0; y < 200; y++)
        ASSERT_EQ(memcmp((byte *)shot->pixels + (size_t)y * shot->pitch, &screenpixels[(size_t)y * 320], 320), 0)
            << "row " << y;
    SDL_UnlockSurface(shot);
    SDL_FreeSurface(shot);

    // With every name taken, shot 999 is written again.
    for (int n = 3; n < 1000; n++)
    {
        // Shots 000, 001 and the 002 just written exist already; these 997 files take the rest.
        char name[16];
        snprintf(name, sizeof name, "DSHOT%03d.BMP", n);
        WriteTextFile(dir, name, "x");
    }
    EXPECT_STREQ(NextShotName(), "DSHOT999.BMP");
}

// In a child: no file may grow past 1000 bytes, as on a full disk.
void ShootIntoAFullDisk()
{
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit = {1000, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &limit);
    const bool taken = SaveScreenshot();
    limit.rlim_cur = RLIM_INFINITY;
    setrlimit(RLIMIT_FSIZE, &limit);
    _exit(!taken && access(shotname, F_OK) != 0 ? 0 : 1);
}

// A shot that cannot be written is not reported as taken, and leaves no
// file cut short behind.
TEST_F(DebugTools, AScreenshotThatCannotBeWrittenFails)
{
    const std::string dir = MakeTempDir("noshots");
    ASSERT_EQ(chdir(dir.c_str()), 0);
    // The first free name leads into a directory that does not exist.
    ASSERT_EQ(symlink("missing/DSHOT000.BMP", "DSHOT000.BMP"), 0);
    EXPECT_FALSE(SaveScreenshot());
    unlink("DSHOT000.BMP");

    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(ShootIntoAFullDisk(), testing::ExitedWithCode(0), "");

    EXPECT_TRUE(SaveScreenshot());
    EXPECT_EQ(access("DSHOT000.BMP", F_OK), 0);
}

} // namespace
