// art_figures.cpp - posed 3D figures made of ellipsoids, boxes and cylinders: people of
// every kind with their weapons, the dog, ghosts and blood pools.
#include "art/art_figures.h"

#include <algorithm>

namespace {

// Poses figures by computing joint positions from angles and adding simple solids to the caller's
// ArtModel. For a person, the legs are placed first in the untouched space, then the transform is
// pivoted at the hips so that trunk, head, arms and weapon lean together. The forearm directions
// found while placing the arms then aim the guns. Dog, ghost and pool are separate builders that
// share the materials and helpers here. Primitives are only appended, and the model's transform is
// restored on return.
const ArtMat MAT_DARK{RAMP_GREY, 0.7f, 1.0f};
const ArtMat MAT_STEEL{RAMP_GREY, 0.35f, 0.85f};
const ArtMat MAT_BLOOD{RAMP_RED, 0.45f, 0.95f};
const ArtMat MAT_FLASH{RAMP_YELLOW, 0.0f, 0.45f, true};
const ArtMat MAT_EYE{RAMP_GREY, 0.9f, 1.0f};
const ArtMat MAT_WHITE{RAMP_GREY, 0.0f, 0.3f};

// Unit direction of a limb that hangs straight down at 0, 0. Pitch swings it forward to +z, so 90
// is level, and roll then tips it sideways, positive towards +x. Callers multiply it by the limb
// length to step from joint to joint.
V3 Down(float pitch, float roll)
{
    return RotZ(roll) * (RotX(-pitch) * V3{0, -1, 0});
}

// A round core crossed by one wide and one tall spike gives a star shape. All three glow, so the
// light direction does not shade them.
void Flash(ArtModel &m, V3 at, float r)
{
    m.Ball(at, {r, r, r}, MAT_FLASH);
    m.Ball(at, {r * 1.6f, r * 0.45f, r * 0.45f}, ArtMat{RAMP_ORANGE, 0.0f, 0.4f, true});
    m.Ball(at, {r * 0.45f, r * 1.6f, r * 0.45f}, ArtMat{RAMP_ORANGE, 0.0f, 0.4f, true});
}

// A gun lying along direction f from the hand.
void Gun(ArtModel &m, ArtGun kind, V3 hand, V3 f, float k, const ArtMat &gear, bool flash)
{
    // Normalising lets the offsets below count as distances along the barrel. AlignY turns local
    // +y onto f, so the middle half extent of each part is its length along the gun.
    f = Norm(f);
    M3 a = AlignY(f);
    switch (kind) {
    case GUN_PISTOL:
    case GUN_TWIN_PISTOL:
        // Centre 2.2 with half length 2.8 puts the muzzle at 5.0 k from the hand, and the flash
        // sits just beyond it at 6.5 k.
        m.Box(hand + f * (2.2f * k), {0.8f * k, 2.8f * k, 1.4f * k}, MAT_DARK, a);
        m.Box(hand + f * (0.4f * k) + V3{0, -1.2f * k, 0}, {0.7f * k, 1.0f * k, 1.5f * k}, MAT_DARK, a);
        if (flash)
            Flash(m, hand + f * (6.5f * k), 2.6f * k);
        break;
    case GUN_RIFLE:
        m.Box(hand + f * (4.5f * k), {0.9f * k, 8.0f * k, 1.5f * k}, MAT_DARK, a);
        m.Box(hand + f * (1.5f * k) + V3{0, -2.0f * k, 0}, {0.7f * k, 1.2f * k, 2.4f * k}, MAT_STEEL, a);
        m.Box(hand + f * (-2.5f * k), {1.0f * k, 2.5f * k, 1.8f * k}, ArtMat{RAMP_BROWN, 0.5f, 0.9f}, a);
        if (flash)
            Flash(m, hand + f * (14.0f * k), 3.2f * k);
        break;
    case GUN_TWIN_CHAIN:
    case GUN_QUAD:
        // Enlarges every later measure in this case, flash included, because k is a by-value copy.
        k *= 1.3f;
        m.Cyl(hand + f * (4.0f * k), {2.2f * k, 6.5f * k, 2.2f * k}, gear, a);
        // Barrels are spaced 2.1 radians apart, about a third of a turn, so three of them ring the
        // axis evenly. GUN_QUAD gets two per gun, and as it is held in both hands that makes four.
        for (int i = 0; i < (kind == GUN_QUAD ? 2 : 3); i++) {
            float ang = i * 2.1f;
            V3 side = a * V3{std::cos(ang) * 1.1f * k, 0, std::sin(ang) * 1.1f * k};
            m.Cyl(hand + f * (11.5f * k) + side, {0.6f * k, 2.5f * k, 0.6f * k}, MAT_DARK, a);
        }
        if (flash)
            Flash(m, hand + f * (15.5f * k), 3.6f * k);
        break;
    case GUN_SYRINGE:
        m.Cyl(hand + f * (2.5f * k), {1.0f * k, 2.8f * k, 1.0f * k}, ArtMat{RAMP_CYAN, 0.0f, 0.4f}, a);
        m.Cyl(hand + f * (6.0f * k), {0.25f * k, 1.8f * k, 0.25f * k}, MAT_WHITE, a);
        m.Cyl(hand + f * (-0.6f * k), {0.6f * k, 0.8f * k, 0.6f * k}, MAT_STEEL, a);
        break;
    // The launcher kinds add nothing here; ArtBuildPerson builds their tube itself.
    default:
        break;
    }
}

} // namespace

// Frames 1 and 3 are full strides with opposite legs forward, and 0 and 2 are the passing
// positions between them. Walking frame 1 gives hips of 26 and -26, with knees bent 4 on the left
// and 13.2 on the right.
ArtPose ArtWalkPose(int frame, bool run)
{
    ArtPose p;
    static constexpr float swing[4] = {0, 1, 0, -1};
    float s = swing[frame & 3], amp = run ? 38.0f : 26.0f;
    p.hipL = amp * s;
    p.hipR = -amp * s;
    float bend = run ? 45.0f : 22.0f;
    p.kneeL = s == 0 ? bend : (s < 0 ? bend * 0.6f : 4.0f);
    p.kneeR = s == 0 ? bend * 0.3f : (s > 0 ? bend * 0.6f : 4.0f);
    // Both passing frames have s == 0 and would look alike; swapping the knees lifts the other
    // leg.
    if (frame == 2) {
        std::swap(p.kneeL, p.kneeR);
    }
    // The left arm swings against the left leg. The right arm keeps its default, since it is the
    // one that holds a single gun.
    p.shL = -22 * s;
    p.elbowL = 18;
    return p;
}

// Sizes are in units of k, with w widening the body sideways. Side 1 is the figure's left, at +x,
// and side -1 its right. An armed figure's arm angles are mostly replaced according to the gun, so
// the pose's own values count fully only for GUN_NONE and GUN_CHEST.
void ArtBuildPerson(ArtModel &m, const ArtLook &L, const ArtPose &P)
{
    const float k = L.height, w = L.width;
    const float thick = L.armour ? 1.5f : 1.0f;
    const float hipY = 26 * k;

    // legs
    for (int side : {1, -1}) {
        float hipA = side > 0 ? P.hipL : P.hipR;
        float bend = side > 0 ? P.kneeL : P.kneeR;
        V3 hip{side * 3.6f * w * k, hipY, 0};
        V3 knee = hip + Down(hipA, 0) * (12.5f * k);
        // The knee bend is taken off the hip angle, so the shin trails the thigh: hip 26 with knee
        // 4 leaves the shin 22 forward. A straight leg drops 12.5 + 11.5 from 26 and puts the
        // ankle at 2 k, leaving room for the boot above the floor.
        V3 sd = Down(hipA - bend, 0);
        V3 ankle = knee + sd * (11.5f * k);
        const ArtMat &thighMat = L.coat ? L.gear : L.pants;
        m.Seg(hip, knee, 3.1f * w * k * thick, thighMat);
        V3 mid = knee + sd * (4.0f * k);
        m.Seg(knee, mid, 2.7f * w * k * thick, L.pants);
        m.Seg(mid, ankle, 2.6f * w * k * thick, L.boots, SHAPE_CYLINDER);
        // The foot follows only half of the shin's tilt, which keeps the sole flatter.
        M3 fr = RotX(-(hipA - bend) * 0.5f);
        m.Box(ankle + fr * V3{0, -0.9f * k, 1.6f * k}, {1.9f * w * k * thick, 1.3f * k, 3.4f * k * thick}, L.boots, fr);
    }

    // Must come after the legs, which would otherwise lean with the body. The saved transform
    // returns when the function ends, so everything below is built in the leaning space.
    ArtModelSave save(m);
    m.Pivot({0, hipY, 0}, RotY(P.twist) * RotX(-(P.lean + (L.mutant ? -5.0f : 0.0f))));   // mutants hunch

    // trunk
    m.Box({0, 27.5f * k, 0}, {6.6f * w * k, 3.4f * k, 3.7f * k * thick}, L.coat ? L.gear : L.pants);
    // The skirt tilts by half the average hip angle. In a walk the two hips cancel and it hangs
    // straight; with both at 40 it swings 20 degrees.
    if (L.coat)
        m.Box({0, 19.0f * k, -0.2f * k}, {7.4f * w * k, 9.5f * k, 4.2f * k}, L.gear, RotX(-(P.hipL + P.hipR) * 0.25f));
    m.Box({0, 37.0f * k, 0}, {7.0f * w * k, 7.5f * k, 3.8f * k * thick}, L.shirt);
    m.Ball({0, 38.5f * k, 0.4f * k}, {7.4f * w * k, 7.6f * k, 4.4f * k * thick}, L.shirt);
    m.Box({0, 30.6f * k, 0}, {7.2f * w * k, 1.1f * k, 4.1f * k * thick}, L.belt);
    if (!L.coat)
        m.Box({0, 30.6f * k, 4.2f * k * thick}, {1.3f * k, 0.9f * k, 0.3f * k}, ArtMat{RAMP_YELLOW, 0.1f, 0.6f});
    // The ball grows and moves forward together: its front is near 6.5 k for a slight belly and
    // reaches 12.5 k at 1.
    if (L.belly > 0)
        m.Ball({0, 32.5f * k, (2.0f + L.belly * 2.5f) * k},
               {(6.5f + L.belly * 4.0f) * w * k, (7.5f + L.belly * 2.5f) * k, (4.5f + L.belly * 3.5f) * k}, L.shirt);
    if (L.cape)
        m.Box({0, 30.0f * k, -4.8f * k}, {7.8f * w * k, 14.0f * k, 0.7f * k}, L.gear, RotX(8));
    if (L.armour) {
        m.Box({0, 40.0f * k, 0.5f * k}, {8.2f * w * k, 5.5f * k, 5.6f * k}, L.gear);
        for (int side : {1, -1})
            m.Ball({side * 9.0f * w * k, 44.0f * k, 0}, {4.6f * k, 3.4f * k, 4.6f * k}, L.gear);
    } else {
        for (int side : {1, -1})
            m.Ball({side * 7.4f * w * k, 43.0f * k, 0}, {3.0f * k, 2.6f * k, 3.0f * k}, L.shirt);
    }
    if (L.mutant) {
        // torn shirt: skin shows through, with stitched scars
        m.Ball({-3.0f * w * k, 40.0f * k, 4.0f * k}, {2.6f * k, 2.2f * k, 0.8f * k}, L.skin);
        m.Ball({3.5f * w * k, 34.0f * k, 3.9f * k}, {2.0f * k, 2.8f * k, 0.8f * k}, L.skin);
        m.Box({3.5f * w * k, 34.0f * k, 4.6f * k}, {0.25f * k, 2.2f * k, 0.2f * k}, ArtMat{RAMP_RED, 0.6f, 1.0f});
    }
    // Spots come from the index, not from a random source, so raising the count keeps earlier
    // wounds in place. The first three sit at x -4, -3, -2 and y 34, 39, 35; from the tenth on
    // they repeat.
    for (int b = 0; b < P.blood; b++) {
        float bx = ((b * 37) % 9 - 4) * 1.0f, by = 34.0f + (b * 23) % 9;
        m.Ball({bx * w * k, by * k, 4.3f * k * thick}, {1.8f * k, 1.6f * k, 1.0f * k}, MAT_BLOOD);
    }

    // head, drawn a little large so faces read at sprite size
    {
        ArtModelSave head(m);
        m.Pivot({0, 46.0f * k, 0}, RotZ(P.headTilt));
        // Remembers where the head's primitives begin, so that Scale can enlarge them alone. The
        // neck point goes through Apply after the pivot because Scale works on world positions.
        const std::size_t firstHeadPrim = m.prims.size();
        const V3 neck = m.Apply({0, 45.5f * k, 0});
        m.Cyl({0, 46.5f * k, 0}, {2.0f * k, 1.8f * k, 2.0f * k}, L.skin);
        float hs = L.mutant ? 1.15f : 1.0f;
        // A suit replaces the whole face with a helmet and a glowing visor, so hatKind, glasses
        // and moustache have no effect on it.
        if (L.armour) {
            m.Ball({0, 50.5f * k, 0.2f * k}, {5.2f * k, 5.2f * k, 5.4f * k}, L.hat);
            m.Box({0, 51.2f * k, 4.9f * k}, {3.4f * k, 0.8f * k, 0.5f * k}, ArtMat{RAMP_RED, 0.0f, 0.3f, true});
        } else {
            m.Ball({0, 50.6f * k, 0.3f * k}, {4.2f * hs * k, 5.0f * hs * k, 4.6f * hs * k}, L.skin);
            for (int side : {1, -1}) {
                V3 eye{side * 1.6f * k, 50.9f * k, 4.3f * hs * k};
                m.Ball(eye, {0.95f * k, 0.75f * k, 0.6f * k}, L.mutant ? ArtMat{RAMP_RED, 0.0f, 0.2f, true} : MAT_EYE);
                m.Ball({side * 1.7f * k, 52.0f * k, 4.1f * hs * k}, {1.2f * k, 0.35f * k, 0.4f * k}, L.hair);
                m.Ball({side * 4.1f * hs * k, 50.6f * k, 0}, {0.7f * k, 1.3f * k, 1.0f * k}, L.skin);
            }
            m.Ball({0, 49.6f * k, 4.8f * hs * k}, {0.6f * k, 0.9f * k, 0.7f * k}, L.skin);
            m.Box({0, 47.9f * k, 4.0f * hs * k}, {1.4f * k, (0.3f + P.mouth) * k, 0.5f * k}, ArtMat{RAMP_RED, 0.6f, 1.0f});
            if (L.glasses)
                m.Box({0, 50.9f * k, 4.7f * k}, {3.2f * k, 0.55f * k, 0.3f * k}, ArtMat{RAMP_SKY, 0.3f, 0.9f});
            if (L.moustache)
                m.Box({0, 48.7f * k, 4.6f * k}, {1.9f * k, 0.5f * k, 0.45f * k}, L.hair);
            switch (L.hatKind) {
            case HAT_HELMET:
                m.Ball({0, 54.6f * k, -0.4f * k}, {5.0f * k, 3.6f * k, 5.2f * k}, L.hat);
                m.Cyl({0, 53.6f * k, -0.4f * k}, {5.2f * k, 0.35f * k, 5.5f * k}, L.hat);
                break;
            case HAT_CAP:
                m.Cyl({0, 54.6f * k, -0.3f * k}, {4.9f * k, 1.6f * k, 5.2f * k}, L.hat);
                m.Cyl({0, 53.2f * k, 0}, {4.5f * k, 0.6f * k, 4.8f * k}, MAT_DARK);
                m.Box({0, 52.9f * k, 4.6f * k}, {3.2f * k, 0.35f * k, 1.4f * k}, MAT_DARK, RotX(15));
                m.Ball({0, 55.2f * k, 4.9f * k}, {0.9f * k, 0.8f * k, 0.3f * k}, ArtMat{RAMP_YELLOW, 0.0f, 0.4f});
                break;
            case HAT_HOOD:
                m.Ball({0, 51.6f * k, -1.1f * k}, {5.4f * k, 6.4f * k, 5.6f * k}, L.hat);
                m.Box({0, 46.0f * k, -1.0f * k}, {5.0f * k, 3.0f * k, 4.0f * k}, L.hat);
                break;
            case HAT_HAIR:
                m.Ball({0, 52.4f * k, -0.7f * k}, {4.5f * k, 4.2f * k, 4.6f * k}, L.hair);
                m.Ball({0, 50.2f * k, -1.9f * k}, {4.3f * k, 3.9f * k, 3.5f * k}, L.hair);
                break;
            case HAT_LONGHAIR:
                m.Ball({0, 52.4f * k, -0.6f * k}, {4.7f * k, 4.4f * k, 4.8f * k}, L.hair);
                m.Box({0, 45.5f * k, -2.6f * k}, {4.6f * k, 6.5f * k, 2.0f * k}, L.hair);
                break;
            // HAT_NONE and HAT_BALD leave the skull bare.
            default:
                break;
            }
        }
        // Growing the head about the neck keeps it attached to the body. This multiplies with hs,
        // so a mutant's skull ends about 1.36 times the plain size.
        m.Scale(firstHeadPrim, neck, L.armour ? 1.0f : 1.18f);
    }

    // arms, posed for the weapon
    float shL = P.shL, shR = P.shR, elL = P.elbowL, elR = P.elbowR, spL = P.spreadL, spR = P.spreadR;
    bool twoHanded = L.gun == GUN_RIFLE || L.gun == GUN_LAUNCHER || L.gun == GUN_LAUNCHER_AND_GUN;
    bool dual = L.gun == GUN_TWIN_CHAIN || L.gun == GUN_TWIN_PISTOL || L.gun == GUN_QUAD;
    // Figures without a hand-held gun keep the arm angles of their pose.
    if (L.gun != GUN_NONE && L.gun != GUN_CHEST) {
        // Upper arm and elbow angles add up along the arm: aimed is 82 + 4 = 86, almost level,
        // while held low is 25 + 55 = 80 with the elbow tucked down. Negative spread draws a hand
        // inwards, which brings the left one over to a two-handed gun.
        if (P.gunAim) {
            shR = 82;
            elR = 4;
            spR = -6;
            if (twoHanded || dual) {
                shL = 82;
                elL = 4;
                spL = -6;
            }
        } else {
            shR = 25;
            elR = 55;
            spR = 2;
            if (twoHanded) {
                shL = 35;
                elL = 60;
                spL = -16;
            }
            if (dual) {
                shL = 25;
                elL = 55;
                spL = 2;
            }
        }
        // Runs last so it overrides both stances. The right forearm ends at 55 + 75 = 130 degrees,
        // past level, which raises the hand towards the tube.
        if (L.gun == GUN_LAUNCHER) {
            shR = 55;
            elR = 75;
            shL = 45;
            elL = 70;
            spL = -10;
        }
    }
    V3 handR{}, handL{}, fR{}, fL{};
    for (int side : {1, -1}) {
        float sh = side > 0 ? shL : shR, el = side > 0 ? elL : elR, sp = side > 0 ? spL : spR;
        V3 s{side * (7.6f * w + 1.4f * thick) * k, 42.6f * k, 0};
        // Multiplying by side mirrors the spread, so a positive value moves either arm away from
        // the body.
        V3 ud = Down(sh, side * sp);
        V3 elbow = s + ud * (9.5f * k);
        V3 fd = Down(sh + el, side * sp);
        V3 hand = elbow + fd * (8.8f * k);
        const ArtMat &sleeve = L.armour ? L.gear : L.bareArms ? L.skin : L.shirt;
        m.Seg(s, elbow, 2.4f * w * k * thick, sleeve);
        m.Seg(elbow, hand, 2.1f * w * k * thick, sleeve);
        m.Ball(hand, {1.9f * k * thick, 1.9f * k * thick, 1.9f * k * thick}, L.armour ? MAT_STEEL : L.skin);
        (side > 0 ? handL : handR) = hand;
        (side > 0 ? fL : fR) = fd;
    }

    // With flashSide 0 both are set. Single guns ignore flashSide and use P.flash directly.
    bool flashR = P.flash && P.flashSide != 2, flashL = P.flash && P.flashSide != 1;
    switch (L.gun) {
    case GUN_PISTOL:
    case GUN_RIFLE:
    case GUN_SYRINGE:
        Gun(m, L.gun, handR, fR, k, L.gear, P.flash);
        break;
    case GUN_TWIN_PISTOL:
    case GUN_TWIN_CHAIN:
    case GUN_QUAD:
        Gun(m, L.gun, handR, fR, k, L.gear, flashR);
        Gun(m, L.gun, handL, fL, k, L.gear, flashL);
        break;
    case GUN_CHEST:
        m.Box({0, 38.0f * k, 5.5f * k}, {1.2f * k, 1.2f * k, 2.5f * k}, MAT_DARK);
        if (P.flash)
            Flash(m, {0, 38.0f * k, 9.5f * k}, 3.0f * k);
        break;
    case GUN_LAUNCHER:
    case GUN_LAUNCHER_AND_GUN: {
        // Negative x places the tube on the right shoulder. RotX(90) lays the cylinder along z, so
        // its half length of 11 puts the front rim exactly where the dark ring is added.
        V3 tube{-5.5f * w * k, 46.5f * k, 1.5f * k};
        m.Cyl(tube, {2.7f * k, 11.0f * k, 2.7f * k}, L.gear, RotX(90));
        m.Cyl(tube + V3{0, 0, 11.0f * k}, {3.1f * k, 0.8f * k, 3.1f * k}, MAT_DARK, RotX(90));
        m.Box(tube + V3{0, -3.0f * k, 2.0f * k}, {0.8f * k, 2.0f * k, 0.8f * k}, MAT_DARK);
        if (P.flash && P.flashSide != 2)
            Flash(m, tube + V3{0, 0, 14.5f * k}, 4.0f * k);
        // The left-hand gun flashes only for flashSide 2 and the tube for 0 or 1, so the two do
        // not fire in the same picture.
        if (L.gun == GUN_LAUNCHER_AND_GUN)
            Gun(m, GUN_TWIN_CHAIN, handL, fL, k * 0.8f, L.gear, P.flash && P.flashSide == 2);
        break;
    }
    default:
        break;
    }
}

void ArtBuildDog(ArtModel &m, int frame, int mode)
{
    const ArtMat fur{RAMP_BROWN, 0.35f, 0.8f}, dark{RAMP_BROWN, 0.65f, 1.0f}, collar{RAMP_RED, 0.2f, 0.7f};
    static constexpr float swing[4] = {1, 0, -1, 0};
    float s = swing[frame & 3];
    float pitch = mode == 1 ? -18.0f : mode == 3 ? 10.0f : 0.0f;
    ArtModelSave save(m);
    // Unlike a person, the dog is tilted whole, legs included: a leap raises the nose by 18
    // degrees and a landing dips it by 10.
    m.Pivot({0, 16, 0}, RotX(pitch));
    m.Ball({0, 17, 0}, {5.2f, 5.8f, 12.5f}, fur);
    m.Ball({0, 19, -4}, {4.6f, 4.8f, 6.0f}, dark);
    // head and jaw
    float headZ = mode == 2 ? 16.0f : 14.0f;
    m.Ball({0, 23, headZ}, {4.3f, 4.4f, 4.8f}, fur);
    m.Box({0, 21.8f, headZ + 5.0f}, {2.2f, 1.5f, 3.0f}, fur);
    float jaw = mode == 2 ? 20.0f : 0.0f;
    m.Box({0, 19.3f, headZ + 4.2f}, {2.0f, 0.8f, 3.0f}, dark, RotX(jaw));
    if (mode == 2)
        m.Box({0, 20.6f, headZ + 5.2f}, {1.6f, 0.6f, 2.0f}, ArtMat{RAMP_RED, 0.2f, 0.6f});
    m.Ball({0, 22.4f, headZ + 8.0f}, {1.0f, 0.9f, 0.8f}, MAT_DARK);
    for (int side : {1, -1}) {
        m.Ball({side * 1.9f, 24.5f, headZ + 3.6f}, {0.8f, 0.7f, 0.6f}, MAT_DARK);
        m.Box({side * 2.8f, 27.6f, headZ - 1.0f}, {1.0f, 2.2f, 1.4f}, dark, RotZ(side * -15.0f));
    }
    m.Cyl({0, 19.5f, 9.5f}, {4.3f, 1.0f, 4.3f}, collar, RotX(70));
    // legs: front pair and back pair swing against each other
    for (int fb : {1, -1}) {
        for (int side : {1, -1}) {
            // fb is 1 for the front pair and -1 for the hind pair. A leap stretches the pairs
            // apart, a landing draws them under the body, and the last term keeps left and right
            // from overlapping. Running frame 0 gives 37 and 27 in front, -27 and -37 behind.
            float a = (mode == 0 ? 32.0f * s * fb : mode == 1 ? 50.0f * fb : mode == 3 ? -20.0f * fb : 0.0f) + side * 5.0f * s;
            V3 hip{side * 3.2f, 15.0f, fb * 8.5f};
            V3 knee = hip + Down(a, 0) * 7.0f;
            V3 paw = knee + Down(a - fb * 15.0f, 0) * 7.5f;
            m.Seg(hip, knee, 2.2f, fur);
            m.Seg(knee, paw, 1.5f, fur);
            m.Ball(paw + V3{0, 0.3f, fb * 0.8f}, {1.6f, 1.0f, 2.0f}, dark);
        }
    }
    // tail
    float wag = mode == 0 ? 15.0f * s : 0.0f;
    m.Seg({0, 20, -11}, V3{wag * 0.15f, 25, -17}, 1.2f, dark);
}

// Frame 0 is one position and any other value the second. The body rises by 2 while the hands sink
// from 27 to 25, so the arms seem to reach.
void ArtBuildGhost(ArtModel &m, ArtRamp ramp, int frame)
{
    // a hooded shroud that thins to a wisp, arms reaching out, hollow eyes and mouth
    const ArtMat shroud{ramp, 0.05f, 0.75f};
    const ArtMat hollow{RAMP_GREY, 0.92f, 1.0f};
    float bob = frame ? 2.0f : 0.0f, sway = frame ? 3.0f : -3.0f;
    m.Ball({0, 44 + bob, 0}, {9.5f, 11, 9}, shroud);
    m.Ball({0, 32 + bob, -1}, {11, 12, 8}, shroud);
    // The sway factor grows from 0.4 to 1 to 1.6 down the shroud, so the tail swings widest while
    // the head stays steady.
    m.Ball({sway * 0.4f, 20 + bob, -2}, {8, 9, 6}, shroud);
    m.Ball({sway, 11 + bob, -3}, {4.5f, 7, 4}, shroud);
    m.Ball({sway * 1.6f, 5 + bob, -4}, {2, 4, 2}, shroud);
    for (int side : {1, -1}) {
        float reach = frame ? 6.0f : 2.0f;
        m.Seg({side * 9.0f, 38 + bob, 0}, {side * 15.0f, 30 + bob - reach, 6}, 2.6f, shroud);
        m.Ball({side * 15.5f, 29 + bob - reach, 7}, {2.0f, 1.6f, 2.4f}, shroud);
        m.Ball({side * 3.4f, 46 + bob, 8.0f}, {2.2f, 2.8f, 1.6f}, hollow);
    }
    m.Ball({0, 39 + bob, 8.3f}, {2.0f, 2.4f + bob * 0.4f, 1.2f}, hollow);
}

// The same seed gives the same outline. Four smaller blobs are centred within 0.8 of each radius
// and add 0.35, so a pool with rx 10 can reach 11.5; callers needing a strict limit must allow for
// that.
void ArtBuildPool(ArtModel &m, float rx, float rz, ArtRamp ramp, uint32_t seed)
{
    ArtRng rng(seed);
    const ArtMat mat{ramp, 0.45f, 0.95f};
    m.Ball({0, 0.2f, 0}, {rx, 0.6f, rz}, mat);
    for (int i = 0; i < 4; i++)
        m.Ball({(rng.Unit() - 0.5f) * rx * 1.6f, 0.2f, (rng.Unit() - 0.5f) * rz * 1.6f},
               {rx * 0.35f, 0.5f, rz * 0.35f}, mat);
}
