// dr_main.h - the game state record and new game, the view geometry and
// projection tables, and the attract loop.
#pragma once

#include "game/dr_def.h"

// ---- game state ---------------------------------------------------------------

void NewGame(int difficulty, int episode);

// ---- attract loop -------------------------------------------------------------

void DemoLoop();
