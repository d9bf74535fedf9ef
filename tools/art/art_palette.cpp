// art_palette.cpp - the game's fixed 256-colour palette as 6-bit levels. All art is made of
// indices into it; the contact sheets convert through it. The engine stores each level v as
// v * 255 / 63; rounding back recovers v exactly.
#include "art/art.h"
#include "video/kt_vl.h"

static std::array<std::array<uint8_t, 3>, 256> ArtLevelsFromGamePalette()
{
    std::array<std::array<uint8_t, 3>, 256> levels{};
    for (int i = 0; i < 256; i++)
    {
        levels[i][0] = (uint8_t)((gamepal[i].r * 63 + 127) / 255);
        levels[i][1] = (uint8_t)((gamepal[i].g * 63 + 127) / 255);
        levels[i][2] = (uint8_t)((gamepal[i].b * 63 + 127) / 255);
    }
    return levels;
}

const std::array<std::array<uint8_t, 3>, 256> artPalette = ArtLevelsFromGamePalette();
