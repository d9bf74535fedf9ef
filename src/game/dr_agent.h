// dr_agent.h - the player: spawning, the think function, movement with
// collision against the map and actors, the use action, weapons and
// attacks, the status bar, damage, healing and pickups.
#pragma once

#include "game/dr_def.h"

constexpr fixed PLAYER_SIZE   = 0x5800;      // half width of the player's square
constexpr fixed ACTOR_BLOCK   = 0x10000;     // a shootable actor this close blocks
constexpr int32_t MAX_THRUST  = 0xAFFF;      // largest move of one Thrust call
constexpr int32_t ANGLE_SCALE = 20;          // control units per degree
constexpr int32_t MOVE_SCALE  = 150;         // forward and sideways, per control unit
constexpr int32_t BACK_MOVE_SCALE = 100;     // backward, per control unit
constexpr int32_t STRAFE_SPEED     = 35 * MOVE_SCALE;   // keyboard strafe per tic
constexpr int32_t RUN_STRAFE_SPEED = 70 * MOVE_SCALE;

// Info-plane codes the player may not enter.
constexpr word FIRST_GHOST_BLOCK_CODE = 224;
constexpr word LAST_GHOST_BLOCK_CODE  = 227;
constexpr word SECRET_EXIT_FLOOR_CODE = 107;    // wall-plane code under the player

extern const statestruct s_player;

extern int32_t  thrustspeed;
extern word     plux, pluy;         // player position in 1/256 tile
extern int16_t  anglefrac;          // turning units not yet whole degrees
extern bool     noclip;             // cheat: walk through walls inside the map

void SpawnPlayer(int tilex, int tiley, int dir);
void T_Player(objstruct *ob);
void ControlMovement(objstruct *ob);
void Thrust(int angle, int32_t speed);
void ClipMove(objstruct *ob, int32_t xmove, int32_t ymove);
bool TryMove(objstruct *ob);
void Cmd_Use();
void VictoryTile();

// The 16.16 product a 16-bit sign-and-fraction multiply gives: a fraction
// of exactly +-1.0 counts as 0xFFFF, no rounding. Demos replay with it.
fixed FixedByFracOrig(fixed a, fixed b);

// ---- status bar ------------------------------------------------------------
//
// Fields are drawn from latched pictures; columns count 8 logical pixels,
// rows count logical pixels from the top of the bar.

constexpr int STATUS_WEAPON_PIC  = 91;     // + weapon
constexpr int STATUS_NOKEY_PIC   = 95;
constexpr int STATUS_KEY1_PIC    = 96;
constexpr int STATUS_KEY2_PIC    = 97;
constexpr int STATUS_BLANK_PIC   = 98;     // leading positions of a number
constexpr int STATUS_DIGIT_PIC   = 99;     // + digit
constexpr int FACE_FIRST_PIC     = 109;    // + 3 * stage + variant
constexpr int FACE_STAGES        = 7;
constexpr int FACE_VARIANTS      = 3;
constexpr int FACE_DEAD_PIC      = 130;
constexpr int FACE_GRIN_PIC      = 131;
constexpr int FACE_NEEDLE_PIC    = 132;

constexpr int MAX_HEALTH = 100;
constexpr int MAX_AMMO   = 250;
constexpr int MAX_LIVES  = 9;
constexpr int EXTRA_LIFE_POINTS = 40000;

extern int32_t    facecount;       // tics since the face last changed
extern int32_t    facetimes;       // demo face updates the grin still holds
extern objstruct *LastAttacker;    // the actor that last hurt the player
extern objstruct *killerobj;       // the actor that dealt the killing blow
extern int32_t    godmode;         // 0 off, 1 no health loss, 2 also no red flash

void StatusDrawPic(int x, int y, int picture);
void StatusDrawFace(int picture);
void LatchNumber(int x, int y, int width, int32_t number);
void DrawFace();
void UpdateFace();
void DrawHealth();
void DrawLevel();
void DrawLives();
void DrawScore();
void DrawWeapon();
void DrawKeys();
void DrawAmmo();
// Every field of the bar, over the picture already drawn.
void RedrawStatusBar();

// The face picture for the current health, variant, grin and killer.
int FacePicture();

// ---- damage, healing and pickups ---------------------------------------------

// Damage to the player from enemy shots, bites, projectiles and ghosts.
void TakeDamage(int points, objstruct *attacker);
void HealSelf(int points);
void GiveExtraMan();
void GivePoints(int32_t points);
void GiveWeapon(int weapon);
void GiveAmmo(int rounds);
void GiveKey(int key);                // key bit 0 or 1

// ---- weapons -------------------------------------------------------------------

// One step of a weapon's attack sequence: how long it lasts, what happens
// when it ends, and the weapon picture shown meanwhile (0 is at rest).
enum attackcode : int8_t
{
    atk_end        = -1,
    atk_none       = 0,
    atk_shot       = 1,
    atk_knife      = 2,
    atk_repeat     = 3,     // back two steps while the button is held
    atk_repeatshot = 4,     // the same, and a shot
};

struct atkinf
{
    int8_t tics;
    int8_t attack;          // attackcode
    int8_t frame;
};

constexpr int ATTACK_STEPS = 14;    // per weapon; only the first four are used
extern const atkinf attackinfo[NUM_WEAPONS][ATTACK_STEPS];

extern const statestruct s_attack;
extern bool ammocheat;              // firing uses no rounds (nothing sets it)

void CheckWeaponChange();
void Cmd_Fire();
void T_Attack(objstruct *ob);
void KnifeAttack(objstruct *ob);
void GunAttack(objstruct *ob);
