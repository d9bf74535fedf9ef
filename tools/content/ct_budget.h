// ct_budget.h - the combat budget of a floor at each difficulty: the hit points of the
// enemies placed there against the damage the floor's ammunition can deal, and the damage
// those enemies can be expected to deal against the health the floor offers. A floor
// passes when a player who arrives with nothing but the pistol and 8 rounds (as after a
// death) finds enough on it to win, at every difficulty.
//
// The figures (a judgement, kept here in one place):
//   - a round deals 12 hit points: a pistol or machine-gun round averages 21 at two to
//     four tiles and 32 point-blank, less at range; 12 allows for misses;
//   - rounds offered: the 8 the player starts with, 8 per clip, 25 per box, 6 per machine
//     gun or chain gun, 25 per extra life, and the clips (4) the guards, officers, SS and
//     mutants drop, Ostra's box of 25;
//   - health offered: the 100 the player starts with, 4 per dog food, 10 per meal (and
//     the fake Vordran's), 25 per first-aid kit, 99 per extra life;
//   - expected damage taken: 8 per guard, 12 per officer, 18 per SS, 5 per dog, 14 per
//     mutant, 10 per ghost, and a tenth of a boss's hit points (its fight lasts while its
//     hit points are worn down); at difficulty 0 the player takes a quarter of the damage.
#pragma once

#include <array>
#include <vector>

#include "content/ct_level.h"

constexpr int CT_ROUND_DAMAGE = 12;

struct CtBudget {
    int enemies = 0;        // shootable enemies spawned
    int hitpoints = 0;      // their hit points together
    int rounds = 0;         // ammunition offered
    int threat = 0;         // damage the player can expect to take
    int health = 0;         // health offered
    bool AmmoOk() const { return rounds * CT_ROUND_DAMAGE >= hitpoints; }
    bool HealthOk() const { return health >= threat; }
};

// The budget of the floor at difficulties 0-3. Only what can be reached from the start
// counts (through every door the floor's keys open and every secret wall).
std::array<CtBudget, 4> CT_CombatBudget(const CtPlanes &planes);

// One finding per difficulty whose budget fails, with the figures.
std::vector<CtProblem> CT_CheckBudget(const CtPlanes &planes);
