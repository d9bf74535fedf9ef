// kt_us_1.h - user-interface utilities: the fixed random number table that
// every game decision draws on.
#pragma once

#include "kt_def.h"

// The table is read in a cycle, so a game replays exactly when the index
// starts at the same place and every consumer draws in the same order.
constexpr int RNDTABLE_SIZE = 256;
extern const byte rndtable[RNDTABLE_SIZE];
extern int32_t    rndindex;          // position of the value drawn last, 0..255

// Seeds the index: from the millisecond clock when useclock is non-zero,
// else 0 (demos).
void US_InitRndT(int useclock);

// Advances the index and returns the table value there (0..255).
int US_RndT();
