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
