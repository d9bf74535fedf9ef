// dr_menu.cpp - the control panel.
//
// The framework: HandleMenu runs one menu with the blinking gun cursor
// (arrows, mouse and joystick through ReadAnyControl, first-letter jumps,
// disabled items skipped), Confirm and Message draw the dialogs, and the
// menu fades and music frame every screen. Behind the main menu: a new game
// with its difficulty, the sound devices, loading and saving in ten slots,
// the view size, the scores, ending the game and quitting; during play the
// quick keys F7 to F10 act without the main menu. The control screens
// (mouse and joystick switches, sensitivity, rebinding) close the file.
//
// Everything draws on the 320x200 logical screen; times are tics of 1/70 s.
#include "ui/dr_menu.h"

#include "data/kt_ca.h"
#include "frame/dr_files.h"
#include "frame/dr_save.h"
#include "frame/dr_start.h"
#include "game/dr_agent.h"
#include "game/dr_draw.h"
#include "game/dr_game.h"
#include "game/dr_main.h"
#include "game/dr_play.h"
#include "sound/kt_sd.h"
#include "ui/dr_inter.h"
#include "ui/kt_us_1.h"
#include "video/kt_vh.h"
#include "video/kt_vl.h"

#include <SDL.h>

#include <cstring>

// ---- pictures, colours and sounds -------------------------------------------------

namespace {

// The chunk of font 1, the font the menus print with: Message finds it as STARTFONT + fontnumber.
constexpr int MENU_FONT_CHUNK = STARTFONT + 1;
constexpr int C_MAINPIC = 10, C_CURSOR1PIC = 11, C_CURSOR2PIC = 12;
constexpr int C_NOTSELECTEDPIC = 13, C_SELECTEDPIC = 14;
constexpr int C_FXTITLEPIC = 15, C_DIGITITLEPIC = 16, C_MUSICTITLEPIC = 17;
constexpr int C_MOUSELBACKPIC = 18;
// The first of four pictures in a row, one for each difficulty; DrawNewGameDiff adds the item
// number.
constexpr int C_BABYMODEPIC = 19;
constexpr int C_DISKLOADING1PIC = 24;
constexpr int C_CONTROLPIC = 26, C_CUSTOMIZEPIC = 27;
constexpr int C_LOADGAMEPIC = 28, C_SAVEGAMEPIC = 29;
constexpr int MENU_FIRST_CHUNK = 10, MENU_LAST_CHUNK = 42;

constexpr int BKGDCOLOR = 45, BORDCOLOR = 41, BORD2COLOR = 35, DEACTIVE = 43;
constexpr int TEXTCOLOR = 23, HIGHLIGHT = 19, READCOLOR = 74, READHCOLOR = 71;
constexpr int STRIPE = 0, STRIPE_LINE = 44;

constexpr int SND_GUNLAND = 4, SND_HALFSTEP = 5, SND_SHOOT = 32, SND_ESCAPE = 39;
constexpr int SND_BLINK = 0, SND_BOUND = 28;

constexpr int MENUSONG = 14, TITLESONG = 7, SCORESONG = 23;
constexpr int SENSITIVE = 60;           // mouse and joystick travel that counts as a direction

// Both tables are indexed by an item's status: 0 is disabled, 1 normal, and 2 and 3 are active
// items in other colours. SetTextColor keeps the index in range.
const byte color_hlite[4] = {DEACTIVE, HIGHLIGHT, READHCOLOR, 103};
const byte color_norml[4] = {DEACTIVE, TEXTCOLOR, READCOLOR, 107};

// State HandleMenu keeps from one call to the next: lastitem is the item the previous menu was
// left on, and redrawitem is 0 when it was left on the same one twice running, which skips
// printing the label on entry.
int32_t redrawitem = 1, lastitem = -1;


// Restarts the play clock at the present, so that the time spent in a menu does not count as time
// played.
void ResetPlayClock() { lasttimecount = GetTimeCount(); }

// Widened to 64 bits before the multiplication, so the product cannot wrap where the millisecond
// count itself still fits.
int32_t Now() { return (int32_t)((uint64_t)SDL_GetTicks() * 7 / 100); }

void SetFontColor(int fore, int back)
{
    fontcolor = (byte)fore;
    backcolor = (byte)back;
}

// The menus fade to a dark red, not to black as the play screens do, and in fewer steps.
void MenuFadeOut() { VL_FadeOut(0, 255, 43, 0, 0, 10); }
void MenuFadeIn() { VL_FadeIn(0, 255, gamepal, 10); }

void PrintAt(int x, int y, const char *text)
{
    PrintX = (word)x;
    PrintY = (word)y;
    US_Print(text);
}

// A height such as 480 is no multiple of 200, so the scaled picture leaves rows the menu drawing
// does not reach; they are cleared apart.
void ClearRealScreenIfPadded()
{
    if (screenHeight % 200)
        VL_ClearScreen(0);
}

} // namespace

// ---- menus -------------------------------------------------------------------------

int32_t StartGame;
// 1 while the music is on; CheckPause flips it with each press of the pause key.
int32_t SoundStatus = 1;
// Non-zero after a load or save opened with F8 or F9 has succeeded. From then on those keys use
// the selected slot at once; a new or an ended game sets it back to 0.
int32_t pickquick;
int32_t lastmusic;
int32_t SaveGamesAvail[10];
char    SaveGameNames[10][32];

CP_iteminfo MainItems = {76, 55, NUM_MAIN_ITEMS, 0, 24};
// The order must match the mi_ indices, which US_ControlPanel and the status changes use. Items
// without an action are handled by US_ControlPanel after HandleMenu returns their number.
CP_itemtype MainMenu[NUM_MAIN_ITEMS] = {
    {1, "New Game", CP_NewGame},
    {1, "Sound", CP_Sound},
    {1, "Control", CP_Control},
    {1, "Load Game", CP_LoadGame},
    {0, "Save Game", CP_SaveGame},
    {1, "Change View", CP_ChangeView},
    {1, "View Scores", CP_ViewScores},
    {1, "Back to Demo", nullptr},
    {1, "Quit", nullptr},
};

// The cursor starts on the third item. The item number is also the difficulty CP_NewGame hands to
// NewGame.
CP_iteminfo NewItems = {50, 100, 4, 2, 24};
CP_itemtype NewMenu[4] = {
    {1, "Chicken", nullptr},
    {1, "Average Joe", nullptr},
    {1, "One Man Army", nullptr},
    {1, "Total Maniac!", nullptr},
};

CP_iteminfo SndItems = {48, 20, 12, 0, 52};
// Three groups in one menu: items 0 to 2, 5 to 7 and 10 to 11. The empty items between them are
// disabled, so the cursor passes over them where the titles are drawn. CP_Sound and DrawSoundMenu
// use these numbers directly.
CP_itemtype SndMenu[12] = {
    {1, "None", nullptr},
    {0, "PC Speaker", nullptr},
    {1, "AdLib/Sound Blaster", nullptr},
    {0, "", nullptr},
    {0, "", nullptr},
    {1, "None", nullptr},
    {0, "Disney Sound Source", nullptr},
    {1, "Sound Blaster", nullptr},
    {0, "", nullptr},
    {0, "", nullptr},
    {1, "None", nullptr},
    {1, "AdLib/Sound Blaster", nullptr},
};

// The selected field outlives the screen: the quick load and save act on the slot it holds.
CP_iteminfo LSItems = {85, 55, 10, 0, 24};
// The labels stay empty because PrintLSEntry draws the slot names; HandleMenu then prints nothing
// over them.
CP_itemtype LSMenu[10] = {
    {1, "", nullptr}, {1, "", nullptr}, {1, "", nullptr}, {1, "", nullptr}, {1, "", nullptr},
    {1, "", nullptr}, {1, "", nullptr}, {1, "", nullptr}, {1, "", nullptr}, {1, "", nullptr},
};

// A selection of -1 means none yet; DrawCtlScreen replaces it with the first active item.
CP_iteminfo CtlItems = {24, 86, 4, -1, 56};
CP_itemtype CtlMenu[4] = {
    {0, "Mouse Enabled", nullptr},
    {0, "Mouse Sensitivity", MouseSensitivity},
    {0, "Joystick Enabled", nullptr},
    {1, "Customize controls", CustomControls},
};

CP_iteminfo CusItems = {8, 74, 9, -1, 0};
// Nine lines of which only 0, 3, 6 and 8 can be reached, matching the cus_ values; the others keep
// room for headings and column titles. Items 0 and 3 also follow the mouse and joystick switches.
CP_itemtype CusMenu[9] = {
    {1, "", nullptr}, {0, "", nullptr}, {0, "", nullptr},
    {1, "", nullptr}, {0, "", nullptr}, {0, "", nullptr},
    {1, "", nullptr}, {0, "", nullptr}, {1, "", nullptr},
};

const char endStrings[9][80] = {
    "Dost thou wish to\nleave with such hasty\nabandon?",
    "Chickening out...\nalready?",
    "Press N for more carnage.\nPress Y to be a weenie.",
    "So, you think you can\nquit this easily, huh?",
    "Press N to save the world.\nPress Y to abandon it in\nits hour of need.",
    "Press N if you are brave.\nPress Y to cower in shame.",
    "Heroes, press N.\nWimps, press Y.",
    "You are at an intersection.\nA sign says, 'Press Y to quit.'\n>",
    "For guns and glory, press N.\nFor work and worry, press Y.",
};

static const char endGameText[] = "Are you sure you want\nto end the game you\nare playing? (Y or N):";
static const char curGameText[] = "You are currently in\na game. Continuing will\nerase old game. Ok?";
static const char gameSavedText[] = "There's already a game\nsaved at this position.\n      Overwrite?";
static const char emptySlotText[] = "      - empty -";
static const char cannotOpenText[] = "The saved game could not\nbe opened.";
static const char cannotSaveText[] = "The game could not\nbe saved.";

// ---- drawing helpers ---------------------------------------------------------------

void DrawOutline(int x, int y, int w, int h, int bottomright, int topleft)
{
    VWB_Hlin(x, x + w, y, topleft);
    VWB_Vlin(y, y + h, x, topleft);
    // Drawn after the top and left lines, so the two corners they share take the bottom-right
    // colour.
    VWB_Hlin(x, x + w, y + h, bottomright);
    VWB_Vlin(y, y + h, x + w, bottomright);
}

void DrawWindow(int x, int y, int w, int h, int fill)
{
    VWB_Bar(x, y, w, h, fill);
    DrawOutline(x, y, w, h, BORD2COLOR, DEACTIVE);
}

void ClearMScreen()
{
    VWB_Bar(0, 0, 320, 200, BORDCOLOR);
}

void DrawStripes(int y)
{
    VWB_Bar(0, y, 320, 24, STRIPE);
    VWB_Hlin(0, 319, y + 22, STRIPE_LINE);
}

void CacheLump(int from, int to)
{
    for (int i = from; i <= to; i++)
        CA_CacheGrChunk(i);
}

void UnCacheLump(int from, int to)
{
    // A chunk of the range may not be loaded; only those present are released.
    for (int i = from; i <= to; i++)
        if (grsegs[i])
            UNCACHEGRCHUNK(i);
}

void ShootSnd() { SD_PlaySound(SND_SHOOT); }
void BossKey() {}

void SetTextColor(CP_itemtype *item, int highlighted)
{
    // A status outside 0..3 counts as 1, so neither colour table is read past its end.
    const int status = item->status >= 0 && item->status < 4 ? item->status : 1;
    SetFontColor(highlighted ? color_hlite[status] : color_norml[status], BKGDCOLOR);
}

// Needs the menu font loaded and fontnumber set. It leaves the print window at the text column,
// and HandleMenu later reprints single labels at the same places.
void DrawMenu(CP_iteminfo *info, CP_itemtype *items)
{
    WindowX = PrintX = (word)(info->x + info->textoffset);
    WindowY = PrintY = (word)info->y;
    WindowW = 320;
    WindowH = 200;
    for (int i = 0; i < info->itemcount; i++)
    {
        SetTextColor(items + i, i == info->selected);
        PrintY = (word)(info->y + i * MENU_ITEM_STEP);
        if (items[i].status)
            US_Print(items[i].label);
        else
        {
            SetFontColor(DEACTIVE, BKGDCOLOR);
            US_Print(items[i].label);
            SetFontColor(TEXTCOLOR, BKGDCOLOR);
        }
        // PrintX is not set again inside the loop; the newline brings it back to WindowX for the
        // next label.
        US_Print("\n");
    }
}

void DrawMenuGun(CP_iteminfo *info)
{
    // The same 2 pixels above the text that HandleMenu uses, so its cursor covers this one
    // exactly.
    VWB_DrawPic(info->x, info->y + info->selected * MENU_ITEM_STEP - 2, C_CURSOR1PIC);
}

// ---- control reading ---------------------------------------------------------------

void ReadAnyControl(CursorInfo *ci)
{
    bool mouseactive = false;
    IN_ReadControl(0, ci);

    if (mouseenabled && IN_IsInputGrabbed())
    {
        int mousex, mousey;
        const int sdl = SDL_GetMouseState(&mousex, &mousey);
        // Bit 1 the right button, bit 2 the middle one, as IN_MouseButtons has them.
        const int buttons = (sdl & ~6) | ((sdl & 2) << 1) | ((sdl & 4) >> 1);
        // The travel is measured from the middle of the screen, where IN_CenterMouse puts the
        // pointer back.
        mousey -= (int)screenHeight / 2;
        mousex -= (int)screenWidth / 2;
        if (mousey < -SENSITIVE)
        {
            ci->dir = dir_North;
            mouseactive = true;
        }
        else if (mousey > SENSITIVE)
        {
            ci->dir = dir_South;
            mouseactive = true;
        }
        // Tested after the vertical travel, so a diagonal movement counts as left or right.
        if (mousex < -SENSITIVE)
        {
            ci->dir = dir_West;
            mouseactive = true;
        }
        else if (mousex > SENSITIVE)
        {
            ci->dir = dir_East;
            mouseactive = true;
        }
        // The pointer is centred only after a direction was given. Smaller movements therefore add
        // up until they pass SENSITIVE, and one long push does not repeat by itself.
        if (mouseactive)
            IN_CenterMouse();
        if (buttons & 7)
        {
            ci->button0 = buttons & 1;
            ci->button1 = buttons & 2;
            ci->button2 = buttons & 4;
            ci->button3 = false;
            mouseactive = true;
        }
    }

    if (joystickenabled && !mouseactive)
    {
        int jx, jy;
        IN_GetJoyDelta(&jx, &jy);
        if (jy < -SENSITIVE)
            ci->dir = dir_North;
        else if (jy > SENSITIVE)
            ci->dir = dir_South;
        if (jx < -SENSITIVE)
            ci->dir = dir_West;
        else if (jx > SENSITIVE)
            ci->dir = dir_East;
        const int jb = IN_JoyButtons();
        if (jb & 15)
        {
            ci->button0 = jb & 1;
            ci->button1 = jb & 2;
            ci->button2 = jb & 4;
            ci->button3 = jb & 8;
        }
    }
}

// One pass of a menu loop. A script of key events (end-to-end tests) moves
// on by one frame per pass.
static void ReadMenuControl(CursorInfo *ci)
{
    IN_StepEventScript();
    ReadAnyControl(ci);
}

// Sets the repeat rate of a held direction: returns after count tics, or sooner when the direction
// is released. With 20 a held key moves the cursor about three times a second.
void TicDelay(int count)
{
    CursorInfo ci;
    const int32_t start = Now();
    do
    {
        SDL_Delay(5);
        ReadMenuControl(&ci);
    } while (Now() - start < count && ci.dir != dir_None);
}

static bool AnyMenuKeyHeld(const CursorInfo &ci)
{
    return ci.button0 || ci.button1 || ci.button2 || ci.button3 || Keyboard[sc_Space] ||
           Keyboard[sc_Return] || Keyboard[sc_Escape];
}

// Keeps the press that opened or answered one screen from acting on the next. It returns at once
// when nothing is held.
void WaitKeyUp()
{
    CursorInfo ci;
    ReadAnyControl(&ci);
    while (AnyMenuKeyHeld(ci))
    {
        // Key states change only as events are processed; without this call the loop would see the
        // same key down for good.
        IN_WaitAndProcessEvents();
        ReadAnyControl(&ci);
    }
}

// ---- the menu loop -------------------------------------------------------------------

static void PrintItem(CP_iteminfo *info, CP_itemtype *items, int which)
{
    PrintAt(info->x + info->textoffset, info->y + which * MENU_ITEM_STEP, items[which].label);
}

static void EraseGun(CP_iteminfo *info, CP_itemtype *items, int x, int y, int which)
{
    // The bar is a little larger than the cursor picture and wipes it; the label is then printed
    // again in its normal colour.
    VWB_Bar(x - 1, y, 25, 16, BKGDCOLOR);
    SetTextColor(items + which, 0);
    PrintItem(info, items, which);
    VH_UpdateScreen();
}

// Wipes the cursor at the old *y before moving it. That may be the half step, 6 pixels off an item
// line, so y has to be passed by address.
static void DrawGun(CP_iteminfo *info, CP_itemtype *items, int x, int *y, int which, int basey,
                    void (*cursorhook)(int))
{
    VWB_Bar(x - 1, *y, 25, 16, BKGDCOLOR);
    *y = basey + which * MENU_ITEM_STEP;
    VWB_DrawPic(x, *y, C_CURSOR1PIC);
    SetTextColor(items + which, 1);
    PrintItem(info, items, which);
    if (cursorhook)
        cursorhook(which);
    VH_UpdateScreen();
    SD_PlaySound(SND_GUNLAND);
}

static void DrawHalfStep(int x, int y)
{
    VWB_DrawPic(x, y, C_CURSOR1PIC);
    VH_UpdateScreen();
    SD_PlaySound(SND_HALFSTEP);
    // 8 tics in milliseconds: 800 / 7 = 114.
    SDL_Delay(8 * 100 / 7);
}

// Returns the number of the chosen item, or -1 when the menu was left. An item with an action has
// run it before the return, over a faded screen, so the caller must draw its own screen again and
// fade it in. At least one item must be active, or the search for the next one does not end.
int HandleMenu(CP_iteminfo *info, CP_itemtype *items, void (*cursorhook)(int))
{
    const int count = info->itemcount;
    int which = info->selected;
    // A selection of -1 or one past the end starts at the first item.
    if (which < 0 || which >= count)
        which = 0;
    // Rounds down to a multiple of 8: an x of 76 puts the cursor at 72.
    const int x = info->x & ~7;
    const int basey = info->y - 2;
    int y = basey + which * MENU_ITEM_STEP;

    VWB_DrawPic(x, y, C_CURSOR1PIC);
    SetTextColor(items + which, 1);
    if (redrawitem)
        PrintItem(info, items, which);
    // The hook runs after each cursor drawing, so a screen can keep something beside the cursor in
    // step, such as the difficulty picture or the frame of a save slot.
    if (cursorhook)
        cursorhook(which);
    VH_UpdateScreen();

    // The cursor rests on its first picture for 70 tics and shows the second for 8; only the very
    // first wait is 8.
    int shape = C_CURSOR1PIC, delay = 8;
    int32_t timer = Now();
    // Drops what was pressed before the menu appeared, so an old Enter or letter does not act
    // here.
    IN_ClearKeysDown();

    enum { stay, choose, goback } exit = stay;
    CursorInfo ci;
    while (exit == stay)
    {
        if (Now() - timer > delay)
        {
            timer = Now();
            if (shape == C_CURSOR1PIC)
            {
                shape = C_CURSOR2PIC;
                delay = 8;
            }
            else
            {
                shape = C_CURSOR1PIC;
                delay = 70;
            }
            VWB_DrawPic(x, y, shape);
            if (cursorhook)
                cursorhook(which);
            VH_UpdateScreen();
        }
        else
            SDL_Delay(5);

        CheckPause();

        // A letter jumps to the next active item that begins with it.
        int key = (byte)LastASCII;
        if (key)
        {
            // Small letters become capitals, since the labels begin with capitals.
            if (key > 96)
                key = toupper(key);
            int found = -1;
            // Looks below the cursor first and then from the top down to it, leaving out the
            // current item. In the main menu C on "Control" goes to "Change View", and a second C
            // comes back.
            for (int i = which + 1; i < count && found < 0; i++)
                if (items[i].status && items[i].label[0] == key)
                    found = i;
            for (int i = 0; i < which && found < 0; i++)
                if (items[i].status && items[i].label[0] == key)
                    found = i;
            if (found >= 0)
            {
                EraseGun(info, items, x, y, which);
                which = found;
                DrawGun(info, items, x, &y, which, basey, cursorhook);
                // Forgets the letter; otherwise the next pass would jump again.
                IN_ClearKeysDown();
            }
        }

        ReadMenuControl(&ci);
        if (ci.dir == dir_North)
        {
            EraseGun(info, items, x, y, which);
            // The half step is drawn only when the neighbour is active; a jump over disabled items
            // or around the end goes straight there.
            if (which && items[which - 1].status)
            {
                y -= 6;
                DrawHalfStep(x, y);
            }
            // From the first item it goes on at the last, and disabled items are passed over.
            // Outside a game, up from "Change View" skips "Save Game" and lands on "Load Game".
            do
                which = which ? which - 1 : count - 1;
            while (!items[which].status);
            DrawGun(info, items, x, &y, which, basey, cursorhook);
            TicDelay(20);
        }
        else if (ci.dir == dir_South)
        {
            EraseGun(info, items, x, y, which);
            if (which != count - 1 && items[which + 1].status)
            {
                y += 6;
                DrawHalfStep(x, y);
            }
            do
                which = which == count - 1 ? 0 : which + 1;
            while (!items[which].status);
            DrawGun(info, items, x, &y, which, basey, cursorhook);
            TicDelay(20);
        }

        if (ci.button0 || Keyboard[sc_Space] || Keyboard[sc_Return])
            exit = choose;
        // Alt is the keyboard's button 1; only the mouse or joystick one goes back.
        if ((ci.button1 && !Keyboard[sc_Alt]) || Keyboard[sc_Escape])
            exit = goback;
    }

    // The key that ended the menu must not reach the screen that follows.
    IN_ClearKeysDown();
    if (lastitem != which)
    {
        VWB_Bar(x - 1, y, 25, 16, BKGDCOLOR);
        SetTextColor(items + which, 1);
        PrintItem(info, items, which);
        redrawitem = 1;
    }
    else
        redrawitem = 0;
    if (cursorhook)
        cursorhook(which);
    VH_UpdateScreen();

    // Kept in the menu record, so the menu opens next time on the item it was left on.
    info->selected = (int16_t)which;
    lastitem = which;

    if (exit == choose)
    {
        // The screen is faded before the action runs, so the action's screen draws unseen and
        // fades in by itself.
        if (items[which].action)
        {
            ShootSnd();
            MenuFadeOut();
            items[which].action(0);
        }
        return which;
    }
    SD_PlaySound(SND_ESCAPE);
    return -1;
}

// ---- dialogs ---------------------------------------------------------------------------

void Message(const char *text)
{
    CA_CacheGrChunk(MENU_FONT_CHUNK);
    fontnumber = 1;
    const fontstruct *font = (const fontstruct *)grsegs[STARTFONT + fontnumber];
    // Without a loaded font the lines count as 10 high and no width is measured.
    const int fontheight = font ? font->height : 10;

    int h = fontheight, w = 0, mw = 0;
    for (const char *c = text; *c; c++)
    {
        if (*c == '\n')
        {
            if (w > mw)
                mw = w;
            w = 0;
            h += fontheight;
        }
        else if (font)
            w += (byte)font->width[(byte)*c];
    }
    // The last line gets 10 pixels more, room for the cursor of Confirm: lines of 105 and 100 make
    // the box 110 wide.
    if (w + 10 > mw)
        mw = w + 10;

    // Centred within WindowH, so a caller that sets 160 keeps the box in the part above the status
    // bar.
    PrintY = (word)(WindowH / 2 - h / 2);
    // WindowX is the left edge of the text, to which each newline returns.
    PrintX = WindowX = (word)(160 - mw / 2);
    DrawWindow(WindowX - 5, PrintY - 5, mw + 10, h + 10, TEXTCOLOR);
    DrawOutline(WindowX - 5, PrintY - 5, mw + 10, h + 10, 0, HIGHLIGHT);
    SetFontColor(0, TEXTCOLOR);
    US_Print(text);
    VH_UpdateScreen();
}

// Returns 1 for Y or button 0 and 0 for N, Escape or button 1; yes wins when both are down. It
// leaves the box on the screen, so the caller has to draw over it.
int Confirm(const char *text)
{
    Message(text);
    IN_ClearKeysDown();
    // The key that asked the question may still be down and would otherwise answer it.
    WaitKeyUp();

    const int x = PrintX, y = PrintY;
    bool shown = false;
    int32_t timer = Now();
    CursorInfo ci;
    do
    {
        ReadMenuControl(&ci);
        // The cursor changes every 10 tics, printed and wiped in turn with the box's own colour.
        if (Now() - timer >= 10)
        {
            if (shown)
                VWB_Bar(x, y, 8, 13, TEXTCOLOR);
            else
                PrintAt(x, y, "_");
            VH_UpdateScreen();
            shown = !shown;
            timer = Now();
        }
        else
            SDL_Delay(5);
    } while (!Keyboard[SDLK_y] && !Keyboard[SDLK_n] && !Keyboard[sc_Escape] && !ci.button0 && !ci.button1);

    const bool yes = Keyboard[SDLK_y] || ci.button0;
    if (yes)
        ShootSnd();
    IN_ClearKeysDown();
    WaitKeyUp();
    SD_PlaySound(yes ? SND_SHOOT : SND_ESCAPE);
    return yes ? 1 : 0;
}

// ---- music and pause ------------------------------------------------------------------------

int StartCPMusic(int song)
{
    lastmusic = song;
    const int offset = SD_MusicOff();
    SD_ReleaseMusic(STARTMUSIC + song);
    SD_StartMusic(STARTMUSIC + song);
    return offset;
}

void FreeMusic()
{
    SD_ReleaseMusic(STARTMUSIC + lastmusic);
}

// In the menus the pause key switches the music off and on. Paused is cleared at the end, so one
// press gives one change.
void CheckPause()
{
    if (!Paused)
        return;
    if (SoundStatus == 0)
        SD_MusicOn();
    else
        SD_MusicOff();
    SoundStatus ^= 1;
    SDL_Delay(24);
    IN_ClearKeysDown();
    Paused = false;
}

// ---- the main menu ------------------------------------------------------------------------------

void SetupControlPanel()
{
    CA_CacheGrChunk(MENU_FONT_CHUNK);
    CacheLump(MENU_FIRST_CHUNK, MENU_LAST_CHUNK);
    SetFontColor(TEXTCOLOR, BKGDCOLOR);
    fontnumber = 1;
    WindowH = 200;
    ClearRealScreenIfPadded();
    // Saving is possible only during play. Outside it the sounds are loaded here for the menu to
    // use.
    if (ingame)
        MainMenu[mi_savegame].status = 1;
    else
        CA_LoadAllSounds();
    if (IN_IsInputGrabbed())
        IN_CenterMouse();
}

void CleanupControlPanel()
{
    UnCacheLump(MENU_FIRST_CHUNK, MENU_LAST_CHUNK);
    fontnumber = 0;
}

void EnableEndGameMenuItem()
{
    // The missing action is the mark: US_ControlPanel then calls CP_EndGame for this item, where
    // HandleMenu would otherwise have run the score screen.
    MainMenu[mi_viewscores].action = nullptr;
    snprintf(MainMenu[mi_viewscores].label, sizeof(MainMenu[mi_viewscores].label), "End Game");
}

void DisableEndGameMenuItem()
{
    MainMenu[mi_viewscores].action = CP_ViewScores;
    snprintf(MainMenu[mi_viewscores].label, sizeof(MainMenu[mi_viewscores].label), "View Scores");
}

void DrawMainMenu()
{
    ClearMScreen();
    VWB_DrawPic(112, 184, C_MOUSELBACKPIC);
    DrawStripes(10);
    VWB_DrawPic(84, 0, C_MAINPIC);
    DrawWindow(MainItems.x - 8, MainItems.y - 3, 178, 123, BKGDCOLOR);

    CP_itemtype &back = MainMenu[mi_backtodemo];
    snprintf(back.label, sizeof(back.label), "Back to %s", ingame ? "Game" : "Demo");
    // Status 2 keeps the item active but shows it in the other colour pair while a game can be
    // returned to.
    back.status = ingame ? 2 : 1;
    DrawMenu(&MainItems, MainMenu);
    VH_UpdateScreen();
}

// Runs the control panel until a game is started, loaded, resumed or ended. The actions report
// this through StartGame, which the loop tests; key can open one screen directly instead.
void US_ControlPanel(ScanCode key)
{
    if (ingame)
    {
        // Comes before the music and the pictures: a quick key that is handled here leaves the
        // main menu out altogether.
        if (CP_CheckQuick(key))
            return;
        lastgamemusicoffset = StartCPMusic(MENUSONG);
    }
    else
        StartCPMusic(MENUSONG);
    SetupControlPanel();

    // F1 to F6 open their screen directly.
    int (*direct)(int) = nullptr;
    // The function keys have consecutive codes, so sc_F1 + 1 is F2 and sc_F1 + 5 is F6.
    switch (key)
    {
    case sc_F1:     BossKey(); CleanupControlPanel(); return;
    case sc_F1 + 1: direct = CP_SaveGame; break;
    case sc_F1 + 2: direct = CP_LoadGame; break;
    case sc_F1 + 3: direct = CP_Sound; break;
    case sc_F1 + 4: direct = CP_ChangeView; break;
    case sc_F1 + 5: direct = CP_Control; break;
    default: break;
    }
    if (direct)
    {
        direct(0);
        CleanupControlPanel();
        return;
    }

    DrawMainMenu();
    MenuFadeIn();
    StartGame = 0;
    while (!StartGame)
    {
        const int which = HandleMenu(&MainItems, MainMenu, nullptr);
        switch (which)
        {
        case mi_viewscores:
            // With an action, HandleMenu has already shown the scores and the screen is faded;
            // only the main menu has to come back.
            if (MainMenu[mi_viewscores].action)
            {
                DrawMainMenu();
                MenuFadeIn();
            }
            else if (CP_EndGame(0))
                StartGame = 1;
            break;
        case mi_backtodemo:
            StartGame = 1;
            if (!ingame)
                StartCPMusic(TITLESONG);
            VL_FadeOut(0, 255, 0, 0, 0, 10);
            break;
        // Leaving the main menu counts as choosing "Quit". When the question is refused, CP_Quit
        // redraws the menu and the loop goes on.
        case -1:
        case mi_quit:
            CP_Quit(0);
            break;
        default:
            // The action has faded the screen out. The menu comes back only when no game was
            // started; otherwise the screen stays dark for the game.
            if (!StartGame)
            {
                DrawMainMenu();
                MenuFadeIn();
            }
        }
    }

    CleanupControlPanel();
    if (startgame || loadedgame)
        EnableEndGameMenuItem();
}

// ---- new game --------------------------------------------------------------------------------

void DrawNewGameDiff(int w)
{
    VWB_DrawPic(235, 107, C_BABYMODEPIC + w);
}

void DrawNewGame()
{
    ClearMScreen();
    VWB_DrawPic(112, 184, C_MOUSELBACKPIC);
    SetFontColor(READHCOLOR, BKGDCOLOR);
    PrintAt(70, 68, "How tough are you?");
    DrawWindow(NewItems.x - 5, NewItems.y - 10, 225, 67, BKGDCOLOR);
    DrawMenu(&NewItems, NewMenu);
    DrawNewGameDiff(NewItems.selected);
    VH_UpdateScreen();
    MenuFadeIn();
    WaitKeyUp();
}

// The new-game screen is drawn twice: first as the background of the question about the running
// game, then again to remove the box. Leaving the difficulty menu returns to the main menu with
// StartGame still 0.
int CP_NewGame(int)
{
    DrawNewGame();
    if (ingame)
    {
        if (!Confirm(curGameText))
        {
            MenuFadeOut();
            return 0;
        }
    }
    // From here the old game is gone, chosen difficulty or not.
    ingame = false;
    DrawNewGame();
    const int w = HandleMenu(&NewItems, NewMenu, DrawNewGameDiff);
    if (w < 0)
    {
        MenuFadeOut();
        return 0;
    }
    ShootSnd();
    NewGame(w, 0);
    StartGame = 1;
    MenuFadeOut();
    // The slot picked in the game before must not be overwritten by a quick save of this one.
    pickquick = 0;
    return 0;
}

// ---- sound ----------------------------------------------------------------------------------

void DrawSoundMenu()
{
    ClearMScreen();
    VWB_DrawPic(112, 184, C_MOUSELBACKPIC);
    DrawWindow(SndItems.x - 8, SndItems.y - 3, SndItems.x + 202, 45, BKGDCOLOR);
    DrawWindow(SndItems.x - 8, SndItems.y + 62, SndItems.x + 202, 45, BKGDCOLOR);
    DrawWindow(SndItems.x - 8, SndItems.y + 127, SndItems.x + 202, 32, BKGDCOLOR);

    // Without an audio device only the "None" choices can be made.
    if (!AdLibPresent && !SoundBlasterPresent)
        SndMenu[2].status = SndMenu[10].status = SndMenu[11].status = 0;
    if (!SoundBlasterPresent)
        SndMenu[5].status = SndMenu[7].status = 0;

    DrawMenu(&SndItems, SndMenu);
    VWB_DrawPic(100, SndItems.y - 20, C_FXTITLEPIC);
    VWB_DrawPic(100, SndItems.y + 45, C_DIGITITLEPIC);
    VWB_DrawPic(100, SndItems.y + 110, C_MUSICTITLEPIC);

    for (int i = 0; i < SndItems.itemcount; i++)
    {
        // The empty items are only spacing and get no mark.
        if (!SndMenu[i].label[0])
            continue;
        bool on = false;
        switch (i)
        {
        case 0:  on = SoundMode == SD_MODE_OFF; break;
        case 1:  on = SoundMode == SD_MODE_PC; break;
        case 2:  on = SoundMode == SD_MODE_ADLIB; break;
        case 5:  on = DigiMode == SDS_MODE_OFF; break;
        case 7:  on = DigiMode == SDS_MODE_SOUNDBLASTER; break;
        case 10: on = MusicMode == SM_MODE_OFF; break;
        case 11: on = MusicMode == SM_MODE_ADLIB; break;
        }
        VWB_DrawPic(SndItems.x + 24, SndItems.y + i * MENU_ITEM_STEP + 2, on ? C_SELECTEDPIC : C_NOTSELECTEDPIC);
    }
    DrawMenuGun(&SndItems);
    VH_UpdateScreen();
}

// Each choice acts only when it differs from the mode in force, so picking the marked item again
// changes nothing. The screen is redrawn after each change because the marks come from the modes
// themselves.
int CP_Sound(int)
{
    DrawSoundMenu();
    MenuFadeIn();
    WaitKeyUp();
    int which;
    do
    {
        which = HandleMenu(&SndItems, SndMenu, nullptr);
        switch (which)
        {
        case 0:
            if (SoundMode != SD_MODE_OFF)
            {
                // A sound still playing belongs to the old mode and is let finish before the
                // switch.
                SD_WaitSoundDone();
                SD_SetSoundMode(SD_MODE_OFF);
                DrawSoundMenu();
            }
            break;
        case 1:
        case 2:
        {
            const SDMode mode = which == 1 ? SD_MODE_PC : SD_MODE_ADLIB;
            if (SoundMode != mode)
            {
                SD_WaitSoundDone();
                SD_SetSoundMode(mode);
                // The sounds are loaded again after the change, for the new mode, and before
                // ShootSnd plays one.
                CA_LoadAllSounds();
                DrawSoundMenu();
                ShootSnd();
            }
            break;
        }
        case 5:
            if (DigiMode != SDS_MODE_OFF)
            {
                SD_SetDigiDevice(SDS_MODE_OFF);
                DrawSoundMenu();
            }
            break;
        case 7:
            if (DigiMode != SDS_MODE_SOUNDBLASTER)
            {
                SD_SetDigiDevice(SDS_MODE_SOUNDBLASTER);
                DrawSoundMenu();
                ShootSnd();
            }
            break;
        case 10:
            if (MusicMode != SM_MODE_OFF)
            {
                SD_SetMusicMode(SM_MODE_OFF);
                DrawSoundMenu();
                ShootSnd();
            }
            break;
        case 11:
            if (MusicMode != SM_MODE_ADLIB)
            {
                SD_SetMusicMode(SM_MODE_ADLIB);
                DrawSoundMenu();
                ShootSnd();
                // Switching the music on does not start a song; the menu's own has to be started.
                StartCPMusic(MENUSONG);
            }
            break;
        }
    } while (which >= 0);
    MenuFadeOut();
    return 0;
}

// ---- saved-game slots --------------------------------------------------------------------------

void SetupSaveGames()
{
    for (int i = 0; i < NUM_SAVE_SLOTS; i++)
    {
        // Cleared first, so a slot whose file is gone shows as empty after a second call too.
        SaveGamesAvail[i] = 0;
        SaveGameNames[i][0] = '\0';
        char path[CONFIG_PATH_SIZE];
        if (!SaveGamePath(i, path, sizeof(path)))
            continue;
        FILE *file = fopen(path, "rb");
        if (!file)
            continue;
        // A name from a file this program did not write may lack its end.
        char name[SAVE_NAME_BYTES] = {};
        const size_t got = fread(name, 1, SAVE_NAME_BYTES - 1, file);
        fclose(file);
        // A file shorter than the name field ends the name where its bytes end.
        name[got] = '\0';
        SaveGamesAvail[i] = 1;
        // Copies the whole field, so SAVE_NAME_BYTES must not exceed the 32 bytes of a list entry.
        memcpy(SaveGameNames[i], name, sizeof(name));
    }
}

// Writes the slot through a temporary file: the old game stays whole
// unless the new one was written completely.
static bool WriteSlot(int slot, const char *name, int x, int y)
{
    char path[CONFIG_PATH_SIZE];
    if (!SaveGamePath(slot, path, sizeof(path)))
        return false;
    // The name field has a fixed length filled with zeros, so the game data always starts at
    // SAVE_NAME_BYTES, where ReadSlot seeks to.
    char header[SAVE_NAME_BYTES] = {};
    snprintf(header, sizeof(header), "%s", name);
    ReplaceFile file(path);
    if (!file.Write(header, sizeof(header)))
        return false;
    // Commit comes last and only after the whole game was written; a failure on the way leaves the
    // function without it.
    return SaveTheGame(file, x, y) && file.Commit();
}

static void ShowAndWait(const char *text)
{
    Message(text);
    IN_ClearKeysDown();
    IN_Ack();
}

// Loads the slot; a slot that cannot be opened or holds a damaged game
// leaves the game as it was and gives false.
static bool ReadSlot(int slot, int x, int y)
{
    char path[CONFIG_PATH_SIZE];
    FILE *file = SaveGamePath(slot, path, sizeof(path)) ? fopen(path, "rb") : nullptr;
    if (!file || fseek(file, SAVE_NAME_BYTES, SEEK_SET) != 0)
    {
        if (file)
            fclose(file);
        ShowAndWait(cannotOpenText);
        return false;
    }
    // The quick load passes 0, 0 and shows no box; the menu passes the place of the disk picture.
    if (x || y)
        DrawLSAction(0);
    // Set before the load and taken back when it fails, so that after a failure the game goes on
    // as if nothing had been loaded.
    loadedgame = true;
    const bool ok = LoadTheGame(file, x, y);
    fclose(file);
    if (!ok)
        loadedgame = false;
    return ok;
}

// Slot names use the small font 0, so fontnumber is put back to 1 for the menu around them.
void PrintLSEntry(int slot, int color)
{
    SetFontColor(color, BKGDCOLOR);
    DrawOutline(LSItems.x + LSItems.textoffset, LSItems.y + slot * MENU_ITEM_STEP,
                160 - LSItems.textoffset, 11, color, color);
    fontnumber = 0;
    PrintAt(LSItems.x + LSItems.textoffset + 2, LSItems.y + slot * MENU_ITEM_STEP + 1,
            SaveGamesAvail[slot] ? SaveGameNames[slot] : emptySlotText);
    fontnumber = 1;
}

// The cursor hook of both slot menus. The old row is drawn before the new one, so a call with the
// same slot again ends with it highlighted.
void TrackWhichGame(int slot)
{
    static int lastgameon = 0;
    PrintLSEntry(lastgameon, TEXTCOLOR);
    PrintLSEntry(slot, HIGHLIGHT);
    lastgameon = slot;
}

void DrawLoadSaveScreen(int save)
{
    ClearMScreen();
    fontnumber = 1;
    VWB_DrawPic(112, 184, C_MOUSELBACKPIC);
    DrawWindow(LSItems.x - 10, LSItems.y - 5, LSItems.textoffset + 151, 140, BKGDCOLOR);
    DrawStripes(10);
    VWB_DrawPic(60, 0, save ? C_SAVEGAMEPIC : C_LOADGAMEPIC);
    for (int i = 0; i < NUM_SAVE_SLOTS; i++)
        PrintLSEntry(i, TEXTCOLOR);
    DrawMenu(&LSItems, LSMenu);
    VH_UpdateScreen();
    MenuFadeIn();
    WaitKeyUp();
}

void DrawLSAction(int saving)
{
    DrawWindow(96, 80, 130, 42, TEXTCOLOR);
    DrawOutline(96, 80, 130, 42, 0, HIGHLIGHT);
    // At 104, 85, the same place the menu passes to ReadSlot and WriteSlot as x and y.
    VWB_DrawPic(104, 85, C_DISKLOADING1PIC);
    fontnumber = 1;
    SetFontColor(0, TEXTCOLOR);
    PrintAt(142, 93, saving ? "Saving..." : "Loading...");
    VH_UpdateScreen();
}

// Returns 1 when a game was loaded. With direct set it loads the selected slot without a screen,
// for the quick key; otherwise it runs the slot menu, where choosing an empty slot just keeps the
// menu open.
int CP_LoadGame(int direct)
{
    if (direct)
    {
        const int which = LSItems.selected;
        if (which < 0 || which >= NUM_SAVE_SLOTS || !SaveGamesAvail[which])
            return 0;
        const bool ok = ReadSlot(which, 0, 0);
        // A quick load goes on within the running play loop, so the flag that would make play
        // restart is cleared, whether or not the load worked.
        loadedgame = false;
        if (!ok)
            return 0;
        RedrawStatusBar();
        ContinueMusic(lastgamemusicoffset);
        return 1;
    }

    int result = 0;
    DrawLoadSaveScreen(0);
    int which;
    do
    {
        which = HandleMenu(&LSItems, LSMenu, TrackWhichGame);
        if (which >= 0 && SaveGamesAvail[which])
        {
            ShootSnd();
            if (ReadSlot(which, 104, 85))
            {
                // Ends the loop of US_ControlPanel; loadedgame, set by ReadSlot, tells the game
                // what to start.
                StartGame = 1;
                ShootSnd();
                result = 1;
            }
            break;
        }
    } while (which >= 0);
    MenuFadeOut();
    return result;
}

// Returns 1 when the game was saved. With direct set it writes the selected slot under the name it
// already has; otherwise the slot menu runs until a name was entered or the menu was left.
int CP_SaveGame(int direct)
{
    if (direct)
    {
        const int which = LSItems.selected;
        if (which < 0 || which >= NUM_SAVE_SLOTS)
            return 0;
        if (WriteSlot(which, SaveGameNames[which], 0, 0))
            return 1;
        ShowAndWait(cannotSaveText);
        return 0;
    }

    int result = 0;
    DrawLoadSaveScreen(1);
    const int textx = LSItems.x + LSItems.textoffset;
    while (true)
    {
        const int which = HandleMenu(&LSItems, LSMenu, TrackWhichGame);
        if (which < 0)
            break;
        const int texty = LSItems.y + which * MENU_ITEM_STEP;
        if (SaveGamesAvail[which])
        {
            if (!Confirm(gameSavedText))
            {
                // Refused: the screen is drawn again to remove the question, and another slot can
                // be chosen.
                DrawLoadSaveScreen(1);
                continue;
            }
            DrawLoadSaveScreen(1);
            PrintLSEntry(which, HIGHLIGHT);
            VH_UpdateScreen();
        }
        ShootSnd();

        // The name is edited in a copy, so leaving the entry with Escape keeps the one in the
        // list.
        char input[SAVE_NAME_BYTES];
        snprintf(input, sizeof(input), "%s", SaveGamesAvail[which] ? SaveGameNames[which] : "");
        fontnumber = 0;
        // Wipes the text of an empty slot, which is not part of the name to edit.
        if (!SaveGamesAvail[which])
            VWB_Bar(textx + 1, texty + 1, 159 - LSItems.textoffset, 10, BKGDCOLOR);
        VH_UpdateScreen();

        // The entry stops at SAVE_NAME_BYTES - 1 characters, leaving the terminator its byte, or
        // at 145 - 24 = 121 pixels, whichever comes first.
        if (US_LineInput(textx + 2, texty + 1, input, input, true, SAVE_NAME_BYTES - 1,
                         145 - LSItems.textoffset))
        {
            DrawLSAction(1);
            if (WriteSlot(which, input, 104, 85))
            {
                // The list changes only after the file was written, so it never names a game that
                // could not be saved.
                SaveGamesAvail[which] = 1;
                snprintf(SaveGameNames[which], sizeof(SaveGameNames[which]), "%s", input);
                ShootSnd();
                result = 1;
            }
            else
                ShowAndWait(cannotSaveText);
            fontnumber = 1;
            break;
        }
        // The entry was left without a name: the row gets its old look back and the slot menu goes
        // on.
        VWB_Bar(textx + 1, texty + 1, 159 - LSItems.textoffset, 10, BKGDCOLOR);
        PrintLSEntry(which, HIGHLIGHT);
        VH_UpdateScreen();
        SD_PlaySound(SND_ESCAPE);
    }
    MenuFadeOut();
    return result;
}

// ---- view size -----------------------------------------------------------------------------------

void DrawChangeView(int view)
{
    const int h = (int)(screenHeight / scaleFactor);
    // Size 21 takes the whole screen, so no strip is cleared for it and the help text stands on
    // the view.
    if (view != 21)
        VWB_Bar(0, h - 40, 320, 40, bordercol);
    ShowViewSize(view);

    PrintY = (word)(h - 39);
    WindowX = 0;
    WindowW = 320;
    SetFontColor(HIGHLIGHT, BKGDCOLOR);
    US_CPrint("Use arrows to size\n");
    US_CPrint("ENTER to accept\n");
    US_CPrint("ESC to cancel");
    VH_UpdateScreen();
}

// The sizes tried here are only shown; NewViewSize makes the chosen one count after Enter. The
// size stays within 4 and 21.
int CP_ChangeView(int)
{
    WindowX = WindowY = 0;
    WindowW = 320;
    WindowH = 200;
    const int oldview = viewsize;
    int newview = oldview;
    DrawChangeView(oldview);
    MenuFadeIn();

    CursorInfo ci;
    while (true)
    {
        CheckPause();
        SDL_Delay(5);
        ReadMenuControl(&ci);
        if (ci.dir == dir_South || ci.dir == dir_West)
        {
            if (--newview < 4)
                newview = 4;
            // Coming down from 21, the view has covered the strip with the help text, so the large
            // sizes draw it again.
            if (newview >= 19)
                DrawChangeView(newview);
            else
                ShowViewSize(newview);
            VH_UpdateScreen();
            SD_PlaySound(SND_BLINK);
            TicDelay(10);
        }
        else if (ci.dir == dir_North || ci.dir == dir_East)
        {
            if (++newview >= 21)
            {
                newview = 21;
                DrawChangeView(newview);
            }
            else
                ShowViewSize(newview);
            VH_UpdateScreen();
            SD_PlaySound(SND_BLINK);
            TicDelay(10);
        }

        if (ci.button0 || Keyboard[sc_Return])
            break;
        if (ci.button1 || Keyboard[sc_Escape])
        {
            SD_PlaySound(SND_ESCAPE);
            MenuFadeOut();
            ClearRealScreenIfPadded();
            // Cancelled: returns before NewViewSize.
            return 0;
        }
    }

    // The new size is set up only when it differs, since NewViewSize is the slow step the message
    // covers.
    if (oldview != newview)
    {
        SD_PlaySound(SND_SHOOT);
        Message("Thinking...");
        NewViewSize(newview);
    }
    ShootSnd();
    MenuFadeOut();
    ClearRealScreenIfPadded();
    return 0;
}

// ---- scores, ending and quitting ----------------------------------------------------------------

int CP_ViewScores(int)
{
    fontnumber = 0;
    StartCPMusic(SCORESONG);
    DrawHighScores();
    VH_UpdateScreen();
    MenuFadeIn();
    // The scores are drawn in font 0; the menus expect font 1 again.
    fontnumber = 1;
    IN_Ack();
    StartCPMusic(MENUSONG);
    MenuFadeOut();
    return 0;
}

// Ends the game as a death without lives left and without a killer. The play loop acts on
// playstate after the menu has closed.
static void EndTheGame()
{
    gamestate.lives = 0;
    pickquick = 0;
    playstate = play_died;
    killerobj = nullptr;
}

int CP_EndGame(int)
{
    const int yes = Confirm(endGameText);
    DrawMainMenu();
    if (!yes)
        return 0;
    EndTheGame();
    // With the game over there is nothing to save, and the item that ended it turns back into
    // "View Scores".
    MainMenu[mi_savegame].status = 0;
    DisableEndGameMenuItem();
    return 1;
}

static const char *QuitPrompt()
{
    const int r1 = US_RndT();
    const int r2 = US_RndT();
    // An even r2 masks with 7 and gives 0 to 7; an odd one masks with 8 and gives 0 or 8. With r1
    // = 13, r2 = 4 picks string 5 and r2 = 5 picks string 8. The result always fits the nine
    // strings.
    return endStrings[r1 & (7 + (r2 & 1))];
}

static void QuitNow()
{
    VH_UpdateScreen();
    SD_MusicOff();
    SD_StopSound();
    MenuFadeOut();
    Quit(nullptr);
}

// Returns only when the question is refused, and then draws the main menu over the box.
int CP_Quit(int)
{
    if (Confirm(QuitPrompt()))
        QuitNow();
    DrawMainMenu();
    return 0;
}

// The load or save screen opened from play, over a faded screen.
static int SaveLoadFromPlay(bool save)
{
    CA_CacheGrChunk(MENU_FONT_CHUNK);
    const int chunks[] = {C_CURSOR1PIC, C_CURSOR2PIC, C_DISKLOADING1PIC, C_DISKLOADING1PIC + 1,
                          save ? C_SAVEGAMEPIC : C_LOADGAMEPIC, C_MOUSELBACKPIC};
    for (int c : chunks)
        CA_CacheGrChunk(c);
    VL_FadeOut(0, 255, 0, 0, 0, 30);
    ClearRealScreenIfPadded();
    lastgamemusicoffset = StartCPMusic(MENUSONG);
    // A finished load or save lets the next F8 or F9 act at once; a cancelled one makes them open
    // the screen again.
    pickquick = save ? CP_SaveGame(0) : CP_LoadGame(0);
    SetFontColor(0, 15);
    IN_ClearKeysDown();
    VL_FadeOut(0, 255, 0, 0, 0, 30);
    if (viewsize != 21)
        DrawPlayScreen();
    // The game's music goes on where it stopped, unless a game was started or loaded.
    if (!startgame && !loadedgame)
        ContinueMusic(lastgamemusicoffset);
    // Leaves the play loop, so that the loaded game can be entered.
    if (loadedgame)
        playstate = play_abort;
    ResetPlayClock();
    if (MousePresent && IN_IsInputGrabbed())
        IN_CenterMouse();
    for (int c : chunks)
        if (grsegs[c])
            UNCACHEGRCHUNK(c);
    // 1 even when the screen was left without a choice: the key has been dealt with and the main
    // menu must not open.
    return 1;
}

// Returns 1 when the key was handled here. Each case puts WindowH and fontnumber back to what play
// expects before it returns.
int CP_CheckQuick(ScanCode key)
{
    switch (key)
    {
    case sc_F7:
        CA_CacheGrChunk(MENU_FONT_CHUNK);
        // Message centres in WindowH, so 160 puts the question in the middle of the view and clear
        // of the status bar.
        WindowH = 160;
        if (Confirm(endGameText))
            EndTheGame();
        WindowH = 200;
        fontnumber = 0;
        // SetupControlPanel switches the item on again whenever the panel opens during a game.
        MainMenu[mi_savegame].status = 0;
        return 1;

    case sc_F7 + 1:
        // Acts without a screen only when the selected slot holds a game and it was picked during
        // this one; otherwise the player has to choose a slot.
        if (SaveGamesAvail[LSItems.selected] && pickquick)
        {
            fontnumber = 1;
            Message("Saving...");
            CP_SaveGame(1);
            fontnumber = 0;
            return 1;
        }
        return SaveLoadFromPlay(true);

    case sc_F7 + 2:
        if (SaveGamesAvail[LSItems.selected] && pickquick)
        {
            char prompt[100];
            fontnumber = 1;
            snprintf(prompt, sizeof(prompt), "Load Game called\n\"%s\"?", SaveGameNames[LSItems.selected]);
            if (Confirm(prompt))
                CP_LoadGame(1);
            fontnumber = 0;
            return 1;
        }
        return SaveLoadFromPlay(false);

    case sc_F10:
        CA_CacheGrChunk(MENU_FONT_CHUNK);
        WindowX = WindowY = 0;
        WindowW = 320;
        WindowH = 160;
        if (Confirm(QuitPrompt()))
            QuitNow();
        // The question was refused: the border the box may have covered is drawn again.
        DrawPlayBorder();
        WindowH = 200;
        fontnumber = 0;
        return 1;

    default:
        return 0;
    }
}

// ---- the control screen --------------------------------------------------------------------------

namespace {

enum { ctl_mouseenable, ctl_mousesens, ctl_joyenable, ctl_customize };
enum { cus_mouse = 0, cus_joystick = 3, cus_keybuttons = 6, cus_keymove = 8 };
// The order matters: EnterCtrlData takes values up to ctrl_joystick as devices with buttons and
// those from ctrl_keybuttons on as keys.
enum { ctrl_mouse, ctrl_joystick, ctrl_keybuttons, ctrl_keymove };

// The actions of the four columns "Run", "Open", "Fire" and "Strafe", left to right; moveorder
// does the same for "Left", "Right", "Frwd" and "Bkwrd". A change here needs the titles in
// DrawCustomScreen changed too.
const byte    order[4]     = {bt_run, bt_use, bt_attack, bt_strafe};
const int32_t moveorder[4] = {di_west, di_east, di_north, di_south};
const char    mbarray[4][3] = {"b0", "b1", "b2", "b3"};

CustomCtrls mouseallow = {{0, 1, 1, 1}};       // the mouse cannot run
CustomCtrls allallowed = {{1, 1, 1, 1}};

constexpr int CUSTOM_COLUMN_X = 60, CUSTOM_COLUMN_STEP = 60;

// Columns 0 to 3 start at 60, 120, 180 and 240.
int ColumnX(int column) { return CUSTOM_COLUMN_X + CUSTOM_COLUMN_STEP * column; }

void DrawCtlMark(int y, bool on)
{
    VWB_DrawPic(CtlItems.x + 32, y, on ? C_SELECTEDPIC : C_NOTSELECTEDPIC);
}

int FirstActive(CP_itemtype *items, int count)
{
    for (int i = 0; i < count; i++)
        if (items[i].status)
            return i;
    return 0;
}

} // namespace

void DrawCtlScreen()
{
    ClearMScreen();
    DrawStripes(10);
    VWB_DrawPic(80, 0, C_CONTROLPIC);
    VWB_DrawPic(112, 184, C_MOUSELBACKPIC);
    DrawWindow(CtlItems.x - 8, CtlItems.y - 5, 284, 60, BKGDCOLOR);
    WindowX = 0;
    WindowW = 320;
    SetFontColor(TEXTCOLOR, BKGDCOLOR);

    // The two switches become active once their device is found. The sensitivity follows the mouse
    // switch, so it changes each time the screen is drawn.
    if (IN_JoyPresent())
        CtlMenu[ctl_joyenable].status = 1;
    if (MousePresent)
        CtlMenu[ctl_mouseenable].status = 1;
    CtlMenu[ctl_mousesens].status = mouseenabled ? 1 : 0;

    DrawMenu(&CtlItems, CtlMenu);
    DrawCtlMark(CtlItems.y + 3, mouseenabled);
    DrawCtlMark(CtlItems.y + 29, joystickenabled);

    // The selected item may have been disabled since the last visit. "Customize controls" is
    // always active, so FirstActive finds one.
    if (CtlItems.selected < 0 || !CtlMenu[CtlItems.selected].status)
        CtlItems.selected = (int16_t)FirstActive(CtlMenu, CtlItems.itemcount);
    DrawMenuGun(&CtlItems);
    VH_UpdateScreen();
}

int CP_Control(int)
{
    DrawCtlScreen();
    MenuFadeIn();
    WaitKeyUp();
    int which;
    do
    {
        which = HandleMenu(&CtlItems, CtlMenu, nullptr);
        switch (which)
        {
        case ctl_mouseenable:
            mouseenabled = !mouseenabled;
            if (IN_IsInputGrabbed())
                IN_CenterMouse();
            DrawCtlScreen();
            // The switch may have disabled the row last selected on the customise screen; -1 makes
            // that screen pick its first active row.
            CusItems.selected = -1;
            ShootSnd();
            break;
        case ctl_joyenable:
            joystickenabled = !joystickenabled;
            DrawCtlScreen();
            CusItems.selected = -1;
            ShootSnd();
            break;
        case ctl_mousesens:
        case ctl_customize:
            // The action has already run inside HandleMenu and left the screen faded, so only this
            // screen has to come back.
            DrawCtlScreen();
            MenuFadeIn();
            WaitKeyUp();
            break;
        }
    } while (which >= 0);
    MenuFadeOut();
    return 0;
}

// ---- mouse sensitivity ------------------------------------------------------------------------------

void DrawMouseSens()
{
    ClearMScreen();
    VWB_DrawPic(112, 184, C_MOUSELBACKPIC);
    DrawWindow(10, 80, 300, 30, BKGDCOLOR);
    WindowX = 0;
    WindowW = 320;
    PrintY = 82;
    SetFontColor(READCOLOR, BKGDCOLOR);
    US_CPrint("Adjust Mouse Sensitivity");

    SetFontColor(TEXTCOLOR, BKGDCOLOR);
    PrintAt(14, 95, "Slow");
    PrintAt(269, 95, "Fast");

    VWB_Bar(60, 97, 200, 10, TEXTCOLOR);
    DrawOutline(60, 97, 200, 10, 0, HIGHLIGHT);
    // Each step moves the knob 20 pixels: 0 puts it at 60 and 9 at 240, where its right edge meets
    // the end of the bar at 260.
    const int knob = 60 + 20 * mouseadjustment;
    DrawOutline(knob, 97, 20, 10, 0, READCOLOR);
    VWB_Bar(knob + 1, 98, 19, 9, READHCOLOR);

    VH_UpdateScreen();
    MenuFadeIn();
}

// The value changes while the knob moves, so the old one is kept and put back when the screen is
// left with Escape or button 1.
int MouseSensitivity(int)
{
    const int32_t oldadjust = mouseadjustment;
    DrawMouseSens();
    CursorInfo ci;
    bool accepted = false;
    while (true)
    {
        SDL_Delay(5);
        ReadMenuControl(&ci);
        bool changed = false;
        if ((ci.dir == dir_North || ci.dir == dir_West) && mouseadjustment)
        {
            mouseadjustment--;
            changed = true;
        }
        else if ((ci.dir == dir_South || ci.dir == dir_East) && mouseadjustment <= 8)
        {
            mouseadjustment++;
            changed = true;
        }
        if (changed)
        {
            DrawMouseSens();
            SD_PlaySound(SND_HALFSTEP);
            TicDelay(20);
        }
        if (ci.button0 || Keyboard[sc_Space] || Keyboard[sc_Return])
        {
            accepted = true;
            break;
        }
        if (ci.button1 || Keyboard[sc_Escape])
            break;
    }
    if (accepted)
        SD_PlaySound(SND_SHOOT);
    else
    {
        mouseadjustment = oldadjust;
        SD_PlaySound(SND_ESCAPE);
    }
    // The control screen comes next; the key that closed this one must not act there.
    WaitKeyUp();
    MenuFadeOut();
    return 0;
}

// ---- customisation ----------------------------------------------------------------------------------

static void PrintCustMouse(int column)
{
    for (int i = 0; i < 4; i++)
        if (buttonmouse[i] == order[column])
        {
            PrintAt(ColumnX(column), PrintY, mbarray[i]);
            break;
        }
}

static void PrintCustJoy(int column)
{
    for (int i = 0; i < 4; i++)
        if (buttonjoy[i] == order[column])
        {
            PrintAt(ColumnX(column), PrintY, mbarray[i]);
            break;
        }
}

static void PrintCustKeybd(int column)
{
    PrintAt(ColumnX(column), PrintY, IN_GetScanName(buttonscan[order[column]]));
}

static void PrintCustKeys(int column)
{
    PrintAt(ColumnX(column), PrintY, IN_GetScanName(dirscan[moveorder[column]]));
}

static void SetRowColor(int highlighted) { SetFontColor(highlighted ? HIGHLIGHT : TEXTCOLOR, BKGDCOLOR); }

static void DrawCustRow(int y, int highlighted, void (*printcol)(int))
{
    SetRowColor(highlighted);
    for (int column = 0; column < 4; column++)
    {
        // Set again for each column, so that all four land on one line whatever the printing
        // before did to it.
        PrintY = (word)y;
        printcol(column);
    }
}

// Also sets the row's status from the mouse switch, so it must have been drawn before HandleMenu
// runs, which skips disabled rows. A switched-off mouse shows its bindings in the disabled colour,
// highlighted or not.
static void DrawCustMouse(int highlighted)
{
    CusMenu[cus_mouse].status = mouseenabled ? 1 : 0;
    if (!mouseenabled)
    {
        SetFontColor(DEACTIVE, BKGDCOLOR);
        for (int column = 0; column < 4; column++)
        {
            PrintY = CusItems.y;
            PrintCustMouse(column);
        }
        return;
    }
    DrawCustRow(CusItems.y, highlighted, PrintCustMouse);
}

static void DrawCustJoy(int highlighted)
{
    // The joystick row follows its own switch in the same way as the mouse row.
    const int y = CusItems.y + cus_joystick * MENU_ITEM_STEP;
    CusMenu[cus_joystick].status = joystickenabled ? 1 : 0;
    if (!joystickenabled)
    {
        SetFontColor(DEACTIVE, BKGDCOLOR);
        for (int column = 0; column < 4; column++)
        {
            PrintY = (word)y;
            PrintCustJoy(column);
        }
        return;
    }
    DrawCustRow(y, highlighted, PrintCustJoy);
}

static void DrawCustKeybd(int highlighted)
{
    DrawCustRow(CusItems.y + cus_keybuttons * MENU_ITEM_STEP, highlighted, PrintCustKeybd);
}

static void DrawCustKeys(int highlighted)
{
    DrawCustRow(CusItems.y + cus_keymove * MENU_ITEM_STEP, highlighted, PrintCustKeys);
}

static void DrawCustomRow(int w, int highlighted)
{
    switch (w)
    {
    case cus_mouse:      DrawCustMouse(highlighted); break;
    case cus_joystick:   DrawCustJoy(highlighted); break;
    case cus_keybuttons: DrawCustKeybd(highlighted); break;
    case cus_keymove:    DrawCustKeys(highlighted); break;
    }
}

// Repairs the frame where the cursor was wiped. HandleMenu clears 16 lines from y - 2, and the
// window around a row has its edges at y - 1 and y + 12, so those two lines and the border colour
// just outside them are drawn again.
static void CustomCursorLines(int y)
{
    VWB_Hlin(7, 32, y - 1, DEACTIVE);
    VWB_Hlin(7, 32, y + 12, BORD2COLOR);
    VWB_Hlin(7, 32, y - 2, BORDCOLOR);
    VWB_Hlin(7, 32, y + 13, BORDCOLOR);
}

// The cursor hook of the customise screen. It also runs at every blink with the same row, so the
// old row loses its highlight only when it differs from the new one. lastwhich is kept between
// visits.
void FixupCustom(int w)
{
    static int lastwhich = -1;
    const int y = CusItems.y + w * MENU_ITEM_STEP;
    CustomCursorLines(y);
    DrawCustomRow(w, 1);
    if (lastwhich >= 0)
    {
        CustomCursorLines(CusItems.y + lastwhich * MENU_ITEM_STEP);
        if (lastwhich != w)
            DrawCustomRow(lastwhich, 0);
    }
    lastwhich = w;
}

void DrawCustomScreen()
{
    ClearMScreen();
    WindowX = 0;
    WindowW = 320;
    VWB_DrawPic(112, 184, C_MOUSELBACKPIC);
    DrawStripes(10);
    VWB_DrawPic(80, 0, C_CUSTOMIZEPIC);

    // One entry per row of bindings: its heading, its column titles and the function that prints
    // the values. The movement keys have no heading, as they stand under the keyboard's.
    struct Group { const char *heading; const char *columns[4]; void (*row)(int); };
    const Group groups[4] = {
        {"Mouse\n", {"Run", "Open", "Fire", "Strafe\n"}, DrawCustMouse},
        {"Joystick/Gravis GamePad\n", {"Run", "Open", "Fire", "Strafe\n"}, DrawCustJoy},
        {"Keyboard\n", {"Run", "Open", "Fire", "Strafe\n"}, DrawCustKeybd},
        {nullptr, {"Left", "Right", "Frwd", "Bkwrd\n"}, DrawCustKeys},
    };
    PrintY = CusItems.y - 26;
    for (const Group &g : groups)
    {
        if (g.heading)
        {
            SetFontColor(READCOLOR, BKGDCOLOR);
            US_CPrint(g.heading);
        }
        SetFontColor(TEXTCOLOR, BKGDCOLOR);
        // All four titles go on this line; the newline in the last one then moves PrintY to the
        // line of the values.
        const word y = PrintY;
        for (int column = 0; column < 4; column++)
        {
            PrintX = (word)ColumnX(column);
            PrintY = y;
            US_Print(g.columns[column]);
        }
        DrawWindow(5, PrintY - 1, 310, 13, BKGDCOLOR);
        g.row(0);
        US_Print("\n");
    }

    if (CusItems.selected < 0)
        CusItems.selected = (int16_t)FirstActive(CusMenu, CusItems.itemcount);
    VH_UpdateScreen();
    MenuFadeIn();
}

// Its items have no actions, so HandleMenu returns without fading and the binding is done in place
// on the same screen.
int CustomControls(int)
{
    DrawCustomScreen();
    int which;
    do
    {
        which = HandleMenu(&CusItems, CusMenu, FixupCustom);
        switch (which)
        {
        case cus_mouse:
            DefineMouseBtns();
            DrawCustMouse(1);
            break;
        case cus_joystick:
            DefineJoyBtns();
            DrawCustJoy(0);
            break;
        case cus_keybuttons:
            DefineKeyBtns();
            DrawCustKeybd(0);
            break;
        case cus_keymove:
            DefineKeyMove();
            DrawCustKeys(0);
            break;
        }
    } while (which >= 0);
    MenuFadeOut();
    return 0;
}

// The first number is the line of the values on the screen, counted from 26 pixels above the first
// menu row; EnterCtrlData turns it into a y.
void DefineMouseBtns() { EnterCtrlData(2, &mouseallow, DrawCustMouse, PrintCustMouse, ctrl_mouse); }
void DefineJoyBtns() { EnterCtrlData(5, &allallowed, DrawCustJoy, PrintCustJoy, ctrl_joystick); }
void DefineKeyBtns() { EnterCtrlData(8, &allallowed, DrawCustKeybd, PrintCustKeybd, ctrl_keybuttons); }
void DefineKeyMove() { EnterCtrlData(10, &allallowed, DrawCustKeys, PrintCustKeys, ctrl_keymove); }

// Moves action a from whichever of the first four buttons held it to button
// b: the action keeps one button, and b gives up what it did before.
void BindControlButton(int32_t *table, int b, int32_t a)
{
    // Binding an action held by button 0 to button 1 sets button 0 to -1 first and then button 1
    // to the action. When it is already on button b, it is cleared and set again.
    for (int i = 0; i < 4; i++)
        if (table[i] == a)
        {
            table[i] = -1;
            break;
        }
    table[b] = a;
}

// Edits one row of bindings: left and right choose a column, a press starts waiting for the new
// button or key, and up, down or Escape end the row. drawrow and printcol draw it, so the same
// loop serves all four kinds.
void EnterCtrlData(int index, CustomCtrls *allowedcols, void (*drawrow)(int), void (*printcol)(int), int type)
{
    ShootSnd();
    const int y = CusItems.y - 26 + index * MENU_ITEM_STEP;
    IN_ClearKeysDown();
    int column = 0;
    // Starts at the first column that may be changed; for the mouse that is "Open", as "Run" is
    // not allowed.
    while (column < 3 && !allowedcols->allowed[column])
        column++;
    bool redraw = true;
    CursorInfo ci;

    while (true)
    {
        const int x = ColumnX(column);
        if (redraw)
        {
            DrawWindow(5, y - 1, 310, 13, BKGDCOLOR);
            drawrow(1);
            DrawWindow(x - 2, y, 60, 11, TEXTCOLOR);
            DrawOutline(x - 2, y, 60, 11, 0, HIGHLIGHT);
            SetFontColor(0, TEXTCOLOR);
            // Drawing the row has moved PrintY, and printcol prints at it.
            PrintY = (word)y;
            printcol(column);
            SetFontColor(TEXTCOLOR, BKGDCOLOR);
            VH_UpdateScreen();
            // Only a new press may start a binding, not the one that opened the row or ended the
            // last binding.
            WaitKeyUp();
            redraw = false;
        }

        SDL_Delay(5);
        ReadMenuControl(&ci);
        if (type <= ctrl_joystick && (Keyboard[sc_Return] || Keyboard[sc_Control] || Keyboard[sc_Alt]))
        {
            // Keyboard buttons never start a mouse or joystick binding.
            IN_ClearKeysDown();
            ci.button0 = ci.button1 = false;
        }

        // For mouse and joystick the buttons themselves start the binding; for the keys it is
        // Enter.
        const bool start = type <= ctrl_joystick
                               ? (ci.button0 || ci.button1 || ci.button2 || ci.button3)
                               : LastScan == sc_Return;
        if (start)
        {
            SetFontColor(0, TEXTCOLOR);
            // Forgets the Enter that started this, since the loop below takes whatever key
            // LastScan holds.
            if (type >= ctrl_keybuttons)
                IN_ClearKeysDown();
            int32_t blinktime = Now();
            bool question = false, done = false;
            while (!done)
            {
                if (Now() - blinktime > 10)
                {
                    if (question)
                        VWB_Bar(x, y + 1, 58, 10, TEXTCOLOR);
                    else
                    {
                        PrintAt(x, y, "?");
                        SD_PlaySound(SND_BLINK);
                    }
                    question = !question;
                    blinktime = Now();
                    VH_UpdateScreen();
                }
                SDL_Delay(5);

                switch (type)
                {
                case ctrl_mouse:
                {
                    const int buttons = IN_MouseButtons() & 7;
                    int b = -1;
                    // Only a single button counts; two held together give none and the wait goes
                    // on.
                    if (buttons == 1) b = 0;
                    else if (buttons == 2) b = 1;
                    else if (buttons == 4) b = 2;
                    if (b >= 0)
                    {
                        BindControlButton(buttonmouse, b, order[column]);
                        SD_PlaySound(SND_BOUND);
                        done = true;
                    }
                    break;
                }
                case ctrl_joystick:
                {
                    ReadMenuControl(&ci);
                    const bool held[4] = {ci.button0, ci.button1, ci.button2, ci.button3};
                    // When several buttons are held, the lowest one is bound.
                    for (int b = 0; b < 4 && !done; b++)
                        if (held[b])
                        {
                            BindControlButton(buttonjoy, b, order[column]);
                            SD_PlaySound(SND_BOUND);
                            done = true;
                        }
                    break;
                }
                case ctrl_keybuttons:
                    // Escape cannot be bound, as it cancels the wait below.
                    if (LastScan && LastScan != sc_Escape)
                    {
                        buttonscan[order[column]] = LastScan;
                        ShootSnd();
                        IN_ClearKeysDown();
                        done = true;
                    }
                    break;
                case ctrl_keymove:
                    if (LastScan && LastScan != sc_Escape)
                    {
                        dirscan[moveorder[column]] = LastScan;
                        ShootSnd();
                        IN_ClearKeysDown();
                        done = true;
                    }
                    break;
                }

                if (!done)
                {
                    ReadMenuControl(&ci);
                    // On the joystick button 1 can itself be bound, so there only Escape cancels.
                    if (Keyboard[sc_Escape] || (type != ctrl_joystick && ci.button1))
                    {
                        SD_PlaySound(SND_ESCAPE);
                        done = true;
                    }
                }
            }
            SetFontColor(TEXTCOLOR, BKGDCOLOR);
            redraw = true;
            WaitKeyUp();
            // Skips the tests below: ci and the keyboard may still hold the press that ended the
            // binding, which would leave the row as well.
            continue;
        }

        // Button 1 gets here only for the key rows; on the mouse and joystick rows it has already
        // started a binding.
        if (ci.button1 || Keyboard[sc_Escape])
            break;
        if (ci.dir == dir_West || ci.dir == dir_East)
        {
            // Three steps forward among four columns are one step back. On the mouse row, left
            // from column 1 gives 0, which is not allowed, and then 3.
            const int step = ci.dir == dir_West ? 3 : 1;
            do
                column = (column + step) % 4;
            while (!allowedcols->allowed[column]);
            SD_PlaySound(SND_HALFSTEP);
            redraw = true;
            // Waits until the direction is released, so one press moves one column however long it
            // is held.
            do
                ReadMenuControl(&ci);
            while (ci.dir != dir_None);
            IN_ClearKeysDown();
        }
        else if (ci.dir == dir_North || ci.dir == dir_South)
            break;
    }

    SD_PlaySound(SND_ESCAPE);
    WaitKeyUp();
    // Clears the row, marks and all; CustomControls then draws the values again.
    DrawWindow(5, y - 1, 310, 13, BKGDCOLOR);
}
