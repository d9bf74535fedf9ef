// ct_check.cpp - the level check over the two map planes.
#include "content/ct_check.h"

#include "content/ct_budget.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <string>

namespace {

// Checks a map's wall and info planes against the rules of a playable level and returns the
// failures as a list of findings. Classify turns an info code into a kind and a difficulty tier,
// and the other code helpers and the checks build on it. Checker runs one method per group of
// rules; they share the planes, the rules and the findings list, and write to that list through
// Add, which drops repeats. Reach does the heaviest work, flooding the map from the player start
// while it collects keys. CT_CheckLevel runs the methods in turn and appends the budget findings
// at the end.
constexpr int N = CT_MAPSIZE;
// The y axis grows southward, so north is -1. Direction d here equals direction 2 * d in the
// eight-way tables below; PushWalls names its directions in this same order.
constexpr int dx4[] = {1, 0, -1, 0}, dy4[] = {0, -1, 0, 1};            // east north west south
// Counter-clockwise from east in steps of 45 degrees: even indices are straight, odd ones
// diagonal. Patrols turns an arrow code into an index here by subtracting CT_FIRST_ARROW, so the
// order must match the arrow codes.
constexpr int dx8[] = {1, 1, 0, -1, -1, -1, 0, 1}, dy8[] = {0, -1, -1, -1, 0, 1, 1, 1};

std::string Tile(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

bool IsWall(uint16_t w) { return w >= 1 && w <= 63; }
bool IsDoor(uint16_t w) { return w >= CT_FIRST_DOOR && w <= CT_LAST_DOOR; }
// Door codes come in pairs that share a lock: offsets 0 and 1 give lock 0, offsets 2 and 3 give
// lock 1. Meaningful only after IsDoor has accepted the code.
int DoorLock(uint16_t w) { return (w - CT_FIRST_DOOR) / 2; }
bool DoorVertical(uint16_t w) { return (w & 1) == 0; }
// Ambush tiles are floor to walk on but carry no area number, so rules that need an area call
// CT_IsArea instead.
bool IsOpenFloor(uint16_t w) { return w == CT_AMBUSH || CT_IsArea(w); }

// What an info code does.
enum class Info { Nothing, Start, Static, MapAmmo, Arrow, PushWall, ExitTile, Enemy, StandDog,
                  DeadGuard, Boss, Ghost, Meaningless };

// Difficulty tier of an enemy code: 0 every difficulty, 2 from difficulty 2, 3 only at 3.
Info Classify(uint16_t c, int &tier)
{
    // Kinds other than ordinary enemies and standing dogs leave with tier 0, so callers can read
    // the tier without testing the kind first.
    tier = 0;
    if (c == 0) return Info::Nothing;
    if (c >= 19 && c <= 22) return Info::Start;
    if (c == 71 || c == 72) return Info::MapAmmo;
    if (c >= 23 && c <= 70) return Info::Static;
    if (c >= 90 && c <= 97) return Info::Arrow;
    if (c == CT_PUSHWALL) return Info::PushWall;
    if (c == CT_EXITTILE) return Info::ExitTile;
    if (c == 124) return Info::DeadGuard;
    // These single codes must be tested before the tier folding below. 160 and 196, for example,
    // lie inside the folded ranges, would both reduce to 124, and would end up as Meaningless.
    if (c == 160 || c == 178 || c == 179 || c == 196 || c == 197 || c == 214 || c == 215 ||
        c == CT_FINALBOSS)
        return Info::Boss;
    if (c >= 224 && c <= 227) return Info::Ghost;
    // Ordinary enemies in three tiers; mutants step by 18, the others by 36.
    if (c >= 216 && c <= 223) return Info::Enemy;
    if (c >= 234 && c <= 241) { tier = 2; return Info::Enemy; }
    if (c >= 252 && c <= 259) { tier = 3; return Info::Enemy; }
    // Folds the higher tiers onto 108-141 so that one test serves all three: 144 becomes 108 with
    // tier 2, and 180 becomes 108 with tier 3.
    int base = c;
    if (c >= 180 && c <= 213) { tier = 3; base = c - 72; }
    else if (c >= 144 && c <= 177) { tier = 2; base = c - 36; }
    // 124 and 125 are gaps between the enemy groups. Their higher-tier counterparts fall out here
    // too: 161 - 36 = 125, so 161 is Meaningless.
    if (base >= 108 && base <= 141 && base != 124 && base != 125) {
        if (base >= 134 && base <= 137) return Info::StandDog;
        return Info::Enemy;
    }
    // The folding may already have set 2 or 3 for a code that turned out to be no enemy, such as
    // 161.
    tier = 0;
    return Info::Meaningless;
}

// The key a boss drops when it dies: 1, 2 or 0.
int DropsKey(uint16_t c)
{
    // The result serves as an index into the keys array in Reach and is compared with door locks 1
    // and 2, so the numbering must stay the same in both places.
    if (c == 214 || c == 196) return 1;
    if (c == 178 || c == 179) return 2;
    return 0;
}

// An ordinary enemy code reduced to its base tier (108-141 or 216-223).
int BaseCode(uint16_t c, int tier)
{
    // Needs a code that Classify called an ordinary enemy, with the tier it returned. 252 at tier
    // 3 gives 252 - 36 = 216; 180 at tier 3 gives 180 - 72 = 108.
    int step = c >= 216 ? 18 : 36;
    return c - (tier == 3 ? 2 * step : tier == 2 ? step : 0);
}

// Standing ordinary enemies, bosses and ghosts hold their tile; patrols walk around them.
bool HoldsTile(uint16_t c, int difficulty)
{
    int tier;
    Info k = Classify(c, tier);
    // Bosses and ghosts have no tiers, so the difficulty does not matter for them.
    if (k == Info::Boss || k == Info::Ghost)
        return true;
    if (k != Info::Enemy || tier > difficulty)
        return false;
    // The four ranges are the standing groups, four facing directions each. The ordinary enemies
    // left over are the patrols, which is how Patrols picks its walkers.
    int b = BaseCode(c, tier);
    return (b >= 108 && b <= 111) || (b >= 116 && b <= 119) || (b >= 126 && b <= 129) ||
           (b >= 216 && b <= 219);
}

// State of one check run. The planes and rules are held by reference and must outlive the object.
struct Checker {
    const CtPlanes &p;
    const CtCheckRules &rules;
    std::vector<CtProblem> out;
    std::set<std::string> seen;

    // Records a finding unless the same text was already recorded for the same tile. Findings
    // about the whole map use (-1, -1), so their text alone tells them apart.
    void Add(int x, int y, const std::string &msg)
    {
        std::string key = std::to_string(x) + "," + std::to_string(y) + msg;
        if (seen.insert(key).second)
            out.push_back({x, y, 0, msg});
    }

    void Codes();
    void Ring();
    void Starts();
    void Doors();
    void Limits();
    void PushWalls();
    void Patrols();
    void Reach();
};

void Checker::Codes()
{
    for (int y = 0; y < N; y++)
        for (int x = 0; x < N; x++) {
            // The wall chain and the info chain below each yield at most one finding per tile, the
            // first that applies. A meaningless info code on a wall is therefore reported as
            // meaningless, not also as misplaced.
            uint16_t w = p.Wall(x, y), c = p.Info(x, y);
            if (w == 0)
                Add(x, y, "walkable tile without an area (wall code 0)");
            else if ((w >= 64 && w <= 89) || (w >= 102 && w <= 105) || w > 143)
                Add(x, y, "wall code " + std::to_string(w) + " has no meaning");
            else if (IsDoor(w) && (DoorLock(w) == 3 || DoorLock(w) == 4))
                Add(x, y, "door with lock " + std::to_string(DoorLock(w)) + " can never be opened");
            int tier;
            Info k = Classify(c, tier);
            if (k == Info::Meaningless)
                Add(x, y, "info code " + std::to_string(c) + " has no meaning");
            else if (k == Info::MapAmmo)
                Add(x, y, "info code " + std::to_string(c) + " places ammunition that cannot be picked up");
            else if (k == Info::StandDog)
                Add(x, y, "a standing dog (info code " + std::to_string(c) + ") spawns nothing");
            else if (k == Info::PushWall && !IsWall(w))
                Add(x, y, "push-wall marker on a tile that is not a wall");
            else if (k != Info::Nothing && k != Info::PushWall && !IsOpenFloor(w))
                Add(x, y, "info code " + std::to_string(c) + " on a tile that is not floor");
            if (w == CT_AMBUSH) {
                bool ok = false;
                // One neighbour with an area number is enough; another ambush tile beside it does
                // not count.
                for (int d = 0; d < 4; d++)
                    ok |= CT_IsArea(p.Wall(x + dx4[d], y + dy4[d]));
                if (!ok)
                    Add(x, y, "ambush tile without area floor beside it");
            }
            if (w == CT_SWITCH && !IsOpenFloor(p.Wall(x - 1, y)) && !IsOpenFloor(p.Wall(x + 1, y)))
                Add(x, y, "exit switch without floor to its east or west");
        }
}

void Checker::Ring()
{
    for (int i = 0; i < N; i++) {
        // Walks the four edges together: top, bottom, left, right. Each corner comes up twice, as
        // (0, 0) does for i = 0, and Add drops the repeat.
        const int xs[] = {i, i, 0, N - 1}, ys[] = {0, N - 1, i, i};
        for (int k = 0; k < 4; k++) {
            int x = xs[k], y = ys[k];
            if (!IsWall(p.Wall(x, y)) || p.Info(x, y) == CT_PUSHWALL)
                Add(x, y, "the outer ring of the map must be solid wall");
        }
    }
}

void Checker::Starts()
{
    int starts = 0;
    for (int y = 0; y < N; y++)
        for (int x = 0; x < N; x++) {
            uint16_t c = p.Info(x, y);
            if (c < 19 || c > 22)
                continue;
            starts++;
            // Stricter than Codes, which accepts any open floor: a start on an ambush tile passes
            // there and is caught here.
            if (!CT_IsArea(p.Wall(x, y)))
                Add(x, y, "player start not on area floor");
            // Reported once, at the second start in row order; a third adds no further finding.
            if (starts == 2)
                Add(x, y, "second player start");
        }
    if (starts == 0)
        Add(-1, -1, "no player start");
}

void Checker::Doors()
{
    int doors = 0;
    for (int y = 0; y < N; y++)
        for (int x = 0; x < N; x++) {
            uint16_t w = p.Wall(x, y);
            if (!IsDoor(w))
                continue;
            // Fires only on the door that crosses the limit, so a map with 70 doors gets one
            // finding. The text spells out 64 and has to change together with CT_MAX_DOORS.
            if (++doors == CT_MAX_DOORS + 1)
                Add(x, y, "more than 64 doors");
            bool v = DoorVertical(w);
            // Passage sides, then the two flanking tiles.
            int ax = v ? -1 : 0, ay = v ? 0 : -1;
            // (ax, ay) points to one passage side and s = -1 mirrors it. Swapping the two
            // components gives the flanks: for a vertical door the sides are west and east, the
            // flanks north and south.
            for (int s : {1, -1}) {
                uint16_t side = p.Wall(x + ax * s, y + ay * s);
                if (!CT_IsArea(side))
                    Add(x, y, std::string(v ? "vertical" : "horizontal") +
                        " door needs area floor to its " + (v ? (s > 0 ? "west" : "east") : (s > 0 ? "north" : "south")));
                int fx = x + ay * s, fy = y + ax * s;
                uint16_t flank = p.Wall(fx, fy);
                if (!IsWall(flank))
                    Add(x, y, "door must be flanked by walls; " + Tile(fx, fy) + " is not a wall");
                else if (flank == CT_SWITCH || p.Info(fx, fy) == CT_PUSHWALL)
                    Add(x, y, "the wall beside a door at " + Tile(fx, fy) + " cannot be a switch or push wall");
            }
        }
}

void Checker::Limits()
{
    // Difficulty 3 spawns every tier, so enemies[3] is the largest of the four counts. With 140
    // enemies and 11 corpses the sum is 151, one over the limit of 150.
    CtLevelStats s = CT_LevelStats(p);
    if (s.statics > CT_MAX_STATICS)
        Add(-1, -1, std::to_string(s.statics) + " static objects; at most 599 fit");
    // Corpses placed as decoration take actor records too.
    int actors = s.enemies[3] + (int)std::count(p.info.begin(), p.info.end(), 124);
    if (actors > CT_MAX_ENEMIES)
        Add(-1, -1, std::to_string(actors) + " actors at the highest difficulty; keep it at " +
            std::to_string(CT_MAX_ENEMIES) + " or fewer");
}

// Free for a moving wall or a walker: floor without a blocking object.
bool Free(const CtPlanes &p, int x, int y)
{
    return IsOpenFloor(p.Wall(x, y)) && !CT_IsBlockingStatic(p.Info(x, y));
}

void Checker::PushWalls()
{
    for (int y = 0; y < N; y++)
        for (int x = 0; x < N; x++) {
            // Markers on tiles that are not walls are left to Codes, which reports them.
            if (p.Info(x, y) != CT_PUSHWALL || !IsWall(p.Wall(x, y)))
                continue;
            static constexpr const char *names[] = {"east", "north", "west", "south"};
            bool movable = false;
            for (int d = 0; d < 4; d++) {
                // A push toward d needs floor on the opposite side for the player to stand on and
                // a free first tile ahead. Each direction that works is examined, since the wall
                // may come to rest somewhere different for each.
                if (!IsOpenFloor(p.Wall(x - dx4[d], y - dy4[d])) || !Free(p, x + dx4[d], y + dy4[d]))
                    continue;
                movable = true;
                // The wall slides up to three tiles and stops before the first blocked one;
                // an object on the tile where it comes to rest is walled in for good.
                int k = 1;
                // k is the number of tiles travelled. If a wall at (10, 10) is pushed east and a
                // blocking object stands on (13, 10), k grows to 2 and the wall rests on (12, 10).
                // Difficulty 3 makes standing enemies of every tier count as obstacles.
                while (k < 3 && Free(p, x + dx4[d] * (k + 1), y + dy4[d] * (k + 1)) &&
                       !HoldsTile(p.Info(x + dx4[d] * (k + 1), y + dy4[d] * (k + 1)), 3))
                    k++;
                int fx = x + dx4[d] * k, fy = y + dy4[d] * k;
                if (p.Info(fx, fy) != 0)
                    Add(x, y, std::string("push wall pushed ") + names[d] + " comes to rest on " + Tile(fx, fy) +
                        " and walls in what lies there");
            }
            if (!movable)
                Add(x, y, "push wall cannot move from any side");
        }
}

// Follows a patrol from its start along the arrows until it comes back to a tile and
// direction it has been in (a loop) or the way ahead is blocked.
void Checker::Patrols()
{
    for (int y = 0; y < N; y++)
        for (int x = 0; x < N; x++) {
            uint16_t c = p.Info(x, y);
            int tier;
            // Difficulty 3 lets HoldsTile recognise standing enemies of every tier, so only
            // patrols get past this line.
            if (Classify(c, tier) != Info::Enemy || HoldsTile(c, 3))
                continue;
            int b = BaseCode(c, tier);
            bool dog = b >= 138 && b <= 141;
            // The first code of the patrol's group faces east and the next three north, west and
            // south. Doubling the offset gives an eight-way direction: 114 is 114 - 112 = 2, so
            // dir 4, west.
            int group = b >= 220 ? 220 : b >= 138 ? 138 : b >= 130 ? 130 : b >= 120 ? 120 : 112;
            int dir = (b - group) * 2, tx = x, ty = y;
            // A straight step opens any door, locked or not, except for dogs, which never
            // open doors; a diagonal step needs all three tiles free, doors included.
            auto corner = [&](int bx, int by) { return !Free(p, bx, by) || HoldsTile(p.Info(bx, by), 3); };
            auto blocked = [&](int bx, int by) { return IsDoor(p.Wall(bx, by)) ? dog : corner(bx, by); };
            std::set<int> visited;
            for (int step = 0;; step++) {
                if (step > 0) {
                    uint16_t a = p.Info(tx, ty);
                    if (a >= CT_FIRST_ARROW && a <= CT_FIRST_ARROW + 7)
                        dir = a - CT_FIRST_ARROW;
                }
                // Packs tile and direction into one number. There are finitely many such states,
                // so the walk must either repeat one or be blocked, and the endless for loop ends.
                if (!visited.insert((ty * N + tx) * 8 + dir).second)
                    break;  // a closed route
                int nx = tx + dx8[dir], ny = ty + dy8[dir];
                bool stop = (dir & 1) ? corner(nx, ny) || corner(nx, ty) || corner(tx, ny) : blocked(nx, ny);
                if (stop) {
                    // The finding is placed on the patrol's starting tile, while the text names
                    // the tile where it stops.
                    Add(x, y, "patrol stops at " + Tile(tx, ty) + ": the way " + Tile(nx, ny) + " is blocked");
                    break;
                }
                tx = nx;
                ty = ny;
            }
        }
}

// Reachability with the keys found so far, repeated until no new key turns up; then the
// exits. Push walls count as passable only for the secret exit.
void Checker::Reach()
{
    int sx = -1, sy = -1;
    for (int y = 0; y < N; y++)
        for (int x = 0; x < N; x++)
            if (p.Info(x, y) >= 19 && p.Info(x, y) <= 22 && sx < 0) {
                sx = x;
                sy = y;
            }
    if (sx < 0)
        return;

    // Findings by tile and text, with the difficulties they hold at.
    std::map<std::tuple<int, int, std::string>, int> found;
    // The map sorts its keys, so this list keeps the order in which findings first appeared.
    std::vector<std::tuple<int, int, std::string>> order;
    auto note = [&](int x, int y, const std::string &msg, int difficulty) {
        auto key = std::make_tuple(x, y, msg);
        auto [it, fresh] = found.emplace(key, 0);
        if (fresh)
            order.push_back(key);
        it->second |= 1 << difficulty;
    };
    for (int difficulty = 0; difficulty < 4; difficulty++) {
        for (int secrets = 0; secrets < 2; secrets++) {
            // Tiles reached by the flood, indexed y * N + x. It hides the Checker member of the
            // same name, which Add still uses.
            std::vector<char> seen;
            bool keys[3] = {false, false, false};
            // A door rejected before its key was found is not tried again in the same flood, so
            // each new key starts a fresh flood from the start tile. Keys are kept between floods,
            // and with two keys there are at most three floods.
            for (bool more = true; more;) {
                more = false;
                seen.assign(N * N, 0);
                std::vector<int> stack{sy * N + sx};
                seen[sy * N + sx] = 1;
                while (!stack.empty()) {
                    int i = stack.back();
                    stack.pop_back();
                    int x = i % N, y = i / N;
                    uint16_t c = p.Info(x, y);
                    int key = (c == 43) ? 1 : (c == 44) ? 2 : 0;
                    int tier;
                    // A boss's key counts as found once the boss's tile is reached. The boss
                    // itself does not block the flood.
                    if (!key && Classify(c, tier) == Info::Boss)
                        key = DropsKey(c);
                    if (key && !keys[key]) {
                        keys[key] = true;
                        more = true;
                    }
                    for (int d = 0; d < 4; d++) {
                        int nx = x + dx4[d], ny = y + dy4[d];
                        if (!CtPlanes::Inside(nx, ny) || seen[ny * N + nx])
                            continue;
                        uint16_t w = p.Wall(nx, ny), nc = p.Info(nx, ny);
                        bool go = false;
                        if (IsDoor(w)) {
                            int lock = DoorLock(w);
                            // Locks 0 and 5 need no key, 1 and 2 need the key of the same number,
                            // and 3 and 4 stay shut. The lock <= 2 test also keeps the index
                            // inside keys.
                            go = lock == 0 || lock == 5 || (lock <= 2 && keys[lock]);
                        } else if (IsOpenFloor(w)) {
                            // Codes 224-227 are ghosts; their tiles are treated as impassable,
                            // like those with blocking objects.
                            go = !CT_IsBlockingStatic(nc) && !(nc >= 224 && nc <= 227);
                        } else if (secrets && nc == CT_PUSHWALL) {
                            go = true;
                        }
                        if (go) {
                            seen[ny * N + nx] = 1;
                            stack.push_back(ny * N + nx);
                        }
                    }
                }
            }

            bool normalExit = false, secretExit = false, victory = false, anySwitch = false;
            for (int y = 0; y < N; y++)
                for (int x = 0; x < N; x++) {
                    uint16_t w = p.Wall(x, y), c = p.Info(x, y);
                    if (seen[y * N + x] && (c == CT_EXITTILE || c == CT_FINALBOSS))
                        victory = true;
                    if (w == CT_SWITCH) {
                        // Set for a switch anywhere on the map, reached or not, because a victory
                        // level may not contain one at all.
                        anySwitch = true;
                        for (int sdx : {-1, 1}) {
                            if (!CtPlanes::Inside(x + sdx, y) || !seen[y * N + x + sdx])
                                continue;
                            // The floor the player stands on decides what the switch does: area 0
                            // makes it the secret exit, any other reached tile the normal one.
                            if (p.Wall(x + sdx, y) == CT_FIRST_AREA)
                                secretExit = true;
                            else
                                normalExit = true;
                        }
                    }
                    // A locked door next to reached floor whose key never turned up.
                    if (!secrets && IsDoor(w) && !seen[y * N + x]) {
                        int lock = DoorLock(w);
                        bool beside = false;
                        for (int d = 0; d < 4; d++) {
                            int nx = x + dx4[d], ny = y + dy4[d];
                            beside |= CtPlanes::Inside(nx, ny) && seen[ny * N + nx] && IsOpenFloor(p.Wall(nx, ny));
                        }
                        // Locks 3 and 4 are left out because Codes already reports them.
                        if (beside && (lock == 1 || lock == 2))
                            note(x, y, "locked door needs key " + std::to_string(lock) +
                                 ", which cannot be reached before it", difficulty);
                    }
                }
            if (secrets) {
                // Treasure counts toward the level's ratio and keys open its doors: both must
                // be within reach, through the secret walls if need be.
                for (int y = 0; y < N; y++)
                    for (int x = 0; x < N; x++) {
                        int e = p.Info(x, y) - CT_FIRST_STATIC;
                        if (!seen[y * N + x] && (e == 20 || e == 21 || (e >= 29 && e <= 33)))
                            note(x, y, e <= 21 ? "key cannot be reached" : "treasure cannot be reached", difficulty);
                    }
                // Judged in the pass through push walls, so a secret exit may itself lie behind
                // one.
                if (rules.secretExit == 1 && !secretExit)
                    note(-1, -1, "no secret exit can be reached (switch with area-0 floor, code 107, before it)", difficulty);
                // The rules below are judged only by the pass without push walls: a normal exit
                // must not depend on finding a secret.
                continue;
            }
            if (rules.secretExit == 0 && secretExit)
                note(-1, -1, "an exit switch before area-0 floor (code 107) leads to the secret level", difficulty);
            if (rules.exit == CtExit::Switch && std::count(p.info.begin(), p.info.end(), CT_EXITTILE))
                note(-1, -1, "an exit tile wins the whole game; only the last floor has one", difficulty);
            if (rules.exit == CtExit::Switch && !normalExit)
                note(-1, -1, "no exit switch can be reached from the start", difficulty);
            if (rules.exit == CtExit::Victory && !victory)
                note(-1, -1, "neither the final boss nor an exit tile can be reached", difficulty);
            if (rules.exit == CtExit::Victory && anySwitch)
                note(-1, -1, "a level that ends in victory has no exit switch", difficulty);
            if (rules.exit == CtExit::Any && !normalExit && !victory)
                note(-1, -1, "no exit can be reached from the start", difficulty);
        }
    }
    for (const auto &key : order) {
        int mask = found[key];
        auto [x, y, msg] = key;
        std::string at;
        for (int d = 0; d < 4; d++)
            if (mask & (1 << d))
                at += (at.empty() ? "" : ", ") + std::to_string(d);
        // Bit d stands for difficulty d. 15 has all four bits set and needs no suffix, while a
        // mask of 12 would read "at difficulty 2, 3".
        Add(x, y, mask == 15 ? msg : msg + " at difficulty " + at);
    }
}

} // namespace

bool CT_IsArea(uint16_t wall) { return wall >= CT_FIRST_AREA && wall < CT_FIRST_AREA + CT_AREAS; }

bool CT_IsBlockingStatic(uint16_t info)
{
    static constexpr int blocking[] = {1, 2, 3, 5, 7, 8, 10, 11, 12, 13, 16, 17, 18, 22,
                                       35, 36, 37, 39, 40, 45, 46};
    if (info < CT_FIRST_STATIC || info > CT_FIRST_STATIC + 49)
        return false;
    // The table holds offsets from CT_FIRST_STATIC, not info codes. Reach, Free and the demo
    // planner all take their idea of a blocked tile from it.
    return std::find(std::begin(blocking), std::end(blocking), info - CT_FIRST_STATIC) != std::end(blocking);
}

bool CT_SpawnsEnemy(uint16_t info, int difficulty)
{
    int tier;
    Info k = Classify(info, tier);
    if (k == Info::Boss || k == Info::Ghost)
        return true;
    // Tier 2 codes spawn at difficulties 2 and 3, tier 3 codes only at 3. Code 144, for example,
    // is false for 0 and 1 and true from 2 on.
    return k == Info::Enemy && (tier == 0 || difficulty >= tier);
}

CtLevelStats CT_LevelStats(const CtPlanes &p)
{
    CtLevelStats s;
    std::vector<bool> area(CT_AREAS, false);
    for (int y = 0; y < N; y++)
        for (int x = 0; x < N; x++) {
            uint16_t w = p.Wall(x, y), c = p.Info(x, y);
            if (IsDoor(w))
                s.doors++;
            // Marks each area number once however many tiles carry it; the marks are counted after
            // the loop.
            if (CT_IsArea(w))
                area[w - CT_FIRST_AREA] = true;
            // Unlike Classify, this range includes 71 and 72, so map ammunition counts toward the
            // static limit too.
            if (c >= 23 && c <= 72) {
                s.statics++;
                int e = c - CT_FIRST_STATIC;
                s.treasures += e >= 29 && e <= 33;
            }
            s.secrets += c == CT_PUSHWALL;
            for (int d = 0; d < 4; d++)
                s.enemies[d] += CT_SpawnsEnemy(c, d);
        }
    s.areas = (int)std::count(area.begin(), area.end(), true);
    return s;
}

std::vector<CtProblem> CT_CheckLevel(const CtPlanes &planes, const CtCheckRules &rules)
{
    // Findings come out in the order of these calls. No check stops the others, so one run lists
    // everything found.
    Checker c{planes, rules, {}, {}};
    c.Codes();
    c.Ring();
    c.Starts();
    c.Doors();
    c.Limits();
    c.PushWalls();
    c.Patrols();
    c.Reach();
    // Appended directly rather than through Add, which would set the third field to 0 instead of
    // keeping the value the budget check gave it.
    for (const CtProblem &p : CT_CheckBudget(planes))
        c.out.push_back(p);
    return c.out;
}
