// art_core.cpp - the painting kit: noise, palette ramps, 2D drawing, lettering and the ray
// renderer of posed models.
#include "art/art_core.h"

#include <algorithm>
#include <cstring>

// ---- random numbers and noise ------------------------------------------------------------

uint32_t ArtHash(int x, int y, uint32_t seed)
{
    // Each input is multiplied by its own odd constant so that x, y and seed are not
    // interchangeable. The shifts and multiplies below then spread every bit, without which
    // neighbouring pixels would show visible patterns. The casts to unsigned make negative
    // coordinates and overflow well defined. All-zero input gives 0.
    uint32_t h = seed * 0x27d4eb2du ^ (uint32_t)x * 0x85ebca6bu ^ (uint32_t)y * 0xc2b2ae35u;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
}

// Keeps 24 bits of the hash because a float holds that many exactly. The result can therefore be 0
// but never rounds up to 1.
float ArtHashUnit(int x, int y, uint32_t seed)
{
    return (float)(ArtHash(x, y, seed) & 0xFFFFFF) / 16777216.0f;
}

// Value noise: the four lattice points around (x, y) get hashed values, which are then mixed
// across and down. `cell` is the lattice spacing in pixels and must not be zero. With `period`
// above 0 the lattice wraps so that the pattern tiles.
float ArtNoise(float x, float y, float cell, uint32_t seed, int period)
{
    float fx = x / cell, fy = y / cell;
    int ix = (int)std::floor(fx), iy = (int)std::floor(fy);
    float tx = fx - ix, ty = fy - iy;
    // Smoothstep makes the slope zero at every lattice line, so no creases show between cells;
    // 0.25 becomes 0.0625 * 2.5 = 0.156.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    // The number of lattice cells in one period: 64 pixels with cells of 16 gives 4. The seam
    // falls exactly on the period only when the cell size divides it. At least one cell is kept so
    // the modulo below never divides by zero.
    int cells = period > 0 ? std::max(1, (int)(period / cell + 0.5f)) : 0;
    auto at = [&](int cx, int cy) {
        // `%` keeps the sign of its left operand, so -1 % 4 is -1; adding the count and reducing
        // again gives 3, the last cell.
        if (cells) {
            cx = ((cx % cells) + cells) % cells;
            cy = ((cy % cells) + cells) % cells;
        }
        return ArtHashUnit(cx, cy, seed);
    };
    float a = at(ix, iy), b = at(ix + 1, iy), c = at(ix, iy + 1), d = at(ix + 1, iy + 1);
    return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

// Sums layers of ArtNoise, each with half the cell size and half the weight of the one before,
// then divides by the total weight so the result keeps the 0 to 1 range of a single layer.
float ArtFractal(float x, float y, float cell, uint32_t seed, int octaves, int period)
{
    float sum = 0, amp = 1, total = 0;
    // Stops early once cells are smaller than a pixel: a cell of 8 with 6 octaves runs only 8, 4,
    // 2 and 1. If no layer runs at all, the result is the neutral 0.5.
    for (int o = 0; o < octaves && cell >= 1.0f; o++) {
        // Each octave has its own seed; with a shared one, the layers would have equal values
        // wherever their lattice indices coincide, as at the origin.
        sum += ArtNoise(x, y, cell, seed + o * 101, period) * amp;
        total += amp;
        amp *= 0.5f;
        cell *= 0.5f;
    }
    return total > 0 ? sum / total : 0.5f;
}

// ---- palette ramps -----------------------------------------------------------------------

static constexpr uint8_t rampGrey[] = {15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 0};
// Every ramp runs from light to dark, because the shading code passes 1 minus the light as the
// position. The indices need not be consecutive, and the same palette index may occur in several
// ramps.
static constexpr uint8_t rampRed[] = {50, 51, 52, 53, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47};
static constexpr uint8_t rampOrange[] = {64, 56, 57, 58, 59, 60, 61, 62, 63, 214, 216, 219, 221, 223};
static constexpr uint8_t rampBrown[] = {192, 193, 194, 195, 196, 197, 198, 199, 200, 201, 202, 203, 204, 205, 206, 207,
                                        208, 209, 210, 211, 212, 213, 214, 215, 216, 217, 218, 219, 220, 221, 222, 223};
static constexpr uint8_t rampYellow[] = {64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79};
static constexpr uint8_t rampOlive[] = {66, 68, 71, 72, 73, 74, 75, 76, 77, 78, 79};
static constexpr uint8_t rampGreen[] = {88, 89, 90, 91, 92, 93, 94, 95, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111};
static constexpr uint8_t rampCyan[] = {112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127};
static constexpr uint8_t rampBlue[] = {136, 137, 138, 139, 140, 141, 142, 143, 145, 146, 147, 148, 149, 150, 151, 152, 153, 154, 155, 156, 157, 158, 159};
static constexpr uint8_t rampSky[] = {112, 128, 129, 130, 131, 132, 133, 134, 135, 152, 154, 156, 158};
static constexpr uint8_t rampPurple[] = {176, 177, 166, 167, 168, 169, 170, 171, 172, 173, 174, 175};
static constexpr uint8_t rampMagenta[] = {176, 177, 178, 179, 180, 181, 182, 183, 184, 185, 186, 187, 188, 189, 190, 191};
static constexpr uint8_t rampTeal[] = {239, 240, 241, 242, 243, 244, 245, 246, 247, 248, 249, 250, 251, 252, 253, 254};
static constexpr uint8_t rampPink[] = {48, 49, 50, 51, 52, 53, 54, 55, 33, 35, 37, 39, 41, 43, 45, 47};
static constexpr uint8_t rampLime[] = {64, 80, 81, 82, 83, 84, 85, 86, 87, 105, 107, 109, 111};

const ArtRamp RAMP_GREY(rampGrey), RAMP_RED(rampRed), RAMP_ORANGE(rampOrange), RAMP_BROWN(rampBrown),
    RAMP_YELLOW(rampYellow), RAMP_OLIVE(rampOlive), RAMP_GREEN(rampGreen), RAMP_CYAN(rampCyan),
    RAMP_BLUE(rampBlue), RAMP_SKY(rampSky), RAMP_PURPLE(rampPurple), RAMP_MAGENTA(rampMagenta),
    RAMP_TEAL(rampTeal), RAMP_PINK(rampPink), RAMP_LIME(rampLime);

// Picks a ramp entry for t, where 0 is the light end and 1 the dark end. `lo` and `hi` are
// fractions of the ramp that narrow the part used. With 16 entries, lo 0.05, hi 0.85 and t 0.5,
// the position is 0.45 * 15 = 6.75, which rounds to entry 7. The ramp must have at least one
// entry.
uint8_t ArtShade(ArtRamp ramp, float t, float lo, float hi)
{
    t = std::clamp(t, 0.0f, 1.0f);
    float f = (lo + (hi - lo) * t) * (float)(ramp.size() - 1);
    // The second clamp covers `lo` and `hi` outside 0 to 1, which the clamp of t does not catch.
    int i = std::clamp((int)(f + 0.5f), 0, (int)ramp.size() - 1);
    return ramp[i];
}

// Finds the palette entry with the smallest weighted squared distance, green counting most and
// blue least. The arguments use the palette's own 6-bit scale, not 0 to 255. On a tie the lowest
// index wins, because the comparison is strict.
uint8_t ArtNearest(float r, float g, float b)
{
    int best = 0;
    float bestd = 1e30f;
    for (int i = 0; i < 255; i++) {   // 255 is a stray magenta, never chosen by shading
        float dr = artPalette[i][0] - r, dg = artPalette[i][1] - g, db = artPalette[i][2] - b;
        float d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
        if (d < bestd) {
            bestd = d;
            best = i;
        }
    }
    return (uint8_t)best;
}

// Scales a colour towards black and maps it back to the palette. The factor is rounded to
// sixteenth steps of k / 15, so 0.55 becomes 8 / 15, and each pair of colour and step searches the
// palette only once.
uint8_t ArtDarker(uint8_t c, float factor)
{
    static uint8_t cache[256][16];
    static bool filled[256][16];
    int k = std::clamp((int)(factor * 15 + 0.5f), 0, 15);
    if (!filled[c][k]) {
        float f = k / 15.0f;
        cache[c][k] = ArtNearest(artPalette[c][0] * f, artPalette[c][1] * f, artPalette[c][2] * f);
        filled[c][k] = true;
    }
    return cache[c][k];
}

// Mixes in RGB and then searches for the nearest entry, so the result need not belong to the ramp
// of either colour. Even t = 0 can return another index than `a` when two entries share a colour.
// t is not clamped here.
uint8_t ArtBlend(uint8_t a, uint8_t b, float t)
{
    float r = artPalette[a][0] + (artPalette[b][0] - artPalette[a][0]) * t;
    float g = artPalette[a][1] + (artPalette[b][1] - artPalette[a][1]) * t;
    float bl = artPalette[a][2] + (artPalette[b][2] - artPalette[a][2]) * t;
    return ArtNearest(r, g, bl);
}

// Darkens by moving along a ramp rather than scaling RGB, which keeps the hue steps chosen for
// that ramp. A colour already at the dark end stays as it is.
uint8_t ArtRampDarker(uint8_t c, float amount)
{
    // The order matters for colours found in more than one ramp: index 214 is in both brown and
    // orange and is treated as brown, since the first match returns.
    const ArtRamp order[] = {RAMP_GREY, RAMP_BROWN, RAMP_RED, RAMP_BLUE, RAMP_GREEN, RAMP_CYAN, RAMP_TEAL,
                             RAMP_PURPLE, RAMP_MAGENTA, RAMP_YELLOW, RAMP_SKY, RAMP_ORANGE, RAMP_LIME};
    for (ArtRamp r : order)
        for (std::size_t i = 0; i < r.size(); i++)
            if (r[i] == c) {
                // `amount` is a fraction of the ramp's length. Grey has 18 entries, so 0.2 gives
                // 3.6, rounded to 4 steps, and colour 15 becomes 19. At least one step is taken,
                // so a small amount still shows.
                std::size_t step = std::max<std::size_t>(1, (std::size_t)(r.size() * amount + 0.5f));
                return r[std::min(r.size() - 1, i + step)];
            }
    // Colours in none of the listed ramps are scaled instead. For amounts above two thirds the
    // factor is negative, and ArtDarker clamps it to black.
    return ArtDarker(c, 1 - amount * 1.5f);
}

// ---- 2D drawing --------------------------------------------------------------------------

ArtImage ArtNewImage(int w, int h, uint8_t fill, bool masked)
{
    ArtImage img;
    img.width = w;
    img.height = h;
    img.pixels.assign((std::size_t)w * h, fill);
    // A masked image starts fully transparent and turns opaque pixel by pixel as ArtPut writes.
    // Without a mask the vector stays empty, which Opaque reads as opaque everywhere.
    if (masked)
        img.mask.assign((std::size_t)w * h, 0);
    return img;
}

// The drawing functions below write their pixels through here, so shapes may hang over any edge of
// the image. It also keeps the mask in step with the pixels; a direct write to `pixels` would
// leave a sprite's pixel transparent.
void ArtPut(ArtImage &img, int x, int y, uint8_t c)
{
    if (x < 0 || y < 0 || x >= img.width || y >= img.height)
        return;
    std::size_t i = (std::size_t)y * img.width + x;
    img.pixels[i] = c;
    if (!img.mask.empty())
        img.mask[i] = 1;
}

void ArtRect(ArtImage &img, int x, int y, int w, int h, uint8_t c)
{
    for (int j = y; j < y + h; j++)
        for (int i = x; i < x + w; i++)
            ArtPut(img, i, j, c);
}

void ArtFrame(ArtImage &img, int x, int y, int w, int h, uint8_t c)
{
    ArtBevel(img, x, y, w, h, c, c);
}

// The columns are drawn after the rows and decide the shared corners: bottom left ends up light
// and top right dark.
void ArtBevel(ArtImage &img, int x, int y, int w, int h, uint8_t light, uint8_t dark)
{
    for (int i = x; i < x + w; i++) {
        ArtPut(img, i, y, light);
        ArtPut(img, i, y + h - 1, dark);
    }
    for (int j = y; j < y + h; j++) {
        ArtPut(img, x, j, light);
        ArtPut(img, x + w - 1, j, dark);
    }
}

void ArtLine(ArtImage &img, int x0, int y0, int x1, int y1, uint8_t c)
{
    // Bresenham's line with a negative dy, so one error term serves all directions. From (0,0) to
    // (3,1) it draws (0,0), (1,0), (2,1) and (3,1). Both end points are included, and equal end
    // points draw one pixel.
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
    for (;;) {
        ArtPut(img, x0, y0, c);
        if (x0 == x1 && y0 == y1)
            break;
        // Both tests must use the error from before this step; when both pass, the line moves
        // diagonally.
        int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
}

// Tests pixel centres, hence the 0.5: centre 8 with radius 4 covers columns 4 to 11, eight pixels
// placed evenly. Both radii must be non-zero because they are divisors.
void ArtDisc(ArtImage &img, float cx, float cy, float rx, float ry, uint8_t c)
{
    for (int y = (int)std::floor(cy - ry); y <= (int)std::ceil(cy + ry); y++)
        for (int x = (int)std::floor(cx - rx); x <= (int)std::ceil(cx + rx); x++) {
            float u = (x + 0.5f - cx) / rx, v = (y + 0.5f - cy) / ry;
            if (u * u + v * v <= 1.0f)
                ArtPut(img, x, y, c);
        }
}

// Shades an ellipse as if it were a half sphere facing the viewer, using the same pixel-centre
// test as ArtDisc.
void ArtBall(ArtImage &img, float cx, float cy, float rx, float ry, ArtRamp ramp, float lo, float hi)
{
    for (int y = (int)std::floor(cy - ry); y <= (int)std::ceil(cy + ry); y++)
        for (int x = (int)std::floor(cx - rx); x <= (int)std::ceil(cx + rx); x++) {
            float u = (x + 0.5f - cx) / rx, v = (y + 0.5f - cy) / ry;
            float d = u * u + v * v;
            if (d > 1.0f)
                continue;
            // (u, v, z) is the unit surface normal, with z towards the viewer. The light comes
            // from the upper left and front, as y grows downwards.
            float z = std::sqrt(1 - d);
            float lit = std::max(0.0f, -0.5f * u - 0.5f * v + 0.7f * z);
            // A floor of 0.3 keeps the far side from going fully dark. At the centre z is 1 and
            // lit is 0.7, so the brightness is 0.79 and the ramp position 0.21; on the unlit side
            // the position is 0.7.
            ArtPut(img, x, y, ArtShade(ramp, 1 - (0.3f + 0.7f * lit), lo, hi));
        }
}

// Transparent source pixels leave the destination untouched, and copied pixels become opaque in a
// masked destination.
void ArtBlit(ArtImage &dst, const ArtImage &src, int x, int y)
{
    for (int j = 0; j < src.height; j++)
        for (int i = 0; i < src.width; i++)
            if (src.Opaque(i, j))
                ArtPut(dst, x + i, y + j, src.At(i, j));
}

void ArtOutline(ArtImage &img, uint8_t c)
{
    if (img.mask.empty())
        return;
    // Neighbours are read from a copy of the mask, because ArtPut marks each outline pixel as
    // opaque; reading the live mask would let the outline spread across the image. The outline
    // lies outside the shape, so a shape touching the image edge has none there.
    std::vector<uint8_t> m = img.mask;
    for (int y = 0; y < img.height; y++)
        for (int x = 0; x < img.width; x++) {
            if (m[(std::size_t)y * img.width + x])
                continue;
            auto on = [&](int i, int j) {
                return i >= 0 && j >= 0 && i < img.width && j < img.height && m[(std::size_t)j * img.width + i];
            };
            if (on(x - 1, y) || on(x + 1, y) || on(x, y - 1) || on(x, y + 1))
                ArtPut(img, x, y, c);
        }
}

// ---- lettering ---------------------------------------------------------------------------

struct ArtGlyphRow {
    // The number of ink columns, at most 5. The one-column gap between letters is not included;
    // the text functions add it.
    uint8_t width;
    uint8_t rows[9];
};

// Printable ASCII 32-126: width, then 9 rows (bit 4 = leftmost column).
static constexpr ArtGlyphRow artGlyphs[95] = {
    {3, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},  // ' '
    {1, {0x10, 0x10, 0x10, 0x10, 0x10, 0x00, 0x10, 0x00, 0x00}},  // '!'
    {3, {0x14, 0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},  // '"'
    {5, {0x0A, 0x0A, 0x1F, 0x0A, 0x1F, 0x0A, 0x0A, 0x00, 0x00}},  // '#'
    {5, {0x04, 0x0F, 0x14, 0x0E, 0x05, 0x1E, 0x04, 0x00, 0x00}},  // '$'
    {5, {0x19, 0x19, 0x02, 0x04, 0x08, 0x13, 0x13, 0x00, 0x00}},  // '%'
    {5, {0x0C, 0x12, 0x0C, 0x08, 0x15, 0x12, 0x0D, 0x00, 0x00}},  // '&'
    {1, {0x10, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},  // "'"
    {2, {0x08, 0x10, 0x10, 0x10, 0x10, 0x10, 0x08, 0x00, 0x00}},  // '('
    {2, {0x10, 0x08, 0x08, 0x08, 0x08, 0x08, 0x10, 0x00, 0x00}},  // ')'
    {5, {0x00, 0x15, 0x0E, 0x1F, 0x0E, 0x15, 0x00, 0x00, 0x00}},  // '*'
    {5, {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00, 0x00, 0x00}},  // '+'
    {2, {0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x08, 0x10, 0x00}},  // ','
    {4, {0x00, 0x00, 0x00, 0x1E, 0x00, 0x00, 0x00, 0x00, 0x00}},  // '-'
    {1, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00}},  // '.'
    {5, {0x01, 0x02, 0x02, 0x04, 0x08, 0x08, 0x10, 0x00, 0x00}},  // '/'
    {5, {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E, 0x00, 0x00}},  // '0'
    {5, {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E, 0x00, 0x00}},  // '1'
    {5, {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F, 0x00, 0x00}},  // '2'
    {5, {0x0E, 0x11, 0x01, 0x06, 0x01, 0x11, 0x0E, 0x00, 0x00}},  // '3'
    {5, {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02, 0x00, 0x00}},  // '4'
    {5, {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E, 0x00, 0x00}},  // '5'
    {5, {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E, 0x00, 0x00}},  // '6'
    {5, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08, 0x00, 0x00}},  // '7'
    {5, {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E, 0x00, 0x00}},  // '8'
    {5, {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C, 0x00, 0x00}},  // '9'
    {1, {0x00, 0x00, 0x10, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00}},  // ':'
    {2, {0x00, 0x00, 0x08, 0x00, 0x00, 0x08, 0x08, 0x10, 0x00}},  // ';'
    {4, {0x02, 0x04, 0x08, 0x10, 0x08, 0x04, 0x02, 0x00, 0x00}},  // '<'
    {4, {0x00, 0x00, 0x1E, 0x00, 0x1E, 0x00, 0x00, 0x00, 0x00}},  // '='
    {4, {0x10, 0x08, 0x04, 0x02, 0x04, 0x08, 0x10, 0x00, 0x00}},  // '>'
    {5, {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04, 0x00, 0x00}},  // '?'
    {5, {0x0E, 0x11, 0x17, 0x15, 0x17, 0x10, 0x0E, 0x00, 0x00}},  // '@'
    {5, {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11, 0x00, 0x00}},  // 'A'
    {5, {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E, 0x00, 0x00}},  // 'B'
    {5, {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E, 0x00, 0x00}},  // 'C'
    {5, {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C, 0x00, 0x00}},  // 'D'
    {5, {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F, 0x00, 0x00}},  // 'E'
    {5, {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10, 0x00, 0x00}},  // 'F'
    {5, {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F, 0x00, 0x00}},  // 'G'
    {5, {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11, 0x00, 0x00}},  // 'H'
    {3, {0x1C, 0x08, 0x08, 0x08, 0x08, 0x08, 0x1C, 0x00, 0x00}},  // 'I'
    {5, {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C, 0x00, 0x00}},  // 'J'
    {5, {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11, 0x00, 0x00}},  // 'K'
    {5, {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F, 0x00, 0x00}},  // 'L'
    {5, {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11, 0x00, 0x00}},  // 'M'
    {5, {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x00, 0x00}},  // 'N'
    {5, {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E, 0x00, 0x00}},  // 'O'
    {5, {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10, 0x00, 0x00}},  // 'P'
    {5, {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D, 0x00, 0x00}},  // 'Q'
    {5, {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11, 0x00, 0x00}},  // 'R'
    {5, {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E, 0x00, 0x00}},  // 'S'
    {5, {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x00}},  // 'T'
    {5, {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E, 0x00, 0x00}},  // 'U'
    {5, {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04, 0x00, 0x00}},  // 'V'
    {5, {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A, 0x00, 0x00}},  // 'W'
    {5, {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11, 0x00, 0x00}},  // 'X'
    {5, {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04, 0x00, 0x00}},  // 'Y'
    {5, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F, 0x00, 0x00}},  // 'Z'
    {2, {0x18, 0x10, 0x10, 0x10, 0x10, 0x10, 0x18, 0x00, 0x00}},  // '['
    {5, {0x10, 0x08, 0x08, 0x04, 0x02, 0x02, 0x01, 0x00, 0x00}},  // '\\'
    {2, {0x18, 0x08, 0x08, 0x08, 0x08, 0x08, 0x18, 0x00, 0x00}},  // ']'
    {5, {0x04, 0x0A, 0x11, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},  // '^'
    {4, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1E, 0x00}},  // '_'
    {2, {0x10, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},  // '`'
    {5, {0x00, 0x00, 0x0E, 0x01, 0x0F, 0x11, 0x0F, 0x00, 0x00}},  // 'a'
    {5, {0x10, 0x10, 0x1E, 0x11, 0x11, 0x11, 0x1E, 0x00, 0x00}},  // 'b'
    {4, {0x00, 0x00, 0x0E, 0x10, 0x10, 0x10, 0x0E, 0x00, 0x00}},  // 'c'
    {5, {0x01, 0x01, 0x0F, 0x11, 0x11, 0x11, 0x0F, 0x00, 0x00}},  // 'd'
    {5, {0x00, 0x00, 0x0E, 0x11, 0x1F, 0x10, 0x0E, 0x00, 0x00}},  // 'e'
    {4, {0x06, 0x08, 0x1E, 0x08, 0x08, 0x08, 0x08, 0x00, 0x00}},  // 'f'
    {5, {0x00, 0x00, 0x0F, 0x11, 0x11, 0x0F, 0x01, 0x01, 0x0E}},  // 'g'
    {5, {0x10, 0x10, 0x1E, 0x11, 0x11, 0x11, 0x11, 0x00, 0x00}},  // 'h'
    {1, {0x10, 0x00, 0x10, 0x10, 0x10, 0x10, 0x10, 0x00, 0x00}},  // 'i'
    {3, {0x04, 0x00, 0x04, 0x04, 0x04, 0x04, 0x04, 0x14, 0x08}},  // 'j'
    {4, {0x10, 0x10, 0x12, 0x14, 0x18, 0x14, 0x12, 0x00, 0x00}},  // 'k'
    {2, {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x08, 0x00, 0x00}},  // 'l'
    {5, {0x00, 0x00, 0x1A, 0x15, 0x15, 0x15, 0x15, 0x00, 0x00}},  // 'm'
    {5, {0x00, 0x00, 0x1E, 0x11, 0x11, 0x11, 0x11, 0x00, 0x00}},  // 'n'
    {5, {0x00, 0x00, 0x0E, 0x11, 0x11, 0x11, 0x0E, 0x00, 0x00}},  // 'o'
    {5, {0x00, 0x00, 0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},  // 'p'
    {5, {0x00, 0x00, 0x0F, 0x11, 0x11, 0x0F, 0x01, 0x01, 0x01}},  // 'q'
    {4, {0x00, 0x00, 0x16, 0x18, 0x10, 0x10, 0x10, 0x00, 0x00}},  // 'r'
    {4, {0x00, 0x00, 0x0E, 0x10, 0x0C, 0x02, 0x1C, 0x00, 0x00}},  // 's'
    {4, {0x08, 0x08, 0x1E, 0x08, 0x08, 0x08, 0x06, 0x00, 0x00}},  // 't'
    {5, {0x00, 0x00, 0x11, 0x11, 0x11, 0x11, 0x0F, 0x00, 0x00}},  // 'u'
    {5, {0x00, 0x00, 0x11, 0x11, 0x11, 0x0A, 0x04, 0x00, 0x00}},  // 'v'
    {5, {0x00, 0x00, 0x11, 0x11, 0x15, 0x15, 0x0A, 0x00, 0x00}},  // 'w'
    {5, {0x00, 0x00, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x00, 0x00}},  // 'x'
    {5, {0x00, 0x00, 0x11, 0x11, 0x11, 0x0F, 0x01, 0x01, 0x0E}},  // 'y'
    {5, {0x00, 0x00, 0x1F, 0x02, 0x04, 0x08, 0x1F, 0x00, 0x00}},  // 'z'
    {3, {0x04, 0x08, 0x08, 0x10, 0x08, 0x08, 0x04, 0x00, 0x00}},  // '{'
    {1, {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x00}},  // '|'
    {3, {0x10, 0x08, 0x08, 0x04, 0x08, 0x08, 0x10, 0x00, 0x00}},  // '}'
    {5, {0x00, 0x00, 0x08, 0x15, 0x02, 0x00, 0x00, 0x00, 0x00}},  // '~'
};

// Fills all nine rows in every case, so the caller's buffer must hold nine bytes. Characters
// outside 32 to 126 come back blank with width 0.
int ArtGlyph(unsigned char c, uint8_t rows[9])
{
    if (c < 32 || c > 126) {
        std::memset(rows, 0, 9);
        return 0;
    }
    const ArtGlyphRow &g = artGlyphs[c - 32];
    std::memcpy(rows, g.rows, 9);
    return g.width;
}

// Adds one gap column per character and takes the last gap off again. "Hi" is (5 + 1) + (1 + 1) -
// 1 = 7 columns at scale 1 and 14 at scale 2. Empty text gives 0.
int ArtTextWidth(std::string_view s, int scale)
{
    int w = 0;
    uint8_t rows[9];
    for (unsigned char c : s)
        w += (ArtGlyph(c, rows) + 1) * scale;
    return w > 0 ? w - scale : 0;
}

// Draws a single line; a newline is just a blank character with no width that still advances by
// the gap. A shadow colour of 255 means no shadow.
void ArtText(ArtImage &img, int x, int y, std::string_view s, uint8_t c, int scale, uint8_t shadow)
{
    uint8_t rows[9];
    // The whole shadow is drawn in pass 0, before any letter, so that the shadow of one letter
    // cannot cover its neighbour. Pass 1 starts again from the unshifted position.
    for (int pass = shadow == 255 ? 1 : 0; pass < 2; pass++) {
        int px = x + (pass == 0 ? scale : 0), py = y + (pass == 0 ? scale : 0);
        uint8_t col = pass == 0 ? shadow : c;
        for (unsigned char ch : s) {
            int w = ArtGlyph(ch, rows);
            for (int r = 0; r < 9; r++)
                for (int i = 0; i < w; i++)
                    if (rows[r] & (0x10 >> i))
                        ArtRect(img, px + i * scale, py + r * scale, scale, scale, col);
            px += (w + 1) * scale;
        }
    }
}

void ArtTextCentered(ArtImage &img, int cx, int y, std::string_view s, uint8_t c, int scale, uint8_t shadow)
{
    ArtText(img, cx - ArtTextWidth(s, scale) / 2, y, s, c, scale, shadow);
}

void ArtTitleText(ArtImage &img, int cx, int y, std::string_view s, int scale, ArtRamp ramp, uint8_t outline)
{
    int x0 = cx - ArtTextWidth(s, scale) / 2;
    // The letters go on a transparent layer of the same size first, because the outline and shadow
    // need the silhouette of the text alone, apart from what is already in `img`.
    ArtImage layer = ArtNewImage(img.width, img.height, 0, true);
    uint8_t rows[9];
    int px = x0;
    for (unsigned char ch : s) {
        int w = ArtGlyph(ch, rows);
        for (int r = 0; r < 9; r++)
            for (int i = 0; i < w; i++)
                if (rows[r] & (0x10 >> i))
                    for (int j = 0; j < scale; j++)
                        for (int k = 0; k < scale; k++) {
                            // A gradient from light at the top to dark at the bottom of the seven
                            // rows above the descenders. At scale 2, row 3, lower half, t is 7 /
                            // 14 = 0.5. Descender rows go past 1, which ArtShade clamps.
                            float t = (float)(r * scale + j) / (7.0f * scale);
                            // a bevel: the top-left of every letter cell is lighter
                            float edge = (j == 0 || k == 0) ? -0.25f : (j == scale - 1 || k == scale - 1) ? 0.2f : 0.0f;
                            ArtPut(layer, px + i * scale + k, y + r * scale + j, ArtShade(ramp, t + edge, 0.05f, 0.85f));
                        }
        px += (w + 1) * scale;
    }
    // Outlining comes before the shadow, so the shadow is cast by the outlined shape. The loop
    // below paints one pixel to the right of each right-hand edge of the layer, straight into the
    // target image.
    ArtOutline(layer, outline);
    // drop shadow below-right
    for (int j = img.height - 1; j >= 0; j--)
        for (int i = img.width - 1; i >= 0; i--)
            if (layer.Opaque(i, j) && !layer.Opaque(i + 1 < img.width ? i + 1 : i, j) && i + 1 < img.width)
                ArtPut(img, i + 1, j, outline);
    // Copied last so the letters lie over the shadow; the layer's transparent pixels let the
    // shadow and background through.
    ArtBlit(img, layer, 0, 0);
}

// A glyph of 3 columns by 5 rows packed into 15 bits, row by row from bit 14 at the top left. Row
// 2, column 1 is bit 14 - (2 * 3 + 1) = 7.
static constexpr struct { char c; uint16_t bits; } artTiny[] = {
    {'A', 0x2BED},
    {'B', 0x6BAE},
    {'C', 0x3923},
    {'D', 0x6B6E},
    {'E', 0x79A7},
    {'F', 0x79A4},
    {'G', 0x396B},
    {'H', 0x5BED},
    {'I', 0x7497},
    {'J', 0x126A},
    {'K', 0x5BAD},
    {'L', 0x4927},
    {'M', 0x5FED},
    {'N', 0x6B6D},
    {'O', 0x2B6A},
    {'P', 0x6BA4},
    {'Q', 0x2B73},
    {'R', 0x6BAD},
    {'S', 0x388E},
    {'T', 0x7492},
    {'U', 0x5B6F},
    {'V', 0x5B6A},
    {'W', 0x5BFD},
    {'X', 0x5AAD},
    {'Y', 0x5A92},
    {'Z', 0x72A7},
    {'0', 0x7B6F},
    {'1', 0x2C97},
    {'2', 0x62A7},
    {'3', 0x628E},
    {'4', 0x5BC9},
    {'5', 0x798E},
    {'6', 0x39EF},
    {'7', 0x7292},
    {'8', 0x7BEF},
    {'9', 0x7BCE},
    {' ', 0x0000},
    {'.', 0x0002},
    {':', 0x0410},
    {'-', 0x01C0},
    {'!', 0x2482},
    {'\'', 0x2400},
    {'/', 0x12A4},
};

// Lower case is folded to upper case, as the table holds no small letters. A character that is not
// in the table gives 0 and so draws like a space.
static int TinyBits(char c)
{
    if (c >= 'a' && c <= 'z')
        c = (char)(c - 32);
    for (const auto &t : artTiny)
        if (t.c == c)
            return t.bits;
    return 0;
}

// Every character takes 3 columns and a gap, less the final gap: three characters are 11 pixels
// wide. This must match the step of 4 in ArtTinyText.
int ArtTinyWidth(std::string_view s)
{
    return s.empty() ? 0 : (int)s.size() * 4 - 1;
}

void ArtTinyText(ArtImage &img, int x, int y, std::string_view s, uint8_t c)
{
    for (char ch : s) {
        int bits = TinyBits(ch);
        for (int r = 0; r < 5; r++)
            for (int i = 0; i < 3; i++)
                if (bits & (1 << (14 - (r * 3 + i))))
                    ArtPut(img, x + i, y + r, c);
        x += 4;
    }
}

// ---- 3D models ---------------------------------------------------------------------------

static constexpr float DEG = 3.14159265f / 180.0f;

// The three triples are where the local x, y and z axes end up, as in AlignY. RotX(90) therefore
// turns +y to +z.
M3 RotX(float deg)
{
    float c = std::cos(deg * DEG), s = std::sin(deg * DEG);
    return {{1, 0, 0}, {0, c, s}, {0, -s, c}};
}

M3 RotY(float deg)
{
    float c = std::cos(deg * DEG), s = std::sin(deg * DEG);
    return {{c, 0, -s}, {0, 1, 0}, {s, 0, c}};
}

M3 RotZ(float deg)
{
    float c = std::cos(deg * DEG), s = std::sin(deg * DEG);
    return {{c, s, 0}, {-s, c, 0}, {0, 0, 1}};
}

// Builds a right-handed frame whose y axis points along `dir`, which must not have zero length.
// The turn about that axis is fixed by the reference vector. For (0, 1, 0) the result is the
// identity.
M3 AlignY(V3 dir)
{
    V3 y = Norm(dir);
    // The reference must not be nearly parallel to y, or the cross product would shrink towards
    // zero and lose its direction.
    V3 ref = std::fabs(y.x) < 0.9f ? V3{1, 0, 0} : V3{0, 0, 1};
    V3 z = Norm(Cross(ref, y));
    V3 x = Cross(y, z);
    return {x, y, z};
}

// The current pose is applied at the moment of adding, so a later Pivot affects only parts added
// after it. `local` turns the part first and the pose follows; `half` stays in the part's own
// axes.
void ArtModel::Add(ArtShapeKind k, V3 c, V3 half, const ArtMat &m, const M3 &local)
{
    prims.push_back({k, Apply(c), half, rot * local, m});
}

// Places a part between two points by laying its local y axis along b - a. The points must differ,
// as AlignY needs a direction. `rz` gives a flattened cross-section; 0 or less means a round one.
void ArtModel::Seg(V3 a, V3 b, float r, const ArtMat &m, ArtShapeKind k, float rz)
{
    V3 d = b - a;
    float len = std::sqrt(Dot(d, d));
    // An ellipsoid narrows to a point at its ends, so it reaches 0.6 r beyond both points to
    // overlap its neighbours at a joint: length 10 with r 2 gives a half length of 6.2.
    float ext = k == SHAPE_ELLIPSOID ? len * 0.5f + r * 0.6f : len * 0.5f;
    Add(k, (a + b) * 0.5f, {r, ext, rz > 0 ? rz : r}, m, AlignY(d));
}

void ArtModel::Pivot(V3 p, const M3 &r)
{
    // new(x) = old(p + r(x - p)) = old.rot*r*x + old(p) - old.rot*r*p
    M3 nr = rot * r;
    // Apply must still see the old rotation and offset, so `rot` is replaced only afterwards. The
    // point p itself keeps its place. Calls nest: an inner joint is given in the same unposed
    // coordinates as the outer one.
    off = Apply(p) - nr * p;
    rot = nr;
}

// Moves the parts already in the model and leaves the current pose alone, so parts added later are
// not moved. Compare Pivot, which does the reverse.
void ArtModel::Transform(const M3 &r, V3 t)
{
    for (ArtPrim &p : prims) {
        p.centre = r * p.centre + t;
        p.rot = r * p.rot;
    }
}

// Scales the parts from index `first` to the end about p. Taking prims.size() before adding a
// group gives the index that limits the scaling to that group.
void ArtModel::Scale(std::size_t first, V3 p, float s)
{
    for (std::size_t i = first; i < prims.size(); i++) {
        prims[i].centre = p + (prims[i].centre - p) * s;
        prims[i].half = prims[i].half * s;
    }
}

// Lowers the centres towards y = 0 but keeps their x and z, so the model collapses without drawing
// together sideways. The sizes shrink on all three axes because `half` is in local axes, and a
// part's local y may point anywhere.
void ArtModel::Sink(float f)
{
    for (ArtPrim &p : prims) {
        p.centre.y *= f;
        p.half = p.half * f;
    }
}

// Ray against a unit shape in local space; returns the nearest t > 0 and the local normal.
static bool HitUnit(ArtShapeKind kind, V3 o, V3 d, float &t, V3 &n)
{
    // For the unit sphere, the ray equation is a quadratic in t, and the hit point is also the
    // normal. Only the nearer root is used, so a ray that starts inside counts as a miss.
    if (kind == SHAPE_ELLIPSOID) {
        float a = Dot(d, d), b = 2 * Dot(o, d), c = Dot(o, o) - 1;
        float disc = b * b - 4 * a * c;
        if (disc < 0)
            return false;
        float s = std::sqrt(disc);
        float t0 = (-b - s) / (2 * a);
        if (t0 <= 0)
            return false;
        t = t0;
        n = o + d * t0;
        return true;
    }
    if (kind == SHAPE_BOX) {
        // Intersects the three pairs of parallel planes: tmin is the last entry and tmax the first
        // exit, and the box is hit if the entry comes first. The axis that set tmin gives the
        // normal.
        float tmin = -1e30f, tmax = 1e30f;
        int axis = 0;
        float sign = 1;
        // Indexing from x relies on x, y and z being stored next to each other in V3.
        const float *po = &o.x, *pd = &d.x;
        for (int i = 0; i < 3; i++) {
            // A ray parallel to this pair of planes never crosses them. It misses if it runs
            // outside them; otherwise the pair sets no limit. This also avoids dividing by zero.
            if (std::fabs(pd[i]) < 1e-9f) {
                if (po[i] < -1 || po[i] > 1)
                    return false;
                continue;
            }
            float t1 = (-1 - po[i]) / pd[i], t2 = (1 - po[i]) / pd[i];
            float sg = -1;
            if (t1 > t2) {
                std::swap(t1, t2);
                sg = 1;
            }
            if (t1 > tmin) {
                tmin = t1;
                axis = i;
                sign = sg;
            }
            tmax = std::min(tmax, t2);
        }
        if (tmin > tmax || tmin <= 0)
            return false;
        t = tmin;
        n = {0, 0, 0};
        (&n.x)[axis] = sign;
        return true;
    }
    // cylinder along local y
    float best = 1e30f;
    V3 bn{};
    float a = d.x * d.x + d.z * d.z, b = 2 * (o.x * d.x + o.z * d.z), c = o.x * o.x + o.z * o.z - 1;
    // A ray along the axis has no quadratic term and can only meet the caps. A side hit counts
    // only when its height lies between the caps at -1 and 1.
    if (a > 1e-12f) {
        float disc = b * b - 4 * a * c;
        if (disc >= 0) {
            float t0 = (-b - std::sqrt(disc)) / (2 * a);
            float y = o.y + d.y * t0;
            if (t0 > 0 && y >= -1 && y <= 1) {
                best = t0;
                bn = {o.x + d.x * t0, 0, o.z + d.z * t0};
            }
        }
    }
    if (std::fabs(d.y) > 1e-9f)
        for (float cap : {-1.0f, 1.0f}) {
            float tc = (cap - o.y) / d.y;
            float x = o.x + d.x * tc, z = o.z + d.z * tc;
            // A cap replaces the side hit only if it is nearer and the point lies within the unit
            // circle.
            if (tc > 0 && tc < best && x * x + z * z <= 1) {
                best = tc;
                bn = {0, cap, 0};
            }
        }
    if (best >= 1e30f)
        return false;
    t = best;
    n = bn;
    return true;
}

// A 4x4 ordered-dither pattern holding each value from 0 to 15 once.
static constexpr float bayer4[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};

ArtImage ArtRender(const ArtModel &model, const ArtView &view)
{
    // The model is drawn on a larger canvas so that parts slightly outside the view are still
    // there when the alignment at the end shifts the picture. Anything beyond the margin is lost.
    const int margin = 48;
    const int W = view.width + 2 * margin, H = view.height + 2 * margin;
    const float ocx = view.cx + margin, oground = view.ground + margin;
    std::vector<uint8_t> col((std::size_t)W * H, 0), hit((std::size_t)W * H, 0);
    std::vector<float> depth((std::size_t)W * H, 1e30f);

    // The camera looks along -z, and a positive pitch tilts it downwards. The light direction is
    // given relative to the view, so it is turned along with the camera.
    const M3 v2w = RotX(-view.pitch);
    const V3 fwd = v2w * V3{0, 0, -1};
    const V3 light = Norm(v2w * view.light);

    // screen bounds of each primitive, to skip most ray tests
    struct Bound { int x0, y0, x1, y1; };
    // Bounds are looked up by the index of the primitive, so each pass of the loop must add
    // exactly one entry.
    std::vector<Bound> bounds;
    for (const ArtPrim &p : model.prims) {
        // A box corner can lie sqrt(3), about 1.732, times the largest half size from the centre;
        // 1.75 covers it for any rotation.
        float r = std::max({p.half.x, p.half.y, p.half.z}) * 1.75f;
        V3 v = v2w.T(p.centre - view.eye);
        float sx, sy, sr;
        if (view.perspective) {
            float zz = -v.z;
            // Too close to the eye, or behind it, the projection below is useless, so the
            // primitive is tested against every pixel.
            if (zz <= 0.5f) {
                bounds.push_back({0, 0, W, H});
                continue;
            }
            float f = view.focal / zz;
            sx = ocx + v.x * f;
            sy = oground - v.y * f;
            sr = r * f * 1.5f + 2;
            // A part reaching this close to the eye can project far beyond its estimated radius,
            // so the bound is opened to the whole canvas.
            if (zz - r < 1.0f)
                sr = 1e6f;
        } else {
            sx = ocx + v.x * view.scale;
            sy = oground - v.y * view.scale;
            sr = r * view.scale + 2;
        }
        // The right and lower limits are exclusive. A primitive off the canvas gets an empty range
        // and is never tested.
        bounds.push_back({(int)std::max(0.0f, sx - sr), (int)std::max(0.0f, sy - sr),
                          (int)std::min((float)W, sx + sr + 1), (int)std::min((float)H, sy + sr + 1)});
    }

    for (int py = 0; py < H; py++)
        for (int px = 0; px < W; px++) {
            V3 o, d;
            if (view.perspective) {
                // All perspective rays start at the eye and differ in direction. The ray goes
                // through the pixel's centre, and y is flipped because rows count downwards.
                o = view.eye;
                d = Norm(v2w * V3{(px + 0.5f - ocx) / view.focal, (oground - py - 0.5f) / view.focal, -1});
            } else {
                V3 s{(px + 0.5f - ocx) / view.scale, (oground - py - 0.5f) / view.scale, 0};
                // Orthographic rays are parallel and start 500 units behind the view plane, so
                // parts on the near side of it still have a positive t.
                o = view.eye + v2w * s - fwd * 500.0f;
                d = fwd;
            }
            float best = 1e30f;
            int bi = -1;
            V3 bn{};
            for (std::size_t i = 0; i < model.prims.size(); i++) {
                const Bound &b = bounds[i];
                if (px < b.x0 || px >= b.x1 || py < b.y0 || py >= b.y1)
                    continue;
                const ArtPrim &p = model.prims[i];
                // Moves the ray into the part's axes and divides by the half sizes, which turns
                // every part into a unit shape; no half size may be zero. The direction is not
                // normalised again, so t still measures distance along the world ray and can be
                // compared between parts.
                V3 lo = p.rot.T(o - p.centre), ld = p.rot.T(d);
                lo = {lo.x / p.half.x, lo.y / p.half.y, lo.z / p.half.z};
                ld = {ld.x / p.half.x, ld.y / p.half.y, ld.z / p.half.z};
                float t;
                V3 n;
                if (HitUnit(p.kind, lo, ld, t, n) && t < best) {
                    best = t;
                    bi = (int)i;
                    // Normals are divided by the half sizes, not multiplied, or they would tilt
                    // the wrong way on stretched parts. The length is restored later, for the
                    // winning part only.
                    bn = p.rot * V3{n.x / p.half.x, n.y / p.half.y, n.z / p.half.z};
                }
            }
            if (bi < 0)
                continue;
            const ArtPrim &p = model.prims[bi];
            V3 n = Norm(bn);
            // Shifts the ramp position by -0.04 to +0.035 depending on the pixel, which breaks up
            // hard bands between neighbouring ramp entries.
            float dither = (bayer4[(py & 3) * 4 + (px & 3)] / 16.0f - 0.5f) * 0.08f;
            float t;
            if (p.mat.glow) {
                // Glowing materials ignore the light: they are lightest where the surface faces
                // the ray and darken towards the rim.
                float facing = std::max(0.0f, -Dot(n, d));
                t = 1 - facing;
            } else {
                float diff = std::max(0.0f, Dot(n, light));
                // Diffuse light plus a highlight from the half vector between the light and the
                // viewer. With ambient 0.3, diffuse 0.5 and no highlight, lit is 0.65 and t is
                // 0.35. A sum above 1 makes t negative, which ArtShade clamps to the light end.
                V3 h = Norm(light - d);
                float specular = std::pow(std::max(0.0f, Dot(n, h)), 24.0f) * 0.35f;
                float lit = view.ambient + (1 - view.ambient) * diff + specular;
                t = 1 - lit;
            }
            std::size_t k = (std::size_t)py * W + px;
            col[k] = ArtShade(p.mat.ramp, t + dither, p.mat.lo, p.mat.hi);
            hit[k] = 1;
            depth[k] = best;
        }

    // darken pixels that lie behind a nearer neighbour, so overlapping parts read apart
    std::vector<uint8_t> out = col;
    // The outermost pixels are skipped so that all four neighbours exist. The depth gap needed is
    // 1.8 units in perspective and three pixels' worth otherwise, which is 2 units at scale 1.5.
    for (int py = 1; py < H - 1; py++)
        for (int px = 1; px < W - 1; px++) {
            std::size_t k = (std::size_t)py * W + px;
            if (!hit[k])
                continue;
            const int nb[4] = {-1, 1, -W, W};
            for (int q : nb)
                if (hit[k + q] && depth[k + q] < depth[k] - 3.0f * (view.perspective ? 0.6f : 1.0f / view.scale * 1.0f)) {
                    // Darkens from `col` into `out`, so a pixel is darkened at most once.
                    out[k] = ArtDarker(col[k], 0.55f);
                    break;
                }
        }
    if (view.outline) {
        // New outline pixels are recorded in a copy, so they do not grow an outline of their own.
        // The swap afterwards makes them count as drawn in the alignment and the final copy.
        std::vector<uint8_t> h2 = hit;
        for (int py = 1; py < H - 1; py++)
            for (int px = 1; px < W - 1; px++) {
                std::size_t k = (std::size_t)py * W + px;
                if (hit[k])
                    continue;
                if (hit[k - 1] || hit[k + 1] || hit[k - W] || hit[k + W]) {
                    out[k] = view.outlineColor;
                    h2[k] = 1;
                }
            }
        hit.swap(h2);
    }

    // The bounding box includes the outline. If nothing was hit, maxx and maxy stay -1, the plain
    // margin offsets remain and the image comes out fully transparent.
    int minx = W, maxx = -1, maxy = -1;
    for (int py = 0; py < H; py++)
        for (int px = 0; px < W; px++)
            if (hit[(std::size_t)py * W + px]) {
                minx = std::min(minx, px);
                maxx = std::max(maxx, px);
                maxy = std::max(maxy, py);
            }
    int dx = margin, dy = margin;
    // Puts the lowest drawn row on bottomRow: with maxy 115 and bottomRow 63, dy is 52. This
    // replaces the view's vertical placement altogether.
    if (maxy >= 0 && view.alignBottom)
        dy = maxy - view.bottomRow;
    // Centres the drawn columns: 70 to 89 in a 64-wide view gives 80 - 32 = 48, so they land on 22
    // to 41 with 22 free columns on each side.
    if (maxx >= 0 && view.centreX)
        dx = (minx + maxx + 1) / 2 - view.width / 2;

    ArtImage img = ArtNewImage(view.width, view.height, 0, true);
    for (int y = 0; y < view.height; y++)
        for (int x = 0; x < view.width; x++) {
            int sx = x + dx, sy = y + dy;
            // After alignment the window may reach past the canvas; those pixels stay transparent.
            if (sx < 0 || sy < 0 || sx >= W || sy >= H)
                continue;
            std::size_t k = (std::size_t)sy * W + sx;
            if (hit[k])
                ArtPut(img, x, y, out[k]);
        }
    return img;
}
