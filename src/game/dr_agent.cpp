// dr_agent.cpp - the player (being filled in).
#include "game/dr_agent.h"

const statestruct s_player = {0, 0, 0, T_Player, nullptr, nullptr};
int32_t thrustspeed;
word    plux, pluy;
int16_t anglefrac;
bool    noclip;

void SpawnPlayer(int, int, int) {}
void T_Player(objstruct *) {}
void ControlMovement(objstruct *) {}
void Thrust(int, int32_t) {}
void ClipMove(objstruct *, int32_t, int32_t) {}
bool TryMove(objstruct *) { return true; }
void Cmd_Use() {}
void VictoryTile() {}
fixed FixedByFracOrig(fixed a, fixed b) { return FixedMul(a, b); }
void UpdateFace() {}
void CheckWeaponChange() {}
void Cmd_Fire() {}
