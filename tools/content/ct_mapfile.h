// ct_mapfile.h - reads the planes of maps 0-9 back from a map header file and a map file,
// so that the level check can look at finished map files as well as at level sources.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "content/ct_level.h"

using CtMapSet = std::array<std::optional<CtPlanes>, CT_MAPS>;

// Reads every present map; returns false with a message naming the fault for a file that
// cannot be read or a map whose planes do not expand to 64 x 64 words.
bool CT_ReadMapFiles(const std::string &mapheadPath, const std::string &gamemapsPath,
                     CtMapSet &maps, std::string &error);
