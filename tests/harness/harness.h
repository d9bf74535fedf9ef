// harness.h - setting the engine up for tests and benchmarks: a screen on the dummy driver,
// and a built data set staged in a temporary working directory.
#pragma once

#include <cstdint>
#include <string>

#include "build/db_dataset.h"

// Opens a windowed mode of the given size and depth (again, if one is open already).
void HarnessOpenScreen(uint32_t width, uint32_t height, uint32_t bits = 8);

// What the game's start-up readies before a level is played: the font and the status bar,
// the latched pictures, the projection tables, the wall pages, the full view (size 19) and
// the palette shifts.
void HarnessSetUpPlayView();

// Writes the set into a fresh directory under /tmp, makes it the working directory and
// (re)starts the page and cache managers on it, as the av4 set. Returns the directory.
std::string HarnessStageDataSet(const DataSet &ds, const char *tag);
