// video_present_test.cpp - the present of a 32-bit screen: the buffer's
// conversion through the palette table gives exactly what SDL's own blit of
// the same buffer and palette gives, at any size and pitch, in both loops,
// through the screen and through a fade.
#include "video/kt_vl.h"
#include "frame/dr_start.h"
#include "harness/harness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

struct SdlEnvironment : testing::Environment
{
    void TearDown() override { SDL_Quit(); }
};
testing::Environment *const sdlEnvironment = testing::AddGlobalTestEnvironment(new SdlEnvironment);

// A palette unlike the game's, every component distinct, seeded.
void MakePalette(SDL_Color *pal, unsigned seed)
{
    for (int i = 0; i < 256; i++)
        pal[i] = { (Uint8)(i * 37 + seed), (Uint8)(i * 101 + 3 * seed), (Uint8)(255 - i + seed * 7), 0 };
}

std::vector<byte> Indices(int pitch, int height, unsigned seed)
{
    std::vector<byte> v((size_t)pitch * height);
    uint32_t r = seed * 2654435761u + 1;
    for (byte &b : v)
    {
        r = r * 1103515245u + 12345u;
        b = (byte)(r >> 16);
    }
    return v;
}

// SDL's conversion of the indices into a 32-bit surface of the given masks.
std::vector<byte> SdlConversion(std::vector<byte> &src, int srcpitch, int dstpitch, int w, int h,
                                const SDL_Color *pal, Uint32 rmask, Uint32 gmask, Uint32 bmask)
{
    std::vector<byte> dst((size_t)dstpitch * h, 0xA5);
    SDL_Surface *in = SDL_CreateRGBSurfaceFrom(src.data(), w, h, 8, srcpitch, 0, 0, 0, 0);
    SDL_Surface *out = SDL_CreateRGBSurfaceFrom(dst.data(), w, h, 32, dstpitch, rmask, gmask, bmask, 0);
    EXPECT_TRUE(in && out) << SDL_GetError();
    if (in && out)
    {
        SDL_SetColors(in, const_cast<SDL_Color *>(pal), 0, 256);
        SDL_BlitSurface(in, NULL, out, NULL);
    }
    SDL_FreeSurface(in);
    SDL_FreeSurface(out);
    return dst;
}

TEST(PresentConversion, MatchesSdlAtEverySizeAndPitch)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        HarnessOpenScreen(320, 200, 32);
    struct Case { int w, h, srcpitch, dstpitch; };
    // Widths around the 64-pixel step of the wide loop, pitches with
    // padding and odd source pitches, rows of one pixel.
    const Case cases[] = {
        { 1, 1, 1, 4 },        { 3, 2, 5, 16 },       { 63, 3, 63, 252 },
        { 64, 2, 64, 256 },    { 65, 4, 67, 300 },    { 127, 3, 131, 520 },
        { 128, 2, 128, 512 },  { 200, 5, 203, 812 },  { 320, 200, 320, 1280 },
        { 1921, 3, 1925, 7700 },
    };
    struct Masks { Uint32 r, g, b; };
    const Masks formats[] = { { 0xFF0000, 0xFF00, 0xFF }, { 0xFF, 0xFF00, 0xFF0000 }, { 0xFF000000, 0xFF0000, 0xFF00 } };
    unsigned seed = 1;
    for (const Masks &m : formats)
        for (const Case &c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " pitches " << c.srcpitch << "/"
                                            << c.dstpitch << " rmask " << std::hex << m.r);
            SDL_Color pal[256];
            MakePalette(pal, seed);
            std::vector<byte> src = Indices(c.srcpitch, c.h, seed++);
            const std::vector<byte> expect = SdlConversion(src, c.srcpitch, c.dstpitch, c.w, c.h, pal, m.r, m.g, m.b);

            SDL_Surface *fmt = SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 32, m.r, m.g, m.b, 0);
            ASSERT_NE(fmt, nullptr);
            Uint32 pixels[256];
            VL_MapPalette(fmt->format, pal, pixels);
            for (int i = 0; i < 256; i++)
                ASSERT_EQ(pixels[i], SDL_MapRGB(fmt->format, pal[i].r, pal[i].g, pal[i].b)) << i;
            SDL_FreeSurface(fmt);

            std::vector<byte> wide((size_t)c.dstpitch * c.h, 0xA5), plain = wide;
            VL_ConvertRows(src.data(), c.srcpitch, wide.data(), c.dstpitch, c.w, c.h, pixels);
            VL_ConvertRowsPortable(src.data(), c.srcpitch, plain.data(), c.dstpitch, c.w, c.h, pixels);
            // The pitch padding is compared too: neither loop writes there.
            EXPECT_TRUE(wide == expect);
            EXPECT_TRUE(plain == expect);
        }
}

// The pixels of the screen as SDL's blit of the buffer would have made them.
std::vector<Uint32> SdlScreen()
{
    SDL_Surface *copy = SDL_CreateRGBSurface(SDL_SWSURFACE, screen->w, screen->h, 32, screen->format->Rmask,
                                             screen->format->Gmask, screen->format->Bmask, 0);
    SDL_BlitSurface(screenBuffer, NULL, copy, NULL);
    std::vector<Uint32> v((size_t)screen->w * screen->h);
    for (int y = 0; y < screen->h; y++)
        memcpy(&v[(size_t)y * screen->w], (byte *)copy->pixels + (size_t)y * copy->pitch, (size_t)screen->w * 4);
    SDL_FreeSurface(copy);
    return v;
}

std::vector<Uint32> ScreenPixels()
{
    std::vector<Uint32> v((size_t)screen->w * screen->h);
    for (int y = 0; y < screen->h; y++)
        memcpy(&v[(size_t)y * screen->w], (byte *)screen->pixels + (size_t)y * screen->pitch, (size_t)screen->w * 4);
    return v;
}

TEST(PresentConversion, ScreenShowsWhatSdlWouldAtEachSize)
{
    struct Size { uint32_t w, h; };
    const Size sizes[] = { { 320, 200 }, { 1000, 300 }, { 641, 401 }, { 1920, 1080 } };
    unsigned seed = 7;
    for (const Size &s : sizes)
    {
        SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
        HarnessOpenScreen(s.w, s.h, 32);
        ASSERT_EQ(screen->format->BytesPerPixel, 4);
        const std::vector<byte> data = Indices(bufferPitch, (int)s.h, seed++);
        memcpy(screenBuffer->pixels, data.data(), data.size());

        // The game palette from the mode start, then another one set without
        // a present: the next present shows it.
        VH_UpdateScreen();
        EXPECT_TRUE(ScreenPixels() == SdlScreen());
        SDL_Color pal[256];
        MakePalette(pal, seed);
        VL_SetPalette(pal, false);
        VH_UpdateScreen();
        EXPECT_TRUE(ScreenPixels() == SdlScreen());
    }
}

TEST(PresentConversion, EveryFadeStepShowsItsPalette)
{
    HarnessOpenScreen(640, 400, 32);
    const std::vector<byte> data = Indices(bufferPitch, 400, 3);
    memcpy(screenBuffer->pixels, data.data(), data.size());
    // Each step presents through VL_SetPalette: the last step of a fade-out
    // to a colour, then the fade back in, must both match SDL's blit.
    VL_FadeOut(0, 255, 63, 21, 0, 3);
    EXPECT_TRUE(ScreenPixels() == SdlScreen());
    EXPECT_EQ(ScreenPixels()[0], SDL_MapRGB(screen->format, 255, 85, 0));
    VL_FadeIn(0, 255, gamepal, 3);
    EXPECT_TRUE(ScreenPixels() == SdlScreen());
    EXPECT_EQ(ScreenPixels()[0], SDL_MapRGB(screen->format, gamepal[data[0]].r, gamepal[data[0]].g,
                                            gamepal[data[0]].b));
}

} // namespace
