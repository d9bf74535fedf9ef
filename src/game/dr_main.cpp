// dr_main.cpp - the game state record and new game, the view geometry and
// projection tables, the attract loop and the jukebox.
#include "game/dr_main.h"
#include "frame/dr_start.h"
#include "video/kt_vl.h"
#include "video/kt_vh.h"
#include "data/kt_ca.h"
#include "game/dr_agent.h"
#include "game/dr_draw.h"
#include "game/dr_game.h"
#include "game/dr_play.h"
#include "input/kt_in.h"
#include "sound/kt_sd.h"
#include "ui/dr_inter.h"
#include "ui/dr_menu.h"
#include "ui/kt_us_1.h"

#include <SDL.h>
#include <cmath>
#include <cstring>

// ---- game state ---------------------------------------------------------------

gamestruct gamestate;
LRstruct   LevelRatios[LEVEL_RATIO_COUNT];
bool       startgame;
bool       loadedgame;

// A fresh game: everything not set here (score, level, keys, the counters,
// the victory flag) starts at zero. LevelRatios is left alone: each entry is
// overwritten when its level is completed in the new game.
void NewGame(int difficulty, int episode)
{
    memset(&gamestate, 0, sizeof gamestate);
    gamestate.difficulty = (int16_t)difficulty;
    gamestate.pickedweapon = gamestate.topweapon = gamestate.weapon = weapon_pistol;
    gamestate.health = 100;
    gamestate.ammo = 8;
    gamestate.lives = 3;
    gamestate.nextlifescore = 40000;
    gamestate.episode = (int16_t)episode;
    startgame = true;
}

// ---- view geometry and projection tables --------------------------------------

const float radtoint = 572.9578f;

int32_t finetangent[FINE_QUARTER];
fixed   sintable[ANGLE_STEPS + ANGLE_QUARTER];
fixed  *costable = sintable + ANGLE_QUARTER;

word horizwall[64], vertwall[64];

int     viewsize = 19;
int     viewwidth, viewheight;
int     halfviewheight;
int16_t centerx;
int     shootdelta;
int     viewscreenx, viewscreeny;
int     screenofs;
int     focallength;
fixed   scale;
int32_t heightnumerator;

// The tables are computed, not stored: the tangents in double precision,
// the sines from a single-precision angle grown by repeated addition. Both
// recipes are part of the game's arithmetic (demos replay on them), so the
// float/double mix below is deliberate.
void BuildTables()
{
    for (int i = 0; i < FINE_QUARTER / 2; i++)
    {
        double t = tan((i + 0.5) / (double)radtoint);
        finetangent[i] = (int32_t)(t * 65536.0);
        finetangent[FINE_QUARTER - 1 - i] = (int32_t)((1.0 / t) * 65536.0);
    }

    float angle = 0.0f;
    const float anglestep = 0.017453292f;
    for (int i = 0; i < ANGLE_QUARTER; i++)
    {
        fixed value = (fixed)(sin((double)angle) * 65536.0);
        sintable[i] = sintable[180 - i] = sintable[360 + i] = value;
        sintable[180 + i] = sintable[360 - i] = -value;
        angle += anglestep;
    }
    sintable[90] = 65536;
    sintable[270] = -65536;
}

// Each wall code has two textures: the even page for faces met at a
// horizontal grid line, the odd one for faces met at a vertical line.
void SetupWalls()
{
    horizwall[0] = vertwall[0] = 0;
    for (int i = 1; i < 64; i++)
    {
        horizwall[i] = (word)((i - 1) * 2);
        vertwall[i] = (word)((i - 1) * 2 + 1);
    }
}

void CalcProjection(int32_t focal)
{
    focallength = focal;
    const double facedist = (double)(focal + MIN_DISTANCE);
    const int halfview = viewwidth / 2;

    scale = (fixed)(halfview * facedist / 32768.0);
    heightnumerator = (int32_t)(((int64_t)scale << 16) >> 6);

    for (int i = 0; i < halfview; i++)
    {
        double tang = (double)((int64_t)i * 65536 / viewwidth) / facedist;
        float a = (float)atan(tang);
        int16_t intang = (int16_t)(a * radtoint);
        pixelangle[halfview - 1 - i] = intang;
        pixelangle[halfview + i] = (int16_t)-intang;
    }
}

bool SetViewSize(unsigned width, unsigned height)
{
    viewwidth = (int)(width & ~15u);
    viewheight = (int)(height & ~1u);
    halfviewheight = viewheight / 2;
    centerx = (int16_t)(viewwidth / 2 - 1);
    shootdelta = viewwidth / 10;
    if ((unsigned)viewheight == screenHeight)
    {
        viewscreenx = viewscreeny = screenofs = 0;
    }
    else
    {
        viewscreenx = ((int)screenWidth - viewwidth) / 2;
        viewscreeny = ((int)screenHeight - STATUS_BAR_LINES * (int)scaleFactor - viewheight) / 2;
        // SDL pads each row of the buffer (to a multiple of 4 bytes), so the
        // offset counts whole rows of the buffer, not of the screen.
        screenofs = viewscreeny * (int)bufferPitch + viewscreenx;
    }
    CalcProjection(FOCAL_LENGTH);
    return true;
}

void ViewSizePixels(int size, unsigned *width, unsigned *height)
{
    if (size == 21)
    {
        *width = screenWidth;
        *height = screenHeight;
    }
    else if (size == 20)
    {
        *width = screenWidth;
        *height = screenHeight - STATUS_BAR_LINES * scaleFactor;
    }
    else
    {
        *width = (unsigned)size * 16 * screenWidth / 320;
        *height = (unsigned)(size * 16 * 0.5 * screenHeight / 200.0);
    }
}

void NewViewSize(int size)
{
    viewsize = size;
    unsigned width, height;
    ViewSizePixels(size, &width, &height);
    SetViewSize(width, height);
}

// Preview of a size step: draws the border (or the blank full screen) for
// that size and leaves every view variable as it was.
void ShowViewSize(int size)
{
    const int oldwidth = viewwidth, oldheight = viewheight;
    unsigned width, height;
    ViewSizePixels(size, &width, &height);
    viewwidth = (int)width;
    viewheight = (int)height;
    if (size == 21)
        VL_BarScaledCoord(0, 0, (int)screenWidth, (int)screenHeight, 0);
    else
        DrawPlayBorder();
    viewwidth = oldwidth;
    viewheight = oldheight;
}

// ---- attract loop -------------------------------------------------------------
//
// The rating notice once, then the title, the credits, the high scores and
// one of the four stored demos in a cycle until a key or button is pressed;
// then the main menu, and the game it starts or loads. With the level warp
// the program plays one game from the chosen floor and quits.

constexpr int SONG_MENU       = 7;
constexpr int TITLE_TICS      = 1050;
constexpr int CREDITS_TICS    = 700;
constexpr int HIGHSCORE_TICS  = 700;
constexpr int NUM_STORED_DEMOS = 4;

// IN_UserInput with a key script (end-to-end tests) moving on by one frame
// per pass, after the keys held before the wait are cleared.
static bool AttractUserInput(unsigned tics)
{
    const int32_t start = GetTimeCount();
    IN_StartAck();
    do
    {
        IN_StepEventScript();
        if (IN_CheckAck())
            return true;
        SDL_Delay(5);
    } while ((uint32_t)(GetTimeCount() - start) < tics);
    return false;
}

bool (*AttractWait)(unsigned tics) = AttractUserInput;

// A full-screen picture shown and faded in; true when a key or button cut
// its time short.
static bool ShowScreen(int chunk, unsigned tics)
{
    CA_CacheScreen(chunk);
    VH_UpdateScreen();
    VL_FadeIn(0, 255, gamepal, 30);
    return AttractWait(tics);
}

void DemoLoop()
{
    if (param_keplevel != -1)
    {
        param_nowait = true;
        EnableEndGameMenuItem();
        NewGame(param_difficulty, 0);
        gamestate.episode = (int16_t)(param_keplevel / NUM_LEVELS);
        gamestate.mapon = (int16_t)(param_keplevel % NUM_LEVELS);
        GameLoop();
        Quit(nullptr);
    }

    StartCPMusic(SONG_MENU);
    if (!param_nowait)
        PG13();

    int lastdemo = 0;
    for (;;)
    {
        while (!param_nowait)
        {
            if (ShowScreen(TITLEPIC, TITLE_TICS))
                break;
            VL_FadeOut(0, 255, 0, 0, 0, 30);
            if (ShowScreen(CREDITSPIC, CREDITS_TICS))
                break;
            VL_FadeOut(0, 255, 0, 0, 0, 30);

            DrawHighScores();
            VH_UpdateScreen();
            VL_FadeIn(0, 255, gamepal, 30);
            if (AttractWait(HIGHSCORE_TICS))
                break;

            PlayDemo(lastdemo++ % NUM_STORED_DEMOS);
            if (playstate == play_abort)
                break;
            VL_FadeOut(0, 255, 0, 0, 0, 30);
            if (screenHeight % 200 != 0)
                VL_ClearScreen(0);
            StartCPMusic(SONG_MENU);
        }

        VL_FadeOut(0, 255, 0, 0, 0, 30);
        if (Keyboard[sc_Tab] && param_debugmode)
            RecordDemo();
        else
            US_ControlPanel(0);

        if (startgame || loadedgame)
        {
            GameLoop();
            if (!param_nowait)
            {
                VL_FadeOut(0, 255, 0, 0, 0, 30);
                StartCPMusic(SONG_MENU);
            }
        }
    }
}

// ---- jukebox ------------------------------------------------------------------------
//
// With M held at start-up: every song of the game on one of three pages of
// six, the page chosen by the clock. The song playing shows in the colour of
// a chosen item.

constexpr int NUM_JUKEBOX_SONGS = 18;
constexpr int JUKEBOX_PAGE      = 6;
constexpr int JUKEBOX_BACKPIC   = 18;
constexpr int CONTROL_PICS_FIRST = 10;
constexpr int CONTROL_PICS_LAST  = 42;

CP_iteminfo MusicItems = {24, 86, JUKEBOX_PAGE, 0, 32};
CP_itemtype MusicMenu[NUM_JUKEBOX_SONGS] = {
    {1, "Get Them!", nullptr},
    {1, "Searching", nullptr},
    {1, "P.O.W.", nullptr},
    {1, "Suspense", nullptr},
    {1, "War March", nullptr},
    {1, "Around The Corner!", nullptr},
    {1, "Nazi Anthem", nullptr},
    {1, "Lurking...", nullptr},
    {1, "Going After Vordran", nullptr},
    {1, "Pounding Headache", nullptr},
    {1, "Into the Dungeons", nullptr},
    {1, "Ultimate Conquest", nullptr},
    {1, "Kill the S.O.B.", nullptr},
    {1, "The Nazi Rap", nullptr},
    {1, "Twelfth Hour", nullptr},
    {1, "Zero Hour", nullptr},
    {1, "Ultimate Conquest", nullptr},
    {1, "Doridadi", nullptr},
};
const int jukeboxsongs[NUM_JUKEBOX_SONGS] = {3, 11, 9, 12, 2, 0, 8, 18, 17, 4, 1, 19, 6, 20, 22, 21, 19, 26};

void DoJukebox()
{
    IN_ClearKeysDown();
    if (!AdLibPresent && !SoundBlasterPresent)
        return;

    VL_FadeOut(0, 255, 43, 0, 0, 10);
    const int start = (int)((SDL_GetTicks() / 10) % 3) * JUKEBOX_PAGE;
    CP_itemtype *page = MusicMenu + start;

    CA_CacheGrChunk(STARTFONT + 1);
    CacheLump(CONTROL_PICS_FIRST, CONTROL_PICS_LAST);
    CA_LoadAllSounds();
    fontnumber = 1;
    ClearMScreen();
    VWB_DrawPic(112, 184, JUKEBOX_BACKPIC);
    DrawStripes(10);
    fontcolor = 23;
    backcolor = 45;
    DrawWindow(22, 80, 280, 91, 45);
    DrawMenu(&MusicItems, page);

    fontcolor = 71;
    backcolor = 45;
    PrintY = 15;
    WindowX = 0;
    WindowW = 320;
    US_CPrint("Aldric's Jukebox");
    fontcolor = 23;
    backcolor = 45;
    VH_UpdateScreen();
    VL_FadeIn(0, 255, gamepal, 10);

    int playing = -1, which;
    do
    {
        which = HandleMenu(&MusicItems, page, nullptr);
        if (which >= 0)
        {
            if (playing >= 0)
                page[playing].status = 1;
            StartCPMusic(jukeboxsongs[start + which]);
            page[which].status = 2;
            DrawMenu(&MusicItems, page);
            VH_UpdateScreen();
            playing = which;
        }
    } while (which >= 0);

    VL_FadeOut(0, 255, 43, 0, 0, 10);
    IN_ClearKeysDown();
    UnCacheLump(CONTROL_PICS_FIRST, CONTROL_PICS_LAST);
}
