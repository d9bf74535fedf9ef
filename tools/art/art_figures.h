// art_figures.h - posed 3D figures for the sprites: people of every kind (their look and
// pose), the dog, ghosts and the armoured suit. Each builds an ArtModel facing +z with its
// feet at y 0; the sprite generator turns and renders it.
#pragma once

#include "art/art_core.h"

enum ArtHat : uint8_t { HAT_NONE, HAT_HELMET, HAT_CAP, HAT_HOOD, HAT_BALD, HAT_HAIR, HAT_LONGHAIR };
enum ArtGun : uint8_t {
    GUN_NONE, GUN_PISTOL, GUN_RIFLE, GUN_TWIN_CHAIN, GUN_SYRINGE, GUN_LAUNCHER, GUN_CHEST,
    GUN_TWIN_PISTOL, GUN_LAUNCHER_AND_GUN, GUN_QUAD
};

struct ArtLook {
    ArtMat skin, shirt, pants, boots, hat, belt, hair, gear;
    ArtHat hatKind = HAT_HELMET;
    ArtGun gun = GUN_PISTOL;
    float width = 1.0f;     // shoulders and hips
    float height = 1.0f;    // overall scale
    float belly = 0.0f;     // 0 slim .. 1 very fat
    bool coat = false;      // long coat or robe down to the shins
    bool cape = false;
    bool armour = false;    // bulky suit: thick limbs, plated
    bool mutant = false;    // bare swollen head, chest gun
    bool glasses = false;
    bool moustache = false;
    bool bareArms = false;  // sleeveless: arms in skin
};

struct ArtPose {
    float hipL = 0, hipR = 0;       // leg swing forward, degrees
    float kneeL = 0, kneeR = 0;     // knee bend
    float shL = 10, shR = 10;       // arm swing forward
    float elbowL = 10, elbowR = 10;
    float spreadL = 8, spreadR = 8; // arms out to the side
    float lean = 0;                 // upper body backwards (+) or forwards (-)
    float twist = 0;                // upper body turn
    float headTilt = 0;             // sideways
    float mouth = 0;                // open mouth (dog bite, fire breath)
    bool flash = false;             // muzzle flash on the gun(s)
    int flashSide = 0;              // 0 both, 1 right gun only, 2 left gun only
    int blood = 0;                  // wounds on the chest
    int gunAim = 0;                 // 0 held low, 1 levelled at the viewer
};

// Walking pose, frame 0-3, for a figure holding its gun low.
ArtPose ArtWalkPose(int frame, bool run = false);

void ArtBuildPerson(ArtModel &m, const ArtLook &look, const ArtPose &pose);
void ArtBuildDog(ArtModel &m, int frame, int mode);       // mode 0 run, 1 leap, 2 bite, 3 land
void ArtBuildGhost(ArtModel &m, ArtRamp ramp, int frame);
// A puddle of blood (or goo) on the floor around the origin.
void ArtBuildPool(ArtModel &m, float rx, float rz, ArtRamp ramp, uint32_t seed);
