// kt_pm.h - page manager: the page file with wall textures, sprite shapes and
// digitized sounds, read whole at start-up and handed out as pointers.
//
// Pages 0 .. PMSpriteStart-1 are walls (64x64, column by column), pages
// PMSpriteStart .. PMSoundStart-1 compiled sprites, PMSoundStart ..
// ChunksInFile-2 sound data and the last page the sound information table
// (4-byte entries: first page counted from PMSoundStart, length mod 65536).
#pragma once

#include "kt_def.h"

// Zero bytes kept after the last page, outside every page: a wall column
// read of a short or absent texture page stays inside the allocation.
constexpr int32_t PMGuardBytes = 4096;

extern int32_t ChunksInFile;          // page count
extern int32_t PMSpriteStart;         // first sprite page
extern int32_t PMSoundStart;          // first sound page
extern bool    PMSoundInfoPagePadded; // a padding byte sits before the last page

extern byte   *PMPageData;            // all pages in page order, with padding
extern int32_t PMPageDataSize;        // bytes of page data (without the guard)
extern byte  **PMPages;               // ChunksInFile + 1 page starts

void PM_Startup();
void PM_Shutdown();

byte   *PM_GetPage(int32_t page);
int32_t PM_GetPageSize(int32_t page);

// A little-endian word of a compiled sprite page.
inline word PM_SpriteWord(const byte *page, int32_t offset)
{
    return (word)(page[offset] | (page[offset + 1] << 8));
}

// Compiled sprites are file data: PM_Startup checks every sprite page once
// (column range, post lists and texel runs inside the page), and a shape that
// failed, or lies outside the sprite range, is handed out as null.
bool        PM_SpriteIsValid(const byte *page, int32_t size);
void        PM_CheckSprites();          // the check again, over the pages as they are now
const byte *PM_GetValidSprite(int32_t shape);

// A valid sprite unpacked row by row for the drawing that works on whole
// rows: texels[y][x] the texel of row y, column x, opaque[y][x] 0xFF where a
// post covers it (a later post of a column over an earlier one), 0 elsewhere.
struct SpriteImage
{
    alignas(64) byte texels[64][64];
    alignas(64) byte opaque[64][64];
};
const SpriteImage *PM_GetSpriteImage(int32_t shape);   // null where PM_GetValidSprite is

inline byte *PM_GetTexture(int32_t wallpage) { return PM_GetPage(wallpage); }
inline byte *PM_GetSprite(int32_t shape)      { return PM_GetPage(PMSpriteStart + shape); }
inline byte *PM_GetSound(int32_t soundpage)   { return PM_GetPage(PMSoundStart + soundpage); }

// End of all page data (no check): where a sound must stop.
inline byte *PM_GetEnd() { return PMPages ? PMPages[ChunksInFile] : nullptr; }
