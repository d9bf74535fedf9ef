// kt_vl.cpp - low-level video: the SDL mode, the 8-bit screen buffer, the
// palette and its fades, bars and lines, planar pictures and latch copies.
//
// Colour changes never touch pixels: the buffer holds palette indices, and a
// palette change reprograms the display's physical palette (8-bit display) or
// the buffer's logical palette, which the next present applies. On a 32-bit
// screen the present converts the buffer itself, through a table of the
// current palette's screen pixels that every palette change rebuilds: one
// look-up per pixel in a loop made for it, instead of SDL's generic blit.
// Every write into a surface is checked against that surface first; the
// checks stay on in every build. The rectangles of bars, lines, pictures and
// latches come partly from the graphics file (picture sizes, glyph widths),
// so those checks end the program through Quit; the latch copies and fades
// take only the program's own sizes and abort.
#include "video/kt_vl.h"
#include "frame/dr_start.h"
#include "input/kt_in.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VL_HAVE_VBMI 1
#endif

SDL_Surface *screen, *screenBuffer, *curSurface;
int32_t  bufferPitch, curPitch;
uint32_t scaleFactor;
bool     screenfaded;

SDL_Color palette1[256], palette2[256];
static SDL_Color curpal[256];

// A 32-bit screen: the present converts the buffer through screenpixels,
// the screen's pixel of each palette index in the palette in force.
static bool   screenconverts;
static Uint32 screenpixels[256];

int16_t *pixelangle;
int32_t *wallheight;

// A component given as a 6-bit level, stored as 8 bits.
constexpr byte Level6To8(int v) { return (byte)(v * 255 / 63); }
#define C6(r, g, b) { Level6To8(r), Level6To8(g), Level6To8(b), 0 }

const SDL_Color gamepal[256] = {
    /* 0-7     */ C6(0,0,0), C6(0,0,42), C6(0,42,0), C6(0,42,42), C6(42,0,0), C6(42,0,42), C6(42,21,0), C6(42,42,42),
    /* 8-15    */ C6(21,21,21), C6(21,21,63), C6(21,63,21), C6(21,63,63), C6(63,21,21), C6(63,21,63), C6(63,63,21), C6(63,63,63),
    /* 16-23   */ C6(59,59,59), C6(55,55,55), C6(52,52,52), C6(48,48,48), C6(45,45,45), C6(42,42,42), C6(38,38,38), C6(35,35,35),
    /* 24-31   */ C6(31,31,31), C6(28,28,28), C6(25,25,25), C6(21,21,21), C6(18,18,18), C6(14,14,14), C6(11,11,11), C6(8,8,8),
    /* 32-39   */ C6(63,0,0), C6(59,0,0), C6(56,0,0), C6(53,0,0), C6(50,0,0), C6(47,0,0), C6(44,0,0), C6(41,0,0),
    /* 40-47   */ C6(38,0,0), C6(34,0,0), C6(31,0,0), C6(28,0,0), C6(25,0,0), C6(22,0,0), C6(19,0,0), C6(16,0,0),
    /* 48-55   */ C6(63,54,54), C6(63,46,46), C6(63,39,39), C6(63,31,31), C6(63,23,23), C6(63,16,16), C6(63,8,8), C6(63,0,0),
    /* 56-63   */ C6(63,42,23), C6(63,38,16), C6(63,34,8), C6(63,30,0), C6(57,27,0), C6(51,24,0), C6(45,21,0), C6(39,19,0),
    /* 64-71   */ C6(63,63,54), C6(63,63,46), C6(63,63,39), C6(63,63,31), C6(63,62,23), C6(63,61,16), C6(63,61,8), C6(63,61,0),
    /* 72-79   */ C6(57,54,0), C6(51,49,0), C6(45,43,0), C6(39,39,0), C6(33,33,0), C6(28,27,0), C6(22,21,0), C6(16,16,0),
    /* 80-87   */ C6(52,63,23), C6(49,63,16), C6(45,63,8), C6(40,63,0), C6(36,57,0), C6(32,51,0), C6(29,45,0), C6(24,39,0),
    /* 88-95   */ C6(54,63,54), C6(47,63,46), C6(39,63,39), C6(32,63,31), C6(24,63,23), C6(16,63,16), C6(8,63,8), C6(0,63,0),
    /* 96-103  */ C6(0,63,0), C6(0,59,0), C6(0,56,0), C6(0,53,0), C6(1,50,0), C6(1,47,0), C6(1,44,0), C6(1,41,0),
    /* 104-111 */ C6(1,38,0), C6(1,34,0), C6(1,31,0), C6(1,28,0), C6(1,25,0), C6(1,22,0), C6(1,19,0), C6(1,16,0),
    /* 112-119 */ C6(54,63,63), C6(46,63,63), C6(39,63,63), C6(31,63,62), C6(23,63,63), C6(16,63,63), C6(8,63,63), C6(0,63,63),
    /* 120-127 */ C6(0,57,57), C6(0,51,51), C6(0,45,45), C6(0,39,39), C6(0,33,33), C6(0,28,28), C6(0,22,22), C6(0,16,16),
    /* 128-135 */ C6(23,47,63), C6(16,44,63), C6(8,42,63), C6(0,39,63), C6(0,35,57), C6(0,31,51), C6(0,27,45), C6(0,23,39),
    /* 136-143 */ C6(54,54,63), C6(46,47,63), C6(39,39,63), C6(31,32,63), C6(23,24,63), C6(16,16,63), C6(8,9,63), C6(0,1,63),
    /* 144-151 */ C6(0,0,63), C6(0,0,59), C6(0,0,56), C6(0,0,53), C6(0,0,50), C6(0,0,47), C6(0,0,44), C6(0,0,41),
    /* 152-159 */ C6(0,0,38), C6(0,0,34), C6(0,0,31), C6(0,0,28), C6(0,0,25), C6(0,0,22), C6(0,0,19), C6(0,0,16),
    /* 160-167 */ C6(10,10,10), C6(63,56,13), C6(63,53,9), C6(63,51,6), C6(63,48,2), C6(63,45,0), C6(45,8,63), C6(42,0,63),
    /* 168-175 */ C6(38,0,57), C6(32,0,51), C6(29,0,45), C6(24,0,39), C6(20,0,33), C6(17,0,28), C6(13,0,22), C6(10,0,16),
    /* 176-183 */ C6(63,54,63), C6(63,46,63), C6(63,39,63), C6(63,31,63), C6(63,23,63), C6(63,16,63), C6(63,8,63), C6(63,0,63),
    /* 184-191 */ C6(56,0,57), C6(50,0,51), C6(45,0,45), C6(39,0,39), C6(33,0,33), C6(27,0,28), C6(22,0,22), C6(16,0,16),
    /* 192-199 */ C6(63,58,55), C6(63,56,52), C6(63,54,49), C6(63,53,47), C6(63,51,44), C6(63,49,41), C6(63,47,39), C6(63,46,36),
    /* 200-207 */ C6(63,44,32), C6(63,41,28), C6(63,39,24), C6(60,37,23), C6(58,35,22), C6(55,34,21), C6(52,32,20), C6(50,31,19),
    /* 208-215 */ C6(47,30,18), C6(45,28,17), C6(42,26,16), C6(40,25,15), C6(39,24,14), C6(36,23,13), C6(34,22,12), C6(32,20,11),
    /* 216-223 */ C6(29,19,10), C6(27,18,9), C6(23,16,8), C6(21,15,7), C6(18,14,6), C6(16,12,6), C6(14,11,5), C6(10,8,3),
    /* 224-231 */ C6(24,0,25), C6(0,25,25), C6(0,24,24), C6(0,0,7), C6(0,0,11), C6(12,9,4), C6(18,0,18), C6(20,0,20),
    /* 232-239 */ C6(0,0,13), C6(7,7,7), C6(19,19,19), C6(23,23,23), C6(16,16,16), C6(12,12,12), C6(13,13,13), C6(54,61,61),
    /* 240-247 */ C6(46,58,58), C6(39,55,55), C6(29,50,50), C6(18,48,48), C6(8,45,45), C6(8,44,44), C6(0,41,41), C6(0,38,38),
    /* 248-255 */ C6(0,35,35), C6(0,33,33), C6(0,31,31), C6(0,30,30), C6(0,29,29), C6(0,28,28), C6(0,27,27), C6(38,0,34),
};
#undef C6

// SDL 1.2 takes colour tables through non-const pointers but only reads them.
static SDL_Color *ColorsArg(const SDL_Color *palette)
{
    return const_cast<SDL_Color *>(palette);
}

// The display takes palette indices directly; at other depths the colours
// are converted by the blit from the buffer.
static bool VL_ScreenIs8Bit()
{
    return screen && screen->format->BitsPerPixel == 8;
}

// ===========================================================================
// Mode
// ===========================================================================

void VL_SetVGAPlaneMode()
{
    SDL_WM_SetCaption("Drosvane 3D", NULL);

    Uint32 flags = usedoublebuffering ? (SDL_HWSURFACE | SDL_DOUBLEBUF) : 0;
    if (screenBits == 8)
        flags |= SDL_HWPALETTE;
    if (fullscreen)
        flags |= SDL_FULLSCREEN;

    screen = SDL_SetVideoMode(screenWidth, screenHeight, screenBits, flags);
    if (!screen)
    {
        printf("Unable to set %ix%ix%i video mode: %s\n",
               (int)screenWidth, (int)screenHeight, (int)screenBits, SDL_GetError());
        exit(1);
    }
    // Without a real back buffer the flips do not pace anything.
    if (!(screen->flags & SDL_DOUBLEBUF))
        usedoublebuffering = false;
    SDL_ShowCursor(SDL_DISABLE);

    SDL_SetColors(screen, ColorsArg(gamepal), 0, 256);
    memcpy(curpal, gamepal, sizeof(curpal));

    // The mode may be set again (a new size): the old buffer goes first.
    if (screenBuffer)
        SDL_FreeSurface(screenBuffer);
    screenBuffer = SDL_CreateRGBSurface(SDL_SWSURFACE, screenWidth, screenHeight, 8, 0, 0, 0, 0);
    if (!screenBuffer)
    {
        printf("Unable to create screen buffer surface: %s\n", SDL_GetError());
        exit(1);
    }
    SDL_SetColors(screenBuffer, ColorsArg(gamepal), 0, 256);
    screenconverts = screen->format->BytesPerPixel == 4;
    VL_MapPalette(screen->format, curpal, screenpixels);

    bufferPitch = screenBuffer->pitch;
    curSurface = screenBuffer;
    curPitch = bufferPitch;

    scaleFactor = screenWidth / 320;
    if (screenHeight / 200 < scaleFactor)
        scaleFactor = screenHeight / 200;

    delete[] pixelangle;
    delete[] wallheight;
    pixelangle = new (std::nothrow) int16_t[screenWidth];
    if (!pixelangle)
        DR_OUT_OF_MEMORY("kt_vl");
    wallheight = new (std::nothrow) int32_t[screenWidth];
    if (!wallheight)
        DR_OUT_OF_MEMORY("kt_vl");
}

// The display stays until SDL's exit handler closes it.
void VL_Shutdown()
{
}

bool screenunshown;

void VH_UpdateScreen()
{
    if (!screen || !screenBuffer || screenunshown)
        return;
    VL_Present(screenBuffer);
}

// ===========================================================================
// Presenting
// ===========================================================================

void VL_MapPalette(const SDL_PixelFormat *format, const SDL_Color *palette, Uint32 *pixels)
{
    // What SDL_MapRGB gives for a format of 8 bits per component or fewer,
    // without a call per entry: a fade rebuilds the table on every step.
    for (int i = 0; i < 256; i++)
        pixels[i] = ((Uint32)(palette[i].r >> format->Rloss) << format->Rshift)
                  | ((Uint32)(palette[i].g >> format->Gloss) << format->Gshift)
                  | ((Uint32)(palette[i].b >> format->Bloss) << format->Bshift)
                  | format->Amask;
}

void VL_ConvertRowsPortable(const byte *src, int srcpitch, byte *dst, int dstpitch,
                            int width, int height, const Uint32 *pixels)
{
    for (int y = 0; y < height; y++, src += srcpitch, dst += dstpitch)
    {
        Uint32 *out = (Uint32 *)(void *)dst;
        int x = 0;
        for (; x + 4 <= width; x += 4)
        {
            uint32_t four;
            memcpy(&four, src + x, 4);
            out[x] = pixels[four & 0xFF];
            out[x + 1] = pixels[(four >> 8) & 0xFF];
            out[x + 2] = pixels[(four >> 16) & 0xFF];
            out[x + 3] = pixels[four >> 24];
        }
        for (; x < width; x++)
            out[x] = pixels[src[x]];
    }
}

#ifdef VL_HAVE_VBMI
// 64 pixels a step: each byte of the screen pixel is looked up in its own
// 256-byte table held in four registers (two two-register byte permutes, the
// index's top bit choosing between them), and the four byte planes are
// interleaved into pixels. The interleave works inside 128-bit lanes, so the
// indices are put in lane order first: byte 16L + 4j + k of the permuted
// indices is pixel 16j + 4L + k, and the j-th result is then pixels 16j on.
__attribute__((target("avx512f,avx512bw,avx512vbmi")))
static void VL_ConvertRowsVbmi(const byte *src, int srcpitch, byte *dst, int dstpitch,
                               int width, int height, const Uint32 *pixels)
{
    alignas(64) byte planes[4][256];
    for (int i = 0; i < 256; i++)
        for (int k = 0; k < 4; k++)
            planes[k][i] = (byte)(pixels[i] >> (8 * k));
    __m512i table[4][4];
    for (int k = 0; k < 4; k++)
        for (int q = 0; q < 4; q++)
            table[k][q] = _mm512_load_si512((const void *)&planes[k][64 * q]);
    alignas(64) byte order[64];
    for (int lane = 0; lane < 4; lane++)
        for (int j = 0; j < 4; j++)
            for (int k = 0; k < 4; k++)
                order[16 * lane + 4 * j + k] = (byte)(16 * j + 4 * lane + k);
    const __m512i inlane = _mm512_load_si512((const void *)order);

    for (int y = 0; y < height; y++, src += srcpitch, dst += dstpitch)
    {
        int x = 0;
        for (; x + 64 <= width; x += 64)
        {
            const __m512i index = _mm512_maskz_permutexvar_epi8(~(__mmask64)0, inlane,
                                                                 _mm512_loadu_si512((const void *)(src + x)));
            const __mmask64 upper = _mm512_movepi8_mask(index);
            __m512i plane[4];
            for (int k = 0; k < 4; k++)
            {
                const __m512i lo = _mm512_permutex2var_epi8(table[k][0], index, table[k][1]);
                const __m512i hi = _mm512_permutex2var_epi8(table[k][2], index, table[k][3]);
                plane[k] = _mm512_mask_blend_epi8(upper, lo, hi);
            }
            const __m512i lo01 = _mm512_unpacklo_epi8(plane[0], plane[1]);
            const __m512i hi01 = _mm512_unpackhi_epi8(plane[0], plane[1]);
            const __m512i lo23 = _mm512_unpacklo_epi8(plane[2], plane[3]);
            const __m512i hi23 = _mm512_unpackhi_epi8(plane[2], plane[3]);
            byte *out = dst + (size_t)x * 4;
            _mm512_storeu_si512((void *)out, _mm512_unpacklo_epi16(lo01, lo23));
            _mm512_storeu_si512((void *)(out + 64), _mm512_unpackhi_epi16(lo01, lo23));
            _mm512_storeu_si512((void *)(out + 128), _mm512_unpacklo_epi16(hi01, hi23));
            _mm512_storeu_si512((void *)(out + 192), _mm512_unpackhi_epi16(hi01, hi23));
        }
        if (x < width)
            VL_ConvertRowsPortable(src + x, srcpitch, dst + (size_t)x * 4, dstpitch,
                                   width - x, 1, pixels);
    }
}

#endif

bool VL_CpuHasVbmi()
{
#ifdef VL_HAVE_VBMI
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")
        && __builtin_cpu_supports("avx512vbmi");
#else
    return false;
#endif
}

void VL_ConvertRows(const byte *src, int srcpitch, byte *dst, int dstpitch,
                    int width, int height, const Uint32 *pixels)
{
#ifdef VL_HAVE_VBMI
    static const bool vbmi = VL_CpuHasVbmi();
    if (vbmi)
    {
        VL_ConvertRowsVbmi(src, srcpitch, dst, dstpitch, width, height, pixels);
        return;
    }
#endif
    VL_ConvertRowsPortable(src, srcpitch, dst, dstpitch, width, height, pixels);
}

void VL_Present(SDL_Surface *source)
{
    if (!screenconverts)
        SDL_BlitSurface(source, NULL, screen, NULL);
    else if (byte *dst = VL_LockSurface(screen))
    {
        if (const byte *src = VL_LockSurface(source))
        {
            VL_ConvertRows(src, source->pitch, dst, screen->pitch,
                           source->w < screen->w ? source->w : screen->w,
                           source->h < screen->h ? source->h : screen->h, screenpixels);
            VL_UnlockSurface(source);
        }
        VL_UnlockSurface(screen);
    }
    SDL_Flip(screen);
}

// ===========================================================================
// Palette
// ===========================================================================

void VL_SetPalette(const SDL_Color *palette, bool forceupdate)
{
    memcpy(curpal, palette, sizeof(curpal));
    if (VL_ScreenIs8Bit())
        SDL_SetPalette(screen, SDL_PHYSPAL, ColorsArg(palette), 0, 256);
    else
    {
        SDL_SetPalette(curSurface, SDL_LOGPAL, ColorsArg(palette), 0, 256);
        if (screenconverts)
            VL_MapPalette(screen->format, curpal, screenpixels);
        if (forceupdate)
            VL_Present(curSurface);
    }
}

void VL_GetPalette(SDL_Color *palette)
{
    memcpy(palette, curpal, sizeof(curpal));
}

void VL_FillPalette(int red, int green, int blue)
{
    SDL_Color pal[256];
    for (SDL_Color &c : pal)
        c = { (Uint8)red, (Uint8)green, (Uint8)blue, 0 };
    VL_SetPalette(pal, true);
}

// One step of a fade: entries start..end of palette2 move i/steps of the way
// from palette1 towards the target (signed division, truncating to zero).
static void VL_FadeStep(int start, int end, int i, int steps, const SDL_Color *target)
{
    for (int e = start; e <= end; e++)
    {
        const SDL_Color &s = palette1[e];
        const SDL_Color &t = target[e];
        palette2[e].r = (Uint8)(s.r + (t.r - s.r) * i / steps);
        palette2[e].g = (Uint8)(s.g + (t.g - s.g) * i / steps);
        palette2[e].b = (Uint8)(s.b + (t.b - s.b) * i / steps);
    }
}

// Without a flip to wait on (or on an 8-bit display, where no flip happens)
// each step is paced by a delay. A quit request ends any fade.
static void VL_FadeDelay()
{
    if (!usedoublebuffering || VL_ScreenIs8Bit())
        IN_Delay(8);
    else
        IN_CheckQuit();
}

static void VL_CheckFadeRange(int start, int end)
{
    DR_CHECK(start >= 0 && end <= 255, "kt_vl", "VL_Fade: Palette range out of bounds!");
}

void VL_FadeOut(int start, int end, int red, int green, int blue, int steps)
{
    VL_CheckFadeRange(start, end);
    red = red * 255 / 63;
    green = green * 255 / 63;
    blue = blue * 255 / 63;

    SDL_Color target[256];
    for (SDL_Color &c : target)
        c = { (Uint8)red, (Uint8)green, (Uint8)blue, 0 };

    IN_Delay(8);
    VL_GetPalette(palette1);
    memcpy(palette2, palette1, sizeof(palette2));

    for (int i = 0; i < steps; i++)
    {
        VL_FadeStep(start, end, i, steps, target);
        VL_FadeDelay();
        VL_SetPalette(palette2, true);
    }

    // The whole palette ends on the target, not only start..end.
    VL_FillPalette(red, green, blue);
    screenfaded = true;
}

void VL_FadeIn(int start, int end, const SDL_Color *palette, int steps)
{
    VL_CheckFadeRange(start, end);
    IN_Delay(8);
    VL_GetPalette(palette1);
    memcpy(palette2, palette1, sizeof(palette2));

    for (int i = 0; i < steps; i++)
    {
        VL_FadeStep(start, end, i, steps, palette);
        VL_FadeDelay();
        VL_SetPalette(palette2, true);
    }

    VL_SetPalette(palette, true);
    screenfaded = false;
}

// ===========================================================================
// Surface access
// ===========================================================================

byte *VL_LockSurface(SDL_Surface *surface)
{
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) < 0)
        return nullptr;
    return (byte *)surface->pixels;
}

void VL_UnlockSurface(SDL_Surface *surface)
{
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
}

// True when the w x h rectangle at (x, y) lies inside the surface. Computed
// in 64 bits so that no product or sum of the callers' values can wrap.
static bool VL_RectInside(const SDL_Surface *surface, int64_t x, int64_t y, int64_t w, int64_t h)
{
    return x >= 0 && y >= 0 && w >= 0 && h >= 0
        && x + w <= surface->w && y + h <= surface->h;
}

// ===========================================================================
// Bars and lines
// ===========================================================================

void VL_ClearScreen(int color)
{
    SDL_FillRect(curSurface, NULL, (Uint32)(byte)color);
}

void VL_Hlin(int x, int y, int width, int color)
{
    DR_DATA_CHECK(VL_RectInside(curSurface, x, y, width, 1),
             "kt_vl", "VL_Hlin: Destination rectangle out of bounds!");
    byte *dest = VL_LockSurface(curSurface);
    if (!dest)
        return;
    memset(dest + (size_t)y * curPitch + x, color, width);
    VL_UnlockSurface(curSurface);
}

void VL_Vlin(int x, int y, int height, int color)
{
    DR_DATA_CHECK(VL_RectInside(curSurface, x, y, 1, height),
             "kt_vl", "VL_Vlin: Destination rectangle out of bounds!");
    byte *dest = VL_LockSurface(curSurface);
    if (!dest)
        return;
    dest += (size_t)y * curPitch + x;
    for (int i = 0; i < height; i++, dest += curPitch)
        *dest = (byte)color;
    VL_UnlockSurface(curSurface);
}

void VL_BarScaledCoord(int scx, int scy, int scwidth, int scheight, int color)
{
    DR_DATA_CHECK(VL_RectInside(curSurface, scx, scy, scwidth, scheight),
             "kt_vl", "VL_BarScaledCoord: Destination rectangle out of bounds!");
    byte *dest = VL_LockSurface(curSurface);
    if (!dest)
        return;
    dest += (size_t)scy * curPitch + scx;
    for (int i = 0; i < scheight; i++, dest += curPitch)
        memset(dest, color, scwidth);
    VL_UnlockSurface(curSurface);
}

// ===========================================================================
// Planar pictures
// ===========================================================================

// Byte offset of pixel (x, y) in a planar picture of width w and height h.
static inline size_t VL_PlanarOffset(int w, int h, int x, int y)
{
    return (size_t)(w >> 2) * (size_t)(y + h * (x & 3)) + (size_t)(x >> 2);
}

// Widens a row of width pixels by sf: out[x * sf + k] = in[x]. Works from
// the right end, so in may be the start of out itself.
template <int SF>
static inline void VL_ScaleRowBy(byte *out, const byte *in, int width, int sf)
{
    const int s = SF ? SF : sf;
    for (int x = width - 1; x >= 0; x--)
    {
        const byte col = in[x];
        byte *o = out + (size_t)x * s;
        for (int k = s - 1; k >= 0; k--)
            o[k] = col;
    }
}

static void VL_ScaleRow(byte *out, const byte *in, int width, int sf)
{
    switch (sf)
    {
    case 1: if (out != in) memcpy(out, in, width); break;
    case 2: VL_ScaleRowBy<2>(out, in, width, sf); break;
    case 3: VL_ScaleRowBy<3>(out, in, width, sf); break;
    case 4: VL_ScaleRowBy<4>(out, in, width, sf); break;
    default: VL_ScaleRowBy<0>(out, in, width, sf); break;
    }
}

// The other sf - 1 rows of a scaled block repeat its first row.
static void VL_RepeatRow(byte *row, size_t bytes, int sf)
{
    for (int j = 1; j < sf; j++)
        memcpy(row + (size_t)j * curPitch, row, bytes);
}

void VL_MemToLatch(const byte *source, int width, int height,
                   SDL_Surface *destination, int x, int y)
{
    // Checked against the latch itself: it is smaller than the screen.
    DR_CHECK(VL_RectInside(destination, x, y, width, height),
             "kt_vl", "VL_MemToLatch: Destination rectangle out of bounds!");
    byte *dest = VL_LockSurface(destination);
    if (!dest)
        return;
    int pitch = destination->pitch;
    for (int ysrc = 0; ysrc < height; ysrc++)
    {
        byte *row = dest + (size_t)(y + ysrc) * pitch + x;
        for (int xsrc = 0; xsrc < width; xsrc++)
            row[xsrc] = source[VL_PlanarOffset(width, height, xsrc, ysrc)];
    }
    VL_UnlockSurface(destination);
}

void VL_MemToScreenScaledCoord(const byte *source, int width, int height,
                               int destx, int desty)
{
    VL_MemToScreenScaledCoord(source, width, height, 0, 0, destx, desty, width, height);
}

void VL_MemToScreenScaledCoord(const byte *source, int origwidth, int origheight,
                               int srcx, int srcy, int destx, int desty,
                               int width, int height)
{
    const int64_t s = scaleFactor;
    DR_DATA_CHECK(VL_RectInside(curSurface, destx, desty, width * s, height * s),
             "kt_vl", "VL_MemToScreenScaledCoord: Destination rectangle out of bounds!");
    // The part must lie inside the picture, or the reads would leave it.
    DR_DATA_CHECK(srcx >= 0 && srcy >= 0 && width >= 0 && height >= 0
                 && (int64_t)srcx + width <= origwidth && (int64_t)srcy + height <= origheight,
             "kt_vl", "VL_MemToScreenScaledCoord: Source rectangle out of bounds!");
    byte *dest = VL_LockSurface(curSurface);
    if (!dest)
        return;

    const int sf = (int)scaleFactor;
    for (int y = 0; y < height; y++)
    {
        const byte *planes[4];
        for (int p = 0; p < 4; p++)
            planes[p] = source + VL_PlanarOffset(origwidth, origheight, p, srcy + y);
        byte *row = dest + (size_t)(desty + y * sf) * curPitch + destx;
        // Gather the source row unscaled at the start of the destination
        // row, then widen it in place.
        for (int x = 0; x < width; x++)
        {
            const int sx = srcx + x;
            row[x] = planes[sx & 3][sx >> 2];
        }
        VL_ScaleRow(row, row, width, sf);
        VL_RepeatRow(row, (size_t)width * sf, sf);
    }
    VL_UnlockSurface(curSurface);
}

// ===========================================================================
// Latch surfaces
// ===========================================================================

void VL_LatchToScreenScaledCoord(SDL_Surface *source, int srcx, int srcy,
                                 int width, int height, int scxdest, int scydest)
{
    const int64_t s = scaleFactor;
    DR_DATA_CHECK(VL_RectInside(curSurface, scxdest, scydest, width * s, height * s),
             "kt_vl", "VL_LatchToScreenScaledCoord: Destination rectangle out of bounds!");
    DR_DATA_CHECK(VL_RectInside(source, srcx, srcy, width, height),
             "kt_vl", "VL_LatchToScreenScaledCoord: Source rectangle out of bounds!");

    if (scaleFactor == 1 && VL_ScreenIs8Bit())
    {
        // Latch and buffer share the game palette here (an 8-bit display
        // fades through its physical palette), so the blit copies indices.
        SDL_Rect srcrect = { (Sint16)srcx, (Sint16)srcy, (Uint16)width, (Uint16)height };
        SDL_Rect destrect = { (Sint16)scxdest, (Sint16)scydest, 0, 0 };
        SDL_BlitSurface(source, &srcrect, curSurface, &destrect);
        return;
    }

    byte *src = VL_LockSurface(source);
    if (!src)
        return;
    byte *dest = VL_LockSurface(curSurface);
    if (!dest)
    {
        VL_UnlockSurface(source);
        return;
    }

    const int srcpitch = source->pitch;
    const int sf = (int)scaleFactor;
    for (int y = 0; y < height; y++)
    {
        const byte *in = src + (size_t)(srcy + y) * srcpitch + srcx;
        byte *row = dest + (size_t)(scydest + y * sf) * curPitch + scxdest;
        VL_ScaleRow(row, in, width, sf);
        VL_RepeatRow(row, (size_t)width * sf, sf);
    }

    VL_UnlockSurface(curSurface);
    VL_UnlockSurface(source);
}
