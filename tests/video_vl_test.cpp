// video_vl_test.cpp - the video mode and buffer, the game palette, fades,
// bars and lines, planar pictures, latch copies and the bounds checks.
#include "video/kt_vl.h"
#include "frame/dr_start.h"
#include "harness/harness.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

// SDL is closed once all tests ran, so that nothing it holds counts as a leak.
struct SdlEnvironment : testing::Environment
{
    void TearDown() override { SDL_Quit(); }
};
testing::Environment *const sdlEnvironment = testing::AddGlobalTestEnvironment(new SdlEnvironment);

void SetMode(uint32_t w, uint32_t h, uint32_t bits = 8)
{
    HarnessOpenScreen(w, h, bits);
}

byte BufferAt(int x, int y)
{
    return ((byte *)screenBuffer->pixels)[(size_t)y * bufferPitch + x];
}

// The raw pixel of the video surface at (x, y), at any depth.
Uint32 ScreenPixel(int x, int y)
{
    SDL_LockSurface(screen);
    const byte *p = (const byte *)screen->pixels + (size_t)y * screen->pitch
                  + (size_t)x * screen->format->BytesPerPixel;
    Uint32 v = 0;
    switch (screen->format->BytesPerPixel)
    {
    case 1: v = *p; break;
    case 2: v = *(const Uint16 *)p; break;
    case 3: v = p[0] | (p[1] << 8) | (p[2] << 16); break;
    default: v = *(const Uint32 *)p; break;
    }
    SDL_UnlockSurface(screen);
    return v;
}

Uint32 MapColor(const SDL_Color &c)
{
    return SDL_MapRGB(screen->format, c.r, c.g, c.b);
}

// A planar picture of w x h whose pixel (x, y) is f(x, y).
std::vector<byte> Planar(int w, int h, const std::function<byte(int, int)> &f)
{
    std::vector<byte> pic((size_t)w * h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            pic[(size_t)(w / 4) * (y + h * (x % 4)) + x / 4] = f(x, y);
    return pic;
}

byte Pattern(int x, int y) { return (byte)(x * 7 + y * 13 + 1); }

bool SameColor(const SDL_Color &a, const SDL_Color &b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

TEST(VideoMode, SizesDepthsAndScale)
{
    struct Case { uint32_t w, h, bits, scale; };
    const Case cases[] = {
        { 320, 200, 8, 1 },  { 640, 400, 8, 2 },  { 640, 480, 16, 2 },
        { 960, 600, 24, 3 }, { 1000, 300, 32, 1 }, { 321, 201, 8, 1 },
        { 1280, 500, 32, 2 },
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << "x" << c.bits);
        SetMode(c.w, c.h, c.bits);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->format->BitsPerPixel, c.bits);
        EXPECT_EQ((uint32_t)screenBuffer->w, c.w);
        EXPECT_EQ((uint32_t)screenBuffer->h, c.h);
        EXPECT_EQ(screenBuffer->format->BitsPerPixel, 8);
        EXPECT_EQ(curSurface, screenBuffer);
        EXPECT_EQ(bufferPitch, screenBuffer->pitch);
        EXPECT_EQ(curPitch, bufferPitch);
        EXPECT_EQ(scaleFactor, c.scale);
        EXPECT_FALSE(usedoublebuffering);    // the dummy display has no back buffer
        // The renderer's column arrays span the width.
        pixelangle[c.w - 1] = -360;
        wallheight[c.w - 1] = 1;

        // Presentation converts indices through the palette at every depth.
        VL_ClearScreen(0);
        VL_BarScaledCoord(c.w - 1, c.h - 1, 1, 1, 6);
        VH_UpdateScreen();
        EXPECT_EQ(ScreenPixel(c.w - 1, c.h - 1), MapColor(gamepal[6]));
        EXPECT_EQ(ScreenPixel(0, 0), MapColor(gamepal[0]));
    }
}

TEST(VideoPalette, GamePaletteLevels)
{
    struct Entry { int index, r, g, b; };   // 6-bit levels
    const Entry entries[] = {
        { 0, 0, 0, 0 },     { 1, 0, 0, 42 },   { 6, 42, 21, 0 }, { 8, 21, 21, 21 },
        { 15, 63, 63, 63 }, { 100, 1, 50, 0 }, { 160, 10, 10, 10 },
        { 229, 12, 9, 4 },  { 255, 38, 0, 34 },
    };
    for (const Entry &e : entries)
    {
        SCOPED_TRACE(e.index);
        EXPECT_EQ(gamepal[e.index].r, e.r * 255 / 63);
        EXPECT_EQ(gamepal[e.index].g, e.g * 255 / 63);
        EXPECT_EQ(gamepal[e.index].b, e.b * 255 / 63);
    }
    // Every stored component is some 6-bit level converted; the fourth byte is 0.
    for (const SDL_Color &c : gamepal)
    {
        for (int v : { c.r, c.g, c.b })
            EXPECT_EQ((v * 63 + 254) / 255 * 255 / 63, v);
        EXPECT_EQ(c.unused, 0);
    }
}

TEST(VideoPalette, FadesEndExactly)
{
    SetMode(320, 200, 32);
    VL_SetPalette(gamepal, true);

    VL_FadeOut(0, 255, 0, 0, 0, 30);
    SDL_Color pal[256];
    VL_GetPalette(pal);
    for (const SDL_Color &c : pal)
        EXPECT_TRUE(SameColor(c, { 0, 0, 0, 0 }));
    EXPECT_TRUE(screenfaded);

    VL_FadeIn(0, 255, gamepal, 30);
    VL_GetPalette(pal);
    EXPECT_EQ(memcmp(pal, gamepal, sizeof(pal)), 0);
    EXPECT_FALSE(screenfaded);
}

TEST(VideoPalette, FadeStepArithmetic)
{
    SetMode(320, 200, 32);
    VL_SetPalette(gamepal, true);

    // Fade entries 8..15 to (63, 0, 21) in 4 steps: the last computed step is
    // 3/4 of the way, with the division truncating toward zero.
    VL_FadeOut(8, 15, 63, 0, 21, 4);
    const int t[3] = { 255, 0, 85 };
    for (int e = 0; e < 256; e++)
    {
        const SDL_Color &s = gamepal[e];
        const int sv[3] = { s.r, s.g, s.b };
        const int pv[3] = { palette2[e].r, palette2[e].g, palette2[e].b };
        for (int k = 0; k < 3; k++)
        {
            int expect = (e >= 8 && e <= 15) ? sv[k] + (t[k] - sv[k]) * 3 / 4 : sv[k];
            EXPECT_EQ(pv[k], expect) << "entry " << e << " component " << k;
        }
    }
    // White's green 255 -> 0: 255 + (-765 / 4) = 64 (floor division would give 63).
    EXPECT_EQ(palette2[15].g, 64);

    // After the fade every entry, inside the range or not, is the target.
    SDL_Color pal[256];
    VL_GetPalette(pal);
    for (const SDL_Color &c : pal)
        EXPECT_TRUE(SameColor(c, { 255, 0, 85, 0 }));

    // A single step sets the unchanged palette, then the target.
    VL_SetPalette(gamepal, true);
    VL_FadeIn(0, 255, gamepal, 1);
    EXPECT_EQ(memcmp(palette2, gamepal, sizeof(palette2)), 0);
    VL_FadeOut(0, 255, 63, 63, 63, 1);
    EXPECT_EQ(memcmp(palette2, gamepal, sizeof(palette2)), 0);
    VL_GetPalette(pal);
    EXPECT_TRUE(SameColor(pal[0], { 255, 255, 255, 0 }));
}

TEST(VideoPalette, ForceUpdateAndNextPresentation)
{
    SetMode(640, 400, 32);
    VL_SetPalette(gamepal, true);
    VL_ClearScreen(4);
    VH_UpdateScreen();
    ASSERT_EQ(ScreenPixel(5, 5), MapColor(gamepal[4]));

    SDL_Color pal[256];
    memcpy(pal, gamepal, sizeof(pal));
    pal[4] = { 10, 20, 30, 0 };
    VL_SetPalette(pal, false);
    EXPECT_EQ(ScreenPixel(5, 5), MapColor(gamepal[4]));   // not shown yet
    EXPECT_EQ(BufferAt(5, 5), 4);                        // pixels never change
    VH_UpdateScreen();
    EXPECT_EQ(ScreenPixel(5, 5), MapColor(pal[4]));

    pal[4] = { 200, 100, 0, 0 };
    VL_SetPalette(pal, true);
    EXPECT_EQ(ScreenPixel(5, 5), MapColor(pal[4]));

    VL_FillPalette(1, 2, 3);
    EXPECT_EQ(ScreenPixel(5, 5), MapColor({ 1, 2, 3, 0 }));
    VL_SetPalette(gamepal, true);
}

TEST(VideoPrimitives, BarsAndLinesAtEachScale)
{
    for (uint32_t scale : { 1u, 2u, 3u })
    {
        SCOPED_TRACE(scale);
        SetMode(320 * scale, 200 * scale);
        const int s = (int)scale;
        VL_ClearScreen(0);
        VL_Bar(10, 20, 3, 2, 7);     // real (10s..13s-1, 20s..22s-1)
        for (int y = 19 * s; y < 23 * s; y++)
            for (int x = 9 * s; x < 14 * s; x++)
            {
                bool inside = x >= 10 * s && x < 13 * s && y >= 20 * s && y < 22 * s;
                ASSERT_EQ(BufferAt(x, y), inside ? 7 : 0) << x << "," << y;
            }

        // Lines take real coordinates at every scale.
        VL_Hlin(100, 50, 4, 9);
        VL_Vlin(200, 60, 3, 11);
        for (int x = 99; x <= 104; x++)
            EXPECT_EQ(BufferAt(x, 50), (x >= 100 && x < 104) ? 9 : 0);
        for (int y = 59; y <= 63; y++)
            EXPECT_EQ(BufferAt(200, y), (y >= 60 && y < 63) ? 11 : 0);

        // A bar exactly touching the right and bottom edges is drawn.
        VL_BarScaledCoord(320 * s - 2, 200 * s - 3, 2, 3, 5);
        EXPECT_EQ(BufferAt(320 * s - 1, 200 * s - 1), 5);
        EXPECT_EQ(BufferAt(320 * s - 3, 200 * s - 1), 0);
    }
}

TEST(VideoPictures, MemToScreenScalesEveryPixel)
{
    const int w = 12, h = 5;
    std::vector<byte> pic = Planar(w, h, [](int x, int y) { return (byte)(x == 0 && y == 0 ? 0 : Pattern(x, y)); });
    for (uint32_t scale : { 1u, 2u, 3u })
    {
        SCOPED_TRACE(scale);
        SetMode(320 * scale, 200 * scale);
        const int s = (int)scale;
        VL_ClearScreen(0xEE);
        VL_MemToScreen(pic.data(), w, h, 4, 3);
        for (int y = 2 * s; y < (3 + h + 1) * s; y++)
            for (int x = 3 * s; x < (4 + w + 1) * s; x++)
            {
                int lx = x / s - 4, ly = y / s - 3;
                bool inside = lx >= 0 && lx < w && ly >= 0 && ly < h;
                // Index 0 is stored too: memory pictures have no transparency.
                byte expect = inside ? (lx == 0 && ly == 0 ? 0 : Pattern(lx, ly)) : 0xEE;
                ASSERT_EQ(BufferAt(x, y), expect) << x << "," << y;
            }

        // The part form: the 3x2 part at (5, 1), at real coordinates.
        VL_ClearScreen(0xEE);
        VL_MemToScreenScaledCoord(pic.data(), w, h, 5, 1, 7, 9, 3, 2);
        for (int y = 0; y < 2 * s; y++)
            for (int x = 0; x < 3 * s; x++)
                ASSERT_EQ(BufferAt(7 + x, 9 + y), Pattern(5 + x / s, 1 + y / s));
        EXPECT_EQ(BufferAt(7 + 3 * s, 9), 0xEE);
        EXPECT_EQ(BufferAt(7, 9 + 2 * s), 0xEE);
        EXPECT_EQ(BufferAt(6, 9), 0xEE);
    }
}

TEST(VideoPictures, FullPictureLeavesTheStripBelow)
{
    SetMode(640, 480);
    VL_ClearScreen(3);
    std::vector<byte> full = Planar(320, 200, [](int, int) { return (byte)8; });
    VL_MemToScreen(full.data(), 320, 200, 0, 0);
    EXPECT_EQ(BufferAt(639, 399), 8);
    EXPECT_EQ(BufferAt(0, 400), 3);
    EXPECT_EQ(BufferAt(639, 479), 3);
}

TEST(VideoLatches, MemToLatchAndAllCopyPaths)
{
    const int w = 16, h = 6;
    std::vector<byte> pic = Planar(w, h, Pattern);
    SDL_Surface *latch = SDL_CreateRGBSurface(SDL_SWSURFACE, 24, 10, 8, 0, 0, 0, 0);
    ASSERT_NE(latch, nullptr);
    SDL_SetColors(latch, const_cast<SDL_Color *>(gamepal), 0, 256);   // as every latch has
    SDL_FillRect(latch, NULL, 0x55);
    VL_MemToLatch(pic.data(), w, h, latch, 8, 4);   // touches the latch's edges
    auto latchAt = [&](int x, int y) { return ((byte *)latch->pixels)[y * latch->pitch + x]; };
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 24; x++)
        {
            bool inside = x >= 8 && y >= 4;
            ASSERT_EQ(latchAt(x, y), inside ? Pattern(x - 8, y - 4) : 0x55);
        }

    // Blit (scale 1, 8-bit), byte copy (scale 1, 32-bit), scaled copy: the
    // indices arrive unchanged even while the palette in force differs.
    struct Case { uint32_t w, h, bits; };
    for (const Case &c : { Case{ 320, 200, 8 }, Case{ 320, 200, 32 }, Case{ 640, 400, 8 }, Case{ 960, 600, 16 } })
    {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.bits);
        SetMode(c.w, c.h, c.bits);
        VL_FillPalette(0, 0, 0);
        const int s = (int)scaleFactor;
        VL_ClearScreen(1);
        VL_LatchToScreen(latch, 5, 2, 10, 7, 3, 4);   // part at logical (3, 4)
        for (int y = 0; y < 7 * s; y++)
            for (int x = 0; x < 10 * s; x++)
                ASSERT_EQ(BufferAt(3 * s + x, 4 * s + y), latchAt(5 + x / s, 2 + y / s));
        EXPECT_EQ(BufferAt(3 * s - 1, 4 * s), 1);
        EXPECT_EQ(BufferAt(13 * s, 4 * s), 1);
        EXPECT_EQ(BufferAt(3 * s, 11 * s), 1);

        VL_LatchToScreenScaledCoord(latch, 1, 1);       // whole latch, real coordinates
        EXPECT_EQ(BufferAt(1 + 23 * s, 1 + 9 * s), latchAt(23, 9));
        EXPECT_EQ(BufferAt(1, 1), 0x55);
    }
    SDL_FreeSurface(latch);
    VL_SetPalette(gamepal, true);
}

// ---- the always-on bounds checks ----

class VideoChecksDeathTest : public testing::Test
{
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Bars, lines, pictures and latches take sizes from the graphics file: past
// the screen they end the program through Quit with the check's message.
// The latch copy takes only the program's own sizes: it aborts, naming the
// module and the line.
TEST_F(VideoChecksDeathTest, DestinationOutOfBoundsQuitsOrAborts)
{
    static byte pic[64];
    struct Case { bool quits; const char *message; std::function<void()> draw; };
    const Case cases[] = {
        { true, "VL_Hlin: Destination rectangle out of bounds!", [] { VL_Hlin(630, 5, 11, 1); } },
        { true, "VL_Hlin: Destination rectangle out of bounds!", [] { VL_Hlin(0, 400, 1, 1); } },
        { true, "VL_Vlin: Destination rectangle out of bounds!", [] { VL_Vlin(5, 395, 6, 1); } },
        { true, "VL_Vlin: Destination rectangle out of bounds!", [] { VL_Vlin(-1, 0, 1, 1); } },
        { true, "VL_BarScaledCoord: Destination rectangle out of bounds!",
          [] { VL_BarScaledCoord(639, 0, 2, 1, 1); } },
        { true, "VL_BarScaledCoord: Destination rectangle out of bounds!",
          [] { VL_Bar(0, 199, 1, 2, 1); } },   // logical row 200 is real row 400
        { true, "VL_BarScaledCoord: Destination rectangle out of bounds!",
          [] { VL_BarScaledCoord(0, 0, 1, -1, 1); } },
        { true, "VL_MemToScreenScaledCoord: Destination rectangle out of bounds!",
          [] { VL_MemToScreen(pic, 8, 8, 313, 0); } },
        { true, "VL_LatchToScreenScaledCoord: Destination rectangle out of bounds!",
          [] {
              SDL_Surface *l = SDL_CreateRGBSurface(SDL_SWSURFACE, 8, 8, 8, 0, 0, 0, 0);
              VL_LatchToScreen(l, 0, 193);
          } },
        // The latch is smaller than the screen: its own size is the limit.
        { false, "kt_vl:[0-9]+: VL_MemToLatch: Destination rectangle out of bounds!",
          [] {
              SDL_Surface *l = SDL_CreateRGBSurface(SDL_SWSURFACE, 8, 8, 8, 0, 0, 0, 0);
              VL_MemToLatch(pic, 8, 8, l, 4, 0);
          } },
        // Parts reaching past their picture or latch would read outside it.
        { true, "VL_MemToScreenScaledCoord: Source rectangle out of bounds!",
          [] { VL_MemToScreenScaledCoord(pic, 8, 8, 4, 0, 0, 0, 5, 8); } },
        { true, "VL_LatchToScreenScaledCoord: Source rectangle out of bounds!",
          [] {
              SDL_Surface *l = SDL_CreateRGBSurface(SDL_SWSURFACE, 8, 8, 8, 0, 0, 0, 0);
              VL_LatchToScreen(l, 0, 1, 8, 8, 0, 0);
          } },
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.message);
        auto run = [&] {
            // The real Quit, its message where the death test reads it.
            QuitHook = nullptr;
            dup2(STDERR_FILENO, STDOUT_FILENO);
            SetMode(640, 400);
            c.draw();
        };
        if (c.quits)
            EXPECT_EXIT(run(), testing::ExitedWithCode(1), std::string("^") + c.message + "\n$");
        else
            EXPECT_EXIT(run(), testing::KilledBySignal(SIGABRT), c.message);
    }
}

} // namespace
