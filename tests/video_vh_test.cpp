// video_vh_test.cpp - proportional text, pictures, window tiles, latches and
// the fizzle fade, with small fonts and pictures built here.
#include "video/kt_vh.h"
#include "data/kt_ca.h"
#include "frame/dr_start.h"
#include "harness/harness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// Exercises the drawing layer on a real SDL buffer and compares pixels against values computed
// here independently. A typical test opens a screen through SetMode, places synthetic fonts,
// pictures or tiles in the graphics cache with SetChunk or SetPicture, draws, and reads back the
// buffer, a latch surface or the visible screen. The cache, the picture table, the pen, the font
// selection and the screen size are globals that outlive a test, so tests set up what they depend
// on. SDL itself stays open between tests and is closed once, after the last one.
struct SdlEnvironment : testing::Environment
{
    void TearDown() override { SDL_Quit(); }
};
// Registration happens during static initialisation, before main runs the tests. Googletest owns
// and deletes the environment, so nothing here may free it; the pointer exists so that the call
// has something to initialise.
testing::Environment *const sdlEnvironment = testing::AddGlobalTestEnvironment(new SdlEnvironment);

// Sizes of the picture chunks, indexed by chunk number minus STARTPICS. Entries a test has not
// filled in are 0 x 0.
pictabletype testPictable[NUMPICS];

// VH_Startup has to follow the opening of the screen, because it derives the fizzle generator from
// screenWidth and screenHeight. Pointing pictable at the local table lets tests change picture
// sizes at will.
void SetMode(uint32_t w, uint32_t h, uint32_t bits = 8)
{
    HarnessOpenScreen(w, h, bits);
    VH_Startup();
    pictable = testPictable;
}

byte BufferAt(int x, int y)
{
    // Rows are bufferPitch bytes apart, which may be more than the width, so the pitch and not the
    // width multiplies y.
    return ((byte *)screenBuffer->pixels)[(size_t)y * bufferPitch + x];
}

byte SurfaceAt(SDL_Surface *s, int x, int y)
{
    return ((byte *)s->pixels)[(size_t)y * s->pitch + x];
}

// Puts a copy of data into the graphics cache as chunk `chunk`.
void SetChunk(int chunk, const std::vector<byte> &data)
{
    free(grsegs[chunk]);
    // At least one byte is requested because malloc(0) may return null, and a null entry means the
    // chunk is not cached.
    grsegs[chunk] = (byte *)malloc(data.size() ? data.size() : 1);
    memcpy(grsegs[chunk], data.data(), data.size());
    // The recorded size has to match the allocation: the tests with damaged chunks rely on it as
    // the limit for reads.
    grsegsize[chunk] = (int32_t)data.size();
}

// A planar picture of w x h whose pixel (x, y) is f(x, y).
std::vector<byte> Planar(int w, int h, const std::function<byte(int, int)> &f)
{
    std::vector<byte> pic((size_t)w * h);
    // The four planes follow one another, plane x % 4 holding every fourth column in w / 4 bytes
    // per row. For an 8 x 2 picture, pixel (5, 1) lands at 2 * (1 + 2 * 1) + 1 = 7. The width must
    // be a multiple of 4; otherwise w / 4 truncates and different pixels share an index.
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            pic[(size_t)(w / 4) * (y + h * (x % 4)) + x / 4] = f(x, y);
    return pic;
}

void SetPicture(int chunk, int w, int h, const std::function<byte(int, int)> &f)
{
    // The table entry and the chunk are written together so that w * h equals the chunk size.
    // Tests that want a mismatch overwrite one of them afterwards.
    testPictable[chunk - STARTPICS] = { (int16_t)w, (int16_t)h };
    SetChunk(chunk, Planar(w, h, f));
}

// ---- a tiny font: height 3; 'A' 2 wide, 'B' 3 wide, 'Z' 0 wide, 0xC8 200 wide ----

struct Glyph { byte code; int width; const char *rows[3]; };
// Order matters: GlyphOf falls back to the last entry, index 2, for characters that are not
// listed.
const Glyph kGlyphs[] = {
    { 'A', 2, { "#.", ".#", "##" } },
    { 'B', 3, { "###", "#..", ".#." } },
    { 'Z', 0, { "", "", "" } },
};

// Builds a font chunk: a 16-bit height, 256 16-bit glyph offsets from byte 2, 256 widths from byte
// 514, then one byte per glyph pixel from byte 770. The height parameter changes the header alone;
// glyphs still have three rows, so other heights suit measuring and not drawing.
std::vector<byte> MakeFont(int16_t height = 3)
{
    std::vector<byte> font(770, 0);
    font[0] = (byte)height;
    font[1] = (byte)(height >> 8);
    for (const Glyph &g : kGlyphs)
    {
        // Offsets count from the start of the chunk and are stored low byte first. 'A' starts at
        // 770 = 0x0302 and takes 6 bytes, so 'B' starts at 776.
        size_t loc = font.size();
        font[2 + 2 * g.code] = (byte)loc;
        font[3 + 2 * g.code] = (byte)(loc >> 8);
        font[514 + g.code] = (byte)g.width;
        for (const char *row : g.rows)
            for (int c = 0; c < g.width; c++)
                font.push_back(row[c] == '#' ? 1 : 0);
    }
    font[514 + 0xC8] = 200;    // past 127: read unsigned
    return font;
}

const Glyph &GlyphOf(char c)
{
    for (const Glyph &g : kGlyphs)
        if (g.code == (byte)c)
            return g;
    return kGlyphs[2];
}

// Expected buffer contents after drawing `text` at logical (x0, y0).
bool ExpectedTextPixel(const char *text, int x0, int y0, int x, int y, int s)
{
    // Converts a real pixel to a logical position relative to the text. Division truncates toward
    // zero, so with x0 = 0 and s = 2 a pixel at -1 would count as column 0; callers passing
    // negative positions must rule them out themselves.
    int lx = x / s - x0, ly = y / s - y0;
    if (ly < 0 || ly >= 3)
        return false;
    for (const char *t = text; *t; t++)
    {
        const Glyph &g = GlyphOf(*t);
        if (lx >= 0 && lx < g.width)
            return g.rows[ly][lx] == '#';
        // Moves into the next glyph's own columns. For "AB", column 3 misses 'A' (2 wide) and
        // becomes column 1 of 'B'. A start left of the text only gets more negative and so matches
        // no glyph.
        lx -= g.width;
    }
    return false;
}

TEST(VideoText, DrawAndMeasureAtEachScale)
{
    for (uint32_t scale : { 1u, 2u, 3u })
    {
        SCOPED_TRACE(scale);
        SetMode(320 * scale, 200 * scale);
        SetChunk(STARTFONT, MakeFont());
        const int s = (int)scale;
        fontnumber = 0;
        fontcolor = 9;
        // A background that is neither 0 nor the font colour shows that unset glyph pixels leave
        // the buffer untouched instead of being painted.
        VL_ClearScreen(0xEE);
        px = 10;
        py = 5;
        VWB_DrawPropString("AB");
        EXPECT_EQ(px, 15);
        EXPECT_EQ(py, 5);
        // The window is one logical pixel larger than the text on each side, so drawing outside
        // the 5 x 3 area is caught too.
        for (int y = 4 * s; y < 9 * s; y++)
            for (int x = 9 * s; x < 16 * s; x++)
                ASSERT_EQ(BufferAt(x, y), ExpectedTextPixel("AB", 10, 5, x, y, s) ? 9 : 0xEE)
                    << x << "," << y;

        // Zero-width characters draw nothing and leave the pen.
        VL_ClearScreen(0xEE);
        VWB_DrawPropString("ZZ");
        EXPECT_EQ(px, 15);
        EXPECT_EQ(BufferAt(15 * s, 5 * s), 0xEE);
    }

    word w = 0, h = 0;
    VW_MeasurePropString("ABZA", &w, &h);
    EXPECT_EQ(w, 7);
    EXPECT_EQ(h, 3);
    // Where char is signed, 0xC8 is -56 and would index before the width table. Read as 200 it
    // gives 200 + 2 = 202.
    const char wide[] = { (char)0xC8, 'A', 0 };
    VW_MeasurePropString(wide, &w, &h);
    EXPECT_EQ(w, 202);

    // The second font is chunk 2; the measure by chunk reads it directly.
    SetChunk(STARTFONT + 1, MakeFont(7));
    // fontnumber is still 0 here, so a height of 7 proves that the chunk argument, not the
    // selected font, was used.
    VWL_MeasureString("B", &w, &h, STARTFONT + 1);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 7);
    fontnumber = 1;
    VW_MeasurePropString("B", &w, &h);
    EXPECT_EQ(h, 7);
    fontnumber = 0;

    EXPECT_EQ(USL_DrawString, &VWB_DrawPropString);
    EXPECT_EQ(USL_MeasureString, &VW_MeasurePropString);
}

TEST(VideoText, ClippedAtTheBufferEdges)
{
    struct Case { uint32_t w, h; int x, y; };
    // The text "BBA" is 3 + 3 + 2 = 8 wide and 3 high, so at x = 318 on a 320-wide screen two
    // columns remain. At 1000 x 300 the scale is 1, limited by the height, and the pen position is
    // also the real position.
    const Case cases[] = {
        { 320, 200, 318, 10 },   // right edge
        { 320, 200, 100, 198 },  // bottom edge
        { 640, 400, 318, 198 },  // both, scaled
        { 1000, 300, 998, 298 }, // a size that is no multiple of 320 x 200
        { 640, 400, -2, -1 },    // left and top
        { 320, 200, 400, 300 },  // wholly outside
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.x << "," << c.y);
        SetMode(c.w, c.h);
        SetChunk(STARTFONT, MakeFont());
        const int s = (int)scaleFactor;
        fontnumber = 0;
        fontcolor = 4;
        VL_ClearScreen(0);
        px = c.x;
        py = c.y;
        VWB_DrawPropString("BBA");
        EXPECT_EQ(px, c.x + 8);    // the pen advances as if nothing was cut
        // The whole buffer is compared, so a row that ran past the right edge into the next one
        // would show up. The two sign checks are needed because -1 / 2 is 0, which would otherwise
        // extend the first column to the left of the text.
        for (int y = 0; y < (int)c.h; y++)
            for (int x = 0; x < (int)c.w; x++)
            {
                // Logical position of this real pixel, rounded toward minus infinity.
                bool set = ExpectedTextPixel("BBA", 0, 0, x - c.x * s, y - c.y * s, s)
                        && x - c.x * s >= 0 && y - c.y * s >= 0;
                ASSERT_EQ(BufferAt(x, y), set ? 4 : 0) << x << "," << y;
            }
    }
}

TEST(VideoText, DamagedFontsReadOnlyTheirChunk)
{
    SetMode(320, 200);
    fontnumber = 0;
    fontcolor = 4;

    struct Case { const char *what; std::function<void(std::vector<byte> &)> damage; int width, height; };
    // The expected sizes follow from treating missing bytes as 0. Cutting at 514 + 'B' leaves the
    // width of 'A' as the last byte, so "AB" measures 2; a single byte still holds the low half of
    // the height, giving 3. Bad glyph offsets leave the widths intact, so the measure stays 5.
    const Case cases[] = {
        { "negative height counts as 0", [](std::vector<byte> &f) { f[0] = 0xFF; f[1] = 0xFF; }, 5, 0 },
        { "glyph past the chunk end", [](std::vector<byte> &f) { f[2 + 2 * 'A'] = 0xF0; f[3 + 2 * 'A'] = 0x7F; }, 5, 3 },
        { "negative glyph offset", [](std::vector<byte> &f) { f[3 + 2 * 'B'] = 0x80; }, 5, 3 },
        { "chunk cut inside the width table", [](std::vector<byte> &f) { f.resize(514 + 'B'); }, 2, 3 },
        { "chunk of one byte", [](std::vector<byte> &f) { f.resize(1); }, 0, 3 },
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<byte> font = MakeFont();
        c.damage(font);
        SetChunk(STARTFONT, font);
        word w, h;
        VW_MeasurePropString("AB", &w, &h);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        px = 10;
        py = 10;
        VWB_DrawPropString("AB");     // must stay inside the chunk (sanitized build)
        // The pen follows the width table even when a glyph's pixels cannot be read.
        EXPECT_EQ(px, 10 + c.width);
    }
    SetChunk(STARTFONT, MakeFont());
}

TEST(VideoPictures, DrawPicRoundsAndChecksItsChunk)
{
    SetMode(640, 400);
    // Adding 1 keeps every pixel different from the cleared background. The last one, (7, 1), is 7
    // + 10 + 1 = 18.
    SetPicture(10, 8, 2, [](int x, int y) { return (byte)(x + 10 * y + 1); });
    VL_ClearScreen(0);
    VWB_DrawPic(13, 3, 10);       // x 13 -> 8: real (16, 6)
    EXPECT_EQ(BufferAt(16, 6), 1);
    EXPECT_EQ(BufferAt(31, 9), 18);
    EXPECT_EQ(BufferAt(15, 6), 0);
    EXPECT_EQ(BufferAt(32, 6), 0);

    VL_ClearScreen(0);
    VWB_DrawPicScaledCoord(13, 3, 10);   // real coordinates, no rounding, scaled
    EXPECT_EQ(BufferAt(13, 3), 1);
    EXPECT_EQ(BufferAt(14, 4), 1);
    EXPECT_EQ(BufferAt(28, 6), 18);
    EXPECT_EQ(BufferAt(12, 3), 0);

    // Pictures that do not fit their chunk, or are not cached, draw nothing.
    struct Case { const char *what; int w, h; size_t bytes; };
    const Case bad[] = {
        { "w x h beyond the chunk", 16, 16, 100 }, { "zero width", 0, 4, 64 },
        { "negative height", 8, -2, 64 },          { "not cached", 8, 2, 0 },
    };
    for (const Case &c : bad)
    {
        SCOPED_TRACE(c.what);
        testPictable[11 - STARTPICS] = { (int16_t)c.w, (int16_t)c.h };
        // The chunk is filled with 7, so a stray draw would be visible against the cleared 0.
        if (c.bytes)
            SetChunk(11, std::vector<byte>(c.bytes, 7));
        else
            UNCACHEGRCHUNK(11);
        VL_ClearScreen(0);
        VWB_DrawPic(0, 0, 11);
        VWB_DrawPicScaledCoord(0, 0, 11);
        EXPECT_EQ(BufferAt(0, 0), 0);
    }
    VWB_DrawPic(0, 0, 2);      // not a picture chunk
    VWB_DrawPic(0, 0, 135);
    EXPECT_EQ(BufferAt(0, 0), 0);
}

TEST(VideoPrimitives, InclusiveLinesAtEachScale)
{
    for (uint32_t scale : { 1u, 2u })
    {
        SCOPED_TRACE(scale);
        SetMode(320 * scale, 200 * scale);
        const int s = (int)scale;
        VL_ClearScreen(0);
        // The arguments are first and last column, then row, unlike VL_Hlin, which takes a start
        // and a length in real pixels. At scale 2, columns 5..8 cover real 10..17.
        VWB_Hlin(5, 8, 2, 3);     // logical 5..8 inclusive
        VWB_Vlin(10, 11, 20, 6);  // logical rows 10..11
        VWB_Bar(30, 30, 2, 2, 7);
        EXPECT_EQ(BufferAt(5 * s, 2 * s), 3);
        EXPECT_EQ(BufferAt(9 * s - 1, 3 * s - 1), 3);
        EXPECT_EQ(BufferAt(9 * s, 2 * s), 0);
        EXPECT_EQ(BufferAt(5 * s, 3 * s), 0);
        EXPECT_EQ(BufferAt(21 * s - 1, 12 * s - 1), 6);
        EXPECT_EQ(BufferAt(20 * s, 12 * s), 0);
        EXPECT_EQ(BufferAt(32 * s - 1, 32 * s - 1), 7);
    }
}

// ---- latches ----

byte TilePixel(int t, int x, int y) { return (byte)(t * 3 + x + 8 * y); }
// Sizes vary with the chunk number so that neighbouring latches can be told apart; widths of 8, 16
// or 24 satisfy Planar.
int LatchW(int p) { return 8 + 8 * (p % 3); }
int LatchH(int p) { return 1 + p % 5; }
byte LatchPixel(int p, int x, int y) { return (byte)(p + x * 2 + y); }

void FillLatchChunks()
{
    // All 8 x 8 tiles share one chunk, back to back, 64 planar bytes apiece.
    std::vector<byte> tiles;
    for (int t = 0; t < NUMTILE8; t++)
    {
        std::vector<byte> one = Planar(8, 8, [t](int x, int y) { return TilePixel(t, x, y); });
        tiles.insert(tiles.end(), one.begin(), one.end());
    }
    SetChunk(STARTTILE8, tiles);
    for (int p = LATCHPICS_LUMP_START; p <= LATCHPICS_LUMP_END; p++)
        SetPicture(p, LatchW(p), LatchH(p), [p](int x, int y) { return LatchPixel(p, x, y); });
}

TEST(VideoLatches, LoadDrawFreeAndReload)
{
    SetMode(640, 400);
    FillLatchChunks();
    // A damaged picture: larger than its chunk.
    testPictable[100 - STARTPICS] = { 64, 64 };
    LoadLatchMem();

    ASSERT_NE(latchpics[0], nullptr);
    // The 72 tiles are laid out 8 to a row in 9 rows. Tile 9 therefore starts at (8, 8) and tile
    // 71 at (56, 64).
    EXPECT_EQ(latchpics[0]->w, 64);
    EXPECT_EQ(latchpics[0]->h, 72);
    EXPECT_EQ(latchpics[1], nullptr);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++)
            ASSERT_EQ(SurfaceAt(latchpics[0], 8 + x, 8 + y), TilePixel(9, x, y));
    EXPECT_EQ(SurfaceAt(latchpics[0], 56 + 7, 64 + 7), TilePixel(71, 7, 7));

    for (int p = LATCHPICS_LUMP_START; p <= LATCHPICS_LUMP_END; p++)
    {
        SCOPED_TRACE(p);
        // Entry 0 holds the tiles and entry 1 stays empty, so the first picture, chunk 91, is
        // entry 2.
        SDL_Surface *l = latchpics[p - 89];
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->format->BitsPerPixel, 8);
        EXPECT_EQ(grsegs[p], nullptr);           // freed after latching
        if (p == 100)
        {
            EXPECT_EQ(l->w, 64);                 // blank, of the picture's size
            EXPECT_EQ(l->h, 64);
            continue;
        }
        EXPECT_EQ(l->w, LatchW(p));
        EXPECT_EQ(l->h, LatchH(p));
        EXPECT_EQ(SurfaceAt(l, l->w - 1, l->h - 1), LatchPixel(p, l->w - 1, l->h - 1));
        EXPECT_EQ(l->format->palette->colors[255].r, gamepal[255].r);
    }
    EXPECT_EQ(grsegs[STARTTILE8], nullptr);

    // Picture 98 sits in entry 9 and draws at logical (8 * 2, 10).
    VL_ClearScreen(0);
    LatchDrawPic(2, 10, 98);
    const int w98 = LatchW(98), h98 = LatchH(98);
    for (int y = 0; y < h98 * 2; y++)
        for (int x = 0; x < w98 * 2; x++)
            ASSERT_EQ(BufferAt(32 + x, 20 + y), LatchPixel(98, x / 2, y / 2));
    EXPECT_EQ(BufferAt(31, 20), 0);

    VL_ClearScreen(0);
    // The column still counts in steps of 8, but the result is taken as real pixels: 3 * 8 = 24,
    // not 48.
    LatchDrawPicScaledCoord(3, 5, 98);      // real (24, 5), scaled
    EXPECT_EQ(BufferAt(24, 5), LatchPixel(98, 0, 0));
    EXPECT_EQ(BufferAt(24 + 2 * w98 - 1, 5 + 2 * h98 - 1), LatchPixel(98, w98 - 1, h98 - 1));

    VL_ClearScreen(0);
    // Here x is in logical pixels, not steps of 8, so (4, 6) becomes real (8, 12).
    VWB_DrawTile8(4, 6, 9);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++)
            ASSERT_EQ(BufferAt(8 + x, 12 + y), TilePixel(9, x / 2, y / 2));

    VL_ClearScreen(7);
    // Chunk 90 would map to entry 1, the empty one just below the first picture.
    LatchDrawPic(0, 0, 90);                   // not a latched picture
    EXPECT_EQ(BufferAt(0, 0), 7);
    VL_ClearScreen(0);

    FreeLatchMem();
    for (SDL_Surface *l : latchpics)
        EXPECT_EQ(l, nullptr);
    LatchDrawPic(2, 10, 98);                  // nothing to draw from
    VWB_DrawTile8(0, 0, 9);
    EXPECT_EQ(BufferAt(32, 20), 0);

    // Built again, and once more over the built set (which it replaces).
    for (int round = 0; round < 2; round++)
    {
        // Loading frees the source chunks, so they have to be rebuilt before each round. This also
        // restores the valid size of picture 100.
        FillLatchChunks();
        LoadLatchMem();
        ASSERT_NE(latchpics[0], nullptr);
        EXPECT_EQ(SurfaceAt(latchpics[0], 8, 8), TilePixel(9, 0, 0));
        EXPECT_EQ(latchpics[2 + 98 - 91]->w, LatchW(98));
        EXPECT_EQ(latchpics[1], nullptr);
    }
    FreeLatchMem();
}

// A latched picture that cannot be read still has its size: its latch is
// blank, so drawing it covers what was on the screen there. A size that fits
// no screen cannot be drawn anywhere and gets an empty latch.
TEST(VideoLatches, UnreadablePicturesGetBlankLatchesOfTheirSize)
{
    SetMode(640, 400);
    struct Case
    {
        const char *what;
        int16_t w, h;
        bool data;               // chunk present (with w * h bytes - 1)
        int latchw, latchh;
    };
    // The limit is the logical screen, 320 x 200: a picture of exactly that size keeps its
    // dimensions, while 400 wide gets an empty latch.
    const Case cases[] = {
        {"larger than its chunk", 16, 8, true, 16, 8},
        {"chunk absent", 24, 4, false, 24, 4},
        {"as large as the screen", 320, 200, false, 320, 200},
        {"wider than any screen", 400, 8, false, 0, 0},
        {"no size", 0, 8, false, 0, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        // Refilling gives each case a valid set in which picture 98 alone is then spoiled.
        FillLatchChunks();
        testPictable[98 - STARTPICS] = {c.w, c.h};
        if (c.data)
            SetChunk(98, std::vector<byte>((size_t)c.w * c.h - 1, 5));
        else
        {
            free(grsegs[98]);
            grsegs[98] = nullptr;
        }
        LoadLatchMem();
        SDL_Surface *l = latchpics[2 + 98 - LATCHPICS_LUMP_START];
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->w, c.latchw);
        EXPECT_EQ(l->h, c.latchh);

        // The stale picture on the screen is covered with colour 0.
        VL_ClearScreen(7);
        if (c.latchw)
        {
            LatchDrawPic(0, 0, 98);
            EXPECT_EQ(BufferAt(0, 0), 0);
            // At scale 2 a 16 x 8 latch covers real (0, 0) to (31, 15), so (32, 0) must keep the
            // old colour.
            EXPECT_EQ(BufferAt(2 * c.latchw - 1, 2 * c.latchh - 1), 0);
            // A latch 320 wide reaches the right edge at real column 639, so there is no pixel
            // beside it to read.
            if (c.latchw < 320)
            {
                EXPECT_EQ(BufferAt(2 * c.latchw, 0), 7);
            }
        }
        FreeLatchMem();
    }
}

// ---- fizzle fade ----

TEST(VideoFizzle, GeneratorForTheScreenSize)
{
    struct Case { uint32_t w, h; int32_t bitsY, mask; };
    // The mask depends on the bits needed for the largest x and y together. For 320 x 200 these
    // are 319 (9 bits) and 199 (8 bits), 17 in total; 1000 x 300 needs 10 + 9 = 19, the same as
    // 640 x 400.
    const Case cases[] = {
        { 320, 200, 8, 0x12000 },    { 640, 400, 9, 0x40023 }, { 640, 480, 9, 0x40023 },
        { 960, 600, 10, 0x90000 },  { 1000, 300, 9, 0x40023 }, { 1920, 1080, 11, 0x300000 },
        { 321, 201, 8, 0x12000 },
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        // Only the size globals change; no surface is opened to match them. A test that draws
        // afterwards has to call SetMode first.
        screenWidth = c.w;
        screenHeight = c.h;
        VH_Startup();
        EXPECT_EQ(rndbits_y, c.bitsY);
        EXPECT_EQ(rndmask, c.mask);
    }
    // Tiny and huge totals are held at 17 and 25 bits.
    screenWidth = 2;
    screenHeight = 2;
    VH_Startup();
    EXPECT_EQ(rndmask, 0x12000);
    // The coordinate 2^20 - 1 fits in 20 bits, so rndbits_y is 20 while the total of 40 is cut to
    // 25.
    screenWidth = 1u << 20;
    screenHeight = 1u << 20;
    VH_Startup();
    EXPECT_EQ(rndbits_y, 20);
    EXPECT_EQ(rndmask, 0x1200000);
}

TEST(VideoFizzle, EveryMaskRunsThroughAllButOneValue)
{
    for (int bits = 17; bits <= 25; bits++)
    {
        SCOPED_TRACE(bits);
        const int32_t mask = rndmasks[bits - 17];
        const uint32_t count = 1u << bits;
        std::vector<bool> seen(count);
        int32_t value = 0;
        uint32_t steps = 0;
        // The sequence starts and ends at 0, so the body must run before the test. A cycle that
        // closes early fails the step count, and one that loops without reaching 0 trips the
        // repeat check.
        do
        {
            ASSERT_LT((uint32_t)value, count);
            ASSERT_FALSE(seen[value]) << "value " << value << " repeats";
            seen[value] = true;
            value = FizzleStep(value, mask);
            steps++;
        } while (value != 0 && steps < count);
        EXPECT_EQ(value, 0);
        EXPECT_EQ(steps, count - 1);
    }
}

Uint32 ScreenPixel(int x, int y)
{
    // The caller must hold the surface lock, since pixels may be invalid without it.
    const byte *p = (const byte *)screen->pixels + (size_t)y * screen->pitch
                  + (size_t)x * screen->format->BytesPerPixel;
    switch (screen->format->BytesPerPixel)
    {
    case 1: return *p;
    case 2: return *(const Uint16 *)p;
    case 3: return p[0] | (p[1] << 8) | (p[2] << 16);
    default: return *(const Uint32 *)p;
    }
}

// Every pixel of the screen shows its buffer index in the palette in force.
void ExpectScreenEqualsBuffer()
{
    SDL_Color pal[256];
    VL_GetPalette(pal);
    SDL_LockSurface(screen);
    for (int y = 0; y < screen->h; y++)
        for (int x = 0; x < screen->w; x++)
        {
            byte i = BufferAt(x, y);
            // At 8 bits the index is compared directly, because SDL_MapRGB searches for a matching
            // colour and may return a different index when the palette has duplicates.
            Uint32 expect = screen->format->BytesPerPixel == 1
                          ? i : SDL_MapRGB(screen->format, pal[i].r, pal[i].g, pal[i].b);
            if (ScreenPixel(x, y) != expect)
            {
                // FAIL returns from the function at once, so the lock has to be released first.
                SDL_UnlockSurface(screen);
                FAIL() << "screen differs at " << x << "," << y;
            }
        }
    SDL_UnlockSurface(screen);
}

TEST(VideoFizzle, FadeEndsWithTheScreenEqualToTheBuffer)
{
    // The fade waits for the next tic after every frame but the last, and the
    // first wait may end almost at once, so it lasts at least frames - 2 whole
    // tics.
    struct Case { uint32_t w, h, bits; int x, y, fw, fh, frames; };
    const Case cases[] = {
        { 640, 400, 32, 0, 0, 640, 400, 20 },   // 12800 pixels a frame, about 20 tics
        { 320, 200, 8, 16, 8, 100, 50, 5 },
        { 1000, 300, 16, 0, 0, 1000, 300, 3 },
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << "x" << c.bits);
        SetMode(c.w, c.h, c.bits);
        VL_ClearScreen(0);
        VH_UpdateScreen();
        // The new picture goes into the buffer without being presented, so the screen still shows
        // colour 0 when the fade starts.
        for (int y = 0; y < (int)c.h; y++)
            for (int x = 0; x < (int)c.w; x++)
                ((byte *)screenBuffer->pixels)[(size_t)y * bufferPitch + x] = (byte)(x ^ y);
        Uint32 start = SDL_GetTicks();
        EXPECT_FALSE(FizzleFade(screenBuffer, c.x, c.y, c.fw, c.fh, c.frames, false));
        // One tic is 1/70 second, so 20 frames must take at least 18 * 1000 / 70 = 257 ms.
        EXPECT_GE(SDL_GetTicks() - start, (Uint32)(c.frames - 2) * 1000 / 70);
        // The second case fades just a 100 x 50 part although the whole buffer changed; the entire
        // screen must match at the end regardless.
        ExpectScreenEqualsBuffer();
    }
}

// Timer callback that queues a space key press. SDL copies the event into its queue, so a local is
// enough, and returning 0 cancels the timer after one shot.
Uint32 PushSpaceKey(Uint32, void *)
{
    SDL_Event event = {};
    event.type = SDL_KEYDOWN;
    event.key.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = SDLK_SPACE;
    SDL_PushEvent(&event);
    return 0;
}

TEST(VideoFizzle, AbortableFadeEndsOnAKeyWithTheFullPicture)
{
    SetMode(320, 200, 32);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0);
    VL_ClearScreen(0);
    VH_UpdateScreen();
    VL_ClearScreen(5);
    // A key pressed during a fade of about 2 seconds.
    SDL_TimerID timer = SDL_AddTimer(60, PushSpaceKey, nullptr);
    Uint32 start = SDL_GetTicks();
    // Run to the end, 140 frames would take at least 138 * 1000 / 70 = 1971 ms, so finishing below
    // 1500 ms shows that the key cut the fade short.
    EXPECT_TRUE(FizzleFade(screenBuffer, 0, 0, 320, 200, 140, true));
    EXPECT_LT(SDL_GetTicks() - start, 1500u);
    SDL_RemoveTimer(timer);
    ExpectScreenEqualsBuffer();
}

} // namespace
