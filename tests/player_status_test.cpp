// player_status_test.cpp - the status bar's fields and face, damage and
// healing, points and extra lives, and every pickup kind.
//
// The latched pictures are plain blocks filled with their own chunk number,
// so a field of the bar reads back as the pictures it shows.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "data/kt_ca.h"
#include "frame/dr_start.h"
#include "game/dr_act1.h"
#include "game/dr_agent.h"
#include "game/dr_draw.h"
#include "game/dr_game.h"
#include "game/dr_main.h"
#include "game/dr_play.h"
#include "harness/harness.h"
#include "support/sound_log.h"
#include "ui/kt_us_1.h"
#include "video/kt_vh.h"
#include "video/kt_vl.h"

namespace {

// Sizes of the bar's pictures as the data set draws them.
void PictureSize(int p, int *w, int *h)
{
    // A weapon picture is sampled at its far corner as well as its first pixel, so its block needs
    // the true extent. Numbers outside the weapon and face ranges, such as the digits, the blank
    // and the keys, get the 8 x 16 size.
    if (p >= STATUS_WEAPON_PIC && p < STATUS_WEAPON_PIC + NUM_WEAPONS)
        *w = 48, *h = 24;
    else if (p >= FACE_FIRST_PIC && p <= FACE_NEEDLE_PIC)
        *w = 24, *h = 32;
    else
        *w = 8, *h = 16;
}

// Builds one 8-bit surface per picture number, so that a pixel read from the bar names the picture
// drawn there. This works only while the numbers fit in a byte and differ from 0, which stands for
// a cleared pixel.
void MakeBlockLatches()
{
    // The old surfaces go before their slots are overwritten, because OpenBar runs for each test
    // and again inside several loops.
    FreeLatchMem();
    for (int p = LATCHPICS_LUMP_START; p <= LATCHPICS_LUMP_END; p++)
    {
        int w, h;
        PictureSize(p, &w, &h);
        SDL_Surface *s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 8, 0, 0, 0, 0);
        // SDL matches colours when it copies between 8-bit surfaces with different palettes, which
        // could change the stored number. Giving the blocks the game palette guards the readback
        // against that.
        SDL_SetColors(s, const_cast<SDL_Color *>(gamepal), 0, 256);
        SDL_FillRect(s, nullptr, (Uint32)p);
        // The pictures begin at slot 2, so number LATCHPICS_LUMP_START lands in latchpics[2] and
        // each later one in the slot after it.
        latchpics[2 + p - LATCHPICS_LUMP_START] = s;
    }
}

// Prepares a screen on which nothing has been drawn. The clear to 0 comes last, so a pixel that
// still reads 0 afterwards proves that no picture covered it.
void OpenBar(uint32_t width, uint32_t height)
{
    HarnessOpenScreen(width, height);
    MakeBlockLatches();
    VL_ClearScreen(0);
}

// Takes real pixels, not logical ones, and does no range check. Rows are bufferPitch bytes apart,
// which need not equal the screen width.
byte PixelAt(int x, int y)
{
    return ((byte *)screenBuffer->pixels)[(size_t)y * bufferPitch + x];
}

// The real pixel at the top left of bar column col (8 logical pixels), row
// row (logical, from the top of the bar), offset by (dx, dy) real pixels.
byte BarAt(int col, int row, int dx = 0, int dy = 0)
{
    const int s = (int)scaleFactor;
    // The integer division by 16 rounds the left margin down to a multiple of 8 pixels. At 800
    // pixels and scale 2 it is 8 * ((800 - 640) / 16) = 80, and each column then adds 16.
    const int x = 8 * (((int)screenWidth - 320 * s) / 16) + 8 * s * col;
    // The row is measured up from the bottom edge, so the result does not depend on how tall the
    // view above the bar is.
    const int y = (int)screenHeight - s * (STATUS_BAR_LINES - row);
    return PixelAt(x + dx, y + dy);
}

// A number field read back: digits, ' ' for the blank, '.' for nothing drawn.
std::string Field(int col, int width)
{
    std::string text;
    for (int i = 0; i < width; i++)
    {
        // One pixel identifies the whole picture, since each block has a single value. Row 16 is
        // the line where the number fields start.
        const int p = BarAt(col + i, 16);
        if (p == STATUS_BLANK_PIC)
            text += ' ';
        else if (p >= STATUS_DIGIT_PIC && p < STATUS_DIGIT_PIC + 10)
            text += (char)('0' + p - STATUS_DIGIT_PIC);
        else
            text += p ? '?' : '.';
    }
    return text;
}

// Gives each test a fresh unscaled bar and a new game with known globals. Tests that run a table
// of cases call SetUp themselves for each case, because the framework calls it just once per test.
class Status : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitRedShifts(); }
    static void TearDownTestSuite()
    {
        // The pictures are SDL surfaces, so they are released while SDL is still running.
        FreeLatchMem();
        VL_Shutdown();
        SDL_Quit();
    }

    void SetUp() override
    {
        OpenBar(320, 200);
        NewGame(2, 0);
        // At this view size the bar is drawn during play; the tests that need the full-screen view
        // set 21 instead.
        viewsize = 19;
        ingame = true;
        godmode = 0;
        playstate = play_running;
        demorecord = demoplayback = false;
        LastAttacker = killerobj = nullptr;
        facecount = facetimes = 0;
        ClearPaletteShifts();
        // Cleared after NewGame, so that the log holds only the sounds made by the test itself.
        soundlog.clear();
        tics = 1;
    }
};

// ---- the fields ------------------------------------------------------------------------------

TEST_F(Status, NumberFieldsShowTheirLastDigitsBehindBlanks)
{
    // Each row pairs a gamestate member with the function that draws it and the place where it
    // should appear. Level numbers are stored from 0 and shown from 1, so mapon 9 reads "10". The
    // one-digit lives field keeps just the last digit, so 12 reads "2".
    const struct { int16_t gamestruct::*field; int value; void (*draw)(); int col, width; const char *shown; } cases[] = {
        {&gamestruct::health, 100, DrawHealth, 21, 3, "100"},
        {&gamestruct::health, 5,   DrawHealth, 21, 3, "  5"},
        {&gamestruct::health, 0,   DrawHealth, 21, 3, "  0"},
        {&gamestruct::ammo,   250, DrawAmmo,   26, 3, "250"},
        {&gamestruct::ammo,   8,   DrawAmmo,   26, 3, "  8"},
        {&gamestruct::lives,  3,   DrawLives,  14, 1, "3"},
        {&gamestruct::lives,  12,  DrawLives,  14, 1, "2"},
        {&gamestruct::mapon,  0,   DrawLevel,  2,  2, " 1"},
        {&gamestruct::mapon,  9,   DrawLevel,  2,  2, "10"},
    };
    for (const auto &c : cases)
    {
        // Without this clear, pictures left by the previous case could satisfy the check even if
        // the draw function did nothing.
        VL_ClearScreen(0);
        gamestate.*c.field = (int16_t)c.value;
        c.draw();
        EXPECT_EQ(Field(c.col, c.width), c.shown) << c.value;
        EXPECT_EQ(Field(c.col + c.width, 1), ".") << "nothing drawn past the field";
    }

    // The field holds six digits and drops the leading ones of a longer score: 2147483647 reads
    // "483647".
    const struct { int32_t score; const char *shown; } scores[] = {
        {0, "     0"},
        {40100, " 40100"},
        {999999, "999999"},
        {1234567, "234567"},                // seven digits: the last six
        {INT32_MAX, "483647"},
        {-25, "    25"},                    // a sign is never drawn as a picture
    };
    for (const auto &c : scores)
    {
        VL_ClearScreen(0);
        gamestate.score = c.score;
        DrawScore();
        EXPECT_EQ(Field(6, 6), c.shown) << c.score;
    }
}

TEST_F(Status, KeysAndWeaponPictures)
{
    // The keys value is a bit mask: bit 0 lights the upper slot at row 4 and bit 1 the lower slot
    // at row 20. An absent key has its own picture, so each case overwrites the one before and no
    // clear is needed.
    const struct { int keys, first, second; } keys[] = {
        {0, STATUS_NOKEY_PIC, STATUS_NOKEY_PIC},
        {1, STATUS_KEY1_PIC, STATUS_NOKEY_PIC},
        {2, STATUS_NOKEY_PIC, STATUS_KEY2_PIC},
        {3, STATUS_KEY1_PIC, STATUS_KEY2_PIC},
    };
    for (const auto &c : keys)
    {
        gamestate.keys = (int16_t)c.keys;
        DrawKeys();
        EXPECT_EQ(BarAt(30, 4), c.first) << c.keys;
        EXPECT_EQ(BarAt(30, 20), c.second) << c.keys;
    }

    for (int weapon = 0; weapon < NUM_WEAPONS; weapon++)
    {
        gamestate.weapon = weapon;
        DrawWeapon();
        // The literal 91 pins the picture order as well as the drawing: weapon 0 shows 91 and the
        // chain gun, weapon 3, shows 94.
        EXPECT_EQ(BarAt(32, 8), 91 + weapon);
        EXPECT_EQ(BarAt(32, 8, 47, 23), 91 + weapon) << "the whole 48 x 24 picture";
    }

    // No weapon in hand (dying) leaves the picture as it was.
    VL_ClearScreen(0);
    gamestate.weapon = -1;
    DrawWeapon();
    EXPECT_EQ(BarAt(32, 8), 0);
}

TEST_F(Status, FacePerHealthBandVariantAndKiller)
{
    objstruct needle{}, guard{};
    needle.kind = kind_needle;
    guard.kind = kind_guard;
    // A living face is 109 + 3 * ((100 - health) / 16) + variant. Health 85 gives band 0 and 84
    // gives band 1, hence 110 with variant 1 and 112 with variant 0. Health 0 shows 130, or 132 if
    // the needle kind was the last attacker; that attacker changes nothing while health remains,
    // as the row with 40 shows. Out-of-range variants are held to 0 to 2, and health -20 stays on
    // the last living band, 127, rather than reaching the death face.
    const struct { int health, variant; objstruct *attacker; int picture; } cases[] = {
        {100, 0, nullptr, 109}, {100, 2, nullptr, 111}, {85, 1, nullptr, 110},
        {84, 0, nullptr, 112},  {68, 0, nullptr, 115},  {15, 0, nullptr, 124},
        {15, 2, nullptr, 126},  {4, 0, nullptr, 127},   {1, 2, nullptr, 129},
        {0, 0, nullptr, 130},   {0, 0, &guard, 130},    {0, 1, &needle, 132},
        {40, 0, &needle, 118},
        // Values only a cheat or a damaged saved game gives stay on the faces.
        {250, 0, nullptr, 109}, {-20, 0, nullptr, 127}, {50, 7, nullptr, 120},
        {50, -1, nullptr, 118},
    };
    for (const auto &c : cases)
    {
        gamestate.health = (int16_t)c.health;
        gamestate.facevariant = (int16_t)c.variant;
        LastAttacker = c.attacker;
        DrawFace();
        EXPECT_EQ(BarAt(17, 4), c.picture) << c.health << " " << c.variant;
        // The offset (23, 31) is the last pixel of a 24 x 32 face at scale 1, so the picture must
        // have been drawn in full.
        EXPECT_EQ(BarAt(17, 4, 23, 31), c.picture);
    }
}

TEST_F(Status, PlacementFollowsScaleAndCentring)
{
    // 800 x 480 scales by 2 and centres the bar 80 pixels from the left.
    const struct { uint32_t w, h; int left; } modes[] = {{320, 200, 0}, {640, 400, 0}, {800, 480, 80}};
    for (const auto &m : modes)
    {
        OpenBar(m.w, m.h);
        const int s = (int)scaleFactor;
        gamestate.health = 7;
        DrawHealth();
        // Works out the place of the last health digit without BarAt, so an error in that helper
        // cannot hide one in the drawing. Column 23 is the third of the field: at 800 x 480 this
        // gives x = 80 + 2 * 8 * 23 = 448 and y = 480 - 48 = 432.
        const int x = m.left + s * 8 * 23, y = (int)m.h - s * 24;
        EXPECT_EQ(PixelAt(x, y), STATUS_DIGIT_PIC + 7) << m.w;
        // The last pixel of the scaled digit is checked too; the next pixel to the right must be
        // untouched and the one to the left must belong to the blank before the 7.
        EXPECT_EQ(PixelAt(x + 8 * s - 1, y + 16 * s - 1), STATUS_DIGIT_PIC + 7) << m.w;
        EXPECT_EQ(PixelAt(x + 8 * s, y), 0) << m.w;
        EXPECT_EQ(PixelAt(x - 1, y), STATUS_BLANK_PIC) << m.w;
    }
}

TEST_F(Status, FullScreenViewHasNoBarDuringPlay)
{
    viewsize = 21;
    gamestate.health = 42;
    DrawHealth();
    DrawFace();
    EXPECT_EQ(Field(21, 3), "...");
    EXPECT_EQ(BarAt(17, 4), 0);

    ingame = false;                     // e.g. the status panel over the view
    DrawHealth();
    EXPECT_EQ(Field(21, 3), " 42");
}

// ---- the face's timing --------------------------------------------------------------------

TEST_F(Status, FaceChangesWhenARandomDrawFallsBelowItsWaitingTime)
{
    // Draws after a fixed seed: 8, 109, 220, 222, 241, 149, ...
    US_InitRndT(0);
    // Full health keeps the face in the first band, so the picture is 109 plus the variant. Each
    // update adds tics to facecount and makes one draw; only when that draw is below the count
    // does a second draw pick the variant and the count return to 0.
    gamestate.health = 100;
    gamestate.facevariant = 0;

    tics = 4;
    UpdateFace();                       // 4 tics: 8 is not below
    EXPECT_EQ(facecount, 4);
    EXPECT_EQ(rndindex, 1);
    UpdateFace();                       // 8 tics: 109 is not below
    EXPECT_EQ(facecount, 8);

    tics = 230;
    UpdateFace();                       // 238 tics: 220 is; 222 >> 6 = 3 shows as 1
    EXPECT_EQ(facecount, 0);
    EXPECT_EQ(gamestate.facevariant, 1);
    EXPECT_EQ(BarAt(17, 4), 110);
    UpdateFace();                       // 230: 241 is not below
    UpdateFace();                       // 460: 149 is; 107 >> 6 = 1
    // Seven draws so far: five updates made one each, and the two that changed the face made one
    // more.
    EXPECT_EQ(rndindex, 7);
    EXPECT_EQ(facecount, 0);

    // While a demo runs the grin after the chain gun is held for a number
    // of updates that draw nothing.
    demoplayback = true;
    // Each update lowers facetimes by one while it is above 0 and skips the draw, so rndindex
    // stays at 7 for two updates. The third draws once again. Extra or missing draws here would
    // shift every later random number.
    facetimes = 2;
    tics = 1;
    UpdateFace();
    UpdateFace();
    EXPECT_EQ(facetimes, 0);
    EXPECT_EQ(rndindex, 7);
    UpdateFace();
    EXPECT_EQ(rndindex, 8);
}

// ---- damage -------------------------------------------------------------------------------

TEST_F(Status, DamageByDifficultyGodModeAndDeath)
{
    objstruct guard{};
    guard.kind = kind_guard;
    // Difficulty 0 quarters the points with a shift, so 15 costs 3 and flashes 3. The flash takes
    // the points after that shift but is not limited by the health left: 200 points against health
    // 10 flash 200. Health stops at 0, and reaching it sets play_died.
    const struct { int difficulty, god, health, points; bool victory; int health_after, flash, state; } cases[] = {
        {0, 0, 100, 3,   false, 100, 0,  play_running},   // 3 >> 2 = 0
        {0, 0, 100, 15,  false, 97,  3,  play_running},
        {1, 0, 100, 15,  false, 85,  15, play_running},
        {3, 0, 100, 15,  false, 85,  15, play_running},
        {3, 1, 100, 15,  false, 100, 15, play_running},   // flash without loss
        {3, 2, 100, 15,  false, 100, 0,  play_running},   // neither
        {3, 0, 10,  10,  false, 0,   10, play_died},
        {3, 0, 10,  200, false, 0,   200, play_died},
        {0, 0, 2,   11,  false, 0,   2,  play_died},      // 11 >> 2 = 2
        {3, 1, 5,   200, false, 5,   200, play_running},
        {3, 0, 50,  30,  true,  50,  0,  play_running},   // the victory run is safe
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.difficulty << " god " << c.god << " " << c.health
                                        << " - " << c.points);
        // Starts each case with no flash, no killer and an empty bar, since these would otherwise
        // carry over from the last hit.
        SetUp();
        gamestate.difficulty = (int16_t)c.difficulty;
        gamestate.health = (int16_t)c.health;
        gamestate.victoryrun = c.victory;
        godmode = c.god;
        TakeDamage(c.points, &guard);
        EXPECT_EQ(gamestate.health, c.health_after);
        EXPECT_EQ(damagecount, c.flash);
        EXPECT_EQ(playstate, c.state);
        // The attacker is recorded for every hit here, even one that god mode or the victory run
        // makes harmless, whereas killerobj is set only by a fatal one.
        EXPECT_EQ(LastAttacker, &guard);
        EXPECT_EQ(killerobj, c.state == play_died ? &guard : nullptr);
        // Outside the victory run, even a hit that costs no health must leave the number and the
        // face on the bar.
        if (!c.victory)
        {
            char shown[4];
            snprintf(shown, sizeof shown, "%3d", c.health_after);
            EXPECT_EQ(Field(21, 3), shown);
            // Same bands as the face test, with variant 0: health 5 gives 109 + 3 * (95 / 16) =
            // 124. The attacker is a guard, so death shows 130.
            EXPECT_EQ(BarAt(17, 4), c.health_after ? 109 + 3 * ((100 - c.health_after) / 16) : 130);
        }
    }
}

TEST_F(Status, HealingStopsAtAHundred)
{
    gamestate.health = 90;
    HealSelf(4);
    EXPECT_EQ(gamestate.health, 94);
    // 94 + 25 would be 119, so this step is the one that meets the limit.
    HealSelf(25);
    EXPECT_EQ(gamestate.health, 100);
    EXPECT_EQ(Field(21, 3), "100");
    EXPECT_EQ(BarAt(17, 4), 109);
}

// ---- points and extra lives ------------------------------------------------------------------

TEST_F(Status, ExtraLifeAtEveryFortyThousandPoints)
{
    // Reaching a mark exactly earns the life, and one award may pass several marks: 120000 points
    // from 0 pass 40000, 80000 and 120000, giving three lives and a next mark of 160000. In the
    // last row the marks 2147440000 and 2147480000 are both passed; the one after would exceed 32
    // bits, so it becomes INT32_MAX, and that value gives no life even when the score equals it.
    const struct { int32_t score, next; int lives; int32_t points; int32_t score_after, next_after; int lives_after, sounds; } cases[] = {
        {39990, 40000, 3, 100, 40090, 80000, 4, 1},
        {39900, 40000, 3, 99, 39999, 40000, 3, 0},
        {0, 40000, 3, 120000, 120000, 160000, 6, 3},
        {0, 40000, 9, 40000, 40000, 80000, 9, 1},       // nine lives: only the sound
        {80000, 120000, 2, 500, 80500, 120000, 2, 0},
        // Near the 32-bit limit: the score stops there, the last mark
        // saturates, and no further points give lives.
        {INT32_MAX - 50, 2147480000, 3, 100, INT32_MAX, INT32_MAX, 4, 1},
        {INT32_MAX, INT32_MAX, 3, 5000, INT32_MAX, INT32_MAX, 3, 0},
        {INT32_MAX - 10, 2147440000, 3, 1000, INT32_MAX, INT32_MAX, 5, 2},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.score << " + " << c.points);
        SetUp();
        gamestate.score = c.score;
        gamestate.nextlifescore = c.next;
        gamestate.lives = (int16_t)c.lives;
        GivePoints(c.points);
        EXPECT_EQ(gamestate.score, c.score_after);
        EXPECT_EQ(gamestate.nextlifescore, c.next_after);
        EXPECT_EQ(gamestate.lives, c.lives_after);
        // The log must hold sound 44 once per mark passed and nothing else.
        EXPECT_EQ(soundlog, std::vector<int>(c.sounds, 44));
        char shown[16];
        snprintf(shown, sizeof shown, "%6d", c.score_after % 1000000);
        EXPECT_EQ(Field(6, 6), shown);
        // The lives field is redrawn only when a mark is passed, even if the count stays at nine;
        // otherwise it is still as empty as SetUp left it.
        EXPECT_EQ(Field(14, 1), c.sounds ? std::to_string(c.lives_after) : ".");
    }
}

// ---- weapons, ammunition and keys ----------------------------------------------------------

TEST_F(Status, WeaponsAndRoundsInHand)
{
    // A better weapon is taken in hand with six rounds; a lesser one only
    // gives the rounds.
    gamestate.ammo = 10;
    // The two weapons bring six rounds each, so 10 becomes 16 and then 22. The steps below rely on
    // pickedweapon still being the chain gun from here.
    GiveWeapon(weapon_chaingun);
    EXPECT_EQ(gamestate.topweapon, weapon_chaingun);
    EXPECT_EQ(gamestate.weapon, weapon_chaingun);
    EXPECT_EQ(gamestate.pickedweapon, weapon_chaingun);
    GiveWeapon(weapon_machinegun);
    EXPECT_EQ(gamestate.ammo, 22);
    EXPECT_EQ(gamestate.weapon, weapon_chaingun);
    EXPECT_EQ(BarAt(32, 8), 94);
    EXPECT_EQ(Field(26, 3), " 22");

    // Out of rounds with the knife in hand: rounds bring back the chosen
    // weapon, but not in the middle of an attack.
    gamestate.ammo = 0;
    gamestate.weapon = weapon_knife;
    gamestate.attackstep = 2;
    GiveAmmo(4);
    EXPECT_EQ(gamestate.weapon, weapon_knife);
    // The previous call left 4 rounds, so the count is emptied again; the switch back to the
    // chosen weapon is tested from zero rounds.
    gamestate.ammo = 0;
    gamestate.attackstep = 0;
    GiveAmmo(4);
    EXPECT_EQ(gamestate.weapon, weapon_chaingun);
    EXPECT_EQ(gamestate.ammo, 4);

    gamestate.ammo = 248;
    // 248 + 8 would be 256, but the count stops at 250.
    GiveAmmo(8);
    EXPECT_EQ(gamestate.ammo, 250);

    gamestate.keys = 0;
    // The argument is a bit number, not a mask: key 1 sets the value 2, and key 0 then adds 1 to
    // make 3.
    GiveKey(1);
    EXPECT_EQ(gamestate.keys, 2);
    GiveKey(0);
    EXPECT_EQ(gamestate.keys, 3);
    EXPECT_EQ(BarAt(30, 4), STATUS_KEY1_PIC);
}

// ---- pickups ----------------------------------------------------------------------------------

TEST_F(Status, EveryPickupKind)
{
    // One pickup: the state before it, whether it is taken, and the state after. A sound of -1
    // means silence, and topweapon counts from 1 for the pistol to 3 for the chain gun. Kinds that
    // give nothing, such as st_none, st_block and 18, are still taken, while health and rounds are
    // refused at their limits.
    struct Case
    {
        int  kind, health, ammo;
        bool taken;
        int  sound, health_after, ammo_after, score_after, keys_after, lives_after, treasures;
        int  topweapon;
    };
    // Start: lives 3, score 0, keys 0, the pistol, no treasures.
    const Case cases[] = {
        {st_heal1, 10, 8, true, 61, 11, 8, 0, 0, 3, 0, 1},
        {st_heal1, 11, 8, false, -1, 11, 8, 0, 0, 3, 0, 1},     // gibs only at 10 or less
        {st_heal4, 99, 8, true, 33, 100, 8, 0, 0, 3, 0, 1},
        {st_heal4, 100, 8, false, -1, 100, 8, 0, 0, 3, 0, 1},
        {st_heal10, 50, 8, true, 33, 60, 8, 0, 0, 3, 0, 1},
        {st_heal10, 100, 8, false, -1, 100, 8, 0, 0, 3, 0, 1},
        {st_heal25, 80, 8, true, 34, 100, 8, 0, 0, 3, 0, 1},
        {st_heal25, 100, 8, false, -1, 100, 8, 0, 0, 3, 0, 1},
        {st_key1, 100, 8, true, 12, 100, 8, 0, 1, 3, 0, 1},
        {st_key2, 100, 8, true, 12, 100, 8, 0, 2, 3, 0, 1},
        {st_treasure100, 100, 8, true, 35, 100, 8, 100, 0, 3, 1, 1},
        {st_treasure500, 100, 8, true, 36, 100, 8, 500, 0, 3, 1, 1},
        {st_treasure1000, 100, 8, true, 37, 100, 8, 1000, 0, 3, 1, 1},
        {st_treasure5000, 100, 8, true, 45, 100, 8, 5000, 0, 3, 1, 1},
        {st_ammo8, 100, 8, true, 31, 100, 16, 0, 0, 3, 0, 1},
        {st_ammo8, 100, 248, true, 31, 100, 250, 0, 0, 3, 0, 1},
        {st_ammo8, 100, 250, false, -1, 100, 250, 0, 0, 3, 0, 1},
        {st_ammo4, 100, 8, true, 31, 100, 12, 0, 0, 3, 0, 1},
        {st_ammo4, 100, 250, false, -1, 100, 250, 0, 0, 3, 0, 1},
        {st_ammo25, 100, 8, true, 31, 100, 33, 0, 0, 3, 0, 1},
        {st_ammo25, 100, 250, false, -1, 100, 250, 0, 0, 3, 0, 1},
        {st_machinegun, 100, 8, true, 30, 100, 14, 0, 0, 3, 0, 2},
        {st_machinegun, 100, 250, true, 30, 100, 250, 0, 0, 3, 0, 2},
        {st_chaingun, 100, 8, true, 38, 100, 14, 0, 0, 3, 0, 3},
        {st_extralife, 20, 8, true, 44, 100, 33, 0, 0, 4, 1, 1},
        {st_extralife, 100, 250, true, 44, 100, 250, 0, 0, 4, 1, 1},
        {st_none, 100, 8, true, -1, 100, 8, 0, 0, 3, 0, 1},
        {st_block, 100, 8, true, -1, 100, 8, 0, 0, 3, 0, 1},
        {18, 100, 8, true, -1, 100, 8, 0, 0, 3, 0, 1},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " health " << c.health << " ammo "
                                        << c.ammo);
        SetUp();
        gamestate.health = (int16_t)c.health;
        gamestate.ammo = (int16_t)c.ammo;
        statstruct item{};
        // A taken item has its shape set to -1, so any other starting value shows whether it was
        // left lying.
        item.shape = 77;
        item.flags = OF_PICKUP;
        item.itemkind = (uint8_t)c.kind;

        GetBonus(&item);

        EXPECT_EQ(item.shape, c.taken ? -1 : 77);
        EXPECT_EQ(bonuscount, c.taken ? BONUS_FLASH_TICS : 0);
        std::vector<int> sounds;
        if (c.sound >= 0)
            sounds.push_back(c.sound);
        // The extra life logs 44 twice, once from the table and once for the added man. It also
        // heals fully, gives 25 rounds and counts as a treasure.
        if (c.kind == st_extralife)
            sounds.push_back(44);           // the extra man's own
        EXPECT_EQ(soundlog, sounds);
        EXPECT_EQ(gamestate.health, c.health_after);
        EXPECT_EQ(gamestate.ammo, c.ammo_after);
        EXPECT_EQ(gamestate.score, c.score_after);
        EXPECT_EQ(gamestate.keys, c.keys_after);
        EXPECT_EQ(gamestate.lives, c.lives_after);
        EXPECT_EQ(gamestate.treasuresfound, c.treasures);
        EXPECT_EQ(gamestate.topweapon, c.topweapon);
        // Holds because the game starts with the pistol in hand and a better weapon is taken up at
        // once.
        EXPECT_EQ(gamestate.weapon, c.topweapon);
        char shown[8];
        // The bar was empty before the pickup, so a field can be read back only where its value
        // changed and had to be redrawn.
        if (c.health_after != c.health)
        {
            snprintf(shown, sizeof shown, "%3d", c.health_after);
            EXPECT_EQ(Field(21, 3), shown);
        }
        if (c.ammo_after != c.ammo)
        {
            snprintf(shown, sizeof shown, "%3d", c.ammo_after);
            EXPECT_EQ(Field(26, 3), shown);
        }
    }
}

TEST_F(Status, ChainGunGrinsAtOnceAndHoldsTheGrinInDemos)
{
    statstruct item{};
    item.shape = 30;
    item.itemkind = st_chaingun;
    // A count other than 0 makes it visible that the grin restarts the waiting time.
    facecount = 50;
    GetBonus(&item);
    EXPECT_EQ(BarAt(17, 4), FACE_GRIN_PIC);
    EXPECT_EQ(facecount, 0);
    // This is the number of updates that UpdateFace will count down without a draw while a demo
    // runs.
    EXPECT_EQ(facetimes, 38);
    EXPECT_EQ(BarAt(32, 8), 94);

    // With the whole screen for the view there is no grin to draw.
    SetUp();
    // With ingame false the other fields are drawn even at size 21, so a missing grin here comes
    // from the view size alone. The hold is still set to 38, although no face appears.
    viewsize = 21;
    ingame = false;
    // The first pickup set the shape to -1, so the item is put back before it is used again.
    item.shape = 30;
    GetBonus(&item);
    EXPECT_EQ(BarAt(17, 4), 0);
    EXPECT_EQ(facetimes, 38);
}

} // namespace
