// art_core.h - the painting kit shared by the art generators: a seeded random source and
// value noise, palette ramps and shading, 2D drawing on palette images, lettering in the
// built-in bitmap font, and a small ray renderer that turns models made of ellipsoids, boxes
// and cylinders into lit, outlined sprites.
#pragma once

#include "art/art.h"

#include <cmath>
#include <span>
#include <string_view>

// ---- random numbers and noise ------------------------------------------------------------

struct ArtRng {
    uint32_t state;
    explicit ArtRng(uint32_t seed) : state(seed * 2654435761u + 0x9E3779B9u) {}
    uint32_t Next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    int Range(int lo, int hi) { return lo + (int)(Next() % (uint32_t)(hi - lo + 1)); }
    float Unit() { return (float)(Next() & 0xFFFFFF) / 16777216.0f; }
};

uint32_t ArtHash(int x, int y, uint32_t seed);
float ArtHashUnit(int x, int y, uint32_t seed);                 // 0..1
// Smooth value noise with the given cell size, wrapping every `period` pixels (0 = no wrap).
float ArtNoise(float x, float y, float cell, uint32_t seed, int period = 64);
float ArtFractal(float x, float y, float cell, uint32_t seed, int octaves = 3, int period = 64);

// ---- palette ramps -----------------------------------------------------------------------

// A ramp lists palette indices from light to dark.
using ArtRamp = std::span<const uint8_t>;

extern const ArtRamp RAMP_GREY, RAMP_RED, RAMP_ORANGE, RAMP_BROWN, RAMP_YELLOW, RAMP_OLIVE,
    RAMP_GREEN, RAMP_CYAN, RAMP_BLUE, RAMP_SKY, RAMP_PURPLE, RAMP_MAGENTA, RAMP_TEAL,
    RAMP_PINK, RAMP_LIME;

// Index of shade t (0 light .. 1 dark) within [lo, hi] of the ramp (fractions of its length).
uint8_t ArtShade(ArtRamp ramp, float t, float lo = 0.0f, float hi = 1.0f);
uint8_t ArtNearest(float r, float g, float b);                   // 6-bit levels
uint8_t ArtDarker(uint8_t c, float factor);                      // same hue, darker
uint8_t ArtBlend(uint8_t a, uint8_t b, float t);                 // nearest to the mix
// Darker along the ramp the colour belongs to (by `amount` of the ramp's length), so the
// hue is kept; colours on no ramp fall back to ArtDarker.
uint8_t ArtRampDarker(uint8_t c, float amount);

// ---- 2D drawing --------------------------------------------------------------------------

ArtImage ArtNewImage(int w, int h, uint8_t fill, bool masked = false);
void ArtPut(ArtImage &img, int x, int y, uint8_t c);             // clipped; marks opaque
void ArtRect(ArtImage &img, int x, int y, int w, int h, uint8_t c);
void ArtFrame(ArtImage &img, int x, int y, int w, int h, uint8_t c);
void ArtBevel(ArtImage &img, int x, int y, int w, int h, uint8_t light, uint8_t dark);
void ArtLine(ArtImage &img, int x0, int y0, int x1, int y1, uint8_t c);
void ArtDisc(ArtImage &img, float cx, float cy, float rx, float ry, uint8_t c);
// A lit ball: shaded along the ramp with light from the upper left.
void ArtBall(ArtImage &img, float cx, float cy, float rx, float ry, ArtRamp ramp,
             float lo = 0.1f, float hi = 0.9f);
void ArtBlit(ArtImage &dst, const ArtImage &src, int x, int y);  // honours src mask
// Dark outline around the opaque pixels of a masked image.
void ArtOutline(ArtImage &img, uint8_t c);

// ---- lettering in the built-in 5x7 font --------------------------------------------------

// Glyph rows of the built-in font for character c: 9 rows (7 above the baseline, 2 below),
// bit 4 = leftmost column. Returns the glyph width in columns (0 = none).
int ArtGlyph(unsigned char c, uint8_t rows[9]);
int ArtTextWidth(std::string_view s, int scale = 1);
// Draws text; `shadow` (if not 255) is drawn one scaled pixel down and right.
void ArtText(ArtImage &img, int x, int y, std::string_view s, uint8_t c, int scale = 1,
             uint8_t shadow = 255);
void ArtTextCentered(ArtImage &img, int cx, int y, std::string_view s, uint8_t c,
                     int scale = 1, uint8_t shadow = 255);
// Large lettering shaded top to bottom along a ramp, with a dark outline.
void ArtTitleText(ArtImage &img, int cx, int y, std::string_view s, int scale, ArtRamp ramp,
                  uint8_t outline);
// Tiny 3x5 capitals and digits for labels.
void ArtTinyText(ArtImage &img, int x, int y, std::string_view s, uint8_t c);
int ArtTinyWidth(std::string_view s);

// ---- 3D models ---------------------------------------------------------------------------

struct V3 {
    float x = 0, y = 0, z = 0;
};
inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 Cross(V3 a, V3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline V3 Norm(V3 a)
{
    float l = std::sqrt(Dot(a, a));
    return l > 1e-6f ? a * (1.0f / l) : V3{0, 1, 0};
}

// 3x3 rotation, columns are the images of the x, y and z axes.
struct M3 {
    V3 cx{1, 0, 0}, cy{0, 1, 0}, cz{0, 0, 1};
    V3 operator*(V3 v) const { return cx * v.x + cy * v.y + cz * v.z; }
    M3 operator*(const M3 &o) const { return {(*this) * o.cx, (*this) * o.cy, (*this) * o.cz}; }
    V3 T(V3 v) const { return {Dot(cx, v), Dot(cy, v), Dot(cz, v)}; }   // transpose * v
};
M3 RotX(float deg);
M3 RotY(float deg);
M3 RotZ(float deg);
M3 AlignY(V3 dir);      // a rotation taking +y to dir

// Material: a stretch [lo, hi] of a ramp; `glow` ignores the light (flames, lamps).
struct ArtMat {
    ArtRamp ramp;
    float lo = 0.1f, hi = 0.9f;
    bool glow = false;
};

enum ArtShapeKind : uint8_t { SHAPE_ELLIPSOID, SHAPE_BOX, SHAPE_CYLINDER };

struct ArtPrim {
    ArtShapeKind kind;
    V3 centre;
    V3 half;        // half extents / radii along the local axes
    M3 rot;         // local to world
    ArtMat mat;
};

// A model is built in its own space (y up, the figure facing +z, feet at y 0) under a
// current transform, so limbs and upper bodies can be posed by rotating about a joint.
struct ArtModel {
    std::vector<ArtPrim> prims;
    M3 rot;
    V3 off;

    V3 Apply(V3 p) const { return rot * p + off; }
    void Add(ArtShapeKind k, V3 c, V3 half, const ArtMat &m, const M3 &local = M3{});
    void Ball(V3 c, V3 r, const ArtMat &m, const M3 &local = M3{}) { Add(SHAPE_ELLIPSOID, c, r, m, local); }
    void Box(V3 c, V3 h, const ArtMat &m, const M3 &local = M3{}) { Add(SHAPE_BOX, c, h, m, local); }
    void Cyl(V3 c, V3 h, const ArtMat &m, const M3 &local = M3{}) { Add(SHAPE_CYLINDER, c, h, m, local); }
    // A limb from a to b: an ellipsoid (or cylinder/box) of radius r around the segment.
    void Seg(V3 a, V3 b, float r, const ArtMat &m, ArtShapeKind k = SHAPE_ELLIPSOID, float rz = -1);
    // Rotate the current transform about pivot p (in model space).
    void Pivot(V3 p, const M3 &r);
    void Transform(const M3 &r, V3 t);       // world = r * prim + t, for everything so far
    // Uniform scale of the primitives from index `first` on about the world point p.
    void Scale(std::size_t first, V3 p, float s);
    // Every primitive shrinks by f towards the floor point below it (melting, burning).
    void Sink(float f);
};

struct ArtModelSave {
    ArtModel &m;
    M3 rot;
    V3 off;
    explicit ArtModelSave(ArtModel &model) : m(model), rot(model.rot), off(model.off) {}
    ~ArtModelSave() { m.rot = rot; m.off = off; }
};

struct ArtView {
    int width = 64, height = 64;
    float scale = 1.0f;             // pixels per model unit
    float pitch = 12.0f;            // camera looks down by this many degrees
    float cx = 32.0f;               // column of the model origin
    float ground = 63.5f;           // row of the model origin
    bool perspective = false;       // weapons in hand: eye at `eye`, looking down -z
    V3 eye{0, 0, 0};
    float focal = 64.0f;
    bool alignBottom = true;        // lowest opaque row goes to `bottomRow`
    int bottomRow = 63;
    bool centreX = false;           // centre the opaque columns horizontally
    bool outline = true;
    uint8_t outlineColor = 0;
    V3 light = {-0.45f, 0.7f, 0.55f};
    float ambient = 0.35f;
};

ArtImage ArtRender(const ArtModel &model, const ArtView &view);
