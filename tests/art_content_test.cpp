// art_content_test.cpp - the generated art covers everything the program draws, at the
// sizes the screens need, and the same sources always give the same bytes.
#include "art/art.h"
#include "build/db_dataset.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// Generates the pictures, sprites, wall and door pages and fonts, and checks their sizes and
// contents against what the screens need. The helpers measure an image or a text (its outermost
// opaque rows, its width, its brightness) and the tests compare those measures with limits.
// Pictures go by chunk number, walls by page number and sprites by index. The last test fills two
// data sets with the same makers and compares them with each other and with single images, which
// ties the stored layout to the images the other tests look at.
int LowestOpaqueRow(const ArtImage &img)
{
    for (int y = img.height - 1; y >= 0; y--)
        for (int x = 0; x < img.width; x++)
            if (img.Opaque(x, y))
                return y;
    return -1;
}

// Row 0 is the top. A fully transparent image gives -1, so a check for more than 0 fails on an
// empty sprite as well as on one that touches the top edge.
int HighestOpaqueRow(const ArtImage &img)
{
    for (int y = 0; y < img.height; y++)
        for (int x = 0; x < img.width; x++)
            if (img.Opaque(x, y))
                return y;
    return -1;
}

// The sum of the character widths, with no extra gap between letters. Reading the bytes as
// unsigned keeps codes above 127 from becoming negative indexes.
int TextWidth(const ArtFont &f, const std::string &s)
{
    int w = 0;
    for (unsigned char c : s)
        w += f.width[c];
    return w;
}

// The mean over all pixels of red, green and blue weighted 3:4:2, so an entry of 10, 10, 10 counts
// 90. It is good only for comparing two images, and it needs at least one pixel.
double Brightness(const ArtImage &img)
{
    double sum = 0;
    for (uint8_t p : img.pixels)
        sum += artPalette[p][0] * 3 + artPalette[p][1] * 4 + artPalette[p][2] * 2;
    return sum / (double)img.pixels.size();
}

} // namespace

TEST(ArtPictures, SizesFitWhereTheyAreDrawn)
{
    // first, last chunk; exact size (exact = true) or the largest that fits its screen
    struct Case { int first, last, w, h; bool exact; };
    // Both ends of a range are included: the row 109 to 132 holds 24 pictures, each at most 32 by
    // 33. Chunks in the gaps, such as 30 to 37, have no limit here and get only the general checks
    // of the next test.
    static constexpr Case cases[] = {
        {6, 6, 320, 8, true},     {7, 8, 8, 192, true},     {9, 9, 304, 24, true},
        {10, 10, 240, 52, false}, {11, 12, 24, 16, false},  {13, 14, 24, 13, false},
        {15, 17, 224, 17, false}, {18, 18, 208, 16, false}, {19, 22, 36, 50, false},
        {24, 25, 36, 37, false},  {26, 26, 240, 81, false}, {27, 27, 240, 48, false},
        {28, 29, 264, 50, false}, {38, 38, 64, 8, false},   {39, 39, 128, 8, false},
        {40, 40, 96, 8, false},   {43, 43, 112, 96, false}, {84, 84, 112, 96, false},
        {44, 44, 8, 16, true},    {45, 81, 16, 16, true},   {82, 83, 8, 16, true},
        {85, 85, 104, 124, false}, {86, 86, 320, 40, true}, {87, 87, 320, 200, true},
        {88, 88, 104, 90, false}, {89, 89, 320, 200, true}, {90, 90, 272, 68, false},
        {91, 94, 52, 29, false},  {95, 97, 16, 16, false},  {98, 108, 8, 21, false},
        {109, 132, 32, 33, false}, {133, 133, 320, 160, false}, {134, 134, 224, 48, true},
    };
    for (const Case &c : cases)
        for (int chunk = c.first; chunk <= c.last; chunk++) {
            ArtImage p = ArtPicture(chunk);
            SCOPED_TRACE("chunk " + std::to_string(chunk));
            if (c.exact) {
                EXPECT_EQ(p.width, c.w);
                EXPECT_EQ(p.height, c.h);
            } else {
                EXPECT_LE(p.width, c.w);
                EXPECT_LE(p.height, c.h);
            }
        }
    // status digits and the blank are one column wide and share a height; faces share a size
    const ArtImage blank = ArtPicture(98), face = ArtPicture(109);
    // The blank is chunk 98 and the ten digits follow it.
    for (int chunk = 99; chunk <= 108; chunk++) {
        EXPECT_EQ(ArtPicture(chunk).width, 8);
        EXPECT_EQ(ArtPicture(chunk).height, blank.height);
    }
    // Every other face is measured against the first, so changing the size of one means changing
    // all 24.
    for (int chunk = 110; chunk <= 132; chunk++) {
        EXPECT_EQ(ArtPicture(chunk).width, face.width);
        EXPECT_EQ(ArtPicture(chunk).height, face.height);
    }
}

TEST(ArtPictures, EveryPictureIsPresentWithPlanarWidth)
{
    for (int chunk = ART_FIRST_PICTURE; chunk <= ART_LAST_PICTURE; chunk++) {
        ArtImage p = ArtPicture(chunk);
        SCOPED_TRACE("chunk " + std::to_string(chunk));
        EXPECT_GT(p.width, 0);
        EXPECT_GT(p.height, 0);
        // A planar VGA screen spreads neighbouring pixels over four planes, so a picture's width
        // has to be a multiple of four to fill whole bytes in each.
        EXPECT_EQ(p.width % 4, 0);
        EXPECT_EQ(p.pixels.size(), (std::size_t)p.width * p.height);
        // Pictures are solid rectangles and carry no mask; sprites must have one entry for each
        // texel.
        EXPECT_TRUE(p.mask.empty());
    }
}

TEST(ArtSprites, EverySpriteHasTexelsAndFiguresStandOnTheFloor)
{
    for (int s = 0; s < ART_SPRITES; s++) {
        ArtImage img = ArtSprite(s);
        SCOPED_TRACE("sprite " + std::to_string(s));
        ASSERT_EQ(img.width, 64);
        ASSERT_EQ(img.height, 64);
        ASSERT_EQ(img.mask.size(), 64u * 64u);
        // LowestOpaqueRow gives -1 for an empty sprite, so 0 or more means that at least one texel
        // is drawn.
        EXPECT_GE(LowestOpaqueRow(img), 0);
    }
    // standing and walking figures, corpses and floor objects touch row 63
    static constexpr int grounded[] = {3, 9, 22, 28, 31, 50, 57, 89, 95, 99, 130, 134, 138, 183,
                                       187, 233, 238, 284, 296, 303, 334, 360, 385, 396, 408};
    // Row 63 is the bottom of the square; a figure that ends higher would seem to float above the
    // floor.
    for (int s : grounded) {
        SCOPED_TRACE("sprite " + std::to_string(s));
        EXPECT_EQ(LowestOpaqueRow(ArtSprite(s)), 63);
    }
    // people and bosses fit under the top edge: no head is cut off
    for (auto [first, last] : {std::pair{50, 287}, std::pair{296, 306}, std::pair{334, 407}})
        for (int s = first; s <= last; s++)
            EXPECT_GT(HighestOpaqueRow(ArtSprite(s)), 0) << "sprite " << s;
    // the demo marker keeps to a small corner of the square
    EXPECT_LT(LowestOpaqueRow(ArtSprite(0)), 16);
}

TEST(ArtSprites, RotationsOfAFigureDiffer)
{
    for (int first : {50, 99, 138, 187, 238, 370}) {
        // The side view lies two sprites after the front one. Comparing masks and not pixels
        // demands a different outline, so recolouring the same shape is not enough.
        ArtImage front = ArtSprite(first), side = ArtSprite(first + 2);
        EXPECT_NE(front.mask, side.mask) << "sprite " << first;
    }
}

TEST(ArtWalls, FacesAndAnimatedPairs)
{
    for (int code = 1; code <= 63; code++) {
        // Each wall code owns two pages, the lighter face first: code 1 has pages 0 and 1, code 63
        // has 124 and 125.
        ArtImage ns = ArtWallPage(2 * code - 2), ew = ArtWallPage(2 * code - 1);
        ASSERT_EQ(ns.width, 64);
        ASSERT_EQ(ns.height, 64);
        EXPECT_LT(Brightness(ew), Brightness(ns)) << "wall code " << code;
    }
    // the used switch looks different, and so does each frame of an animated wall
    EXPECT_NE(ArtWallPage(41).pixels, ArtWallPage(43).pixels);
    // The second frame is the next wall code, two pages on: for code 50, page 98 is compared with
    // page 100.
    for (int code : {50, 52, 54})
        EXPECT_NE(ArtWallPage(2 * code - 2).pixels, ArtWallPage(2 * code).pixels) << code;
    for (int d = 0; d < ART_DOOR_PAGES; d++)
        EXPECT_EQ(ArtDoorPage(d).pixels.size(), 4096u);
}

TEST(ArtFonts, CharactersAndLimits)
{
    struct Case { int font, maxHeight; };
    // The first number is the font, the second the greatest height it may have.
    for (Case c : {Case{0, 9}, Case{1, 13}}) {
        ArtFont f = ArtFontMake(c.font);
        SCOPED_TRACE("font " + std::to_string(c.font));
        EXPECT_GT(f.height, 0);
        EXPECT_LE(f.height, c.maxHeight);
        // Runs one past the ASCII range, to 128, and leaves out 127, which needs no glyph.
        for (int ch = 32; ch <= 128; ch++) {
            if (ch == 127)
                continue;
            ASSERT_GT(f.width[ch], 0) << "character " << ch;
            // 127 is the most that a signed byte can hold.
            EXPECT_LE(f.width[ch], 127);
            EXPECT_EQ(f.glyph[ch].size(), (std::size_t)f.width[ch] * f.height) << "character " << ch;
        }
        // The space has a width like any letter but must draw nothing.
        for (uint8_t px : f.glyph[' '])
            EXPECT_EQ(px, 0);
    }
    ArtFont small = ArtFontMake(0), menu = ArtFontMake(1);
    // Only the small font needs this second set of ten digits, at codes 129 to 138.
    for (int ch = 129; ch <= 138; ch++)
        EXPECT_GT(small.width[ch], 0) << "second digit " << ch;
    // texts that must fit the windows drawn around them
    EXPECT_LE(TextWidth(small, "God (no flash)"), 96);
    EXPECT_LE(TextWidth(menu, "A sign says, 'Press Y to quit.'"), 300);
    EXPECT_LE(TextWidth(menu, "CapsLk"), 56);
}

TEST(ArtDataSet, FillsEveryMemberTheSameWayTwice)
{
    // Both sets are filled in one process, so anything a maker carried over from its first run,
    // such as a random seed, would show up as a difference.
    DataSet a, b;
    for (DataSet *ds : {&a, &b}) {
        ArtMakeWalls(*ds);
        ArtMakeDoors(*ds);
        ArtMakeSprites(*ds);
        ArtMakePictures(*ds);
        ArtMakeFonts(*ds);
        ArtMakeTiles(*ds);
    }
    // The counts are fatal on failure because the loops below use them as bounds. 126 is two pages
    // for each of 63 wall codes, and 132 is chunks 3 to 134.
    ASSERT_EQ(a.walls.size(), 126u);
    ASSERT_EQ(a.doors.size(), 8u);
    ASSERT_EQ(a.sprites.size(), 438u);
    ASSERT_EQ(a.pictures.size(), 132u);
    ASSERT_EQ(a.tiles.size(), 72u);
    EXPECT_EQ(a.walls, b.walls);
    EXPECT_EQ(a.doors, b.doors);
    for (std::size_t i = 0; i < a.sprites.size(); i++)
        ASSERT_EQ(a.sprites[i].texel, b.sprites[i].texel) << "sprite " << i;
    // Index 0 is chunk 3, hence the 3 added in the message.
    for (std::size_t i = 0; i < a.pictures.size(); i++)
        ASSERT_EQ(a.pictures[i].px, b.pictures[i].px) << "picture " << i + 3;
    for (int f = 0; f < 2; f++) {
        EXPECT_EQ(a.fonts[f].width, b.fonts[f].width);
        EXPECT_EQ(a.fonts[f].glyph, b.fonts[f].glyph);
    }
    // texture pages are stored column by column
    ArtImage wall = ArtWallPage(0);
    // With unequal coordinates, a layout with x and y swapped would read a different texel.
    EXPECT_EQ(a.walls[0][DB_TexelIndex(5, 9)], wall.At(5, 9));
    ArtImage sprite = ArtSprite(50);
    // A stored sprite has no separate mask: each transparent texel is written as DB_CLEAR, so both
    // the colours and the outline are checked here.
    for (int x = 0; x < 64; x++)
        for (int y = 0; y < 64; y++)
            ASSERT_EQ(a.sprites[50].At(x, y), sprite.Opaque(x, y) ? sprite.At(x, y) : DB_CLEAR);
    for (const Image &t : a.tiles) {
        EXPECT_EQ(t.w, 8);
        EXPECT_EQ(t.h, 8);
    }
}
