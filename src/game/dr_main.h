// dr_main.h - the game state record and new game, the view geometry and
// projection tables, and the attract loop.
#pragma once

#include "game/dr_def.h"

// ---- game state ---------------------------------------------------------------

void NewGame(int difficulty, int episode);

// ---- view geometry and projection tables --------------------------------------

extern const float radtoint;                // fine-angle units per radian

extern int32_t  finetangent[FINE_QUARTER];  // tan((i + 0.5) / radtoint), 16.16
extern fixed    sintable[ANGLE_STEPS + ANGLE_QUARTER];
extern fixed   *costable;                   // sintable + 90

extern word     horizwall[64], vertwall[64];    // wall code -> texture page

extern int      viewsize;                   // size step 4..21
extern int      viewwidth, viewheight;
extern int      halfviewheight;
extern int16_t  centerx;
extern int      shootdelta;
extern int      viewscreenx, viewscreeny;
extern int      screenofs;
extern int      focallength;
extern fixed    scale;
extern int32_t  heightnumerator;

void BuildTables();
void SetupWalls();
void CalcProjection(int32_t focal);
bool SetViewSize(unsigned width, unsigned height);
void NewViewSize(int size);
void ShowViewSize(int size);

// Pixel size of a view-size step at the current screen size (unrounded).
void ViewSizePixels(int size, unsigned *width, unsigned *height);

// ---- attract loop -------------------------------------------------------------

void DemoLoop();
// The waits of the title cycle (a key or button ends one early); test
// programs drive the cycle through their own.
extern bool (*AttractWait)(unsigned tics);

// ---- jukebox ------------------------------------------------------------------------

void DoJukebox();
