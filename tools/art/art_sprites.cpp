// art_sprites.cpp - every sprite 0-437: static objects and pickups, the enemies with their
// eight rotations, pain, falling, corpse and attack frames, ghosts, bosses, projectiles,
// smoke and explosions, the victory runner, the four weapons in hand and the demo marker.
#include "art/art_figures.h"
#include "art/art_sources.h"

#include <algorithm>

namespace {

// Turns a sprite number into a finished picture by building a small 3D model from simple solids
// and rendering it. ArtSprite finds the range a number falls in, subtracts the range's start and
// hands the rest to a builder, which picks a frame kind or pose and fills an ArtModel. The model
// then goes to ArtRender, for people and other turned figures by way of RenderTurned. Order
// matters while building: a Transform moves the parts added so far, so pools on the floor are
// added after a body has tipped over. The one changing piece of shared state is figureZoom, set by
// ArtFigureLarge for a single call.
ArtMat M(ArtRamp r, float lo, float hi, bool glow = false) { return ArtMat{r, lo, hi, glow}; }

// The two numbers bound the stretch of the colour ramp a material uses, and higher means darker:
// DARK keeps to 0.72-1.0 of the grey ramp, while pale things such as the skull in FakeSprite use
// 0.0-0.4 of it.
const ArtMat DARK = M(RAMP_GREY, 0.72f, 1.0f);
const ArtMat STEEL = M(RAMP_GREY, 0.25f, 0.8f);
const ArtMat SKIN = M(RAMP_BROWN, 0.04f, 0.42f);

// ---- frame kinds ---------------------------------------------------------------------------

enum Frame : uint8_t {
    // The dying, fireball and breaking frames are tested as ranges and turned into step numbers by
    // subtraction, as in F_DIE3 - F_DIE1 + 1 = 3, so those runs must stay unbroken and in order.
    // The order of the sprites themselves comes from the frame tables further down.
    F_STAND, F_WALK2, F_WALK3, F_WALK4, F_PAIN_A, F_PAIN_B, F_DIE1, F_DIE2, F_DIE3, F_DIE4,
    F_DIE5, F_DIE6, F_DIE7, F_CORPSE, F_AIM, F_FIRE, F_FIRE_R, F_FIRE_L, F_RECOVER, F_WINDUP,
    F_THROW, F_LAUNCH, F_BREATH, F_FIREBALL1, F_FIREBALL2, F_EMPTY, F_BREAK1, F_BREAK2, F_BREAK3
};

ArtView FigureView()
{
    ArtView v;
    v.scale = 1.0f;
    return v;
}

// Figures are normally rendered at sprite size; pictures ask for them larger.
float figureZoom = 1.0f;

// Turns the caller's model in place, so render a model through here once; a second call would add
// its yaw to the first. The view is a copy and can be changed freely.
ArtImage RenderTurned(ArtModel &m, float yaw, ArtView v = FigureView())
{
    m.Transform(RotY(yaw), {});
    // Size, centre, ground line and scale grow by one factor, so the figure keeps its place in the
    // larger frame. bottomRow is then taken from the new height, because its old value belongs to
    // the small picture.
    if (figureZoom != 1.0f) {
        v.width = (int)(v.width * figureZoom);
        v.height = (int)(v.height * figureZoom);
        v.cx *= figureZoom;
        v.ground *= figureZoom;
        v.scale *= figureZoom;
        v.bottomRow = v.height - 1;
    }
    return ArtRender(m, v);
}

// Turn everything built so far about the foot on the side it falls to.
void Fall(ArtModel &m, float angle, int dir)
{
    M3 r = RotZ(angle * dir);
    V3 pivot{dir * 5.0f, 0, 0};
    // The offset pivot - r * pivot keeps the pivot where it was, since r * pivot + pivot - r *
    // pivot is pivot again. Parts added after this call are not tipped.
    m.Transform(r, pivot - r * pivot);
}

// ---- looks, as content/art/figures.txt gives them -------------------------------------------

const ArtLook &Look(ArtFigureKind k) { return ArtSrc().figures[k]; }
const ArtLook &GuardLook() { return Look(FIG_GUARD); }
// Function names and figure kinds do not always match: SsLook reads FIG_ELITE, BossLook
// FIG_COMMANDANT, FakeLook FIG_DOUBLE and MechLook FIG_ARMOUR.
const ArtLook &SsLook() { return Look(FIG_ELITE); }
const ArtLook &MutantLook() { return Look(FIG_MUTANT); }
const ArtLook &OfficerLook() { return Look(FIG_OFFICER); }
const ArtLook &BossLook() { return Look(FIG_COMMANDANT); }
const ArtLook &MorbekLook() { return Look(FIG_MORBEK); }
const ArtLook &FakeLook() { return Look(FIG_DOUBLE); }
const ArtLook &MechLook() { return Look(FIG_ARMOUR); }
const ArtLook &VordranLook() { return Look(FIG_VORDRAN); }
const ArtLook &GiftLook() { return Look(FIG_GIFT); }
const ArtLook &OstraLook() { return Look(FIG_OSTRA); }
const ArtLook &FatLook() { return Look(FIG_FAT); }
const ArtLook &HeroLook() { return Look(FIG_HERO); }

// ---- one frame of a person -------------------------------------------------------------------

ArtImage PersonFrame(const ArtLook &look, Frame f, float yaw, int fallDir = 1)
{
    // The switch sets up the pose, and the building follows in a fixed order: person, loose extras
    // such as the breath, the fall, the pool, and last the turn to yaw. Frame kinds without a case
    // of their own come out in the default pose, which is why FakeSprite and MechSprite catch
    // their special frames before calling on this.
    ArtModel m;
    ArtPose p;
    // A copy, because the look is a shared entry of ArtSrc().figures and a throw takes the syringe
    // out of the hand for this one picture.
    ArtLook l = look;
    float fall = 0;
    bool pool = false, centre = false;
    switch (f) {
    case F_STAND: break;
    case F_WALK2: p = ArtWalkPose(1); break;
    case F_WALK3: p = ArtWalkPose(2); break;
    case F_WALK4: p = ArtWalkPose(3); break;
    case F_PAIN_A:
        p.lean = 14; p.headTilt = 14; p.blood = 2; p.shL = -20; p.spreadL = 35; p.kneeL = 15; p.kneeR = 15;
        break;
    case F_PAIN_B:
        p.lean = 9; p.twist = 22; p.headTilt = -16; p.blood = 3; p.shL = 30; p.spreadL = 45; p.hipR = 15;
        break;
    case F_DIE1: case F_DIE2: case F_DIE3: case F_DIE4: case F_DIE5: case F_DIE6: case F_DIE7: {
        int step = f - F_DIE1 + 1;
        // F_DIE1 tips the body by 22 degrees, F_DIE2 by 44, F_DIE3 by 66 and F_DIE4 by 88, where
        // min holds it for the later steps. Knees, arms and blood go on growing with step, so the
        // frames past the fourth still differ.
        fall = std::min(88.0f, 22.0f * step);
        p.blood = 2 + step;
        p.lean = 10;
        p.headTilt = 18.0f * fallDir;
        p.kneeL = p.kneeR = 30.0f + step * 8;
        p.hipL = p.hipR = 18;
        p.shL = p.shR = -30;
        p.spreadL = p.spreadR = 40 + step * 8;
        // A tipped body reaches far to one side of its feet, so the view is asked to centre the
        // figure.
        centre = true;
        break;
    }
    case F_CORPSE:
        fall = 90;
        p.blood = 5;
        p.headTilt = 10.0f * fallDir;
        p.spreadL = p.spreadR = 60;
        p.kneeL = 25;
        pool = centre = true;
        break;
    case F_AIM: p.gunAim = 1; break;
    case F_FIRE: p.gunAim = 1; p.flash = true; break;
    case F_FIRE_R: p.gunAim = 1; p.flash = true; p.flashSide = 1; break;
    case F_FIRE_L: p.gunAim = 1; p.flash = true; p.flashSide = 2; break;
    case F_RECOVER: p.gunAim = 1; p.lean = 6; break;
    case F_WINDUP:
        if (l.gun == GUN_SYRINGE) {
            l.gun = GUN_SYRINGE;
            p.shR = -45; p.elbowR = 80; p.spreadR = 25; p.lean = 6;
            p.gunAim = 0;
        } else
            p.gunAim = 1;
        break;
    case F_THROW:
        p.gunAim = 0;
        p.lean = -10;
        break;
    case F_LAUNCH: p.gunAim = 1; p.flash = true; p.flashSide = 1; break;
    case F_BREATH: p.mouth = 1.0f; p.lean = -6; break;
    default: break;
    }
    if (f == F_THROW && l.gun == GUN_SYRINGE)
        l.gun = GUN_NONE;      // the syringe has left the hand
    if (f == F_THROW) {
        // Against the syringe wind-up, which holds the shoulder at -45 with the elbow bent by 80,
        // this straight arm at 100 makes a swing of 145 degrees between the two frames.
        p.shR = 100; p.elbowR = 0; p.spreadR = 0;
    }
    ArtBuildPerson(m, l, p);
    if (f == F_WINDUP && look.gun == GUN_SYRINGE) {
        // the raised arm overrides the usual gun grip: draw the syringe above the shoulder
        m.Cyl({-11.0f, 56.0f, -3.0f}, {1.1f, 3.0f, 1.1f}, M(RAMP_CYAN, 0.0f, 0.4f), RotZ(-20));
        m.Cyl({-12.3f, 60.0f, -3.0f}, {0.3f, 1.6f, 0.3f}, M(RAMP_GREY, 0.0f, 0.3f), RotZ(-20));
    }
    // The flame widens as it leaves the face: z runs 7, 11, 15, 19 while the radius grows 1.5,
    // 2.4, 3.3, 4.2. The two balls nearest the mouth are yellow, the outer two orange.
    if (f == F_BREATH)
        for (int i = 0; i < 4; i++)
            m.Ball({0.5f * i, 48.0f - i * 0.5f, 7.0f + i * 4.0f}, {1.5f + i * 0.9f, 1.5f + i * 0.9f, 1.5f + i * 0.9f},
                   M(i < 2 ? RAMP_YELLOW : RAMP_ORANGE, 0.0f, 0.5f, true));
    if (fall > 0)
        Fall(m, fall, fallDir);
    if (pool) {
        // Built as a model of its own so that it can be shifted without moving the body: by -12 in
        // x for fallDir 1 and +12 for -1, the side on which the body comes to lie. Joining it
        // after Fall keeps it flat on the floor.
        ArtModel blood;
        ArtBuildPool(blood, 13, 8, RAMP_RED, 9);
        blood.Transform(M3{}, {-fallDir * 12.0f, 0, 6});
        m.prims.insert(m.prims.end(), blood.prims.begin(), blood.prims.end());
    }
    ArtView v = FigureView();
    v.centreX = centre;
    return RenderTurned(m, yaw, v);
}

// Sprites of a kind that turns: 5 groups of eight rotations (stand and walk 1-4, or the
// four run frames for the dog), then its single frames.
ArtImage Rotated(const ArtLook &look, int rel, bool standing)
{
    // For example, rel 19 is group 2, rotation 3: walk[2], which is F_WALK2, at a yaw of -135
    // degrees. With standing false the count starts at the first walk group, and rel must then
    // stay below 32 to remain inside walk.
    int group = rel / 8, r = rel % 8;
    float yaw = -45.0f * r;
    static constexpr Frame walk[5] = {F_STAND, F_STAND, F_WALK2, F_WALK3, F_WALK4};
    if (!standing)
        group++;
    // Walk phase 0 has no frame kind, so it is posed here. The F_STAND in walk[1] merely fills the
    // slot and is not reached.
    if (group == 1) {
        // walk frame 1: legs together, mid stride
        ArtModel m;
        ArtPose p = ArtWalkPose(0);
        ArtBuildPerson(m, look, p);
        return RenderTurned(m, yaw);
    }
    return PersonFrame(look, walk[group], yaw);
}

// The index i is not checked, so the caller's number range must match the length of the table.
// Falling and lying bodies are drawn at yaw 0, where the sideways tip made by Fall shows at full
// width; the others are turned by 12 degrees.
ArtImage Singles(const ArtLook &look, const Frame *frames, int i, int fallDir)
{
    Frame f = frames[i];
    bool front = f == F_CORPSE || (f >= F_DIE1 && f <= F_DIE7);
    return PersonFrame(look, f, front ? 0.0f : -12.0f, fallDir);
}

// ---- the dog ---------------------------------------------------------------------------------

ArtImage DogSprite(int rel)
{
    // Offsets 0-31 are four run phases in eight views, 32-34 the fall, 35 the body on the floor
    // and 36-38 three more poses. Offset 13 is phase 1 in view 5, a yaw of -225 degrees.
    ArtModel m;
    if (rel < 32) {
        ArtBuildDog(m, rel / 8, 0);
        return RenderTurned(m, -45.0f * (rel % 8));
    }
    int s = rel - 32;
    ArtView v = FigureView();
    if (s <= 3) {       // falling onto its side, then lying dead
        ArtBuildDog(m, 1, 0);
        // The formula gives 25, 50 and 75 degrees for s 0 to 2, but would overshoot to 100 for s
        // 3, so the lying dog is set to 90 directly.
        float roll = s == 3 ? 90.0f : 25.0f * (s + 1);
        m.Transform(RotZ(roll), {});
        if (s >= 1) {
            ArtModel pool;
            ArtBuildPool(pool, 10, 6, RAMP_RED, 4 + s);
            m.prims.insert(m.prims.end(), pool.prims.begin(), pool.prims.end());
        }
        v.centreX = true;
        return RenderTurned(m, -70.0f, v);
    }
    static constexpr int modes[3] = {1, 2, 3};
    ArtBuildDog(m, 0, modes[s - 4]);
    if (s - 4 == 0)
        m.Transform(M3{}, {0, 6, 0});
    // The first of the three poses was lifted by 6 units, and aligning it to the bottom edge would
    // undo the lift. It gets a fixed ground line instead, while the other two stand on the bottom
    // edge.
    v.alignBottom = s - 4 != 0;
    if (!v.alignBottom)
        v.ground = 57.0f;
    return RenderTurned(m, -20.0f, v);
}

// ---- ghosts, projectiles, smoke and explosions -----------------------------------------------

ArtImage GhostSprite(int rel)
{
    static const ArtRamp ramps[4] = {RAMP_RED, RAMP_PINK, RAMP_CYAN, RAMP_ORANGE};   // A, C, D, B
    ArtModel m;
    // Each colour has two neighbouring pictures: rel 5 takes ramps[2], cyan, with the second
    // variant.
    ArtBuildGhost(m, ramps[rel / 2], rel & 1);
    ArtView v = FigureView();
    v.alignBottom = false;
    v.ground = 62.0f;
    return RenderTurned(m, 0, v);
}

ArtView FlyingView()
{
    // For things in mid-air. Bottom alignment would pull them down to the floor; with it off, a
    // model built around height 32 stays at that height, and pitch 0 looks at it level.
    ArtView v;
    v.alignBottom = false;
    v.ground = 63.5f;
    v.pitch = 0;
    return v;
}

ArtImage Fireball(int frame, ArtRamp outer, ArtRamp inner, float size)
{
    ArtModel m;
    // Seeding from the frame number makes a frame come out the same on each run, while other
    // frames get other sizes of flame.
    ArtRng rng(300 + frame);
    for (int i = 0; i < 7; i++) {
        // The outer balls sit on a circle of radius size / 2, 0.9 radians apart, and adding frame
        // turns the ring from picture to picture. At size 20 the circle has radius 10, and a Unit
        // of 0.5 gives a ball of radius 20 * 0.575 = 11.5, enough to cover the middle.
        float a = i * 0.9f + frame;
        V3 c{std::cos(a) * size * 0.5f, 32 + std::sin(a) * size * 0.5f, 0};
        float r = size * (0.45f + rng.Unit() * 0.25f);
        m.Ball(c, {r, r, r}, M(outer, 0.0f, 0.6f, true));
    }
    // The core reaches forward to z 4 + 0.6 * size. An outer ball reaches 0.7 * size when Unit is
    // 1, so the core stays in front for sizes below 40.
    m.Ball({0, 32, 4}, {size * 0.6f, size * 0.6f, size * 0.6f}, M(inner, 0.0f, 0.3f, true));
    return ArtRender(m, FlyingView());
}

ArtImage SyringeSprite(int frame)
{
    ArtModel m;
    // The right-hand factor acts first: the syringe is tipped by 70 degrees, then spun in the
    // picture plane by 0, 45, 90 or 135. Offsets of the needle, plunger and filling go through the
    // same r, or those parts would stay behind as the barrel turns.
    M3 r = RotZ(frame * 45.0f) * RotX(70);
    m.Cyl({0, 32, 0}, {1.6f, 5.0f, 1.6f}, M(RAMP_CYAN, 0.0f, 0.4f), r);
    m.Cyl(V3{0, 32, 0} + r * V3{0, 7.5f, 0}, {0.4f, 3.0f, 0.4f}, M(RAMP_GREY, 0.0f, 0.3f), r);
    m.Cyl(V3{0, 32, 0} + r * V3{0, -5.5f, 0}, {2.6f, 0.6f, 2.6f}, STEEL, r);
    m.Cyl(V3{0, 32, 0} + r * V3{0, 0.5f, 0}, {1.2f, 3.5f, 1.2f}, M(RAMP_GREEN, 0.1f, 0.5f, true), r);
    m.Scale(0, {0, 32, 0}, 1.8f);
    return ArtRender(m, FlyingView());
}

// The rocket is built whole and then turned, so body, fins and flame keep together; r 2 gives a
// yaw of -90, a view from the side. A cylinder stands along y until turned, hence the RotX(90) for
// the body.
ArtImage RocketSprite(int r)
{
    ArtModel m;
    // the rocket flies along +z; rotations as for figures
    m.Cyl({0, 32, 0}, {2.4f, 8.0f, 2.4f}, M(RAMP_GREY, 0.2f, 0.8f), RotX(90));
    m.Ball({0, 32, 8.5f}, {2.4f, 2.4f, 3.5f}, M(RAMP_RED, 0.2f, 0.8f));
    for (int i = 0; i < 4; i++) {
        M3 fin = RotZ(i * 90.0f);
        // One matrix turns both the offset and the box, so the four fins stick out from the body
        // at 0, 90, 180 and 270 degrees with their thin side across.
        m.Box(V3{0, 32, -6} + fin * V3{3.2f, 0, 0}, {1.8f, 0.35f, 2.0f}, M(RAMP_RED, 0.3f, 0.9f), fin);
    }
    m.Ball({0, 32, -10.5f}, {2.0f, 2.0f, 3.5f}, M(RAMP_YELLOW, 0.0f, 0.4f, true));
    m.Ball({0, 32, -13.5f}, {1.4f, 1.4f, 2.5f}, M(RAMP_ORANGE, 0.0f, 0.5f, true));
    m.Transform(RotY(-45.0f * r), {});
    ArtView v = FlyingView();
    v.pitch = 8;
    return ArtRender(m, v);
}

ArtImage SmokeSprite(int frame)
{
    ArtModel m;
    ArtRng rng(500 + frame);
    // From frame 0 to 3 the puff grows from size 4 to 11.5, rises by 2 units a frame and moves
    // along the grey ramp from 0.1-0.55 to 0.46-0.85, so it spreads, climbs and darkens.
    float size = 4.0f + frame * 2.5f;
    for (int i = 0; i < 5; i++) {
        V3 c{(rng.Unit() - 0.5f) * size, 32 + (rng.Unit() - 0.3f) * size + frame * 2.0f, 0};
        float r = size * (0.4f + rng.Unit() * 0.3f);
        m.Ball(c, {r, r, r}, M(RAMP_GREY, 0.1f + frame * 0.12f, 0.55f + frame * 0.1f));
    }
    ArtView v = FlyingView();
    v.outline = false;
    return ArtRender(m, v);
}

ArtImage BoomSprite(int frame)
{
    static const float sizes[3] = {9, 15, 20};
    // Adding 10 gives the seeds 310 to 312, apart from the 300 and 301 used by FakeSprite's
    // fireballs. The frame must be 0 to 2 to stay inside sizes.
    ArtImage img = Fireball(frame + 10, frame < 2 ? RAMP_ORANGE : RAMP_RED, RAMP_YELLOW, sizes[frame]);
    return img;
}

ArtImage GooSprite(int frame)
{
    ArtModel m;
    // From frame 0 to 1 the blob goes from 6 by 5 to 7 by 4.5, wider and flatter, while the drops
    // below it move 2 units sideways.
    m.Ball({0, 32, 0}, {6.0f + frame, 5.0f - frame * 0.5f, 6}, M(RAMP_LIME, 0.1f, 0.7f));
    m.Ball({-2, 34, 4}, {2.5f, 2.0f, 2.0f}, M(RAMP_LIME, 0.0f, 0.3f, true));
    for (int i = 0; i < 3; i++)
        m.Ball({-8.0f + i * 8 + frame * 2, 25.0f - (i & 1) * 3, 0}, {1.6f, 2.2f, 1.6f}, M(RAMP_GREEN, 0.3f, 0.9f));
    return ArtRender(m, FlyingView());
}

// ---- bosses ----------------------------------------------------------------------------------

constexpr Frame bossFrames[] = {F_STAND, F_WALK2, F_WALK3, F_WALK4, F_AIM, F_FIRE_R, F_FIRE_L,
                                F_CORPSE, F_DIE1, F_DIE2, F_DIE3};
// A position in one of these tables is the sprite's offset in its figure's range, so the length
// must equal the width of that range in ArtSprite: ten entries here for sprites 307-316. Some
// figures have the corpse before the dying frames and others have it last, so the entries cannot
// be sorted.
constexpr Frame morbekFrames[] = {F_STAND, F_WALK2, F_WALK3, F_WALK4, F_WINDUP, F_THROW,
                                  F_DIE1, F_DIE2, F_DIE3, F_CORPSE};
constexpr Frame fakeFrames[] = {F_STAND, F_WALK2, F_WALK3, F_WALK4, F_BREATH, F_FIREBALL1, F_FIREBALL2,
                                F_DIE1, F_DIE2, F_DIE3, F_DIE4, F_DIE5, F_CORPSE};
constexpr Frame mechFrames[] = {F_STAND, F_WALK2, F_WALK3, F_WALK4, F_AIM, F_FIRE_R, F_FIRE_L,
                                F_EMPTY, F_BREAK1, F_BREAK2, F_BREAK3};
constexpr Frame vordranFrames[] = {F_STAND, F_WALK2, F_WALK3, F_WALK4, F_AIM, F_FIRE_R, F_FIRE_L,
                                   F_CORPSE, F_DIE1, F_DIE2, F_DIE3, F_DIE4, F_DIE5, F_DIE6, F_DIE7};
constexpr Frame giftFrames[] = {F_STAND, F_WALK2, F_WALK3, F_WALK4, F_WINDUP, F_LAUNCH,
                                F_DIE1, F_DIE2, F_DIE3, F_CORPSE};
constexpr Frame ostraFrames[] = {F_STAND, F_WALK2, F_WALK3, F_WALK4, F_AIM, F_FIRE_R, F_FIRE_L,
                                 F_CORPSE, F_DIE1, F_DIE2, F_DIE3};
constexpr Frame fatFrames[] = {F_STAND, F_WALK2, F_WALK3, F_WALK4, F_WINDUP, F_LAUNCH, F_FIRE_R, F_FIRE_L,
                               F_DIE1, F_DIE2, F_DIE3, F_CORPSE};

// In the boss tables F_STAND marks the first of four walking pictures, so it is drawn as walk
// phase 0 here; PersonFrame would give a plain stand. The remaining frames go through Singles.
ArtImage BossFrame(const ArtLook &look, const Frame *frames, int i, int fallDir)
{
    Frame f = frames[i];
    float yaw = -15.0f;
    if (f == F_STAND) {
        ArtModel m;
        ArtBuildPerson(m, look, ArtWalkPose(0));
        return RenderTurned(m, yaw);
    }
    return Singles(look, frames, i, fallDir);
}

ArtImage FakeSprite(int i)
{
    Frame f = fakeFrames[i];
    if (f == F_FIREBALL1 || f == F_FIREBALL2)
        return Fireball(f - F_FIREBALL1, RAMP_ORANGE, RAMP_YELLOW, 7);
    if (f >= F_DIE1 && f <= F_DIE5) {
        // burning up: the robe sinks into flames
        int step = f - F_DIE1;
        ArtModel m;
        ArtPose p;
        p.lean = 6;
        p.kneeL = p.kneeR = 20.0f + step * 18;
        p.shL = p.shR = 60;
        p.spreadL = p.spreadR = 50;
        ArtBuildPerson(m, FakeLook(), p);
        // Steps 0 to 4 leave 1, 0.85, 0.7, 0.55 and 0.4 of the height. The flames are added after
        // Sink to keep their own shape, so they apply squash to their height themselves: at step 4
        // a Unit of 0.5 puts one at 0.5 * 50 * 0.4 = 10. Their number rises from 6 to 14.
        float squash = 1.0f - step * 0.15f;
        m.Sink(squash);
        ArtRng rng(700 + step);
        for (int k = 0; k < 6 + step * 2; k++) {
            float r = 2.5f + rng.Unit() * 3;
            m.Ball({(rng.Unit() - 0.5f) * 22, rng.Unit() * 50 * squash, 5}, {r, r * 1.4f, r},
                   M(k & 1 ? RAMP_YELLOW : RAMP_ORANGE, 0.0f, 0.5f, true));
        }
        return RenderTurned(m, -10);
    }
    if (f == F_CORPSE) {
        ArtModel m;
        m.Ball({0, 2, 0}, {16, 3.5f, 9}, M(RAMP_PURPLE, 0.5f, 1.0f));
        m.Ball({-3, 4, 1}, {7, 3, 5}, M(RAMP_PURPLE, 0.4f, 1.0f));
        m.Ball({8, 3, 3}, {3.5f, 3, 3.5f}, M(RAMP_GREY, 0.0f, 0.4f));   // skull
        m.Ball({6.8f, 3.5f, 6.0f}, {0.8f, 0.8f, 0.6f}, DARK);
        m.Ball({9.2f, 3.5f, 6.0f}, {0.8f, 0.8f, 0.6f}, DARK);
        ArtModel ash;
        ArtBuildPool(ash, 18, 8, RAMP_GREY, 3);
        m.prims.insert(m.prims.end(), ash.prims.begin(), ash.prims.end());
        ArtView v = FigureView();
        v.centreX = true;
        return RenderTurned(m, 0, v);
    }
    return BossFrame(FakeLook(), fakeFrames, i, 1);
}

ArtImage MechSprite(int i)
{
    Frame f = mechFrames[i];
    if (f == F_EMPTY) {
        ArtModel m;
        ArtPose p;
        p.kneeL = p.kneeR = 95;
        p.hipL = p.hipR = 80;
        p.lean = -25;
        p.shL = p.shR = 5;
        ArtBuildPerson(m, MechLook(), p);
        // Placed by hand in front of the body, the hatch does not follow the pose; a change to the
        // lean, hips or knees above needs a new position here.
        m.Box({0, 40, 6}, {5, 4, 1.5f}, DARK);                 // the open hatch
        Fall(m, 0, 1);
        return RenderTurned(m, -20);
    }
    if (f >= F_BREAK1 && f <= F_BREAK3) {
        int step = f - F_BREAK1 + 1;
        ArtModel m;
        ArtPose p;
        // The suit sags by equal amounts over steps 1 to 3: lean -8, -16, -24, knees 25, 50, 75
        // and hips 20, 40, 60. The debris grows with it, from 6 pieces to 8 and 10, alternating
        // plates and glowing sparks.
        p.lean = -8.0f * step;
        p.kneeL = p.kneeR = 25.0f * step;
        p.hipL = p.hipR = 20.0f * step;
        p.shL = p.shR = 20;
        ArtBuildPerson(m, MechLook(), p);
        ArtRng rng(900 + step);
        for (int k = 0; k < 4 + step * 2; k++) {
            V3 c{(rng.Unit() - 0.5f) * 40, 20 + rng.Unit() * 40, 6};
            if (k & 1)
                m.Ball(c, {2.5f, 2.5f, 2.5f}, M(RAMP_YELLOW, 0.0f, 0.5f, true));
            else
                m.Box(c, {1.6f, 1.2f, 1.2f}, M(RAMP_TEAL, 0.2f, 0.9f), RotZ(rng.Unit() * 90));
        }
        return RenderTurned(m, -15);
    }
    return BossFrame(MechLook(), mechFrames, i, 1);
}

ArtImage VordranSprite(int i)
{
    Frame f = vordranFrames[i];
    // F_DIE1 to F_DIE3 are an ordinary fall and go on to BossFrame. Fall gets -1 here, the same
    // side as in that call, so the body does not change sides in the middle of the sequence.
    if (f >= F_DIE4 && f <= F_DIE7) {
        // lying, then dissolving into a dark pool
        int step = f - F_DIE4;
        ArtModel m;
        ArtPose p;
        p.blood = 4;
        p.spreadL = p.spreadR = 50;
        ArtBuildPerson(m, VordranLook(), p);
        Fall(m, 90, -1);
        m.Sink(1.0f - step * 0.2f);
        // A part turns dark red when its hash is below step * 0.3: none at step 0, then roughly
        // 30, 60 and 90 in a hundred. The pointer difference is the part's index in the vector.
        // The pool joins afterwards and keeps its own colour.
        for (ArtPrim &pr : m.prims)
            if (ArtHashUnit((int)(&pr - m.prims.data()), step, 5) < step * 0.3f)
                pr.mat = M(RAMP_RED, 0.5f, 1.0f);
        ArtModel pool;
        ArtBuildPool(pool, 12.0f + step * 3, 5.0f + step, RAMP_RED, 20 + step);
        pool.Transform(M3{}, {8, 0, 2});
        m.prims.insert(m.prims.end(), pool.prims.begin(), pool.prims.end());
        ArtView v = FigureView();
        v.centreX = true;
        return RenderTurned(m, 0, v);
    }
    if (f == F_CORPSE) {
        ArtModel m;
        ArtBuildPool(m, 24, 9, RAMP_RED, 31);
        m.Ball({-4, 2, 1}, {9, 2.0f, 5}, M(RAMP_GREY, 0.7f, 1.0f));
        m.Ball({8, 3, 2}, {3.5f, 3, 3.5f}, M(RAMP_GREY, 0.0f, 0.4f));
        m.Box({-16, 1.5f, 2}, {4, 1, 1.2f}, M(RAMP_GREY, 0.0f, 0.4f), RotY(20));
        m.Box({-12, 1.2f, 5}, {6, 0.8f, 2.5f}, M(RAMP_RED, 0.2f, 0.8f), RotY(-15));
        ArtView v = FigureView();
        v.centreX = true;
        return RenderTurned(m, 0, v);
    }
    return BossFrame(VordranLook(), vordranFrames, i, -1);
}

// ---- the victory runner ------------------------------------------------------------------------

ArtImage RunnerSprite(int i)
{
    ArtModel m;
    ArtLook l = HeroLook();
    ArtPose p;
    if (i < 4) {
        p = ArtWalkPose(i, true);
        // The arms swing against the legs: a hip at 30 puts the shoulder on that side at -33. The
        // legs keep what ArtWalkPose gave them.
        p.shL = -p.hipL * 1.1f;
        p.shR = -p.hipR * 1.1f;
        p.elbowL = p.elbowR = 70;
        p.lean = -8;
        ArtBuildPerson(m, l, p);
        return RenderTurned(m, 160);    // running away from the viewer, towards the exit
    }
    ArtView v = FigureView();
    switch (i) {
    case 4:     // crouching before the leap
        p.kneeL = p.kneeR = 70;
        p.hipL = p.hipR = 40;
        p.lean = -15;
        p.shL = p.shR = -20;
        break;
    case 5:     // in the air, arms up, yelling
    case 6:
        p.shL = p.shR = 150;
        p.elbowL = p.elbowR = 10;
        p.spreadL = p.spreadR = -40;   // raised arms open outwards
        p.kneeL = 40;
        p.kneeR = 20;
        p.hipL = 20;
        p.mouth = i == 5 ? 0.8f : 0.3f;
        // Bottom alignment would pull the feet to the floor and lose the leap, so the ground line
        // is set by hand; going from 59 to 62 lets the second picture sink by 3 rows.
        v.alignBottom = false;
        v.ground = i == 5 ? 59.0f : 62.0f;
        break;
    default:    // the final pose: fists raised
        p.shL = p.shR = 160;
        p.elbowL = p.elbowR = 30;
        p.spreadL = p.spreadR = -35;
        p.mouth = 0.5f;
        break;
    }
    ArtBuildPerson(m, l, p);
    return RenderTurned(m, i == 7 ? 135.0f : 165.0f, v);
}

// ---- weapons in hand ---------------------------------------------------------------------------

// The eye looks down -z; the weapon lies along -z below it, so it is seen from behind and
// a little above, reaching up from the bottom edge towards the centre of the view.
ArtView HandView()
{
    // Unlike the figure views, this one uses perspective from an eye at the origin. Parts must lie
    // at negative z, and moving them along z changes their size in the picture.
    ArtView v;
    v.perspective = true;
    v.pitch = 0;
    v.eye = {0, 0, 0};
    v.focal = 60;
    v.ground = 20;
    v.alignBottom = false;
    v.light = {-0.4f, 0.8f, 0.45f};
    v.ambient = 0.4f;
    return v;
}

ArtImage RenderHand(ArtModel &m)
{
    // push the weapon away from the eye, so its top shows and its back does not loom
    m.Transform(M3{}, {0, -3.2f, -6.5f});
    return ArtRender(m, HandView());
}

// Hand and elbow must be different points: the cuff is set 1.5 units from the hand along the line
// between them and turned onto that line, which has no direction if they coincide.
void Arm(ArtModel &m, V3 hand, V3 elbow)
{
    const ArtMat sleeve = M(RAMP_GREEN, 0.45f, 0.95f);
    m.Seg(elbow, hand, 1.5f, sleeve);
    m.Cyl(hand + Norm(elbow - hand) * 1.5f, {1.4f, 0.45f, 1.4f}, M(RAMP_GREEN, 0.7f, 1.0f), AlignY(hand - elbow));
    m.Ball(hand, {1.4f, 1.3f, 1.7f}, SKIN);
}

ArtImage KnifeSprite(int frame)
{
    // rest, draw back, stab, slash across, return
    static const V3 hands[5] = {{2.5f, -5.5f, -11}, {3.5f, -4.2f, -9.5f}, {0.8f, -3.2f, -15}, {-1.5f, -3.6f, -13}, {2.2f, -5.2f, -10.5f}};
    static const float tilt[5] = {30, 60, 10, 20, 40};
    ArtModel m;
    V3 h = hands[frame];
    Arm(m, h, h + V3{3.5f, -6, 7});
    // A small tilt lays the blade flat and a large one stands it up: the stab at 10 turns it by
    // -65 degrees about x, pointing away from the eye, while drawing back at 60 turns it by only
    // -15. Grip, guard and blade then sit at 1.4, 2.8 and 5.4 along the knife's own y axis.
    M3 r = RotZ(-tilt[frame] * 0.4f) * RotX(-75 + tilt[frame]);
    m.Box(h + r * V3{0, 1.4f, 0}, {0.5f, 1.3f, 0.6f}, M(RAMP_BROWN, 0.55f, 1.0f), r);
    m.Box(h + r * V3{0, 2.8f, 0}, {1.1f, 0.22f, 0.8f}, STEEL, r);
    m.Box(h + r * V3{0, 5.4f, 0}, {0.15f, 2.4f, 0.55f}, M(RAMP_GREY, 0.0f, 0.45f), r);
    m.Scale(0, h, 1.3f);
    return RenderHand(m);
}

ArtImage PistolSprite(int frame)
{
    // rest, raise, fire, recoil, settle
    static const float lift[5] = {0, 0.5f, 0.9f, 1.6f, 0.4f};
    const ArtMat slide = M(RAMP_GREY, 0.5f, 0.95f), frameMat = M(RAMP_GREY, 0.7f, 1.0f), grip = M(RAMP_BROWN, 0.6f, 1.0f);
    ArtModel m;
    // One lift value both raises the hand and tips the muzzle up. For the recoil, 1.6 moves h from
    // -4.4 to -3.44 and turns the gun by 11.2 degrees.
    V3 h{1.6f, -4.4f + lift[frame] * 0.6f, -8.5f};
    M3 r = RotY(16) * RotX(lift[frame] * 7);    // turned a little inwards, so its side shows
    // Takes a point measured from the hand in the gun's own axes, so that a change to h or r moves
    // the whole pistol together.
    auto at = [&](float x, float y, float z) { return h + r * V3{x, y, z}; };
    m.Box(at(0, 1.25f, -3.4f), {1.05f, 0.75f, 3.9f}, slide, r);                 // slide
    m.Box(at(0, 2.02f, -3.4f), {0.7f, 0.06f, 3.7f}, M(RAMP_GREY, 0.2f, 0.6f), r); // top rib
    for (int k = 0; k < 3; k++)                                                    // grip serrations
        m.Box(at(1.07f, 1.25f, -0.2f - k * 0.5f), {0.05f, 0.55f, 0.12f}, frameMat, r);
    m.Box(at(0, 0.2f, -3.0f), {0.85f, 0.45f, 2.8f}, frameMat, r);                 // frame
    m.Cyl(at(0, 1.2f, -7.4f), {0.45f, 0.25f, 0.45f}, frameMat, r * RotX(90));     // muzzle
    m.Box(at(0, 2.25f, -6.9f), {0.12f, 0.25f, 0.2f}, STEEL, r);                   // front sight
    for (int side : {1, -1})
        m.Box(at(side * 0.45f, 2.2f, 0.2f), {0.18f, 0.25f, 0.2f}, STEEL, r);      // rear sight
    m.Box(at(0, -0.55f, -1.9f), {0.2f, 0.5f, 0.9f}, frameMat, r);                 // trigger guard
    m.Box(at(0, -1.0f, -0.1f), {0.75f, 1.8f, 0.95f}, grip, r * RotX(-12));       // grip
    // the hand round the grip: palm, fingers in front, thumb along the side
    m.Ball(at(0.2f, -1.1f, 0.6f), {1.5f, 1.7f, 1.4f}, SKIN, r);
    for (int k = 0; k < 3; k++)
        m.Ball(at(0.1f, -0.6f - k * 0.75f, -1.1f), {1.0f, 0.45f, 0.6f}, SKIN, r);
    m.Ball(at(-0.9f, 0.5f, -0.8f), {0.45f, 0.45f, 1.2f}, SKIN, r);
    // The wrist end goes through at and follows the gun, but the elbow end is measured from h
    // without r, so the arm bends at the wrist when the muzzle rises.
    m.Seg(at(0.3f, -1.4f, 1.3f), h + V3{2.2f, -5, 7}, 1.5f, M(RAMP_GREEN, 0.45f, 0.95f));
    m.Cyl(at(0.3f, -1.6f, 2.4f), {1.45f, 0.45f, 1.45f}, M(RAMP_GREEN, 0.7f, 1.0f), AlignY(V3{2.2f, -5, 7}));
    if (frame == 2) {
        m.Ball(at(0, 1.2f, -8.6f), {1.7f, 1.7f, 0.9f}, M(RAMP_YELLOW, 0.0f, 0.45f, true));
        m.Ball(at(0, 1.2f, -8.3f), {2.6f, 0.6f, 0.5f}, M(RAMP_ORANGE, 0.0f, 0.4f, true));
        m.Ball(at(0, 1.2f, -8.3f), {0.6f, 2.6f, 0.5f}, M(RAMP_ORANGE, 0.0f, 0.4f, true));
    }
    m.Scale(0, h, 1.35f);
    return RenderHand(m);
}

ArtImage MachineGunSprite(int frame)
{
    // Frames 2 and 3 share a lift of 0.8 and differ in the colour of the flash, so switching
    // between them flickers without moving the gun.
    static const float lift[5] = {0, 0.4f, 0.8f, 0.8f, 0.3f};
    ArtModel m;
    V3 h{0.8f, -4.8f + lift[frame] * 0.5f, -9.0f};
    M3 r = RotY(8) * RotX(lift[frame] * 5);
    Arm(m, h, h + V3{3, -5, 7});
    // This hand is placed with r and stays on the gun as it tips; its elbow is not.
    Arm(m, h + r * V3{-1.6f, 0.4f, -6.5f}, h + V3{-6, -4, -1});
    m.Box(h + r * V3{-0.4f, 1.4f, -4.5f}, {1.4f, 1.1f, 5.5f}, DARK, r);
    m.Box(h + r * V3{-0.4f, 2.55f, -4.5f}, {0.9f, 0.15f, 5.0f}, M(RAMP_GREY, 0.4f, 0.9f), r);
    m.Cyl(h + r * V3{-0.4f, 1.6f, -12.0f}, {0.6f, 2.5f, 0.6f}, STEEL, r * RotX(90));
    m.Box(h + r * V3{-0.4f, -0.6f, -5.5f}, {0.5f, 1.6f, 0.7f}, DARK, r);
    m.Box(h + r * V3{-0.4f, 0.9f, -8.0f}, {1.0f, 0.7f, 1.8f}, M(RAMP_BROWN, 0.5f, 0.95f), r);   // handguard
    if (frame == 2 || frame == 3)
        m.Ball(h + r * V3{-0.4f, 1.6f, -15.0f}, {2.0f, 2.0f, 0.8f}, M(frame == 2 ? RAMP_YELLOW : RAMP_ORANGE, 0.0f, 0.45f, true));
    m.Scale(0, h, 1.15f);
    return RenderHand(m);
}

ArtImage ChainGunSprite(int frame)
{
    static const float lift[5] = {0, 0.3f, 0.6f, 0.6f, 0.2f};
    ArtModel m;
    V3 h{0.0f, -5.0f + lift[frame] * 0.5f, -8.0f};
    M3 r = RotX(lift[frame] * 4);
    Arm(m, h + V3{2.6f, -0.4f, 0}, h + V3{6, -5, 7});
    Arm(m, h + V3{-2.6f, -0.4f, 0}, h + V3{-6, -5, 7});
    m.Cyl(h + r * V3{0, 0.6f, -2.0f}, {1.9f, 2.5f, 1.9f}, M(RAMP_GREY, 0.3f, 0.9f), r * RotX(90));
    m.Box(h + r * V3{0, 3.5f, -2.5f}, {0.5f, 0.5f, 2.5f}, M(RAMP_GREY, 0.6f, 1.0f), r);
    for (int b = 0; b < 6; b++) {
        // Six barrels stand 60 degrees apart and turn by 20 a frame. At frame 3 barrel 0 is at 60
        // degrees, where barrel 1 was at frame 0, so the positions repeat but dark and light
        // barrels have changed places.
        float a = (b * 60.0f + frame * 20.0f) * 3.14159f / 180.0f;
        V3 off{std::cos(a) * 1.2f, 1.0f + std::sin(a) * 1.2f, -10.0f};
        m.Cyl(h + r * off, {0.5f, 5.5f, 0.5f}, b & 1 ? DARK : M(RAMP_GREY, 0.45f, 0.9f), r * RotX(90));
    }
    m.Cyl(h + r * V3{0, 1.0f, -9.0f}, {1.9f, 0.3f, 1.9f}, STEEL, r * RotX(90));
    m.Cyl(h + r * V3{0, 1.0f, -14.0f}, {1.9f, 0.3f, 1.9f}, STEEL, r * RotX(90));
    m.Box(h + r * V3{0, -0.4f, -1.5f}, {1.6f, 0.7f, 1.4f}, DARK, r);
    if (frame == 2 || frame == 3)
        m.Ball(h + r * V3{0, 1.0f, -16.5f}, {2.8f, 2.8f, 1.0f}, M(frame == 2 ? RAMP_YELLOW : RAMP_ORANGE, 0.0f, 0.45f, true));
    return RenderHand(m);
}

} // namespace

ArtImage ArtStaticSprite(int shape);
ArtImage ArtDemoMarker();
ArtImage ArtPebble();

// A figure sprite (an enemy, boss or the hero) rendered `zoom` times larger, for pictures.
ArtImage ArtFigureLarge(int shape, float zoom)
{
    // Ordinary sprites read the same variable, so it must be back at 1 before the next one is
    // drawn, and two calls must not overlap. The zoom acts in RenderTurned; sprites sent straight
    // to ArtRender, such as rockets and smoke, keep their normal size.
    figureZoom = zoom;
    ArtImage img = ArtSprite(shape);
    figureZoom = 1.0f;
    return img;
}

ArtImage ArtSprite(int n)
{
    // These tables cover the pictures after the 40 turned views. A kind may appear twice where a
    // sequence shows the same picture again, as F_FIRE and F_AIM do in mutantS.
    static constexpr Frame guardS[] = {F_PAIN_A, F_DIE1, F_DIE2, F_DIE3, F_PAIN_B, F_CORPSE, F_AIM, F_FIRE, F_RECOVER};
    static constexpr Frame mutantS[] = {F_PAIN_A, F_DIE1, F_DIE2, F_DIE3, F_PAIN_B, F_DIE4, F_CORPSE, F_FIRE, F_AIM, F_FIRE, F_AIM};
    static constexpr Frame officerS[] = {F_PAIN_A, F_DIE1, F_DIE2, F_DIE3, F_PAIN_B, F_DIE4, F_CORPSE, F_AIM, F_FIRE, F_RECOVER};
    if (n == 0)
        return ArtDemoMarker();
    if (n == 1)
        return ArtPebble();
    if (n < 50)
        return ArtStaticSprite(n);
    // The tests run upwards and rely on the earlier ones having returned, so each names the first
    // number past its range. Here 50-89 are turned views and 90-98 the nine entries of guardS:
    // sprite 95 is entry 5, F_CORPSE.
    if (n < 99)
        return n < 90 ? Rotated(GuardLook(), n - 50, true) : Singles(GuardLook(), guardS, n - 90, 1);
    if (n < 138)
        return DogSprite(n - 99);
    if (n < 187)
        return n < 178 ? Rotated(SsLook(), n - 138, true) : Singles(SsLook(), guardS, n - 178, -1);
    if (n < 238)
        return n < 227 ? Rotated(MutantLook(), n - 187, true) : Singles(MutantLook(), mutantS, n - 227, 1);
    if (n < 288)
        return n < 278 ? Rotated(OfficerLook(), n - 238, true) : Singles(OfficerLook(), officerS, n - 278, -1);
    if (n < 296)
        return GhostSprite(n - 288);
    if (n < 307)
        return BossFrame(BossLook(), bossFrames, n - 296, 1);
    if (n < 317)
        return BossFrame(MorbekLook(), morbekFrames, n - 307, -1);
    if (n < 321)
        return SyringeSprite(n - 317);
    if (n < 334)
        return FakeSprite(n - 321);
    if (n < 345)
        return MechSprite(n - 334);
    if (n < 360)
        return VordranSprite(n - 345);
    if (n < 370)
        return BossFrame(GiftLook(), giftFrames, n - 360, 1);
    if (n < 378)
        return RocketSprite(n - 370);
    if (n < 382)
        return SmokeSprite(n - 378);
    if (n < 385)
        return BoomSprite(n - 382);
    if (n < 396)
        return BossFrame(OstraLook(), ostraFrames, n - 385, -1);
    if (n < 408)
        return BossFrame(FatLook(), fatFrames, n - 396, 1);
    if (n < 416)
        return RunnerSprite(n - 408);
    if (n < 418)
        return GooSprite(n - 416);
    if (n < 423)
        return KnifeSprite(n - 418);
    if (n < 428)
        return PistolSprite(n - 423);
    if (n < 433)
        return MachineGunSprite(n - 428);
    // Numbers above 437 are held at the last frame, which keeps the index within the five entries
    // of lift: 500 gives frame 4.
    return ChainGunSprite(std::min(n, 437) - 433);
}
