// dr_main.cpp - the game state record and new game, the view geometry and
// projection tables, and the attract loop.
//
// Until the title, demos and menus exist, the loop shows the screen and ends
// the program normally on a key press or when the window is closed.
#include "game/dr_main.h"
#include "frame/dr_start.h"
#include "video/kt_vl.h"

#include <SDL.h>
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

// ---- attract loop -------------------------------------------------------------

void DemoLoop()
{
    VH_UpdateScreen();
    SDL_Event event;
    while (SDL_WaitEvent(&event))
    {
        if (event.type == SDL_KEYDOWN || event.type == SDL_QUIT)
            Quit(nullptr);
    }
    Quit(nullptr);
}
