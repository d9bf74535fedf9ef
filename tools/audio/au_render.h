// au_render.h - the chip's sound of the data set's effects and songs, for the level checks:
// the songs' events and the effects' steps played on an emulated chip of libadplug the way
// the game's players clock them (700 ticks a second, an effect step every fifth tick),
// as samples in -1..1 through the game's DC block, at the chip's own gain (the game's gain
// in the mix, SD_CHIPGAIN, not applied).
#pragma once

#include <vector>

#include "build/db_dataset.h"

// The first `seconds` of a song (its loop repeated if it is shorter).
std::vector<double> AU_RenderSong(const Song &song, double seconds, int rate);
// An effect from its first step until its last has faded (a quarter second after it).
std::vector<double> AU_RenderEffect(const AdlibSound &effect, int rate);
