// kt_vl.h - low-level video: the SDL screen, the 8-bit screen buffer, palette, primitives.
#pragma once

#include "kt_def.h"
#include <SDL.h>

extern SDL_Surface *screen, *screenBuffer, *curSurface;

void VL_SetVGAPlaneMode();
void VL_Shutdown();
void VH_UpdateScreen();
