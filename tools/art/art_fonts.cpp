// art_fonts.cpp - the two proportional fonts and the 8x8 window-frame tiles.
// Font 0 is the built-in 5x7 face with descenders (9 rows); besides printable ASCII it has
// the line-input cursor (128) and a bold set of digits at 129-138. Font 1, the menu font,
// is the same face made bold and stretched to 12 rows.
#include "art/art_core.h"

#include <algorithm>

namespace {

constexpr int FONT0_HEIGHT = 9;
constexpr int FONT1_HEIGHT = 12;

// Glyph bits of character c as rows of columns (bit 4 = leftmost), width in columns.
int Rows(int c, uint8_t rows[9])
{
    return ArtGlyph((unsigned char)c, rows);
}

void SetGlyph(ArtFont &f, int c, int width, const std::vector<uint8_t> &pixels)
{
    f.width[c] = (uint8_t)width;
    f.glyph[c] = pixels;
}

// A glyph of the built-in face, `bold` doubling every stroke one column right, with one
// blank column of spacing, stretched from 9 rows to `height`.
std::vector<uint8_t> Render(const uint8_t rows[9], int w, bool bold, int height, int &outWidth)
{
    int gw = w + (bold ? 1 : 0);
    outWidth = gw + 1;
    std::vector<uint8_t> px((std::size_t)outWidth * height, 0);
    for (int r = 0; r < height; r++) {
        int src = r * 9 / height;
        for (int x = 0; x < w; x++)
            if (rows[src] & (0x10 >> x)) {
                px[(std::size_t)r * outWidth + x] = 1;
                // thicken to the right unless that would close a one-column gap
                if (bold && !(x + 2 < 5 && (rows[src] & (0x10 >> (x + 2)))))
                    px[(std::size_t)r * outWidth + x + 1] = 1;
            }
    }
    return px;
}

ArtFont MakeFont(bool bold, int height)
{
    ArtFont f;
    f.height = height;
    uint8_t rows[9];
    for (int c = 33; c < 127; c++) {
        int w = Rows(c, rows), ow = 0;
        std::vector<uint8_t> px = Render(rows, w, bold, height, ow);
        SetGlyph(f, c, ow, px);
    }
    // space: blank, as wide as a narrow letter
    SetGlyph(f, ' ', bold ? 5 : 4, std::vector<uint8_t>((std::size_t)(bold ? 5 : 4) * height, 0));
    // 128: the text cursor, a solid block the height of the capitals
    int cw = bold ? 6 : 5;
    std::vector<uint8_t> cursor((std::size_t)(cw + 1) * height, 0);
    int capRows = height * 7 / 9;
    for (int r = 0; r < capRows; r++)
        for (int x = 0; x < cw; x++)
            cursor[(std::size_t)r * (cw + 1) + x] = 1;
    SetGlyph(f, 128, cw + 1, cursor);
    return f;
}

} // namespace

ArtFont ArtFontMake(int font)
{
    if (font == 1)
        return MakeFont(true, FONT1_HEIGHT);
    ArtFont f = MakeFont(false, FONT0_HEIGHT);
    // 129-138: a second set of digits, bold and all one width, for score tables
    uint8_t rows[9];
    for (int d = 0; d < 10; d++) {
        int w = Rows('0' + d, rows), ow = 0;
        std::vector<uint8_t> px = Render(rows, w, true, FONT0_HEIGHT, ow);
        SetGlyph(f, 129 + d, ow, px);
    }
    return f;
}

// Window frame tiles: 0 top-left, 1 top, 2 top-right, 3 left, 4 right, 5 bottom-left,
// 6 bottom, 7 bottom-right; a bevel from a black rim to the white window fill (15).
ArtImage ArtTile(int tile)
{
    ArtImage img = ArtNewImage(8, 8, 0);
    if (tile > 7)
        return img;
    // distance into the frame from the outer rim for each of the four sides
    static constexpr uint8_t light[5] = {0, 17, 16, 19, 23};
    static constexpr uint8_t dark[5] = {0, 26, 28, 24, 21};
    bool top = tile <= 2, bottom = tile >= 5;
    bool left = tile == 0 || tile == 3 || tile == 5, right = tile == 2 || tile == 4 || tile == 7;
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            int dt = top ? y : 99, db = bottom ? 7 - y : 99, dl = left ? x : 99, dr = right ? 7 - x : 99;
            int d = std::min(std::min(dt, db), std::min(dl, dr));
            uint8_t c = 15;
            if (d < 5)
                c = (d == dt || d == dl) ? light[d] : dark[d];
            if (d >= 5 && d < 99)
                c = 15;
            img.pixels[(std::size_t)y * 8 + x] = c;
        }
    return img;
}
