// dr_agent.h - the player: spawning, the think function, movement with
// collision against the map and actors, and the use action.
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

// Seams for the layers that land later: the face and weapon change of the
// status bar and the attack of the weapon in hand.
void UpdateFace();
void CheckWeaponChange();
void Cmd_Fire();

// Damage to the player from enemy shots, bites, projectiles and ghosts.
// Until the status bar is in it only lowers health and ends play at 0.
void TakeDamage(int points, objstruct *attacker);
