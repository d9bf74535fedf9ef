// art_walls.cpp - the 63 wall texture pairs and the eight door pages. Each wall, as
// content/art/walls.txt gives it, is a base surface (stone blocks, brick, planks, plates, tiles, rock, marble, plaster) with an
// optional feature painted on it; the east/west face is the same texture one shade darker,
// so corners read in the 3D view. Textures are stored row-major here, x = column.
#include "art/art_core.h"
#include "art/art_sources.h"

#include <algorithm>

namespace {

// Builds 64 by 64 arrays of palette indices by painting layers in a fixed order, later ones over
// earlier. A wall starts blank, gets one base surface, then one feature, and the odd page of each
// pair is that same result put through a darkening pass. Doors skip the wall table and are drawn
// straight from a kind number. Painters share no state beyond the image passed to them, and all
// randomness comes from seeds or hashes of coordinates, so a page should come out the same on each
// build.
constexpr int S = 64;

ArtImage Blank(uint8_t c) { return ArtNewImage(S, S, c); }

// Masking with 63 wraps coordinates instead of checking them, so x = 64 lands on column 0 and x =
// -1 on column 63. Painters that overrun an edge therefore continue on the opposite side, which
// suits a repeating wall. The mask works only because S is a power of two; changing S means
// changing both masks.
uint8_t &Px(ArtImage &img, int x, int y) { return img.pixels[(std::size_t)(y & 63) * S + (x & 63)]; }

// ---- base surfaces -----------------------------------------------------------------------

// Rectangular blocks laid in courses, each block its own shade, bevelled top-left light
// and bottom-right dark, with grainy noise. `bw`, `bh` must divide 64 so the wall tiles.
void Blocks(ArtImage &img, ArtRamp ramp, float lo, float hi, int bw, int bh, uint8_t mortar,
            uint32_t seed, float grain = 0.25f, bool offset = true)
{
    for (int y = 0; y < S; y++) {
        int row = y / bh, yy = y % bh;
        // Odd courses slide by half a block. The slid coordinate is wrapped before the column is
        // worked out, so a block cut by the wall's edge keeps one shade: with bw 32, x 48 to 63
        // gives xs 0 to 15 and x 0 to 15 gives xs 16 to 31, both column 0.
        int shift = offset && (row & 1) ? bw / 2 : 0;
        for (int x = 0; x < S; x++) {
            int xs = (x + shift) % S;
            int col = xs / bw, xx = xs % bw;
            // Mortar takes the last row and column of each block, so neighbours share a single
            // line instead of two. That is why the dark bevel below sits at bh - 2 and bw - 2.
            if (yy == bh - 1 || xx == bw - 1) {
                Px(img, x, y) = mortar;
                continue;
            }
            // Lower t is lighter throughout these painters. The block's own hash sets its level,
            // then fractal noise gives blotches and a per-pixel hash gives grit, both scaled by
            // grain, so grain 0 leaves flat blocks with only the bevel.
            float base = 0.25f + 0.5f * ArtHashUnit(col, row, seed);
            float n = ArtFractal((float)x, (float)y, 8, seed + 7, 3) - 0.5f;
            float t = base + n * grain * 2 + (ArtHashUnit(x, y, seed + 3) - 0.5f) * grain;
            if (yy == 0 || xx == 0)
                t -= 0.22f;
            else if (yy == bh - 2 || xx == bw - 2)
                t += 0.2f;
            Px(img, x, y) = ArtShade(ramp, t, lo, hi);
        }
    }
}

void Planks(ArtImage &img, ArtRamp ramp, float lo, float hi, int pw, uint32_t seed)
{
    // Columns form the outer loop because a plank runs the full height. Its number is mixed into
    // the seeds so that neighbours differ in shade and grain.
    for (int x = 0; x < S; x++) {
        int plank = x / pw, xx = x % pw;
        float base = 0.3f + 0.35f * ArtHashUnit(plank, 0, seed);
        for (int y = 0; y < S; y++) {
            // The noise is added inside the sine, bending what would be straight vertical streaks
            // into wavering grain. The amplitude of 0.12 keeps it weaker than the difference
            // between planks.
            float grain = std::sin((x * 1.7f + ArtNoise((float)x, (float)y, 16, seed + plank, 64) * 9.0f)) * 0.12f;
            float t = base + grain + (ArtHashUnit(x, y, seed) - 0.5f) * 0.12f;
            if (xx == 0)
                t -= 0.2f;
            // The gap is assigned, not added, so it stays evenly dark whatever the grain did.
            if (xx == pw - 1)
                t = 0.95f;
            Px(img, x, y) = ArtShade(ramp, t, lo, hi);
        }
        // knots and nail heads
        if (ArtHashUnit(plank, 1, seed) < 0.6f) {
            // The row falls between about 4 and 60, which keeps a knot of vertical radius 2.4
            // clear of the top and bottom edges.
            int ky = (int)(ArtHashUnit(plank, 2, seed) * 56) + 4;
            ArtDisc(img, plank * pw + pw / 2.0f, (float)ky, 1.6f, 2.4f, ArtShade(ramp, 0.85f, lo, hi));
        }
        Px(img, plank * pw + 1, 3) = ArtShade(ramp, 1.0f, lo, hi);
        Px(img, plank * pw + 1, 60) = ArtShade(ramp, 1.0f, lo, hi);
    }
}

void Plates(ArtImage &img, ArtRamp ramp, float lo, float hi, int pw, int ph, uint32_t seed)
{
    for (int y = 0; y < S; y++)
        for (int x = 0; x < S; x++) {
            int xx = x % pw, yy = y % ph;
            // The last term darkens each plate gradually towards its foot, by up to 0.15, and
            // starts again at the next plate.
            float t = 0.35f + (ArtFractal((float)x, (float)y, 16, seed, 2) - 0.5f) * 0.3f +
                      (float)yy / ph * 0.15f;
            // The light edge is tested first, so it wins at the two corners where a light and a
            // dark edge meet.
            if (xx == 0 || yy == 0)
                t = 0.05f;
            else if (xx == pw - 1 || yy == ph - 1)
                t = 0.95f;
            Px(img, x, y) = ArtShade(ramp, t, lo, hi);
        }
    // Rivets need the finished surface under them, hence a second pass. Each is a light pixel with
    // a dark one diagonally below as its shadow: a 32 by 64 plate gets them at columns 3 and 28
    // and rows 3 and 60, counted from the plate's corner.
    for (int y = 0; y < S; y += ph)
        for (int x = 0; x < S; x += pw)
            for (int cy : {3, ph - 4})
                for (int cx : {3, pw - 4}) {
                    Px(img, x + cx, y + cy) = ArtShade(ramp, 0.0f, lo, hi);
                    Px(img, x + cx + 1, y + cy + 1) = ArtShade(ramp, 1.0f, lo, hi);
                }
}

void Tiles(ArtImage &img, ArtRamp ramp, float lo, float hi, int size, uint8_t grout, uint32_t seed)
{
    for (int y = 0; y < S; y++)
        for (int x = 0; x < S; x++) {
            int xx = x % size, yy = y % size;
            // Grout on the right and bottom only gives one line between tiles, and also one line
            // where the wall repeats, provided size divides 64.
            if (xx == size - 1 || yy == size - 1) {
                Px(img, x, y) = grout;
                continue;
            }
            float t = 0.3f + 0.15f * ArtHashUnit(x / size, y / size, seed) + (ArtHashUnit(x, y, seed) - 0.5f) * 0.06f;
            // A light chip of six pixels in the top left corner: three in the first row, two in
            // the second, one in the third.
            if (xx + yy < 3)
                t -= 0.25f;
            Px(img, x, y) = ArtShade(ramp, t, lo, hi);
        }
}

void Rock(ArtImage &img, ArtRamp ramp, float lo, float hi, uint32_t seed)
{
    for (int y = 0; y < S; y++)
        for (int x = 0; x < S; x++) {
            float n = ArtFractal((float)x, (float)y, 16, seed, 4);
            // The same noise is sampled again three pixels right and one down, and the difference
            // serves as a slope. Where the noise rises in that direction the pixel gets lighter: n
            // 0.5 and m 0.6 give t = 0.5 - 0.2 = 0.3. Both samples must use the same seed and
            // settings, or the difference means nothing.
            float m = ArtFractal((float)x + 3, (float)y + 1, 16, seed, 4);
            float t = 0.5f + (n - 0.5f) * 1.4f - (m - n) * 2.0f;
            Px(img, x, y) = ArtShade(ramp, t, lo, hi);
        }
}

void Marble(ArtImage &img, ArtRamp ramp, float lo, float hi, uint32_t seed)
{
    for (int y = 0; y < S; y++)
        for (int x = 0; x < S; x++) {
            float n = ArtFractal((float)x, (float)y, 32, seed, 4);
            // The factor 0.098 times 64 is about 6.27, close to a full turn of the sine, so the
            // diagonal veins nearly meet across the wall's edges. The noise term bends them.
            float v = std::fabs(std::sin((x + y) * 0.098f + n * 9.0f));
            // The small power keeps v near 1 except close to a zero of the sine, which makes veins
            // thin and sharp. With v = 0.5 t is about 0.30, with v = 0.01 it is already about
            // 0.90.
            float t = 0.15f + (1 - std::pow(v, 0.15f)) * 1.5f + (ArtHashUnit(x, y, seed) - 0.5f) * 0.05f;
            Px(img, x, y) = ArtShade(ramp, t, lo, hi);
        }
    // Dark joints on rows 31 and 63 split the wall into two slabs, the lower joint doubling as the
    // one between stacked walls.
    for (int y = 0; y < S; y += 32)
        for (int x = 0; x < S; x++)
            Px(img, x, y + 31) = ArtShade(ramp, 1.0f, lo, hi);
}

void Plaster(ArtImage &img, ArtRamp ramp, float lo, float hi, uint32_t seed)
{
    for (int y = 0; y < S; y++)
        for (int x = 0; x < S; x++) {
            // Broad blotches of up to 0.25 either way carry the look, with a fine speckle of 0.05
            // on top.
            float t = 0.35f + (ArtFractal((float)x, (float)y, 16, seed, 3) - 0.5f) * 0.5f +
                      (ArtHashUnit(x, y, seed) - 0.5f) * 0.1f;
            Px(img, x, y) = ArtShade(ramp, t, lo, hi);
        }
}

// ---- features ----------------------------------------------------------------------------

void Banner(ArtImage &img, ArtRamp cloth, uint8_t trim, int emblem)
{
    for (int y = 2; y < 58; y++)
        for (int x = 18; x < 46; x++) {
            int bottom = 52 + std::abs(x - 32) / 2;   // swallow-tail end
            if (y > 58 - std::abs(x - 32) / 3 && y > bottom - 4)
                continue;
            // One fold takes about 11 pixels, so the 28 pixel cloth shows roughly two and a half.
            float fold = 0.35f + 0.25f * std::sin((x - 18) * 0.55f);
            Px(img, x, y) = ArtShade(cloth, fold, 0.1f, 0.8f);
        }
    // The rod comes after the cloth to cover its top edge, and sticks out two pixels on either
    // side.
    ArtRect(img, 16, 1, 32, 3, trim);
    for (int y = 4; y < 52; y++) {
        Px(img, 19, y) = trim;
        Px(img, 44, y) = trim;
    }
    // emblem: a ring with a star or a diamond
    if (emblem == 0) {
        // The ring is a trim disc with a smaller cloth disc laid over it, so these two calls must
        // keep their order and the star must follow them.
        ArtDisc(img, 31.5f, 24, 8, 8, trim);
        ArtDisc(img, 31.5f, 24, 6, 6, ArtShade(cloth, 0.8f));
        for (int i = -5; i <= 5; i++) {
            Px(img, 31 + i, 24) = trim;
            Px(img, 32, 24 + i) = trim;
            Px(img, 31 + i, 24 + i) = trim;
            Px(img, 31 + i, 24 - i) = trim;
        }
    } else {
        // Two triangles grow together from the tips: the upper one fills rows 14 to 23, the lower
        // rows 33 to 24, and both are 19 pixels wide where they meet.
        for (int i = 0; i < 10; i++)
            for (int j = -i; j <= i; j++) {
                Px(img, 31 + j, 14 + i) = trim;
                Px(img, 31 + j, 33 - i) = trim;
            }
        ArtDisc(img, 31, 23.5f, 3, 3, ArtShade(cloth, 0.6f));
    }
}

void Shield(ArtImage &img, ArtRamp metal, ArtRamp field)
{
    for (int y = 14; y < 50; y++)
        for (int x = 16; x < 48; x++) {
            // u runs from about -1 to 1 across the shield and v from 0 to nearly 1 down it. The
            // upper half keeps full width, below that the edge follows an ellipse: at v = 0.75
            // half is about 0.87.
            float u = (x - 31.5f) / 16, v = (y - 14) / 36.0f;
            float half = v < 0.5f ? 1.0f : std::sqrt(std::max(0.0f, 1 - (v - 0.5f) * (v - 0.5f) * 4));
            if (std::fabs(u) > half)
                continue;
            // In the straight upper part a margin of 0.12 is two pixels at each side, matching the
            // two rows of rim along the top.
            bool rim = std::fabs(u) > half - 0.12f || y < 16;
            bool stripe = std::fabs(u + v - 0.6f) < 0.14f;
            Px(img, x, y) = rim ? ArtShade(metal, 0.2f + u * 0.3f) : stripe ? ArtShade(metal, 0.3f)
                                                                      : ArtShade(field, 0.3f + v * 0.4f);
        }
}

void Frame(ArtImage &img, ArtRamp wood, int scene)
{
    ArtRect(img, 12, 12, 40, 32, ArtShade(wood, 0.3f));
    ArtBevel(img, 12, 12, 40, 32, ArtShade(wood, 0.05f), ArtShade(wood, 0.9f));
    // The inner bevel swaps light and dark against the outer one, so the frame stands out from the
    // wall while the picture sits sunk inside it.
    ArtBevel(img, 15, 15, 34, 26, ArtShade(wood, 0.9f), ArtShade(wood, 0.1f));
    for (int y = 16; y < 40; y++)
        for (int x = 16; x < 48; x++) {
            uint8_t c;
            if (scene == 0) {     // hills under a sky
                // The two sines keep the ridge between rows 24 and 36, so rows above 24 are always
                // sky. The disc drawn below relies on that to stay off the hills.
                float hill = 30 + 4 * std::sin(x * 0.25f) + 2 * std::sin(x * 0.7f);
                c = y < hill ? ArtShade(RAMP_SKY, (y - 16) / 20.0f, 0.0f, 0.5f) : ArtShade(RAMP_GREEN, (y - hill) / 10.0f + 0.3f, 0.2f, 0.9f);
                if (y < 24 && (x - 42) * (x - 42) + (y - 20) * (y - 20) < 7)
                    c = 67;
            } else {              // a portrait on a dark ground
                // u and v measure the head, bu and bv the shoulders, each as an ellipse of radius
                // 1. The shoulders are centred on row 42, below the picture, so only their upper
                // part shows.
                float u = (x - 32) / 7.0f, v = (y - 25) / 8.0f;
                float bu = (x - 32) / 13.0f, bv = (y - 42) / 9.0f;
                if (u * u + v * v < 1)
                    c = ArtShade(RAMP_BROWN, 0.35f + u * 0.2f, 0.1f, 0.7f);
                else if (bu * bu + bv * bv < 1)
                    c = ArtShade(RAMP_RED, 0.5f + bu * 0.2f);
                else
                    c = ArtShade(RAMP_BROWN, 0.85f + (y - 16) / 100.0f);
                // This band and the eyes replace colours already picked for the head, so they must
                // come after the ellipse tests.
                if (y >= 17 && y <= 22 && std::fabs(u) < 1.05f)
                    c = ArtShade(RAMP_BROWN, 0.9f);
                if (y == 25 && (x == 29 || x == 34))
                    c = 0;
            }
            Px(img, x, y) = c;
        }
}

void Bars(ArtImage &img, bool skeleton)
{
    ArtRect(img, 6, 6, 52, 52, 0);
    for (int y = 6; y < 58; y++)
        for (int x = 6; x < 58; x++)
            Px(img, x, y) = ArtShade(RAMP_GREY, 0.88f + 0.1f * ArtHashUnit(x, y, 3));
    // The figure goes in after the dark cell and before the bars, which puts it behind them.
    if (skeleton) {
        uint8_t bone = 17, shade = 22;
        ArtDisc(img, 32, 22, 5, 6, bone);
        Px(img, 30, 21) = Px(img, 34, 21) = 0;
        Px(img, 30, 22) = Px(img, 34, 22) = 0;
        ArtRect(img, 31, 28, 2, 16, bone);
        for (int r = 0; r < 4; r++)
            ArtRect(img, 26, 31 + r * 3, 12, 1, r & 1 ? shade : bone);
        ArtLine(img, 30, 30, 22, 40, bone);
        ArtLine(img, 34, 30, 42, 40, bone);
        ArtLine(img, 31, 44, 27, 57, bone);
        ArtLine(img, 33, 44, 37, 57, bone);
        // Both forearms start at the elbows where the upper arms ended, (22, 40) and (42, 40), and
        // rise to row 14.
        ArtLine(img, 22, 40, 20, 14, 24);   // chained arm
        ArtLine(img, 42, 40, 44, 14, 24);
    }
    // Eight upright bars of three shades each, the last covering columns 57 to 59. The crossbars
    // follow so that they pass in front.
    for (int x = 8; x < 58; x += 7)
        for (int y = 4; y < 60; y++) {
            Px(img, x, y) = 21;
            Px(img, x + 1, y) = 25;
            Px(img, x + 2, y) = 29;
        }
    for (int y : {10, 50})
        for (int x = 4; x < 60; x++) {
            Px(img, x, y) = 20;
            Px(img, x, y + 1) = 27;
        }
}

void Moss(ArtImage &img, uint32_t seed, float amount)
{
    for (int y = 0; y < S; y++)
        for (int x = 0; x < S; x++) {
            float n = ArtFractal((float)x, (float)y, 16, seed, 3);
            // Growth gets easier towards the top. With amount 0.4, noise must exceed 0.35 on row 0
            // but almost 0.6 on row 63.
            float drip = (1 - y / 64.0f) * 0.25f;
            if (n + drip > 1 - amount)
                Px(img, x, y) = ArtShade(RAMP_GREEN, 0.55f + (ArtHashUnit(x, y, seed) - 0.5f) * 0.4f, 0.3f, 1.0f);
        }
}

void Ivy(ArtImage &img, uint32_t seed)
{
    // One generator serves all the vines in turn, so adding or removing a draw changes everything
    // that grows after it.
    ArtRng rng(seed);
    for (int v = 0; v < 7; v++) {
        float x = (float)rng.Range(0, 63);
        for (int y = 0; y < 64; y++) {
            // The stem wanders at most about 0.8 pixel a row. It may leave the wall, and Px brings
            // it back in on the other side.
            x += (rng.Unit() - 0.5f) * 1.6f;
            Px(img, (int)x, y) = ArtShade(RAMP_GREEN, 0.8f, 0.3f, 1.0f);
            // Adding v staggers the leaves, so neighbouring vines do not sprout on the same rows.
            if ((y + v) % 4 == 0) {
                int side = rng.Unit() < 0.5f ? -1 : 1;
                ArtDisc(img, x + side * 2.5f, (float)y, 2.2f, 1.6f, ArtShade(RAMP_GREEN, 0.45f + rng.Unit() * 0.3f, 0.2f, 1.0f));
            }
        }
    }
}

void Stripes(ArtImage &img, int y0, int h)
{
    // Adding x and y before dividing by 6 gives diagonal bands six pixels wide along a row.
    for (int y = y0; y < y0 + h; y++)
        for (int x = 0; x < S; x++)
            Px(img, x, y) = ((x + y) / 6) & 1 ? 0 : 70;
}

void Pipes(ArtImage &img)
{
    // Each pipe is lightest at columns 1 and 2 of its six and darkens to the right, which makes it
    // look round and lit from the left.
    for (int px : {10, 22}) {
        for (int y = 0; y < S; y++)
            for (int i = 0; i < 6; i++)
                Px(img, px + i, y) = ArtShade(RAMP_ORANGE, 0.2f + std::fabs(i - 1.5f) / 4.0f, 0.1f, 1.0f);
    }
    for (int y : {14, 46})
        ArtRect(img, 8, y, 22, 3, 24);
    ArtDisc(img, 46, 30, 7, 7, 40);
    ArtDisc(img, 46, 30, 5, 5, 36);
    ArtRect(img, 45, 24, 2, 13, 32);
    ArtRect(img, 40, 29, 13, 2, 32);
    // This branch starts where the second pipe ends, at column 28, and reaches column 39, the edge
    // of the wheel.
    for (int x = 28; x < 40; x++)
        for (int i = 0; i < 4; i++)
            Px(img, x, 28 + i) = ArtShade(RAMP_ORANGE, 0.2f + std::fabs(i - 1.0f) / 3.0f, 0.1f, 1.0f);
}

void Screen(ArtImage &img, int frame)
{
    ArtRect(img, 8, 8, 48, 30, 29);
    ArtBevel(img, 8, 8, 48, 30, 21, 31);
    ArtRect(img, 11, 11, 42, 24, 0);
    for (int i = 0; i < 5; i++) {
        // Lengths run from 6 to about 36 pixels, so a line starting at column 13 stays inside the
        // display. The frame number is part of the hash, which gives each frame its own text.
        int len = (int)(ArtHashUnit(i, frame, 77) * 30) + 6;
        ArtRect(img, 13, 13 + i * 4, len, 2, i == (frame % 5) ? 95 : 100);
    }
    for (int i = 0; i < 8; i++) {
        // The two tables are matched by position: a lamp keeps its slot between frames and only
        // switches between its own pair of colours.
        static constexpr uint8_t dim[4] = {40, 103, 75, 133}, lit[4] = {32, 96, 67, 129};
        bool on = ArtHash(i, frame, 31) & 1;
        uint8_t c = on ? lit[i % 4] : dim[i % 4];
        ArtRect(img, 10 + i * 6, 44, 4, 4, c);
        ArtBevel(img, 9 + i * 6, 43, 6, 6, 31, 21);
    }
    for (int i = 0; i < 4; i++) {
        ArtRect(img, 12 + i * 11, 52, 8, 6, 24);
        ArtBevel(img, 12 + i * 11, 52, 8, 6, 20, 29);
    }
}

void Torch(ArtImage &img, int frame)
{
    ArtRect(img, 29, 34, 6, 12, ArtShade(RAMP_BROWN, 0.7f));
    ArtRect(img, 27, 44, 10, 3, 24);
    ArtRect(img, 26, 33, 12, 2, 24);
    // Seeding by frame gives every animation frame its own ragged outline that can be redrawn
    // exactly.
    ArtRng rng(40 + frame);
    for (int y = 14; y < 34; y++) {
        // The width grows from about 0 at row 14 to nearly 6 at row 33, with up to 1 of jitter.
        // Near the tip it can turn negative, which usually leaves the row without flame.
        float w = (y - 14) / 20.0f * 6 + (rng.Unit() - 0.5f) * 2;
        // Sway fades from 1.5 pixels at the tip to almost none at the bottom, so the flame stays
        // seated on its holder.
        float sway = std::sin(y * 0.45f + frame * 3.0f) * 1.5f * (34 - y) / 20.0f;
        for (int x = (int)(32 - w + sway); x <= (int)(32 + w + sway); x++) {
            float core = std::fabs(x - 32 - sway) / (w + 0.5f);
            uint8_t c = core < 0.35f && y > 20 ? 64 : core < 0.7f ? 67 : 58;
            if (y < 18 + frame)
                c = 58;
            Px(img, x, y) = c;
        }
    }
    // glow on the wall around the flame
    for (int y = 6; y < 48; y++)
        for (int x = 12; x < 52; x++) {
            // Glow is scattered by hash, its odds falling from one half at the centre to 0.05 at
            // distance 18. Flame pixels are recognised by their three colour indices, so the flame
            // must already be painted, and changing its colours means changing the test too.
            float d = std::hypot(x - 32.0f, y - 26.0f);
            uint8_t &p = Px(img, x, y);
            if (d < 18 && p != 64 && p != 67 && p != 58 && ArtHashUnit(x, y, frame) < 0.5f - d / 40)
                p = ArtDarker(p, 1.0f) == p ? ArtBlend(p, 58, 0.25f) : p;
        }
}

void Water(ArtImage &img, int frame)
{
    ArtRect(img, 14, 4, 36, 8, 24);
    ArtBevel(img, 14, 4, 36, 8, 20, 29);
    for (int y = 12; y < 60; y++)
        for (int x = 18; x < 46; x++) {
            // The second wave moves eight rows down with each frame while the first depends on x
            // alone, so the fixed streaks stay put as the ripples move.
            float f = std::sin(x * 1.3f) + std::sin((y - frame * 8) * 0.7f + x * 0.4f);
            Px(img, x, y) = f > 1.1f ? 113 : f > 0.0f ? 131 : 133;
        }
    // The basin is painted over the last two rows of water, and the dots on row 57 lie just above
    // its rim, moving one pixel per frame.
    ArtRect(img, 10, 58, 44, 6, 24);
    for (int x = 12; x < 52; x += 3)
        Px(img, x + frame, 57) = 113;
}

void Lamp(ArtImage &img)
{
    ArtRect(img, 30, 10, 4, 10, 24);
    ArtDisc(img, 32, 24, 9, 6, 72);
    ArtDisc(img, 32, 23, 7, 4, 66);
    ArtRect(img, 22, 28, 20, 2, 24);
}

void Window(ArtImage &img)
{
    ArtRect(img, 14, 10, 36, 40, ArtShade(RAMP_BROWN, 0.6f));
    for (int y = 13; y < 47; y++)
        for (int x = 17; x < 47; x++)
            Px(img, x, y) = ArtShade(RAMP_SKY, 0.2f + (y - 13) / 60.0f, 0.0f, 0.6f);
    // The glazing bars must follow the glass, which would otherwise cover them. They take the two
    // middle columns and rows of the pane.
    ArtRect(img, 31, 13, 2, 34, ArtShade(RAMP_BROWN, 0.6f));
    ArtRect(img, 17, 29, 30, 2, ArtShade(RAMP_BROWN, 0.6f));
    ArtRect(img, 12, 50, 40, 3, ArtShade(RAMP_BROWN, 0.4f));
}

void Shelves(ArtImage &img, bool bottles, uint32_t seed)
{
    ArtRng rng(seed);
    for (int shelf = 0; shelf < 4; shelf++) {
        // Shelves are 15 rows apart and an item is at most 12 high, so the tallest reaches up to
        // the board above without covering it. The last board ends exactly on row 63.
        int y = 4 + shelf * 15;
        ArtRect(img, 0, y + 12, 64, 3, ArtShade(RAMP_BROWN, 0.55f));
        Px(img, 0, y + 14) = 0;
        // Columns 0 and 1 are left free at the start. A book that begins at column 61 with width 5
        // wraps onto just those two.
        for (int x = 2; x < 62;) {
            int w = bottles ? 5 : rng.Range(3, 5);
            int h = bottles ? rng.Range(8, 11) : rng.Range(8, 12);
            const ArtRamp books[5] = {RAMP_RED, RAMP_BLUE, RAMP_GREEN, RAMP_BROWN, RAMP_PURPLE};
            ArtRamp r = bottles ? (rng.Unit() < 0.5f ? RAMP_GREEN : RAMP_BROWN) : books[rng.Range(0, 4)];
            for (int i = 0; i < w; i++)
                for (int j = 0; j < h; j++) {
                    int yy = y + 12 - h + j;
                    // Leaving out the outer columns in the top three rows narrows a bottle to a
                    // three pixel neck.
                    if (bottles && j < 3 && (i == 0 || i == w - 1))
                        continue;
                    Px(img, x + i, yy) = ArtShade(r, 0.3f + i * 0.12f, 0.2f, 0.9f);
                }
            if (!bottles)
                ArtRect(img, x, y + 12 - h + 2, w, 1, 68);
            x += w + (bottles ? 2 : 0);
        }
    }
}

void Crack(ArtImage &img, uint32_t seed)
{
    ArtRng rng(seed);
    // The inner disc is smaller and shifted up and left by one, which leaves a thicker rim at the
    // lower right and gives the hole depth.
    ArtDisc(img, 34, 34, 9, 11, 0);
    ArtDisc(img, 33, 33, 7, 9, 31);
    for (int k = 0; k < 6; k++) {
        // Six cracks set out 1.05 radians apart, about a sixth of a turn. Fourteen steps of 1.3
        // reach at most 18 pixels from the centre, so they stay on the wall.
        float x = 34, y = 34, a = k * 1.05f;
        for (int i = 0; i < 14; i++) {
            x += std::cos(a) * 1.3f;
            y += std::sin(a) * 1.3f;
            a += (rng.Unit() - 0.5f) * 0.8f;
            Px(img, (int)x, (int)y) = 30;
        }
    }
}

void Carving(ArtImage &img, ArtRamp ramp)
{
    for (int y = 8; y < 56; y++)
        for (int x = 8; x < 56; x++) {
            float d = std::hypot(x - 31.5f, y - 31.5f);
            if (std::fabs(d - 20) < 1.5f || std::fabs(d - 12) < 1.2f ||
                (d < 20 && (std::abs(x - 32) < 1 || std::abs(y - 32) < 1)))
                Px(img, x, y) = ArtShade(ramp, d < 20 && x < 32 ? 0.05f : 0.9f);
        }
}

void Pillar(ArtImage &img, ArtRamp ramp)
{
    for (int x = 22; x < 42; x++) {
        // The lightest column is 28, left of the middle, so the shaft looks round with light from
        // the left. Every fifth column is darkened as a groove.
        float t = 0.15f + std::fabs(x - 28.0f) / 20.0f;
        for (int y = 6; y < 58; y++)
            Px(img, x, y) = ArtShade(ramp, t + ((x - 22) % 5 == 0 ? 0.2f : 0), 0.0f, 0.8f);
    }
    // Cap and foot each overlap the shaft by one row, so they are drawn after it and leave no gap.
    ArtRect(img, 18, 2, 28, 5, ArtShade(ramp, 0.3f));
    ArtRect(img, 18, 57, 28, 5, ArtShade(ramp, 0.4f));
}

void Tapestry(ArtImage &img)
{
    for (int y = 2; y < 62; y++)
        for (int x = 8; x < 56; x++) {
            bool border = x < 11 || x > 52 || y < 5 || y > 58;
            int dx = std::abs(x - 32), dy = std::abs(y - 32);
            // The sum of the two distances is constant along a diamond, so this gives nested
            // diamonds three pixels thick, repeating every 12.
            bool diamond = (dx + dy) % 12 < 3;
            Px(img, x, y) = border ? 71 : diamond ? ArtShade(RAMP_YELLOW, 0.3f) : ArtShade(RAMP_RED, 0.55f + 0.1f * ((x + y) & 1), 0.2f, 0.9f);
        }
    ArtRect(img, 6, 1, 52, 2, ArtShade(RAMP_BROWN, 0.6f));
}

void Checker(ArtImage &img)
{
    for (int y = 0; y < S; y++)
        for (int x = 0; x < S; x++)
            Px(img, x, y) = ((x / 16) + (y / 16)) & 1 ? (uint8_t)(27 + ((x + y) & 1)) : (uint8_t)(17 + ((x * y) & 1));
}

void Grating(ArtImage &img)
{
    for (int y = 0; y < S; y++)
        for (int x = 0; x < S; x++) {
            bool bar = x % 8 < 2 || y % 8 < 2;
            Px(img, x, y) = bar ? ArtShade(RAMP_TEAL, 0.4f + (x % 8 == 1 || y % 8 == 1 ? 0.3f : 0), 0.3f, 1.0f)
                                : (uint8_t)(y > 40 ? 233 : 0);
        }
}

void Sign(ArtImage &img, const char *text)
{
    // The board is a fixed 44 pixels wide and the text is not measured against it here, so long
    // wording has to be caught in the wall list.
    ArtRect(img, 10, 22, 44, 16, 17);
    ArtBevel(img, 10, 22, 44, 16, 15, 24);
    ArtTextCentered(img, 32, 26, text, 40);
}

void ExitSwitch(ArtImage &img, bool used)
{
    // The plates cover the whole image, so any base surface chosen for this wall disappears. The
    // fixed seed gives both states the same background, and only the lever, lamps and lettering
    // change.
    Plates(img, RAMP_GREY, 0.2f, 0.75f, 32, 64, 21);
    ArtRect(img, 18, 12, 28, 40, 24);
    ArtBevel(img, 18, 12, 28, 40, 19, 29);
    ArtRect(img, 21, 15, 22, 34, 28);
    ArtRect(img, 29, 24, 6, 16, 0);
    // the lever: up before use, down after
    int ly = used ? 36 : 16;
    // The rod and the knob use separate positions that must move together: knob centre 19 with a
    // rod from row 20, or centre 39 with a rod from row 32.
    ArtRect(img, 30, used ? 32 : 20, 4, 12, 19);
    ArtDisc(img, 32, (float)ly + 3, 4, 3.5f, used ? (uint8_t)103 : (uint8_t)40);
    ArtDisc(img, 31, (float)ly + 2, 1.5f, 1.2f, used ? (uint8_t)92 : (uint8_t)53);
    // indicator lamps
    ArtDisc(img, 24, 8, 3, 3, used ? (uint8_t)37 : (uint8_t)32);
    ArtDisc(img, 40, 8, 3, 3, used ? (uint8_t)95 : (uint8_t)104);
    ArtTinyText(img, 20, 55, "EXIT", used ? 95 : 67);
}

// ---- the 63 walls, as walls.txt describes them -------------------------------------------

void Vent(ArtImage &img)
{
    ArtRect(img, 16, 16, 32, 32, 28);
    for (int y = 18; y < 46; y += 4)
        ArtRect(img, 18, y, 28, 2, 0);
}

void Gems(ArtImage &img)
{
    for (int k = 0; k < 7; k++)
        ArtDisc(img, 8.0f + k * 8, 20.0f + (k * 17) % 30, 2, 4, k & 1 ? (uint8_t)116 : (uint8_t)178);
}

void Wainscot(ArtImage &img)
{
    for (int y = 40; y < 64; y++)
        for (int x = 0; x < 64; x++)
            Px(img, x, y) = ArtShade(RAMP_BROWN, 0.5f + (x % 16 == 0 ? 0.3f : 0) + (y == 40 ? -0.3f : 0), 0.3f, 0.9f);
}

void Rail(ArtImage &img) { ArtRect(img, 0, 31, 64, 1, 27); }

// Fields are reused between bases: bw is the block, plank or plate width and also the tile size.
// It is a divisor in all four, as bh is for blocks and plates, so neither may be 0 there.
// BASE_NONE leaves the image at index 0.
void Surface(ArtImage &img, const ArtWallSource &w)
{
    switch (w.base) {
    case BASE_NONE: break;
    case BASE_BLOCKS: Blocks(img, w.ramp, w.lo, w.hi, w.bw, w.bh, w.mortar, w.seed, w.grain); break;
    case BASE_PLANKS: Planks(img, w.ramp, w.lo, w.hi, w.bw, w.seed); break;
    case BASE_PLATES: Plates(img, w.ramp, w.lo, w.hi, w.bw, w.bh, w.seed); break;
    case BASE_TILES: Tiles(img, w.ramp, w.lo, w.hi, w.bw, w.mortar, w.seed); break;
    case BASE_ROCK: Rock(img, w.ramp, w.lo, w.hi, w.seed); break;
    case BASE_MARBLE: Marble(img, w.ramp, w.lo, w.hi, w.seed); break;
    case BASE_PLASTER: Plaster(img, w.ramp, w.lo, w.hi, w.seed); break;
    case BASE_GRATING: Grating(img); break;
    case BASE_CHECKER: Checker(img); break;
    }
}

// The feature has its own seed, so it can be varied without disturbing the surface. style also
// changes meaning: the emblem of a banner, the scene of a painting, the frame of a torch, screen
// or water.
void Feature(ArtImage &img, const ArtWallSource &w)
{
    switch (w.feature) {
    case FEAT_NONE: break;
    case FEAT_MOSS: Moss(img, w.fseed, w.amount); break;
    case FEAT_BANNER: Banner(img, w.framp, w.fcolour, w.style); break;
    case FEAT_SHIELD: Shield(img, w.framp, w.framp2); break;
    case FEAT_BARS: Bars(img, false); break;
    case FEAT_SKELETON: Bars(img, true); break;
    case FEAT_LAMP: Lamp(img); break;
    case FEAT_SIGN: Sign(img, w.text.c_str()); break;
    case FEAT_PAINTING: Frame(img, w.framp, w.style); break;
    case FEAT_CARVING: Carving(img, w.framp); break;
    case FEAT_STRIPES: Stripes(img, w.rowFirst, w.rowCount); break;
    case FEAT_VENT: Vent(img); break;
    case FEAT_SWITCH: ExitSwitch(img, false); break;
    case FEAT_SWITCH_USED: ExitSwitch(img, true); break;
    case FEAT_GEMS: Gems(img); break;
    case FEAT_PIPES: Pipes(img); break;
    case FEAT_BOOKS: Shelves(img, false, w.fseed); break;
    case FEAT_BOTTLES: Shelves(img, true, w.fseed); break;
    case FEAT_WINDOW: Window(img); break;
    case FEAT_CRACK: Crack(img, w.fseed); break;
    case FEAT_PILLAR: Pillar(img, w.framp); break;
    case FEAT_WAINSCOT: Wainscot(img); break;
    case FEAT_TORCH: Torch(img, w.style); break;
    case FEAT_SCREEN: Screen(img, w.style); break;
    case FEAT_WATER: Water(img, w.style); break;
    case FEAT_RAIL: Rail(img); break;
    case FEAT_IVY: Ivy(img, w.fseed); break;
    case FEAT_TAPESTRY: Tapestry(img); break;
    }
}

// code indexes the wall table without a range check, so callers must pass a valid entry. The
// surface has to come first because features paint over it, and some leave much of it showing.
ArtImage MakeWall(int code)
{
    ArtImage img = Blank(0);
    const ArtWallSource &w = ArtSrc().walls[code];
    Surface(img, w);
    Feature(img, w);
    return img;
}

// The image is taken by value, so the pass changes its own copy and the caller's lighter one stays
// as it was.
ArtImage Darken(ArtImage img)
{
    for (uint8_t &p : img.pixels)
        p = ArtRampDarker(p, 0.14f);
    return img;
}

// Kinds 1 and 2 return early with their own designs. Kinds 0 and 3 share the code below, so a
// change to the plain door also changes the locked one.
ArtImage DoorPanel(int kind)
{
    ArtImage img = Blank(0);
    if (kind == 1) {        // the jamb: a steel channel the door slides into
        Plates(img, RAMP_GREY, 0.25f, 0.7f, 64, 16, 555);
        for (int y = 0; y < S; y++)
            for (int x = 29; x < 35; x++)
                Px(img, x, y) = ArtShade(RAMP_GREY, x == 29 ? 0.85f : x == 34 ? 0.2f : 0.7f);
        return img;
    }
    if (kind == 2) {        // exit lift: two brushed steel leaves and a lit panel
        for (int y = 0; y < S; y++)
            for (int x = 0; x < S; x++) {
                // Dividing y by 3 stretches each grain speck over three rows, like brushed metal.
                // x % 32 restarts the slight darkening at the second leaf.
                float t = 0.25f + ArtHashUnit(x, y / 3, 9) * 0.08f + (x % 32) / 200.0f;
                Px(img, x, y) = ArtShade(RAMP_GREY, t, 0.0f, 0.8f);
            }
        ArtRect(img, 31, 0, 2, 64, 29);
        ArtBevel(img, 0, 0, 64, 64, 17, 28);
        for (int k = 0; k < 4; k++) {
            ArtRect(img, 8, 6 + k * 15, 18, 2, 22);
            ArtRect(img, 38, 6 + k * 15, 18, 2, 22);
        }
        // The panel fills columns 26 to 37, exactly the space between the left and right bars.
        ArtRect(img, 26, 26, 12, 12, 0);
        ArtTinyText(img, 27, 29, "UP", 95);
        return img;
    }
    // plain and locked: a teal steel door with ribs and a handle
    for (int y = 0; y < S; y++)
        for (int x = 0; x < S; x++) {
            float t = 0.35f + (ArtFractal((float)x, (float)y, 16, 300, 2) - 0.5f) * 0.15f;
            // A light row followed by a dark one forms a raised rib, at rows 2, 18, 34 and 50.
            if (y % 16 == 2)
                t = 0.1f;
            else if (y % 16 == 3)
                t = 0.85f;
            Px(img, x, y) = ArtShade(RAMP_TEAL, t, 0.35f, 0.95f);
        }
    ArtBevel(img, 0, 0, 64, 64, 241, 253);
    for (int i = 4; i < 64; i += 8) {
        Px(img, 3, i) = Px(img, 60, i) = 239;
        Px(img, 4, i + 1) = Px(img, 61, i + 1) = 254;
    }
    ArtRect(img, 22, 8, 20, 5, 0);          // viewing slit
    ArtBevel(img, 21, 7, 22, 7, 254, 241);
    ArtRect(img, 50, 28, 6, 8, 24);
    ArtRect(img, 51, 29, 4, 6, 20);
    // These parts lie on top of the finished plain door. The band comes before the key plate,
    // whose last two rows cover its middle.
    if (kind == 3) {        // locked: a key plate with a red band
        ArtRect(img, 0, 40, 64, 5, 36);
        ArtRect(img, 0, 40, 64, 1, 52);
        ArtRect(img, 24, 20, 16, 22, 70);
        ArtBevel(img, 24, 20, 16, 22, 66, 76);
        ArtDisc(img, 32, 28, 3, 3, 0);
        ArtRect(img, 31, 29, 2, 8, 0);
    }
    return img;
}

} // namespace

// Pages come in pairs, even for the lighter face and odd for the darker, and wall codes start at
// 1. Page 5 gives 5 / 2 + 1 = 3, wall 3 darkened; the 63 pairs fill pages 0 to 125.
ArtImage ArtWallPage(int page)
{
    int code = page / 2 + 1;
    ArtImage img = MakeWall(code);
    return page & 1 ? Darken(img) : img;
}

// Uses the same pairing as the walls, but kinds count from 0. Door 5 gives kind 2, darkened. The
// mask keeps the table index within 0 to 3, so door 8 comes round to kind 0 again.
ArtImage ArtDoorPage(int door)
{
    static constexpr int kinds[4] = {0, 1, 2, 3};   // plain, frame, exit, locked
    ArtImage img = DoorPanel(kinds[(door / 2) & 3]);
    return door & 1 ? Darken(img) : img;
}
