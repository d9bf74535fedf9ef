// kt_vh.h - high-level video: pictures from graphics chunks, proportional
// text in the two fonts, 8x8 window tiles, latched pictures and the fizzle
// fade. VWB_ functions take logical coordinates, ScaledCoord ones real ones.
#pragma once

#include "video/kt_vl.h"

// ---- text state ----
extern int32_t px, py;          // pen, logical coordinates; text advances px
extern int32_t fontnumber;      // 0 or 1: graphics chunk 1 + fontnumber
extern byte    fontcolor;       // colour of text pixels
extern byte    backcolor;       // background the text users fill behind text

// Font chunk layout, little-endian as stored: height, the byte offset of each
// character's glyph from the chunk start, each character's width. A glyph is
// height rows of width bytes; a non-zero byte is a text pixel.
#pragma pack(push, 1)
struct fontstruct
{
    int16_t height;
    int16_t location[256];
    int8_t  width[256];
};
#pragma pack(pop)
static_assert(sizeof(fontstruct) == 770, "font header is 770 bytes in the file");

// The text users draw and measure through these (initially the two below).
extern void (*USL_DrawString)(const char *string);
extern void (*USL_MeasureString)(const char *string, word *width, word *height);

void VWB_DrawPropString(const char *string);
void VW_MeasurePropString(const char *string, word *width, word *height);
// The same for the font in graphics chunk fontchunk (1 or 2).
void VWL_MeasureString(const char *string, word *width, word *height, int32_t fontchunk);

// ---- pictures, tiles, bars (chunks must be cached by the caller) ----
void VWB_DrawPic(int x, int y, int chunknum);
void VWB_DrawPicScaledCoord(int scx, int scy, int chunknum);
void VWB_DrawTile8(int x, int y, int tile);
void VWB_Bar(int x, int y, int width, int height, int color);
void VWB_Hlin(int x1, int x2, int y, int color);
void VWB_Vlin(int y1, int y2, int x, int color);

// ---- latches ----
constexpr int NUMLATCHPICS = 100;
// 0: the 72 tiles of chunk 135 in rows of 8; 1: unused; 2..45: chunks 91..134.
extern SDL_Surface *latchpics[NUMLATCHPICS];

void LoadLatchMem();
void FreeLatchMem();
void LatchDrawPic(int x8, int y, int picture);
void LatchDrawPicScaledCoord(int scx8, int scy, int picture);

// ---- fizzle fade ----
extern int32_t rndbits_y;           // bits of the row number
extern int32_t rndmask;             // feedback mask for the screen's bit count
extern const int32_t rndmasks[9];   // masks for 17 .. 25 bits

// One step of the fizzle generator.
constexpr int32_t FizzleStep(int32_t value, int32_t mask)
{
    return (value & 1) ? (value >> 1) : ((value >> 1) ^ mask);
}

void VH_Startup();
// Reveals the width x height rectangle at real (x, y) of source on the
// screen, paced to frames tics; true when a key or button ended it early.
bool FizzleFade(SDL_Surface *source, int x, int y, int width, int height,
                int frames, bool abortable);
