// dr_draw.h - the 3D refresh: frame timing, the wall ray caster, wall posts,
// and the sprite pass that follows the walls.
#pragma once

#include "game/dr_def.h"

// ---- timing ------------------------------------------------------------------------

extern int32_t  tics;               // tics of the last frame, 1..10
extern int32_t  lasttimecount;      // tic count when the last frame was timed
extern int32_t  frameon;            // frames drawn since start

// The 70 Hz tic clock: SDL milliseconds * 7 / 100 (unsigned, wrapping).
int32_t GetTimeCount();

// ---- frame-rate counter ------------------------------------------------------------

extern bool     fpscounter;
extern int32_t  fps_frames, fps_time, fps;

// ---- view of the current frame -------------------------------------------------------

extern int16_t  viewangle, midangle;
extern fixed    viewsin, viewcos;
extern fixed    viewx, viewy;       // the eye, focallength behind the player
extern int16_t  focaltx, focalty;   // the eye's tile
extern int16_t  viewtx, viewty;     // the player's tile
extern int32_t  xpartialdown, xpartialup, ypartialdown, ypartialup;

extern byte    *vbuf;               // top-left pixel of the view while drawing
extern int32_t  vbufPitch;

constexpr byte FLOOR_COLOR = 0x19;
extern const byte vgaCeiling[10];   // ceiling colour per level of the first episode

// ---- per-ray and post state ------------------------------------------------------------

extern int32_t  pixx;
extern int16_t  xtile, ytile;
extern int16_t  xtilestep, ytilestep;
extern int32_t  xintercept, yintercept;
extern word     xspot, yspot;
extern word     tilehit;
extern int32_t  texdelta;

extern int32_t  postx;
extern byte    *postsource;
extern int32_t  lastside;           // -1 none, 0 horizontal wall, 1 vertical wall, 2 door
extern int32_t  lastintercept;
extern int32_t  lasttilehit;
extern int32_t  lasttexture;

// ---- the frame ---------------------------------------------------------------------------

void ThreeDRefresh();
void CalcTics();

// Draws one frame into the screen buffer (spotvis, ceiling and floor, walls,
// sprites, weapon) without presenting it. False when the buffer could not
// be locked.
bool DrawThreeDView();

void CalcViewVariables();
void VGAClearScreen();
void WallRefresh();
void AsmRefresh();

void HitVertWall();
void HitHorizWall();
void HitVertDoor();
void HitHorizDoor();
int  CalcHeight();
void ScalePost();

// ---- sprites and the weapon ------------------------------------------------------------

void DrawScaleds();
void DrawPlayerWeapon();

constexpr fixed ACTOR_SIZE  = 0x4000;   // actors are drawn this much nearer
constexpr fixed OBJECT_SIZE = 0x2000;   // static objects likewise

extern const int16_t weaponscale[NUM_WEAPONS];   // first hand picture per weapon

bool TransformTile(int tx, int ty, int16_t *dispx, int16_t *dispheight);
void TransformActor(objstruct *ob);
int  CalcRotate(objstruct *ob);
// Sprites are drawn 64 screen columns of a row at a time with byte permutes
// where the processor has them (set at start), otherwise post by post; the
// picture is the same.
extern bool spritesbyrows;
// The ceiling, floor and wall posts are drawn on a second thread while the
// rays are cast (set false to draw them on the calling thread); the
// picture is the same.
extern bool wallthread;
void ScaleShape(int xcenter, int shape, unsigned height);
void SimpleScaleShape(int xcenter, int shape, unsigned height);
