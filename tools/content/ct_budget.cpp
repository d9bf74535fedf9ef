// ct_budget.cpp - the combat budget of a floor.
#include "content/ct_budget.h"

#include "content/ct_check.h"

namespace {

constexpr int N = CT_MAPSIZE;

// Hit points by kind (guard, officer, SS, dog, boss, Morbek, fake Vordran, armoured
// Vordran, mutant, ghosts 9-12, Ostra, Gift, Fat, final boss) and difficulty.
constexpr int hitpoints[4][17] = {
    {25, 50, 100, 1, 850, 850, 200, 400, 45, 25, 25, 25, 25, 425, 425, 850, 1450},
    {25, 50, 100, 1, 950, 950, 300, 475, 55, 25, 25, 25, 25, 475, 475, 950, 1550},
    {25, 50, 100, 1, 1050, 1550, 400, 525, 55, 25, 25, 25, 25, 525, 525, 1050, 1650},
    {25, 50, 100, 1, 1200, 2400, 500, 600, 65, 25, 25, 25, 25, 600, 600, 1200, 2000},
};
constexpr int vordranHitpoints[4] = {500, 700, 800, 900};     // Vordran himself, once the armour breaks

// The enemy kind an info code spawns (at any tier), or -1.
int KindOf(uint16_t c)
{
    // The number returned is the column in hitpoints, and CT_CombatBudget switches on it as well.
    // The four ghost codes share kind 9, since columns 9 to 12 hold the same values.
    switch (c) {
    case 160: return 6;
    case 178: return 7;
    case 179: return 15;
    case 196: return 5;
    case 197: return 13;
    case 214: return 4;
    case 215: return 14;
    case CT_FINALBOSS: return 16;
    case 224: case 225: case 226: case 227: return 9;
    default: break;
    }
    // Mutants have three ranges of eight codes that lie 18 apart, so the folding by 36 below
    // doesn't suit them.
    if ((c >= 216 && c <= 223) || (c >= 234 && c <= 241) || (c >= 252 && c <= 259))
        return 8;
    // Brings the two higher tiers down onto 108 to 141, so one set of ranges serves all three.
    // Code 188 becomes 116 and code 152 also becomes 116, both officers. Codes in the gaps between
    // the ranges end at -1.
    int base = c >= 180 && c <= 213 ? c - 72 : c >= 144 && c <= 177 ? c - 36 : c;
    if (base >= 108 && base <= 115) return 0;
    if (base >= 116 && base <= 123) return 1;
    if (base >= 126 && base <= 133) return 2;
    if (base >= 138 && base <= 141) return 3;
    return -1;
}

// Tiles reachable from the start through every openable door and every push wall.
std::vector<char> Reachable(const CtPlanes &p)
{
    std::vector<char> seen(N * N, 0);
    std::vector<int> stack;
    // Codes 19 to 22 mark the start, and the empty-stack test takes just the first one. Without a
    // start nothing is reachable, and only ghosts can then add to the budget.
    for (int i = 0; i < N * N; i++)
        if (p.info[(std::size_t)i] >= 19 && p.info[(std::size_t)i] <= 22 && stack.empty()) {
            stack.push_back(i);
            seen[(std::size_t)i] = 1;
        }
    constexpr int dx[] = {1, 0, -1, 0}, dy[] = {0, -1, 0, 1};
    // A flood fill in the four straight directions. Tiles are marked when pushed, not when popped,
    // so none enters the stack twice and the loop ends.
    while (!stack.empty()) {
        int i = stack.back();
        stack.pop_back();
        for (int d = 0; d < 4; d++) {
            int x = i % N + dx[d], y = i / N + dy[d];
            if (!CtPlanes::Inside(x, y) || seen[(std::size_t)(y * N + x)])
                continue;
            uint16_t w = p.Wall(x, y), c = p.Info(x, y);
            // Door codes come in pairs, so halving the offset gives the door type. Types 3 and 4
            // are treated as walls, and the other types count as open without looking for a key.
            bool door = w >= CT_FIRST_DOOR && w <= CT_LAST_DOOR && (w - CT_FIRST_DOOR) / 2 != 3 &&
                        (w - CT_FIRST_DOOR) / 2 != 4;
            bool floor = (w == CT_AMBUSH || CT_IsArea(w)) && !CT_IsBlockingStatic(c);
            // A push wall is recognised by its info code, so it lets the search through whatever
            // its wall code is.
            if (door || floor || c == CT_PUSHWALL) {
                seen[(std::size_t)(y * N + x)] = 1;
                stack.push_back(y * N + x);
            }
        }
    }
    return seen;
}

} // namespace

// Finds the reachable tiles once, then goes over the whole info plane for each difficulty, adding
// up what the floor offers and what its enemies demand.
std::array<CtBudget, 4> CT_CombatBudget(const CtPlanes &p)
{
    std::array<CtBudget, 4> out{};
    std::vector<char> reach = Reachable(p);
    for (int d = 0; d < 4; d++) {
        CtBudget &b = out[(std::size_t)d];
        // Rounds and health begin at 8 and 100 before anything is picked up, so an empty floor
        // already has these.
        b.rounds = 8;
        b.health = 100;
        int threat4 = 0;                       // in quarters, so difficulty 0 divides exactly
        for (int i = 0; i < N * N; i++) {
            uint16_t c = p.info[(std::size_t)i];
            // Ghosts stand where the player cannot go; they count wherever they are.
            int kind = KindOf(c);
            bool ghost = kind == 9;
            if (!reach[(std::size_t)i] && !ghost)
                continue;
            // Pickups count the same at each difficulty. They are added before the enemy test
            // below, which skips all codes that aren't enemies.
            switch (c) {
            case 29: b.health += 4; break;              // dog food
            case 47: b.health += 10; break;             // meal
            case 48: b.health += 25; break;             // first-aid kit
            case 49: b.rounds += 8; break;              // clip
            case 50: case 51: b.rounds += 6; break;     // machine gun, chain gun
            case 56: b.rounds += 25; b.health += 99; break;
            default: break;
            }
            if (kind < 0 || !CT_SpawnsEnemy(c, d))
                continue;
            int hp = hitpoints[d][kind];
            if (kind == 7)                              // the armour, then Vordran inside it
                hp += vordranHitpoints[d];
            int threat = 0;
            // Kinds 0, 1, 2 and 8 also add 4 rounds each, while dogs and ghosts add none. The
            // bosses' threat is a tenth of their hit points: 850 gives 85, and kind 7 at
            // difficulty 0 gives (400 + 500) / 10 = 90.
            switch (kind) {
            case 0: threat = 8; b.rounds += 4; break;
            case 1: threat = 12; b.rounds += 4; break;
            case 2: threat = 18; b.rounds += 4; break;
            case 3: threat = 5; break;
            case 8: threat = 14; b.rounds += 4; break;
            case 9: threat = 10; break;
            default: threat = hp / 10; break;
            }
            if (kind == 13)
                b.rounds += 25;                         // Ostra's box
            if (kind == 6)
                b.health += 10;                         // the fake Vordran's meal
            // Ghosts raise the expected damage but not the enemy count or hit points, so they call
            // for health and not for ammunition.
            if (!ghost) {
                b.enemies++;
                b.hitpoints += hp;
            }
            threat4 += threat * 4;
        }
        // Difficulty 0 takes a quarter of the damage. A guard and an officer add 8 + 12 = 20, held
        // as 80, which gives 5 there and 20 at the other difficulties.
        b.threat = (d == 0 ? threat4 / 4 : threat4) / 4;
    }
    return out;
}

// Shortages belong to the whole floor, so they are reported with -1, -1 in place of a tile. One
// difficulty can yield both an ammunition and a health problem.
std::vector<CtProblem> CT_CheckBudget(const CtPlanes &planes)
{
    std::vector<CtProblem> out;
    std::array<CtBudget, 4> budget = CT_CombatBudget(planes);
    for (int d = 0; d < 4; d++) {
        const CtBudget &b = budget[(std::size_t)d];
        // The missing hit points are divided by the damage of an 8 round clip and rounded up. At
        // 12 per round a clip deals 96, so a shortfall of 100 asks for (100 + 95) / 96 = 2 clips.
        if (!b.AmmoOk())
            out.push_back({-1, -1, 0, "difficulty " + std::to_string(d) + ": " + std::to_string(b.rounds) +
                                          " rounds deal " + std::to_string(b.rounds * CT_ROUND_DAMAGE) + " of the " +
                                          std::to_string(b.hitpoints) + " hit points of " + std::to_string(b.enemies) +
                                          " enemies (place " +
                                          std::to_string((b.hitpoints - b.rounds * CT_ROUND_DAMAGE + 8 * CT_ROUND_DAMAGE - 1) /
                                                         (8 * CT_ROUND_DAMAGE)) +
                                          " more clips)"});
        // Rounds up in the same way with the 25 health of a first-aid kit: 30 missing gives (30 +
        // 24) / 25 = 2 kits.
        if (!b.HealthOk())
            out.push_back({-1, -1, 0, "difficulty " + std::to_string(d) + ": health " + std::to_string(b.health) +
                                          " is less than the " + std::to_string(b.threat) +
                                          " damage the enemies can be expected to deal (place " +
                                          std::to_string((b.threat - b.health + 24) / 25) + " more first-aid kits)"});
    }
    return out;
}
