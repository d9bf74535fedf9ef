// dr_main.cpp - the attract loop.
//
// Until the title, demos and menus exist, the loop shows the screen and ends
// the program normally on a key press or when the window is closed.
#include "game/dr_main.h"
#include "frame/dr_start.h"
#include "video/kt_vl.h"

#include <SDL.h>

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
