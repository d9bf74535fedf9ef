// art_stub.cpp - temporary plain art until the generators land.
#include "art/art.h"

static ArtImage Plain(int w, int h, uint8_t c, bool masked)
{
    ArtImage img;
    img.width = w;
    img.height = h;
    img.pixels.assign((std::size_t)w * h, c);
    if (masked)
        img.mask.assign((std::size_t)w * h, 1);
    return img;
}

ArtImage ArtPicture(int) { return Plain(64, 64, 41, false); }
ArtImage ArtTile(int) { return Plain(8, 8, 15, false); }
ArtFont ArtFontMake(int)
{
    ArtFont f;
    f.height = 8;
    for (int c = 32; c < 127; c++) {
        f.width[c] = 6;
        f.glyph[c].assign(48, 0);
    }
    return f;
}
