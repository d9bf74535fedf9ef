// kt_vh.cpp - high-level video: pictures, proportional text, window tiles,
// latched pictures and the fizzle fade.
//
// Pictures and fonts come from graphics chunks whose sizes and offsets are
// file data, so every read is checked against the chunk's expanded length:
// a picture that does not fit its chunk is not drawn, glyph bytes outside the
// font chunk count as background, and text is clipped at the buffer's edges.
#include "video/kt_vh.h"
#include "data/kt_ca.h"
#include "frame/dr_start.h"
#include "input/kt_in.h"

#include <cstring>

int32_t px, py;
int32_t fontnumber;
byte    fontcolor, backcolor;

void (*USL_DrawString)(const char *string) = VWB_DrawPropString;
void (*USL_MeasureString)(const char *string, word *width, word *height) = VW_MeasurePropString;

SDL_Surface *latchpics[NUMLATCHPICS];

int32_t rndbits_y, rndmask;
const int32_t rndmasks[9] = {
    0x12000, 0x20400, 0x40023, 0x90000, 0x140000,     // 17 .. 21 bits
    0x300000, 0x420000, 0xE10000, 0x1200000,          // 22 .. 25 bits
};

// ===========================================================================
// Fonts
// ===========================================================================

// A font chunk read with bounds: fields and glyph bytes outside the chunk
// read as 0. Widths are unsigned bytes; a negative height counts as 0.
struct FontView
{
    const byte *data = nullptr;
    int32_t     size = 0;

    explicit FontView(int32_t chunk)
    {
        if (chunk >= 0 && chunk < NUMCHUNKS && grsegs[chunk])
        {
            data = grsegs[chunk];
            size = grsegsize[chunk];
        }
    }
    int32_t Byte(int64_t offset) const
    {
        return (offset >= 0 && offset < size) ? data[offset] : 0;
    }
    int32_t Height() const
    {
        int32_t h = (int16_t)(Byte(0) | (Byte(1) << 8));
        return h > 0 ? h : 0;
    }
    int32_t Location(byte c) const
    {
        return (int16_t)(Byte(2 + 2 * c) | (Byte(3 + 2 * c) << 8));
    }
    int32_t Width(byte c) const
    {
        return Byte(514 + c);
    }
};

static int32_t VH_CurrentFontChunk()
{
    // Only fonts 0 and 1 exist; any other number has no chunk.
    return (fontnumber == 0 || fontnumber == 1) ? STARTFONT + fontnumber : -1;
}

void VWB_DrawPropString(const char *string)
{
    byte *dest = VL_LockSurface(curSurface);
    if (!dest)
        return;

    const FontView font(VH_CurrentFontChunk());
    const int32_t h = font.Height();
    const int64_t sf = scaleFactor;
    const int64_t surfw = curSurface->w, surfh = curSurface->h;
    int64_t outx = (int64_t)px * sf;
    const int64_t outy = (int64_t)py * sf;

    for (const byte *s = (const byte *)string; *s; s++)
    {
        const int32_t width = font.Width(*s);
        const int64_t glyph = font.Location(*s);
        for (int32_t col = 0; col < width; col++, px++, outx += sf)
        {
            // Columns wholly outside the buffer only advance the pen.
            if (outx + sf <= 0 || outx >= surfw)
                continue;
            const int64_t x0 = outx < 0 ? 0 : outx;
            const int64_t x1 = outx + sf > surfw ? surfw : outx + sf;
            for (int32_t r = 0; r < h; r++)
            {
                if (!font.Byte(glyph + (int64_t)r * width + col))
                    continue;
                int64_t y0 = outy + r * sf, y1 = y0 + sf;
                if (y0 < 0)
                    y0 = 0;
                if (y1 > surfh)
                    y1 = surfh;
                for (int64_t y = y0; y < y1; y++)
                    memset(dest + y * curPitch + x0, fontcolor, (size_t)(x1 - x0));
            }
        }
    }

    VL_UnlockSurface(curSurface);
}

void VWL_MeasureString(const char *string, word *width, word *height, int32_t fontchunk)
{
    const FontView font(fontchunk);
    word w = 0;
    for (const byte *s = (const byte *)string; *s; s++)
        w = (word)(w + font.Width(*s));
    *width = w;
    *height = (word)font.Height();
}

void VW_MeasurePropString(const char *string, word *width, word *height)
{
    VWL_MeasureString(string, width, height, VH_CurrentFontChunk());
}

// ===========================================================================
// Pictures, tiles, bars and lines
// ===========================================================================

// The cached picture of chunk chunknum if it can be drawn: a positive size
// that fits the chunk's expanded length.
static const byte *VH_PictureData(int chunknum, int *width, int *height)
{
    if (!pictable || chunknum < STARTPICS || chunknum >= STARTPICS + NUMPICS)
        return nullptr;
    const byte *data = grsegs[chunknum];
    const int w = pictable[chunknum - STARTPICS].width;
    const int h = pictable[chunknum - STARTPICS].height;
    if (!data || w <= 0 || h <= 0 || (int64_t)w * h > grsegsize[chunknum])
        return nullptr;
    *width = w;
    *height = h;
    return data;
}

void VWB_DrawPic(int x, int y, int chunknum)
{
    int w, h;
    if (const byte *data = VH_PictureData(chunknum, &w, &h))
        VL_MemToScreen(data, w, h, x & ~7, y);
}

void VWB_DrawPicScaledCoord(int scx, int scy, int chunknum)
{
    int w, h;
    if (const byte *data = VH_PictureData(chunknum, &w, &h))
        VL_MemToScreenScaledCoord(data, w, h, scx, scy);
}

void VWB_DrawTile8(int x, int y, int tile)
{
    if (latchpics[0])
        VL_LatchToScreen(latchpics[0], (tile & 7) * 8, (tile >> 3) * 8, 8, 8, x, y);
}

void VWB_Bar(int x, int y, int width, int height, int color)
{
    VL_Bar(x, y, width, height, color);
}

void VWB_Hlin(int x1, int x2, int y, int color)
{
    if (scaleFactor == 1)
        VL_Hlin(x1, y, x2 - x1 + 1, color);
    else
        VL_Bar(x1, y, x2 - x1 + 1, 1, color);
}

void VWB_Vlin(int y1, int y2, int x, int color)
{
    if (scaleFactor == 1)
        VL_Vlin(x, y1, y2 - y1 + 1, color);
    else
        VL_Bar(x, y1, 1, y2 - y1 + 1, color);
}

// ===========================================================================
// Latches
// ===========================================================================

static SDL_Surface *VH_CreateLatch(int width, int height, const char *failure)
{
    SDL_Surface *surface = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 8, 0, 0, 0, 0);
    if (!surface)
        Quit("%s", failure);
    SDL_SetColors(surface, const_cast<SDL_Color *>(gamepal), 0, 256);
    return surface;
}

void LoadLatchMem()
{
    FreeLatchMem();

    SDL_Surface *tiles = VH_CreateLatch(64, 72, "Unable to create surface for tiles!");
    latchpics[0] = tiles;
    CA_CacheGrChunk(STARTTILE8);
    if (const byte *src = grsegs[STARTTILE8])
    {
        // Only the tiles that lie wholly inside the chunk are copied.
        for (int t = 0; t < NUMTILE8 && (t + 1) * 64 <= grsegsize[STARTTILE8]; t++)
            VL_MemToLatch(src + t * 64, 8, 8, tiles, (t & 7) * 8, (t >> 3) * 8);
    }
    UNCACHEGRCHUNK(STARTTILE8);

    latchpics[1] = nullptr;

    for (int p = LATCHPICS_LUMP_START; p <= LATCHPICS_LUMP_END; p++)
    {
        CA_CacheGrChunk(p);
        int w = 0, h = 0;
        const byte *data = VH_PictureData(p, &w, &h);
        // A picture whose data is missing or does not fit its chunk gets a
        // blank latch of its size, so drawing it still covers whatever was
        // there before. Only a size that fits no screen gets an empty one.
        if (!data && pictable)
        {
            const int pw = pictable[p - STARTPICS].width, ph = pictable[p - STARTPICS].height;
            if (pw > 0 && ph > 0 && pw <= 320 && ph <= 200)
            {
                w = pw;
                h = ph;
            }
        }
        SDL_Surface *latch = VH_CreateLatch(w, h, "Unable to create surface for picture!");
        if (!data && latch->pixels)
            memset(latch->pixels, 0, (size_t)latch->pitch * latch->h);
        latchpics[2 + p - LATCHPICS_LUMP_START] = latch;
        if (data)
            VL_MemToLatch(data, w, h, latch, 0, 0);
        UNCACHEGRCHUNK(p);
    }
}

void FreeLatchMem()
{
    for (SDL_Surface *&latch : latchpics)
    {
        if (latch)
            SDL_FreeSurface(latch);
        latch = nullptr;
    }
}

static SDL_Surface *VH_LatchOf(int picture)
{
    if (picture < LATCHPICS_LUMP_START || picture > LATCHPICS_LUMP_END)
        return nullptr;
    return latchpics[2 + picture - LATCHPICS_LUMP_START];
}

void LatchDrawPic(int x8, int y, int picture)
{
    if (SDL_Surface *latch = VH_LatchOf(picture))
        VL_LatchToScreen(latch, x8 * 8, y);
}

void LatchDrawPicScaledCoord(int scx8, int scy, int picture)
{
    if (SDL_Surface *latch = VH_LatchOf(picture))
        VL_LatchToScreenScaledCoord(latch, scx8 * 8, scy);
}

// ===========================================================================
// Fizzle fade
// ===========================================================================

// Smallest n with 2^n >= value.
static int32_t VH_BitsFor(uint32_t value)
{
    int32_t n = 0;
    while (n < 32 && ((uint64_t)1 << n) < value)
        n++;
    return n;
}

void VH_Startup()
{
    rndbits_y = VH_BitsFor(screenHeight);
    int32_t total = VH_BitsFor(screenWidth) + rndbits_y;
    if (total < 17)
        total = 17;
    else if (total > 25)
        total = 25;
    rndmask = rndmasks[total - 17];
}

static int32_t VH_TimeCount()
{
    return (int32_t)((uint64_t)SDL_GetTicks() * 7 / 100);
}

// Stores a pixel value of the screen's format at p.
static inline void VH_PutPixel(byte *p, int bytesPerPixel, Uint32 value)
{
    switch (bytesPerPixel)
    {
    case 1: *p = (byte)value; break;
    case 2: *(Uint16 *)p = (Uint16)value; break;
    case 3:
        if (SDL_BYTEORDER == SDL_LIL_ENDIAN)
        {
            p[0] = (byte)value; p[1] = (byte)(value >> 8); p[2] = (byte)(value >> 16);
        }
        else
        {
            p[0] = (byte)(value >> 16); p[1] = (byte)(value >> 8); p[2] = (byte)value;
        }
        break;
    default: *(Uint32 *)p = value; break;
    }
}

bool FizzleFade(SDL_Surface *source, int x, int y, int width, int height,
                int frames, bool abortable)
{
    DR_CHECK(x >= 0 && y >= 0 && width >= 0 && height >= 0
                 && (int64_t)x + width <= source->w && (int64_t)y + height <= source->h
                 && (int64_t)x + width <= screen->w && (int64_t)y + height <= screen->h,
             "kt_vh", "FizzleFade: Rectangle out of bounds!");

    // At least one pixel per frame, or a tiny rectangle would never finish.
    uint32_t pixperframe = (uint32_t)width * (uint32_t)height / (uint32_t)(frames > 0 ? frames : 1);
    if (pixperframe == 0)
        pixperframe = 1;

    IN_StartAck();
    int32_t frame = VH_TimeCount();
    int32_t rndval = 0, lastrndval = 0;
    int first = 1;
    bool aborted = false;

    byte *srcptr = VL_LockSurface(source);
    if (!srcptr)
        return false;

    // The palette does not change during the fade: map it once.
    const bool indexed = screen->format->BytesPerPixel == 1;
    const int bpp = screen->format->BytesPerPixel;
    Uint32 pixelOf[256];
    SDL_Color pal[256];
    VL_GetPalette(pal);
    for (int i = 0; i < 256; i++)
        pixelOf[i] = indexed ? (Uint32)i : SDL_MapRGB(screen->format, pal[i].r, pal[i].g, pal[i].b);

    const int32_t ymask = (int32_t)(((uint32_t)1 << rndbits_y) - 1);
    const int srcpitch = source->pitch;
    bool done = false;

    while (!done)
    {
        IN_ProcessEvents();
        if (abortable && IN_CheckAck())
        {
            aborted = true;
            break;
        }

        byte *destptr = VL_LockSurface(screen);
        const int destpitch = screen->pitch;
        rndval = lastrndval;
        for (int pass = first; pass <= 1 && !done; pass++)
        {
            for (uint32_t drawn = 0; drawn < pixperframe;)
            {
                const int32_t col = rndval >> rndbits_y;
                const int32_t row = rndval & ymask;
                rndval = FizzleStep(rndval, rndmask);

                if (!destptr)
                    drawn++;        // no screen to draw on: only keep the pace
                else if (col < width && row < height)
                {
                    const int sx = x + col, sy = y + row;
                    const byte index = srcptr[(size_t)sy * srcpitch + sx];
                    VH_PutPixel(destptr + (size_t)sy * destpitch + (size_t)sx * bpp, bpp, pixelOf[index]);
                    drawn++;
                }
                if (rndval == 0)
                {
                    done = true;
                    break;
                }
            }
            if (pass == 0 || first == 1)
                lastrndval = rndval;
        }

        if (destptr)
            VL_UnlockSurface(screen);
        if (done)
            break;
        if (destptr)
        {
            if (usedoublebuffering)
                first = 0;
            SDL_Flip(screen);
        }

        frame++;
        const int32_t wait = frame - VH_TimeCount();
        IN_Delay(wait > 0 ? (Uint32)wait * 100 / 7 : 0);
    }

    // The closing copy makes the final picture exact.
    VL_UnlockSurface(source);
    VL_Present(source);
    return aborted;
}
