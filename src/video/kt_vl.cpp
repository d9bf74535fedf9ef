// kt_vl.cpp - low-level video (placeholder until the video layer lands).
#include "video/kt_vl.h"
#include "frame/dr_start.h"

SDL_Surface *screen, *screenBuffer, *curSurface;

void VL_SetVGAPlaneMode()
{
    SDL_WM_SetCaption("Drosvane 3D", NULL);
    screen = SDL_SetVideoMode(screenWidth, screenHeight, screenBits, fullscreen ? SDL_FULLSCREEN : 0);
    if (!screen)
    {
        printf("Unable to set %ix%ix%i video mode: %s\n", screenWidth, screenHeight, screenBits, SDL_GetError());
        exit(1);
    }
}

void VL_Shutdown() {}

void VH_UpdateScreen()
{
    if (screen) SDL_Flip(screen);
}
