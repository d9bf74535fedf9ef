// ct_check.h - the level check: every rule a playable map must keep (one start, a solid
// outer ring, well-formed doors, only meaningful codes, working patrols and push walls, the
// exit reachable with every key found before its lock, at every difficulty, and the combat
// budget of ct_budget.h), each failure named with its tile.
#pragma once

#include <vector>

#include "content/ct_level.h"

struct CtCheckRules {
    CtExit exit = CtExit::Any;      // Switch: an exit switch; Victory: final boss or exit tile, no switch
    int secretExit = -1;            // 1 must hold a secret exit, 0 must not, -1 either
};

// A level may spawn this many actors (enemies and decorative corpses) at the highest
// difficulty: the pool holds 175 records including the player, and the rest is kept free
// for projectiles, smoke puffs and the figures that appear during play.
constexpr int CT_MAX_ENEMIES = 150;
constexpr int CT_MAX_DOORS = 64;
constexpr int CT_MAX_STATICS = 599;

std::vector<CtProblem> CT_CheckLevel(const CtPlanes &planes, const CtCheckRules &rules);

inline CtCheckRules CT_RulesOf(const CtLevel &level)
{
    return CtCheckRules{level.exit, level.secretExit ? 1 : 0};
}

// What a level holds, for the check's summary: per difficulty 0-3 the enemies spawned,
// and the doors, static objects, treasures and push walls.
struct CtLevelStats {
    int enemies[4] = {};
    int doors = 0, statics = 0, treasures = 0, secrets = 0, areas = 0;
};
CtLevelStats CT_LevelStats(const CtPlanes &planes);

// Info-plane helpers shared with the demo planner.
bool CT_IsBlockingStatic(uint16_t info);
bool CT_IsArea(uint16_t wall);
// Enemy spawned by an info code at a difficulty: returns false for non-enemy codes and for
// codes whose tier is above the difficulty.
bool CT_SpawnsEnemy(uint16_t info, int difficulty);
