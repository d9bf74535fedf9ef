// kt_vl.h - low-level video: the SDL screen, the 8-bit screen buffer, the
// palette and its fades, and the drawing primitives.
//
// Everything is drawn as palette indices into screenBuffer (curSurface), at
// real screen coordinates; the logical 320x200 picture of the art is mapped
// onto the screen by the whole-number scaleFactor. Functions without
// "ScaledCoord" in their name take logical coordinates.
#pragma once

#include "kt_def.h"
#include <SDL.h>

extern SDL_Surface *screen;         // the video surface
extern SDL_Surface *screenBuffer;   // 8-bit buffer of the real screen size
extern SDL_Surface *curSurface;     // where the primitives draw (screenBuffer)
extern int32_t      bufferPitch;    // bytes per row of screenBuffer
extern int32_t      curPitch;       // bytes per row of curSurface
extern uint32_t     scaleFactor;    // logical-to-real scale
extern bool         screenfaded;    // set by a fade-out, cleared by a fade-in
extern bool         screenunshown;  // a program without a viewer: VH_UpdateScreen shows nothing

extern const SDL_Color gamepal[256];
extern SDL_Color palette1[256], palette2[256];   // fade work palettes

// Per-column arrays of the renderer, sized by the screen width.
extern int16_t *pixelangle;
extern int32_t *wallheight;

// ---- mode ----
void VL_SetVGAPlaneMode();
void VL_Shutdown();
void VH_UpdateScreen();

// ---- presenting ----
// Shows an 8-bit surface of the screen's size (drawn in the palette in
// force) and flips: on a 32-bit screen converted by VL_ConvertRows, at any
// other depth blitted by SDL.
void VL_Present(SDL_Surface *source);
// The pixel of each of the 256 entries of palette in a 32-bit format, as
// SDL_MapRGB gives it.
void VL_MapPalette(const SDL_PixelFormat *format, const SDL_Color *palette, Uint32 *pixels);
// Converts width x height palette indices into 32-bit pixels through the
// table pixels (pitches in bytes): the widest loop the processor runs,
// VL_ConvertRowsPortable on any other.
void VL_ConvertRows(const byte *src, int srcpitch, byte *dst, int dstpitch,
                    int width, int height, const Uint32 *pixels);
void VL_ConvertRowsPortable(const byte *src, int srcpitch, byte *dst, int dstpitch,
                            int width, int height, const Uint32 *pixels);
// The processor permutes bytes across a 64-byte register (x86-64 with
// AVX-512 VBMI): the widest loops of the conversion and of the sprites.
bool VL_CpuHasVbmi();

// ---- palette ----
void VL_FillPalette(int red, int green, int blue);
void VL_SetPalette(const SDL_Color *palette, bool forceupdate);
void VL_GetPalette(SDL_Color *palette);
void VL_FadeOut(int start, int end, int red, int green, int blue, int steps);
void VL_FadeIn(int start, int end, const SDL_Color *palette, int steps);

// ---- surface access ----
byte *VL_LockSurface(SDL_Surface *surface);
void  VL_UnlockSurface(SDL_Surface *surface);

// ---- primitives ----
void VL_ClearScreen(int color);
void VL_Hlin(int x, int y, int width, int color);
void VL_Vlin(int x, int y, int height, int color);
void VL_BarScaledCoord(int scx, int scy, int scwidth, int scheight, int color);
inline void VL_Bar(int x, int y, int width, int height, int color)
{
    int s = (int)scaleFactor;
    VL_BarScaledCoord(x * s, y * s, width * s, height * s, color);
}

// ---- planar pictures ----
// A w x h picture in memory is four planes of (w/4) x h bytes; plane p holds
// the columns x with x mod 4 == p, so pixel (x, y) is at
// (w/4) * (y + h * (x mod 4)) + x/4.
void VL_MemToLatch(const byte *source, int width, int height,
                   SDL_Surface *destination, int x, int y);
void VL_MemToScreenScaledCoord(const byte *source, int width, int height,
                               int destx, int desty);
void VL_MemToScreenScaledCoord(const byte *source, int origwidth, int origheight,
                               int srcx, int srcy, int destx, int desty,
                               int width, int height);
inline void VL_MemToScreen(const byte *source, int width, int height, int x, int y)
{
    VL_MemToScreenScaledCoord(source, width, height,
                              x * (int)scaleFactor, y * (int)scaleFactor);
}

// ---- latch surfaces (8-bit off-screen pictures) ----
void VL_LatchToScreenScaledCoord(SDL_Surface *source, int srcx, int srcy,
                                 int width, int height, int scxdest, int scydest);
inline void VL_LatchToScreenScaledCoord(SDL_Surface *source, int scxdest, int scydest)
{
    VL_LatchToScreenScaledCoord(source, 0, 0, source->w, source->h, scxdest, scydest);
}
inline void VL_LatchToScreen(SDL_Surface *source, int srcx, int srcy,
                             int width, int height, int x, int y)
{
    VL_LatchToScreenScaledCoord(source, srcx, srcy, width, height,
                                x * (int)scaleFactor, y * (int)scaleFactor);
}
inline void VL_LatchToScreen(SDL_Surface *source, int x, int y)
{
    VL_LatchToScreenScaledCoord(source, 0, 0, source->w, source->h,
                                x * (int)scaleFactor, y * (int)scaleFactor);
}
