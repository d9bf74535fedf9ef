// dr_state.h - what every actor kind shares: spawning into a state and
// changing state, walking from tile to tile with the three direction
// pickers, sight and hearing, damage and death.
#pragma once

#include "game/dr_def.h"

// ---- direction tables -------------------------------------------------------------

extern const direction opposite[nodirection + 1];
extern const direction diagonal[nodirection + 1][nodirection + 1];

// ---- states ---------------------------------------------------------------------------

// Takes a record from the pool, places it on the centre of the tile in the
// given state and enters it in actorat. The record is left in newobj.
void SpawnNewObj(unsigned tilex, unsigned tiley, const statestruct *state);
void NewState(objstruct *ob, const statestruct *state);

// The duration of a state. Two death pauses change with the recorded-sound
// device (SetDeathPauses); everything else is the state's own figure.
int  StateDuration(const statestruct *state);
void SetDeathPauses(int tics);

// ---- movement ---------------------------------------------------------------------------

bool TryWalk(objstruct *ob);
void SelectChaseDir(objstruct *ob);
void SelectDodgeDir(objstruct *ob);
void SelectRunDir(objstruct *ob);
void MoveObj(objstruct *ob, int32_t move);

// ---- senses -------------------------------------------------------------------------------

bool CheckLine(objstruct *ob);
bool CheckSight(objstruct *ob);
bool SightPlayer(objstruct *ob);
void FirstSighting(objstruct *ob);

// ---- damage and death -----------------------------------------------------------------------

void DamageActor(objstruct *ob, unsigned damage);
void KillActor(objstruct *ob);
