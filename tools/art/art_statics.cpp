// art_statics.cpp - the static objects (sprites 2-49): furniture and decorations, food,
// first aid, keys, ammunition, weapons, treasure and the extra life; also the demo marker
// and the unused sprite 1.
#include "art/art_figures.h"
#include "art/art_sources.h"

#include <algorithm>

namespace {

// Builds the pictures of objects that stand, lie or hang in the world. ArtStaticSprite hands the
// sprite number to Make, whose switch fills an empty model from boxes, cylinders, balls and rods,
// with small builders for shapes such as bones, barrels and keys, and ends in a render call.
// Heights run from the floor at 0 to the ceiling at 64, and a hanging thing has to be modelled at
// its true height. Scattered parts use seeded random numbers, so a sprite comes out the same each
// time. The demo marker is drawn flat, without a model.
ArtMat M(ArtRamp r, float lo, float hi, bool glow = false) { return ArtMat{r, lo, hi, glow}; }

// The shared materials, as content/art/statics.txt gives them.
const ArtMat &Mat(ArtStaticMat m) { return ArtSrc().materials[m]; }

ArtView ObjView()
{
    ArtView v;
    // Looking down by 18 degrees shows the tops of low things such as keys, plates and coins.
    v.pitch = 18;
    return v;
}

ArtImage Render(ArtModel &m, float yaw = -20, ArtView v = ObjView(), float scale = 1.0f)
{
    // The scale argument replaces whatever scale the given view holds. The model itself is turned
    // on the next line, so call this once, after the last part has been added.
    v.scale = scale;
    m.Transform(RotY(yaw), {});
    return ArtRender(m, v);
}

// hanging from the ceiling: the top of the sprite is the top of the view's wall
ArtImage RenderHanging(ArtModel &m, float yaw = -20)
{
    ArtView v = ObjView();
    // Aligning to the bottom edge would drop a lamp to the floor. With that off and the ground
    // line fixed, a part's own height decides where it appears, and a cord ending at 64 meets the
    // top edge.
    v.alignBottom = false;
    v.ground = 63.5f;
    v.pitch = 8;
    m.Transform(RotY(yaw), {});
    return ArtRender(m, v);
}

// The centre is c, s multiplies sizes and offsets alike, and r turns the jaw and eye sockets round
// the centre along with the head.
void Skull(ArtModel &m, V3 c, float s, const M3 &r = M3{})
{
    m.Ball(c, {3.0f * s, 3.2f * s, 3.3f * s}, Mat(MAT_BONE), r);
    m.Box(c + r * V3{0, -2.4f * s, 1.0f * s}, {1.8f * s, 1.0f * s, 1.6f * s}, Mat(MAT_BONE), r);
    // The sockets are dark balls set into the bone, not holes. For s 1 they reach z 3.4, while the
    // bone's surface at that spot is at about 3.0, so they show.
    for (int side : {1, -1})
        m.Ball(c + r * V3{side * 1.2f * s, 0.2f * s, 2.8f * s}, {0.9f * s, 0.9f * s, 0.6f * s}, M(RAMP_GREY, 0.9f, 1.0f), r);
}

// The value of hang is added to every height, so a positive one raises the skeleton: with 4 the
// feet end at 6 and the skull sits at 54.
void Skeleton(ArtModel &m, float hang)
{
    // standing skeleton (hang: drop in model units for hanging ones)
    float y = hang;
    Skull(m, {0, 50 + y, 0}, 1.0f);
    m.Seg({0, 46 + y, -1}, {0, 28 + y, -1}, 0.9f, Mat(MAT_BONE));
    // Four flat discs serve as ribs, 3 units apart from 44 down to 35, narrowing from 4.5 to 3.3.
    for (int i = 0; i < 4; i++)
        m.Cyl({0, 44.0f + y - i * 3.0f, 0.5f}, {4.5f - i * 0.4f, 0.5f, 2.8f}, Mat(MAT_BONE));
    m.Box({0, 27 + y, 0}, {4, 1.5f, 2}, Mat(MAT_BONE));
    for (int side : {1, -1}) {
        m.Seg({side * 5.0f, 45 + y, 0}, {side * 6.5f, 33 + y, 1}, 0.8f, Mat(MAT_BONE));
        m.Seg({side * 6.5f, 33 + y, 1}, {side * 6.5f, 24 + y, 2}, 0.7f, Mat(MAT_BONE));
        m.Seg({side * 3.0f, 26 + y, 0}, {side * 3.5f, 14 + y, 0.5f}, 0.9f, Mat(MAT_BONE));
        m.Seg({side * 3.5f, 14 + y, 0.5f}, {side * 3.5f, 2 + y, 0}, 0.8f, Mat(MAT_BONE));
    }
}

void Bones(ArtModel &m, uint32_t seed, int count, bool skull)
{
    ArtRng rng(seed);
    for (int i = 0; i < count; i++) {
        // The generator is read in a fixed order, two numbers for the place, one for the direction
        // and one for the length. An extra read here would move the bones that follow.
        V3 c{(rng.Unit() - 0.5f) * 26, 1.0f, (rng.Unit() - 0.5f) * 14};
        float a = rng.Unit() * 180;
        // The bone is laid down by RotZ first and then turned about the upright axis, so it stays
        // flat on the floor whatever the angle.
        M3 r = RotY(a) * RotZ(90);
        m.Cyl(c, {0.8f, 4.0f + rng.Unit() * 2, 0.8f}, Mat(MAT_BONE), r);
        // The knobs sit at 5 and span 4 to 6 along the bone, which covers the end of a shaft whose
        // half length is 4 plus up to 2.
        m.Ball(c + r * V3{0, 5.0f, 0}, {1.3f, 1.0f, 1.3f}, Mat(MAT_BONE), r);
        m.Ball(c + r * V3{0, -5.0f, 0}, {1.3f, 1.0f, 1.3f}, Mat(MAT_BONE), r);
    }
    if (skull)
        Skull(m, {4, 3, 2}, 0.9f, RotZ(-20));
}

// Width and depth are half sizes, and h is the middle of the top, not its surface. With h 14 the
// surface is at 15.2, which is where the plate in case 4 rests: centre 15.8, half height 0.6.
void Table(ArtModel &m, float w, float d, float h, const ArtMat &top)
{
    m.Box({0, h, 0}, {w, 1.2f, d}, top);
    for (int sx : {1, -1})
        for (int sz : {1, -1})
            m.Box({sx * (w - 2), h / 2, sz * (d - 2)}, {0.9f, h / 2, 0.9f}, Mat(MAT_DARK_WOOD));
}

void Chair(ArtModel &m, V3 at, float yaw)
{
    // The saver keeps the model's placement for the length of this call. The second chair and the
    // dishes added later count on starting from the same placement again.
    ArtModelSave s(m);
    m.Pivot({0, 0, 0}, M3{});
    // The position is worked out before the chair's own turn goes into rot, so at is measured in
    // the axes the caller was using.
    m.off = m.Apply(at);
    m.rot = m.rot * RotY(yaw);
    m.Box({0, 9, 0}, {4, 0.8f, 4}, Mat(MAT_WOOD));
    m.Box({0, 15, -3.6f}, {4, 6, 0.6f}, Mat(MAT_WOOD));
    for (int sx : {1, -1})
        for (int sz : {1, -1})
            m.Box({sx * 3.2f, 4.5f, sz * 3.2f}, {0.6f, 4.5f, 0.6f}, Mat(MAT_DARK_WOOD));
}

void Pot(ArtModel &m, const ArtMat &pot, float r, float h)
{
    m.Cyl({0, h / 2, 0}, {r, h / 2, r}, pot);
    // The rim is 15 percent wider than the pot and centred on h, so stems and leaves should start
    // at about h, as in case 13.
    m.Cyl({0, h, 0}, {r * 1.15f, 0.8f, r * 1.15f}, pot);
}

void Barrel(ArtModel &m, const ArtMat &body, const ArtMat &ring)
{
    m.Cyl({0, 13, 0}, {9, 13, 9}, body);
    // The ball swells out past the drum's radius of 9 between heights of about 8 and 18, which
    // gives the barrel its belly.
    m.Ball({0, 13, 0}, {10, 11, 10}, body);
    for (float y : {4.0f, 13.0f, 22.0f})
        m.Cyl({0, y, 0}, {9.9f, 0.9f, 9.9f}, ring);
    // The lid takes the dark end of the body's own ramp: a body ending at 0.95 gets a lid from
    // 0.85 to 1.0.
    m.Cyl({0, 26, 0}, {8.5f, 0.4f, 8.5f}, M(body.ramp, body.hi - 0.1f, 1.0f));
}

void Key(ArtModel &m, const ArtMat &metal)
{
    // lying key, seen from above
    m.Cyl({-6, 1.2f, 0}, {4.2f, 1.0f, 4.2f}, metal);
    // The hole in the ring is a dark disc lying on the metal, with its top at 2.4 against 2.2.
    // Lower it and the hole disappears.
    m.Cyl({-6, 1.4f, 0}, {1.9f, 1.0f, 1.9f}, M(RAMP_GREY, 0.85f, 1.0f));
    m.Box({3, 1.2f, 0}, {7, 0.9f, 1.1f}, metal);
    m.Box({8, 1.2f, 2.2f}, {1.0f, 0.9f, 1.6f}, metal);
    m.Box({5, 1.2f, 2.0f}, {0.8f, 0.9f, 1.3f}, metal);
}

void Gun(ArtModel &m, bool chain)
{
    if (chain) {
        m.Cyl({0, 4, 0}, {3.4f, 9, 3.4f}, M(RAMP_GREY, 0.3f, 0.9f), RotZ(90));
        for (int b = 0; b < 6; b++) {
            // A step of 1.047 radians is 60 degrees, so six barrels go once round the axis at
            // height 4. They span x 9 to 19 and start where the body, 9 units to each side of 0,
            // ends.
            float a = b * 1.047f;
            m.Cyl({14, 4 + std::cos(a) * 1.8f, std::sin(a) * 1.8f}, {0.6f, 5, 0.6f}, M(RAMP_GREY, 0.6f, 1.0f), RotZ(90));
        }
        m.Box({-4, 0.8f, 5}, {3, 0.8f, 2}, M(RAMP_GREY, 0.6f, 1.0f));
        m.Box({-11, 4, 0}, {2.5f, 2.5f, 2.5f}, M(RAMP_BROWN, 0.5f, 1.0f));
    } else {
        m.Box({0, 3, 0}, {9, 1.6f, 1.3f}, M(RAMP_GREY, 0.6f, 1.0f));
        m.Cyl({13, 3.2f, 0}, {0.6f, 4.5f, 0.6f}, M(RAMP_GREY, 0.4f, 0.9f), RotZ(90));
        m.Box({-12, 2.5f, 0}, {4, 1.8f, 1.2f}, Mat(MAT_WOOD));
        m.Box({2, 0.6f, 0}, {1.2f, 2.5f, 1.0f}, M(RAMP_GREY, 0.6f, 1.0f), RotZ(-15));
        m.Box({-3, 0.8f, 0}, {1.0f, 2.0f, 1.0f}, M(RAMP_GREY, 0.6f, 1.0f), RotZ(15));
    }
}

// Each branch returns its own render, so nothing runs on from one object into another; stacked
// labels such as 19 and 20 share a body and tell themselves apart by n. A number without a label
// gets the default picture.
ArtImage Make(int n)
{
    ArtModel m;
    switch (n) {
    case 2:     // a puddle of water
        m.Ball({0, 0.3f, 0}, {18, 0.6f, 9}, M(RAMP_SKY, 0.2f, 0.8f));
        m.Ball({6, 0.3f, 4}, {8, 0.6f, 5}, M(RAMP_SKY, 0.3f, 0.9f));
        return Render(m, 0);
    case 3:     // green oil drum
        Barrel(m, M(RAMP_GREEN, 0.45f, 1.0f), M(RAMP_GREEN, 0.7f, 1.0f));
        m.Cyl({4, 26, 3}, {1.5f, 0.6f, 1.5f}, M(RAMP_GREY, 0.3f, 0.8f));
        return Render(m);
    case 4:     // table with chairs
        Table(m, 13, 9, 14, Mat(MAT_WOOD));
        // Opposite yaws make the two chairs mirror each other across the table.
        Chair(m, {-17, 0, 0}, 90);
        Chair(m, {17, 0, 0}, -90);
        m.Cyl({-4, 15.8f, 2}, {2.2f, 0.6f, 2.2f}, Mat(MAT_BONE));
        m.Cyl({5, 17, -1}, {1.0f, 2.5f, 1.0f}, M(RAMP_GREEN, 0.3f, 0.9f));
        return Render(m, -10);
    case 5:     // standing lamp
        m.Cyl({0, 0.8f, 0}, {5, 0.8f, 5}, Mat(MAT_IRON));
        m.Cyl({0, 22, 0}, {0.8f, 21, 0.8f}, Mat(MAT_IRON));
        m.Ball({0, 47, 0}, {6.5f, 6.0f, 6.5f}, M(RAMP_YELLOW, 0.0f, 0.35f, true));
        m.Cyl({0, 53, 0}, {3.5f, 1.2f, 3.5f}, Mat(MAT_IRON));
        return Render(m);
    case 6:     // chandelier
        m.Cyl({0, 60, 0}, {0.5f, 4, 0.5f}, Mat(MAT_IRON));
        m.Cyl({0, 54, 0}, {14, 1.0f, 14}, Mat(MAT_GOLD));
        for (int i = 0; i < 6; i++) {
            // The candles stand evenly at radius 13, just inside the ring's edge at 14. A flame's
            // centre is 3.6 above that of its candle, whose top is at 2.5.
            float a = i * 1.047f;
            V3 c{std::cos(a) * 13, 57, std::sin(a) * 13};
            m.Cyl(c, {0.8f, 2.5f, 0.8f}, M(RAMP_GREY, 0.0f, 0.3f));
            m.Ball(c + V3{0, 3.6f, 0}, {0.9f, 1.4f, 0.9f}, M(RAMP_YELLOW, 0.0f, 0.3f, true));
        }
        return RenderHanging(m);
    case 7:     // hanging skeleton in chains
        Skeleton(m, 4);
        m.Cyl({0, 60, 0}, {0.4f, 4, 0.4f}, Mat(MAT_IRON));
        return Render(m, -10);
    case 8:     // dog food: a bowl with a bone
        m.Cyl({0, 2, 0}, {8, 2, 8}, M(RAMP_RED, 0.3f, 0.9f));
        m.Cyl({0, 3.8f, 0}, {7, 0.5f, 7}, M(RAMP_BROWN, 0.5f, 0.9f));
        // The tilted bone and its knobs are matched by hand: RotZ(80) takes the end at (0, 5) to
        // about (-4.9, 0.9), which from height 5 is close to the knob at (-5, 5.8). A new angle
        // needs new knobs.
        m.Cyl({0, 5, 0}, {0.9f, 5, 0.9f}, Mat(MAT_BONE), RotZ(80));
        m.Ball({-5, 5.8f, 0}, {1.5f, 1.3f, 1.5f}, Mat(MAT_BONE));
        m.Ball({5, 4.2f, 0}, {1.5f, 1.3f, 1.5f}, Mat(MAT_BONE));
        return Render(m, -20, ObjView(), 1.5f);
    case 9:     // stone column
        // The shaft runs from 4 to 60 between two slabs 4 high, so the column fills the full 64
        // from floor to ceiling.
        m.Cyl({0, 32, 0}, {8, 28, 8}, Mat(MAT_STONE));
        m.Box({0, 2, 0}, {11, 2, 11}, Mat(MAT_STONE));
        m.Box({0, 62, 0}, {11, 2, 11}, Mat(MAT_STONE));
        return Render(m, -10);
    case 10:    // potted tree
        Pot(m, M(RAMP_ORANGE, 0.4f, 1.0f), 7, 10);
        m.Cyl({0, 22, 0}, {1.2f, 12, 1.2f}, Mat(MAT_DARK_WOOD));
        for (int i = 0; i < 7; i++) {
            float a = i * 0.9f;
            // Clumps go round the trunk in steps of 0.9 radians, and i % 3 spreads them over
            // heights 42, 47 and 52 so that the crown is not a flat ring.
            m.Ball({std::cos(a) * 7, 42.0f + (i % 3) * 5, std::sin(a) * 6}, {8, 7, 8}, Mat(MAT_LEAF));
        }
        return Render(m);
    case 11:    // skeleton lying on the floor
        Skeleton(m, 0);
        // Tipping turns height into depth: the skull at 50 goes to z -50, and the shift of 26
        // brings it to -24 with the feet at 24. With the body centred like this, the turn that
        // follows spins it about its middle.
        m.Transform(RotX(-90), {0, 2, 26});
        m.Transform(RotY(70), {});
        return Render(m, 0);
    case 12:    // sink on a stand
        m.Box({0, 18, 0}, {12, 3, 7}, M(RAMP_GREY, 0.0f, 0.4f));
        m.Box({0, 19.5f, 0}, {10, 1.8f, 5.5f}, M(RAMP_SKY, 0.3f, 0.8f));
        m.Cyl({0, 8, 0}, {3, 8, 3}, M(RAMP_GREY, 0.05f, 0.45f));
        m.Cyl({0, 24, -5}, {0.8f, 4, 0.8f}, Mat(MAT_STEEL));
        m.Box({0, 28, -3}, {0.7f, 0.7f, 3}, Mat(MAT_STEEL));
        return Render(m);
    case 13:    // plant in a pot
        Pot(m, M(RAMP_BLUE, 0.3f, 0.9f), 6, 12);
        for (int i = 0; i < 9; i++) {
            float a = i * 0.7f;
            V3 tip{std::cos(a) * 10, 22.0f + (i % 3) * 4, std::sin(a) * 8};
            m.Seg({0, 12, 0}, tip, 2.0f, Mat(MAT_LEAF));
        }
        return Render(m);
    case 14:    // tall urn
        m.Ball({0, 14, 0}, {9, 13, 9}, M(RAMP_BLUE, 0.2f, 0.9f));
        m.Cyl({0, 28, 0}, {4.5f, 3, 4.5f}, M(RAMP_BLUE, 0.2f, 0.9f));
        m.Cyl({0, 31, 0}, {6, 0.9f, 6}, M(RAMP_YELLOW, 0.1f, 0.7f));
        m.Cyl({0, 14, 0}, {9.3f, 1.2f, 9.3f}, M(RAMP_YELLOW, 0.1f, 0.7f));
        return Render(m);
    case 15:    // bare table
        Table(m, 15, 10, 15, Mat(MAT_WOOD));
        return Render(m, -10);
    case 16:    // ceiling light
        m.Cyl({0, 62, 0}, {0.5f, 2, 0.5f}, Mat(MAT_IRON));
        m.Ball({0, 56, 0}, {9, 4.5f, 9}, M(RAMP_GREEN, 0.4f, 1.0f));
        m.Ball({0, 53.5f, 0}, {5, 2.5f, 5}, M(RAMP_YELLOW, 0.0f, 0.3f, true));
        return RenderHanging(m);
    case 17:    // hanging pots and pans
        m.Box({0, 61, 0}, {20, 1, 1.2f}, Mat(MAT_IRON));
        for (int i = 0; i < 4; i++) {
            float x = -15.0f + i * 10;
            m.Cyl({x, 56, 0}, {0.4f, 4, 0.4f}, Mat(MAT_IRON));
            // Odd pans are a unit narrower, hang 2 lower and take the orange ramp, so the row
            // alternates.
            m.Cyl({x, 48.0f - (i & 1) * 2, 0}, {4.0f - (i & 1), 3.5f, 4.0f - (i & 1)}, M(i & 1 ? RAMP_ORANGE : RAMP_GREY, 0.2f, 0.9f), RotX(70));
        }
        return RenderHanging(m);
    case 18: {  // suit of armour on a stand
        ArtLook l;
        // The suit is an ordinary person built with metal in place of skin and cloth. The pole
        // stands at x -9, on the side of the raised right arm; change the arm's pose and the pole
        // must move too.
        l.skin = Mat(MAT_STEEL); l.shirt = Mat(MAT_STEEL); l.pants = Mat(MAT_STEEL); l.boots = Mat(MAT_STEEL); l.hat = Mat(MAT_STEEL);
        l.belt = Mat(MAT_IRON); l.hair = Mat(MAT_IRON); l.gear = Mat(MAT_IRON);
        l.hatKind = HAT_HELMET; l.gun = GUN_NONE;
        ArtPose p;
        p.shR = 40; p.elbowR = 50;
        ArtBuildPerson(m, l, p);
        m.Cyl({-9, 30, 4}, {0.5f, 30, 0.5f}, Mat(MAT_DARK_WOOD));
        m.Box({-9, 60, 4}, {0.3f, 4, 1.4f}, Mat(MAT_STEEL));
        m.Box({0, 1, 0}, {10, 1, 7}, Mat(MAT_STONE));
        return Render(m, -15);
    }
    case 19:    // empty hanging cage
    case 20: {  // cage with a skeleton
        ArtModel &c = m;
        if (n == 20) {
            Skeleton(c, 6);
            // Shrinks the skeleton before the cage is added, so the bars keep their size. With
            // hang 6 the feet at 8 land at 0.7 * 8 + 10 = 15.6 and the skull's top at about 51,
            // between the cage floor at 8 and its upper ring at 52.
            c.Transform({{0.7f, 0, 0}, {0, 0.7f, 0}, {0, 0, 0.7f}}, {0, 10, 0});
        }
        for (int i = 0; i < 8; i++) {
            float a = i * 0.785f;
            c.Cyl({std::cos(a) * 10, 30, std::sin(a) * 10}, {0.6f, 22, 0.6f}, Mat(MAT_IRON));
        }
        c.Cyl({0, 8, 0}, {10.6f, 0.8f, 10.6f}, Mat(MAT_IRON));
        c.Cyl({0, 52, 0}, {10.6f, 0.8f, 10.6f}, Mat(MAT_IRON));
        c.Ball({0, 53, 0}, {10, 5, 10}, Mat(MAT_IRON));
        c.Cyl({0, 60, 0}, {0.4f, 4, 0.4f}, Mat(MAT_IRON));
        ArtView v = ObjView();
        v.alignBottom = false;
        v.pitch = 10;
        v.ground = 63.5f;
        return Render(m, -10, v);
    }
    case 21:    // a pile of bones
        Bones(m, 21, 6, true);
        return Render(m, 0, ObjView(), 1.3f);
    case 22:    // first key: gold
        Key(m, Mat(MAT_GOLD));
        return Render(m, -25, ObjView(), 2.0f);
    case 23:    // second key: silver-blue
        Key(m, M(RAMP_SKY, 0.0f, 0.6f));
        return Render(m, -25, ObjView(), 2.0f);
    case 24:    // bed
        m.Box({0, 8, 0}, {11, 3, 20}, Mat(MAT_WOOD));
        // The bedding boxes overlap and show by small differences in size: the mattress tops out
        // at 13.1, pillow and blanket at 13.6, and the blanket is 0.3 wider on each side so that
        // it hangs over the edge.
        m.Box({0, 11.5f, 1}, {10, 1.6f, 18}, M(RAMP_GREY, 0.0f, 0.4f));
        m.Box({0, 12, -14}, {8, 1.6f, 3.5f}, M(RAMP_GREY, 0.0f, 0.25f));
        m.Box({0, 12.2f, 6}, {10.3f, 1.4f, 12}, M(RAMP_RED, 0.3f, 0.9f));
        m.Box({0, 15, -20}, {11, 8, 1}, Mat(MAT_DARK_WOOD));
        for (int sx : {1, -1})
            for (int sz : {1, -1})
                m.Box({sx * 10.0f, 3, sz * 19.0f}, {1, 3, 1}, Mat(MAT_DARK_WOOD));
        return Render(m, -30);
    case 25:    // basket
        m.Cyl({0, 5, 0}, {8, 5, 6}, M(RAMP_BROWN, 0.2f, 0.7f));
        m.Ball({0, 10, 0}, {7, 3, 5}, M(RAMP_RED, 0.2f, 0.8f));
        m.Seg({-7, 10, 0}, {7, 10, 0}, 0.6f, M(RAMP_BROWN, 0.3f, 0.8f));
        return Render(m);
    case 26:    // a meal: roast on a plate
        m.Cyl({0, 1, 0}, {12, 1, 8}, M(RAMP_GREY, 0.0f, 0.3f));
        m.Ball({-1, 5, 0}, {7, 4.5f, 5}, M(RAMP_BROWN, 0.25f, 0.8f));
        m.Seg({5, 6, 2}, {10, 8, 4}, 1.1f, M(RAMP_BROWN, 0.3f, 0.8f));
        m.Ball({10.5f, 8.5f, 4}, {1.2f, 1.2f, 1.2f}, Mat(MAT_BONE));
        m.Ball({-8, 3, 3}, {2.5f, 2, 2.5f}, M(RAMP_GREEN, 0.3f, 0.9f));
        m.Ball({6, 2.5f, -4}, {2, 1.8f, 2}, M(RAMP_ORANGE, 0.1f, 0.7f));
        return Render(m, -20, ObjView(), 1.5f);
    case 27:    // first aid kit
        m.Box({0, 6, 0}, {11, 6, 5}, M(RAMP_GREY, 0.0f, 0.35f));
        m.Box({0, 6, 5.2f}, {2, 4.5f, 0.3f}, M(RAMP_GREEN, 0.3f, 0.7f));
        m.Box({0, 6, 5.2f}, {4.5f, 2, 0.3f}, M(RAMP_GREEN, 0.3f, 0.7f));
        m.Box({0, 12.5f, 0}, {3.5f, 0.8f, 1}, M(RAMP_GREY, 0.5f, 1.0f));
        return Render(m, -20, ObjView(), 1.4f);
    case 28:    // ammunition: an open box of cartridges
        m.Box({0, 4, 0}, {7, 4, 4.5f}, M(RAMP_OLIVE, 0.55f, 1.0f));
        m.Box({0, 8.1f, 0}, {6.4f, 0.2f, 3.9f}, M(RAMP_GREY, 0.9f, 1.0f));
        for (int i = 0; i < 8; i++) {
            // Two rows of four: i % 4 picks the column and i / 4, a whole-number division, the
            // row. Cartridge 6 is column 2, row 1, at x 1.6 and z 1.7.
            V3 c{-4.8f + (i % 4) * 3.2f, 9.6f, -1.7f + (i / 4) * 3.4f};
            m.Cyl(c, {0.95f, 1.6f, 0.95f}, M(RAMP_YELLOW, 0.2f, 0.75f));
            m.Ball(c + V3{0, 1.9f, 0}, {0.8f, 0.9f, 0.8f}, M(RAMP_ORANGE, 0.3f, 0.9f));
        }
        m.Box({0, 4, 4.6f}, {3.5f, 1.4f, 0.2f}, M(RAMP_GREY, 0.0f, 0.3f));
        return Render(m, -25, ObjView(), 1.5f);
    case 29:    // machine gun
        Gun(m, false);
        return Render(m, -15, ObjView(), 1.5f);
    case 30:    // chain gun
        Gun(m, true);
        return Render(m, -15, ObjView(), 1.4f);
    case 31:    // a heap of gold coins
        m.Ball({0, 0.5f, 0}, {9, 3.0f, 6}, M(RAMP_YELLOW, 0.55f, 1.0f));
        for (int i = 0; i < 22; i++) {
            // A generator for each coin, so one coin's reads do not affect the next.
            ArtRng rng(310 + i);
            // The square root spreads the coins evenly over the disc; a plain Unit would crowd
            // them at the centre. The factor 0.95 keeps them off the rim.
            float a = rng.Unit() * 6.283f, r = std::sqrt(rng.Unit()) * 0.95f;
            V3 c{std::cos(a) * r * 9, 0, std::sin(a) * r * 6};
            // Follows the dome of the mound, raised by a coin's half thickness: at r 0.6 the
            // height is 0.9 + 3 * 0.8 = 3.3.
            c.y = 0.9f + 3.0f * std::sqrt(std::max(0.0f, 1 - r * r));
            m.Cyl(c, {2.2f, 0.4f, 2.2f}, Mat(MAT_GOLD), RotX((rng.Unit() - 0.5f) * 70) * RotZ((rng.Unit() - 0.5f) * 50));
        }
        return Render(m, -20, ObjView(), 1.6f);
    case 32:    // a chalice
        m.Cyl({0, 1, 0}, {5, 1, 5}, Mat(MAT_GOLD));
        m.Cyl({0, 7, 0}, {1.2f, 6, 1.2f}, Mat(MAT_GOLD));
        m.Ball({0, 16, 0}, {6, 5, 6}, Mat(MAT_GOLD));
        m.Cyl({0, 19.5f, 0}, {6.2f, 1.5f, 6.2f}, Mat(MAT_GOLD));
        m.Ball({0, 10, 1.2f}, {1.2f, 1.2f, 0.6f}, M(RAMP_RED, 0.0f, 0.5f));
        m.Ball({0, 16, 6}, {1.4f, 1.4f, 0.6f}, M(RAMP_BLUE, 0.0f, 0.6f));
        return Render(m, -20, ObjView(), 1.6f);
    case 33:    // a chest of jewels
        m.Box({0, 6, 0}, {11, 6, 7}, M(RAMP_BROWN, 0.45f, 0.9f));
        m.Box({0, 6, 7.1f}, {11, 1, 0.3f}, Mat(MAT_GOLD));
        m.Box({0, 12.5f, -6}, {11, 5, 1}, M(RAMP_BROWN, 0.45f, 0.9f), RotX(-25));
        for (int i = 0; i < 7; i++) {
            ArtRng rng(330 + i);
            const ArtRamp gems[3] = {RAMP_RED, RAMP_GREEN, RAMP_SKY};
            // Odd pieces are gold, so the gem colours come from i 0, 2, 4 and 6: red, sky, green
            // and red again.
            m.Ball({(rng.Unit() - 0.5f) * 16, 12.5f + rng.Unit() * 2, (rng.Unit() - 0.5f) * 8}, {2, 2, 2}, i & 1 ? Mat(MAT_GOLD) : M(gems[i % 3], 0.0f, 0.6f));
        }
        return Render(m, -20, ObjView(), 1.4f);
    case 34:    // a crown
        m.Cyl({0, 4, 0}, {8, 4, 8}, Mat(MAT_GOLD));
        for (int i = 0; i < 6; i++) {
            float a = i * 1.047f;
            // The factor 57.3 turns radians into degrees. At angle 0 the box is turned by 90, so
            // its wide side runs along the band instead of sticking out from it.
            m.Box({std::cos(a) * 7.5f, 9.5f, std::sin(a) * 7.5f}, {1.6f, 2.5f, 0.6f}, Mat(MAT_GOLD), RotY(-a * 57.3f + 90));
            m.Ball({std::cos(a) * 7.5f, 12.5f, std::sin(a) * 7.5f}, {1, 1, 1}, M(RAMP_RED, 0.0f, 0.5f));
        }
        m.Ball({0, 4, 8}, {1.8f, 1.8f, 0.7f}, M(RAMP_BLUE, 0.0f, 0.6f));
        m.Cyl({0, 1, 0}, {10, 1, 10}, M(RAMP_RED, 0.3f, 0.9f));
        return Render(m, -20, ObjView(), 1.6f);
    case 35:    // extra life: a glowing orb
        m.Ball({0, 14, 0}, {11, 11, 11}, M(RAMP_SKY, 0.0f, 0.7f, true));
        m.Ball({-3, 18, 8}, {3, 3, 2}, M(RAMP_GREY, 0.0f, 0.1f, true));
        m.Cyl({0, 1.5f, 0}, {6, 1.5f, 6}, Mat(MAT_GOLD));
        return Render(m, -20, ObjView(), 1.3f);
    case 36:    // remains: blood and bones
    case 40:
        // Both numbers share this code: 36 gets three bones and no skull, 40 five bones and a
        // skull. Seeds taken from n give them different pools and scatters.
        ArtBuildPool(m, 15, 8, RAMP_RED, (uint32_t)n);
        Bones(m, (uint32_t)n * 3, n == 36 ? 3 : 5, n == 40);
        return Render(m, 0, ObjView(), 1.3f);
    case 37:    // wooden barrel
        Barrel(m, M(RAMP_BROWN, 0.4f, 0.95f), M(RAMP_GREY, 0.6f, 1.0f));
        return Render(m);
    case 38:    // well with water
    case 39:    // dry well
        m.Cyl({0, 8, 0}, {14, 8, 14}, Mat(MAT_STONE));
        // The disc lies on top of the solid stone and leaves a rim 2 units wide; its colour alone
        // tells water from a dry shaft.
        m.Cyl({0, 16.5f, 0}, {12, 0.5f, 12}, n == 38 ? M(RAMP_SKY, 0.2f, 0.8f) : M(RAMP_GREY, 0.85f, 1.0f));
        m.Box({0, 0, 0}, {1, 1, 1}, Mat(MAT_STONE));
        return Render(m, 0);
    case 41:    // flag on a pole
        m.Cyl({0, 30, 0}, {0.8f, 30, 0.8f}, Mat(MAT_DARK_WOOD));
        m.Ball({0, 61, 0}, {1.6f, 1.6f, 1.6f}, Mat(MAT_GOLD));
        m.Box({8.5f, 52, 0}, {8, 7, 0.4f}, M(RAMP_RED, 0.3f, 0.9f), RotY(-10));
        m.Box({8.5f, 52, 0.5f}, {3, 3, 0.2f}, M(RAMP_YELLOW, 0.0f, 0.5f), RotY(-10));
        m.Cyl({0, 1, 0}, {5, 1, 5}, Mat(MAT_IRON));
        return Render(m, -20);
    case 42:    // statue on a plinth
        m.Box({0, 6, 0}, {9, 6, 9}, Mat(MAT_STONE));
        m.Ball({0, 26, 0}, {6, 12, 5}, M(RAMP_GREY, 0.1f, 0.6f));
        m.Ball({0, 42, 0}, {4, 4.5f, 4}, M(RAMP_GREY, 0.1f, 0.6f));
        m.Seg({5, 32, 0}, {9, 46, 2}, 1.8f, M(RAMP_GREY, 0.1f, 0.6f));
        return Render(m, -20);
    case 43:    // scattered bones
        Bones(m, 43, 4, false);
        return Render(m, 0, ObjView(), 1.3f);
    case 44:    // bones and a skull
        Bones(m, 44, 2, true);
        return Render(m, 0, ObjView(), 1.4f);
    case 45:    // hanging strings of onions and herbs
        m.Box({0, 61, 0}, {18, 1, 1}, Mat(MAT_DARK_WOOD));
        for (int i = 0; i < 4; i++) {
            float x = -13.0f + i * 9;
            m.Cyl({x, 55, 0}, {0.3f, 6, 0.3f}, M(RAMP_BROWN, 0.3f, 0.7f));
            for (int j = 0; j < 3; j++)
                m.Ball({x, 50.0f - j * 4, 0}, {2.2f, 2.0f, 2.2f}, i & 1 ? M(RAMP_GREEN, 0.3f, 0.9f) : M(RAMP_ORANGE, 0.0f, 0.6f));
        }
        return RenderHanging(m);
    case 46:    // spilled pots on the floor
        m.Cyl({-6, 4, 0}, {5, 4, 5}, M(RAMP_ORANGE, 0.4f, 1.0f));
        m.Cyl({7, 3, 3}, {4, 3, 4}, M(RAMP_ORANGE, 0.4f, 1.0f), RotZ(90));
        m.Ball({12, 0.5f, 5}, {5, 0.5f, 3}, M(RAMP_BROWN, 0.5f, 0.9f));
        return Render(m);
    case 47:    // iron stove
        m.Box({0, 11, 0}, {11, 11, 8}, Mat(MAT_IRON));
        // The glowing opening stands 0.5 proud of the stove's front at z 8, or the iron would hide
        // it.
        m.Box({0, 9, 8.2f}, {6, 5, 0.3f}, M(RAMP_ORANGE, 0.0f, 0.5f, true));
        m.Cyl({6, 34, -3}, {2.2f, 12, 2.2f}, Mat(MAT_IRON));
        m.Cyl({-4, 22.5f, 0}, {3.5f, 1, 3.5f}, M(RAMP_GREY, 0.3f, 0.8f));
        return Render(m, -20);
    case 48:    // rack of spears
        m.Box({0, 6, 0}, {14, 1.2f, 3}, Mat(MAT_DARK_WOOD));
        m.Box({0, 30, -1}, {14, 1.2f, 2}, Mat(MAT_DARK_WOOD));
        for (int i = 0; i < 5; i++) {
            float x = -11.0f + i * 5.5f;
            m.Cyl({x, 26, 0}, {0.6f, 24, 0.6f}, Mat(MAT_WOOD));
            m.Box({x, 52, 0}, {1.4f, 3, 0.4f}, Mat(MAT_STEEL));
        }
        m.Box({-14, 15, 0}, {1, 15, 2}, Mat(MAT_DARK_WOOD));
        m.Box({14, 15, 0}, {1, 15, 2}, Mat(MAT_DARK_WOOD));
        return Render(m, -15);
    default: {  // 49: vines hanging from the ceiling
        ArtRng rng(49);
        for (int i = 0; i < 6; i++) {
            float x = -15.0f + i * 6;
            // A vine's length is 14 to 30 units. Its leaves hang at quarters of that length, so at
            // length 20 they sit at 62, 57, 52 and 47, alternately left and right, and the tip at
            // 44 stays bare.
            float len = 14 + rng.Unit() * 16;
            m.Seg({x, 64, 0}, {x + (rng.Unit() - 0.5f) * 4, 64 - len, 0}, 0.6f, M(RAMP_GREEN, 0.6f, 1.0f));
            for (int j = 0; j < 4; j++)
                m.Ball({x + (j & 1 ? 1.5f : -1.5f), 62 - len * j / 4, 0}, {2, 1.4f, 1.2f}, Mat(MAT_LEAF));
        }
        return RenderHanging(m, 0);
    }
    }
}

} // namespace

ArtImage ArtStaticSprite(int shape)
{
    return Make(shape);
}

// Sprite 0, drawn over the weapon while a demo runs: a small sign at the top of the view.
// Sprite 1 is never shown; it is a small pebble.
ArtImage ArtDemoMarker()
{
    ArtImage img = ArtNewImage(64, 64, 0, true);
    // Painted from back to front: the larger rectangle first, then one 2 smaller each way, which
    // leaves a border one pixel wide, and the text last.
    ArtRect(img, 19, 1, 26, 11, 0);
    ArtRect(img, 20, 2, 24, 9, 40);
    ArtText(img, 21, 3, "DEMO", 15);
    return img;
}

ArtImage ArtPebble()
{
    // Goes straight to ArtRender without the turn that Render would add.
    ArtModel m;
    m.Ball({0, 1.5f, 0}, {3, 1.8f, 2.5f}, Mat(MAT_STONE));
    ArtView v = ObjView();
    return ArtRender(m, v);
}
