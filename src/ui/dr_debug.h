// dr_debug.h - developer aids during play: the keys held with Tab that
// inspect and change the game, the object count, the overhead map and the
// screenshot writer.
#pragma once

#include "kt_def.h"

// "DSHOT000.BMP": characters 5, 6 and 7 hold the shot number.
extern char shotname[13];

// Handles the key held together with Tab; non-zero when the caller should
// redraw the play border.
int  DebugKeys();
void CountObjects();
void PictureGrabber();
void BasicOverhead();
void ShapeTest();

// The border colour a border-colour entry gives (entries 0..99), as the
// debug prompt stores it.
byte DebugBorderColor(int entry);

// The first free shot name in the working directory (shot 999 when all are
// taken); returns it in shotname.
const char *NextShotName();

// Writes the screen into the next shot file; false when it could not be
// written (a file cut short is removed again).
bool SaveScreenshot();

// The colour the overhead map gives a tile from its actorat cell, its
// spotvis mark, its info-plane and wall-plane codes.
byte OverheadColor(uintptr_t cell, bool shootable, byte spot, word info, word wall);
