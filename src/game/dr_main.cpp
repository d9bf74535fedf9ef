// dr_main.cpp - the game state record and new game, the view geometry and
// projection tables, and the attract loop.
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
#include "ui/dr_menu.h"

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
// With the level warp the program plays one game from the chosen floor and
// quits when it ends; otherwise the main menu starts or loads the games.

constexpr int TITLE_SONG = 7;

static void PlayGameFrom(int level)
{
    NewGame(param_difficulty, level / NUM_LEVELS);
    gamestate.mapon = (int16_t)(level % NUM_LEVELS);
    GameLoop();
}

void DemoLoop()
{
    if (param_keplevel != -1)
    {
        param_nowait = true;
        EnableEndGameMenuItem();
        PlayGameFrom(param_keplevel);
        Quit(nullptr);
    }

    // The rating notice and the cycle of title, credits, scores and demos
    // come here with the attract screens; until they are in, the main menu
    // opens at once and again after every game.
    StartCPMusic(TITLE_SONG);
    for (;;)
    {
        VL_FadeOut(0, 255, 0, 0, 0, 30);
        US_ControlPanel(0);
        if (startgame || loadedgame)
        {
            GameLoop();
            if (!param_nowait)
            {
                VL_FadeOut(0, 255, 0, 0, 0, 30);
                StartCPMusic(TITLE_SONG);
            }
        }
    }
}
