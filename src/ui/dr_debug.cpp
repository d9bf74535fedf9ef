// dr_debug.cpp - developer aids during play. Once enabled, a letter key held
// together with Tab inspects or changes the game: god mode, free items and
// keys, a level warp, no clipping, slow motion, the player's position and
// the level's ratios, an object count, an overhead map and a screenshot.
// Prompts and messages come in small text windows in font 0.
#include "ui/dr_debug.h"

#include "data/kt_ca.h"
#include "frame/dr_start.h"
#include "game/dr_act1.h"
#include "game/dr_agent.h"
#include "game/dr_draw.h"
#include "game/dr_game.h"
#include "game/dr_main.h"
#include "game/dr_play.h"
#include "input/kt_in.h"
#include "ui/kt_us_1.h"
#include "video/kt_vh.h"
#include "video/kt_vl.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

// Each call to DebugKeys polls the keyboard in a fixed order and passes the first match to a
// helper, though the level-complete key lets the later tests run too. Typed numbers go through
// Prompt, and its callers check the range before anything reaches the game's globals. The windows
// and the overhead map are drawn first, then shown with VH_UpdateScreen, then held by IN_Ack until
// the player responds. A non-zero result tells the caller that the play border needs redrawing.
// The screenshot path shares shotname, which NextShotName rewrites in place and SaveScreenshot
// then opens.
char shotname[13] = "DSHOT000.BMP";

constexpr int MAX_SHOTS       = 1000;
constexpr int FIRST_KEY_SPRITE  = 22;
constexpr int SECOND_KEY_SPRITE = 23;
constexpr int FIRST_TREASURE_SPRITE = 31;   // treasure and the extra life: 31..35
constexpr int LAST_TREASURE_SPRITE  = 35;
constexpr int BLOCKING_STATIC = 64;

// ---- prompts and messages -----------------------------------------------------------

// A prompt window: the text printed 6 pixels down, then up to maxlen
// characters read at the print position. False when Escape cancelled it.
static bool Prompt(word w, word h, const char *prompt, int maxlen, int *value)
{
    // Room for seven characters and the terminator, so maxlen must not exceed 7. After a cancel
    // *value stays unset, which is why callers test the result before they look at the number.
    // Empty text converts to 0, and each caller's range check decides whether 0 counts.
    char buf[8] = "";
    CenterWindow(w, h);
    PrintY += 6;
    US_Print(prompt);
    VH_UpdateScreen();
    if (!US_LineInput(PrintX, PrintY, buf, nullptr, true, maxlen, 0))
        return false;
    *value = atoi(buf);
    return true;
}

static void ShowMessage(word w, word h, const char *message)
{
    CenterWindow(w, h);
    US_CPrint(message);
    VH_UpdateScreen();
    IN_Ack();
}

// ---- the tools behind the keys ---------------------------------------------------------

byte DebugBorderColor(int entry)
{
    // Three ranges fold into v, which picks every fourth colour from 3 up. Entry 0 gives 31 and
    // colour 127, entry 29 gives 60 and 243, entry 30 drops to 4 and 19, entry 56 gives 30 and
    // 123. Entries above 56 all give 127. The largest result, 243, still fits a byte.
    int v;
    if (entry < 30)
        v = entry + 31;
    else if (entry > 56)
        v = 31;
    else
        v = entry - 26;
    return (byte)(v * 4 + 3);
}

void CountObjects()
{
    CenterWindow(17, 7);
    int inuse = 0;
    // Slots with shape -1 still count in the total, which is the length of the list up to
    // laststatobj, but not as in use.
    for (const statstruct *st = statobjlist; st < laststatobj; st++)
        if (st->shape != -1)
            inuse++;
    US_Print("Total statics :");
    US_PrintUnsigned((uint32_t)(laststatobj - statobjlist));
    // A memory position means nothing outside the run; the list index
    // identifies the end of the list just as well.
    US_Printf("\nlaststatobj=%.8X", (unsigned)(laststatobj - statobjlist));
    US_Print("\nIn use statics:");
    US_PrintUnsigned((uint32_t)inuse);
    US_Print("\nDoors         :");
    US_PrintUnsigned((uint32_t)doornum);

    int total = 0, active = 0;
    // The walk starts behind the player, so the player is not counted among the actors.
    for (const objstruct *ob = player ? player->next : nullptr; ob; ob = ob->next)
    {
        total++;
        if (ob->active)
            active++;
    }
    US_Print("\nTotal actors  :");
    US_PrintUnsigned((uint32_t)total);
    US_Print("\nActive actors :");
    US_PrintUnsigned((uint32_t)active);
    VH_UpdateScreen();
    IN_Ack();
}

const char *NextShotName()
{
    // Probes names from 000 upward and stops at the first that cannot be opened for reading, so a
    // gap left by a deleted shot is filled first. Number 47 becomes DSHOT047.BMP. With all 1000
    // present the loop ends with 999 still in the name.
    for (int n = 0; n < MAX_SHOTS; n++)
    {
        shotname[5] = (char)('0' + n / 100);
        shotname[6] = (char)('0' + n / 10 % 10);
        shotname[7] = (char)('0' + n % 10);
        FILE *f = fopen(shotname, "rb");
        if (!f)
            break;
        fclose(f);
    }
    return shotname;
}

bool SaveScreenshot()
{
    NextShotName();
    SDL_RWops *file = SDL_RWFromFile(shotname, "wb");
    if (!file)
        return false;
    // The writer reports a failed write only through the error text.
    SDL_ClearError();
    // The last argument makes SDL close the file whether or not the write succeeds, so the remove
    // below works on a closed file.
    if (SDL_SaveBMP_RW(curSurface, file, 1) == 0 && !*SDL_GetError())
        return true;
    remove(shotname);
    return false;
}

void PictureGrabber()
{
    // The argument is evaluated before ShowMessage draws its window, so the picture shows the
    // screen without the message.
    ShowMessage(18, 2, SaveScreenshot() ? "Screenshot taken" : "Screenshot failed");
}

byte OverheadColor(uintptr_t cell, bool shootable, byte spot, word info, word wall)
{
    // The order of the tests matters: a shootable object is marked first, and any other object
    // then counts as open floor, coloured by its spot mark.
    if (ActorIsObject(cell) && shootable)
        return 72;
    if (cell == 0 || ActorIsObject(cell))
        return spot ? 111 : 0;
    if (info == PUSHWALL_CODE)
        return 171;
    if (wall == ELEVATOR_SWITCH_CODE)
        return 72;
    // Must come before the wall range below, which also contains 64 and would give it 154.
    if (cell == BLOCKING_STATIC)
        return 158;
    if (cell <= 127)
        return 154;
    if (cell <= 255)
        return 146;
    return 0;
}

void BasicOverhead()
{
    // The left edges lie 128 pixels apart, room for 64 columns of two-pixel tiles. The right-hand
    // map paints the low byte of each raw cell as a colour, so 0x140 shows as colour 0x40.
    constexpr int RAW_LEFT = 160, MAP_LEFT = 32, TOP = 16;
    for (int x = 0; x < MAPSIZE; x++)
        for (int y = 0; y < MAPSIZE; y++)
            VWB_Bar(RAW_LEFT + 2 * x, TOP + 2 * y, 2, 2, (byte)MapActorCode(x, y));

    for (int x = 0; x < MAPSIZE; x++)
        for (int y = 0; y < MAPSIZE; y++)
        {
            const uintptr_t cell = MapActorCode(x, y);
            const objstruct *ob = MapActor(x, y);
            const bool shootable = ob && (ob->flags & OF_SHOOTABLE);
            VWB_Bar(MAP_LEFT + 2 * x, TOP + 2 * y, 2, 2,
                    OverheadColor(cell, shootable, MapSpot(x, y), MapInfo(x, y), MapWall(x, y)));
        }

    // Drawn over the finished tiles, with the player last, so a later mark hides an earlier one on
    // the same tile. Statics of any other shape, including freed slots at -1, are skipped.
    for (const statstruct *st = statobjlist; st < laststatobj; st++)
    {
        int color;
        if (st->shape == FIRST_KEY_SPRITE)
            color = 165;
        else if (st->shape == SECOND_KEY_SPRITE)
            color = 119;
        else if (st->shape >= FIRST_TREASURE_SPRITE && st->shape <= LAST_TREASURE_SPRITE)
            color = 104;
        else
            continue;
        VWB_Bar(MAP_LEFT + 2 * st->tilex, TOP + 2 * st->tiley, 2, 2, color);
    }

    if (player)
        VWB_Bar(MAP_LEFT + 2 * player->tilex, TOP + 2 * player->tiley, 2, 2, 15);
    VH_UpdateScreen();
    IN_Ack();
}

void ShapeTest()
{
}

// ---- the keys ----------------------------------------------------------------------------

static int BorderColorKey()
{
    int v;
    if (!Prompt(20, 3, " Border color (0-56): ", 2, &v) || v < 0 || v > 99)
        return 1;
    // Entry 0 and those above 56 yield 127, the one colour for which the status border is
    // repainted as well. The play border is drawn here, so success returns 0 while a refused entry
    // returns 1.
    bordercol = DebugBorderColor(v);
    if (bordercol == 127)
        DrawStatusBorder(127);
    DrawPlayBorder();
    return 0;
}

static void PositionWindow()
{
    CenterWindow(14, 6);
    US_Print("x:");
    US_PrintUnsigned((uint32_t)player->x);
    US_Print(" (");
    // The remainder is the 16-bit fraction within the tile: x = 1933312 is tile 29 with 32768 left
    // over, the middle of the tile.
    US_PrintUnsigned((uint32_t)player->x % 65536);
    US_Print(")\ny:");
    US_PrintUnsigned((uint32_t)player->y);
    US_Print(" (");
    US_PrintUnsigned((uint32_t)player->y % 65536);
    US_Print(")\nA:");
    US_PrintUnsigned((uint32_t)player->angle);
    US_Print(" X:");
    US_PrintUnsigned(player->tilex);
    US_Print(" Y:");
    US_PrintUnsigned(player->tiley);
    US_Print("\n1:");
    US_PrintUnsigned(MapTile(player->tilex, player->tiley));
    const uintptr_t cell = MapActorCode(player->tilex, player->tiley);
    US_Printf(" 2:%.8X", (unsigned)cell);
    US_Print("\nf 1:");
    US_PrintUnsigned(player->areaindex);
    US_Print(" 2:");
    US_PrintUnsigned(MapInfo(player->tilex, player->tiley));
    US_Print(" 3:");
    // Only a cell that holds an object may be read as a pointer for its flags; otherwise the third
    // figure is the tile's spot mark.
    if (cell > 255 && ActorIsObject(cell))
        US_PrintUnsigned(((const objstruct *)cell)->flags);
    else
        US_PrintUnsigned(MapSpot(player->tilex, player->tiley));
    VH_UpdateScreen();
    IN_Ack();
}

static void FreeItems()
{
    CenterWindow(12, 3);
    US_CPrint("Free items!");
    VH_UpdateScreen();
    GivePoints(100000);
    HealSelf(99);
    if (gamestate.topweapon < weapon_chaingun)
        GiveWeapon(gamestate.topweapon + 1);
    // The sum is capped at 250: 220 rounds become 250, not 270.
    gamestate.ammo = (int16_t)(gamestate.ammo + 50 > 250 ? 250 : gamestate.ammo + 50);
    DrawAmmo();
    IN_Ack();
}

static void LevelRatiosWindow()
{
    CenterWindow(17, 12);
    for (int i = 0; i < 9; i++)
    {
        const LRstruct &r = LevelRatios[i];
        US_PrintUnsigned((uint32_t)(i + 1));
        US_Print(" ");
        US_PrintUnsigned((uint32_t)(r.time / 60));
        US_Print(":");
        // Pads the seconds to two digits, so a time of 125 prints as 2:05.
        if (r.time % 60 < 10)
            US_Print("0");
        US_PrintUnsigned((uint32_t)(r.time % 60));
        US_Print(" ");
        US_PrintUnsigned((uint32_t)r.kill);
        US_Print("% ");
        US_PrintUnsigned((uint32_t)r.secret);
        US_Print("% ");
        US_PrintUnsigned((uint32_t)r.treasure);
        US_Print("%\n");
    }
    VH_UpdateScreen();
    IN_Ack();
}

static int WarpKey()
{
    int v;
    if (!Prompt(26, 3, "  Warp to which level(1-10): ", 2, &v) || v < 1 || v > 10)
        return 1;
    // Only a map the map file holds can be set up.
    const int map = gamestate.episode * 10 + v - 1;
    // The bounds are tested before the header table is indexed. Episode 2 with level 3 typed gives
    // map 22, while mapon keeps only the level within the episode, here 2.
    if (map < 0 || map >= NUMMAPS || !mapheaderseg[map])
        return 1;
    gamestate.mapon = (int16_t)(v - 1);
    playstate = play_warped;
    return 1;
}

int DebugKeys()
{
    if (Keyboard[SDLK_b])
        return BorderColorKey();
    if (Keyboard[SDLK_c])
    {
        CountObjects();
        return 1;
    }
    if (Keyboard[SDLK_d])
    {
        // The text is chosen before the flag flips, so it names the state about to begin.
        ShowMessage(22, 2, fpscounter ? "Tovan's FPS Counter OFF" : "Tovan's FPS Counter ON");
        fpscounter = !fpscounter;
        return 1;
    }
    if (Keyboard[SDLK_e])
        playstate = play_completed;     // and the keys below still count
    if (Keyboard[SDLK_f])
    {
        PositionWindow();
        return 1;
    }
    if (Keyboard[SDLK_g])
    {
        static const char *const messages[3] = {"God mode ON", "God (no flash)", "God mode OFF"};
        // Indexed by the old mode, the text announces the next one: 0 shows "God mode ON" and
        // becomes 1, 1 becomes 2, and 2 shows "God mode OFF" and returns to 0. A value outside
        // 0..2 is treated like 2.
        ShowMessage(12, 2, messages[godmode >= 0 && godmode <= 2 ? godmode : 2]);
        godmode = godmode >= 2 || godmode < 0 ? 0 : godmode + 1;
        return 1;
    }
    if (Keyboard[SDLK_h])
    {
        IN_ClearKeysDown();
        TakeDamage(16, nullptr);
        return 0;
    }
    if (Keyboard[SDLK_i])
    {
        FreeItems();
        return 1;
    }
    if (Keyboard[SDLK_k])
    {
        int v;
        // Keys are typed from 1 but numbered from 0, so 4 gives key 3.
        if (Prompt(16, 3, "  Give Key (1-4): ", 1, &v) && v >= 1 && v <= 4)
            GiveKey(v - 1);
        return 1;
    }
    if (Keyboard[SDLK_l])
    {
        LevelRatiosWindow();
        return 1;
    }
    if (Keyboard[SDLK_n])
    {
        // Flipped before the message, unlike the frame counter, so the text reads the new state.
        noclip = !noclip;
        ShowMessage(18, 3, noclip ? "No clipping ON" : "No clipping OFF");
        return 1;
    }
    if (Keyboard[SDLK_o])
    {
        BasicOverhead();
        return 1;
    }
    if (Keyboard[SDLK_p])
    {
        PictureGrabber();
        return 1;
    }
    if (Keyboard[SDLK_q])
        Quit(nullptr);
    if (Keyboard[SDLK_s])
    {
        int v;
        if (Prompt(30, 3, " Slow Motion steps (default 14): ", 2, &v) && v >= 0 && v <= 50)
            singlestep = v;
        return 1;
    }
    if (Keyboard[SDLK_t])
    {
        ShapeTest();
        return 1;
    }
    if (Keyboard[SDLK_v])
    {
        int v;
        if (Prompt(30, 3, "  Add how many extra VBLs(0-8): ", 1, &v) && v >= 0 && v <= 8)
            extravbls = v;
        return 1;
    }
    if (Keyboard[SDLK_w])
        return WarpKey();
    if (Keyboard[SDLK_x])
    {
        ShowMessage(12, 3, "Extra stuff!");
        return 1;
    }
    return 0;
}
