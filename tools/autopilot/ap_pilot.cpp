// ap_pilot.cpp - the autopilot. Each frame it looks at what a player has: the
// tiles the view has shown so far (the renderer's spotvis, gathered frame by
// frame), the doors, pickups and switches on those tiles, the actors drawn this
// frame, its own health, ammunition, keys and weapons. From that it picks one
// aim - step out of the way of a thrown missile, run from a ghost, fall back to
// cover, fight what it sees, take what it needs, use a known exit, explore the
// nearest unseen edge, press walls in search of a secret, or go back to where an
// enemy was lost - walks there along a breadth-first path, and turns it all into
// one demo frame: buttons, turn and move per tic. The play loop then reads that
// frame like any played-back demo.
#include "autopilot/ap_pilot.h"

#include "data/kt_ca.h"
#include "frame/dr_start.h"
#include "game/dr_act1.h"
#include "game/dr_agent.h"
#include "game/dr_def.h"
#include "game/dr_draw.h"
#include "game/dr_game.h"
#include "game/dr_main.h"
#include "game/dr_play.h"
#include "sound/kt_sd.h"
#include "video/kt_vl.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

constexpr int N = MAPSIZE;
constexpr int FRAME_TICS = 4;
constexpr int DEMO_HEADER = 4;
constexpr int DEMO_MAX_BYTES = 65535;                          // the 16-bit length field
constexpr int DEMO_MAX_FRAMES = (DEMO_MAX_BYTES - DEMO_HEADER) / 3;
constexpr byte SWITCH_TILE = 21;
constexpr byte PUSHING_TILE = 64;
constexpr word SECRET_FLOOR = FIRST_AREA_CODE;                 // area 0: the secret lift's floor

// Unit steps in the order the use action numbers its push directions:
// north, east, south, west, with the view angle that faces each.
constexpr int stepx[4] = {0, 1, 0, -1};
constexpr int stepy[4] = {-1, 0, 1, 0};
constexpr int faceangle[4] = {90, 0, 270, 180};

enum class Aim { None, Fight, Pickup, Switch, Explore, Probe, Wait, Flee, Retreat, Hold, Dodge, Hunt };


struct Pilot
{
    ApOptions opt;
    std::vector<uint8_t> buffer;
    int  frame = 0;
    bool seen[N][N];
    uint8_t probed[N][N];       // bit d: this wall was pressed from direction d
    int  blockeduntil[N][N];    // a tile the player bumped into, avoided until this frame
    bool lastattack = false, lastuse = false;
    int  lasthealth = 100;
    int  hurtframes = 0;        // frames left of looking around after a hit from nowhere
    int  spunframe = -1000;     // when it last looked around
    fixed stuckx = 0, stucky = 0;
    int  stuckframe = 0;
    const char *why = nullptr;
    Aim  aim = Aim::None;
    bool trace = false;         // a line per frame on standard error
    int  style = 0;             // which of the fighting styles this attempt uses
    objstruct *lastenemy = nullptr;
    int  lastenemyframe = 0;
    // Ghosts cannot be shot and hurt at a touch: where each was last seen.
    struct Sighting { int x, y, frame; };
    Sighting ghosts[MAX_ACTORS];
    // Enemies that shoot back, where each was last seen.
    struct Threat { int x, y, frame; };
    Threat threats[MAX_ACTORS];
    // Cover: the tile fallen back to, the tile watched from it, until when.
    int  coverx = -1, covery = -1, watchx = -1, watchy = -1;
    int  holduntil = 0;
    bool incover = false;       // reached it (and stays within a step of it)
    int  retreats = 0;          // falls back since the last kill
    int  retreatkills = 0;
    int  hurtframe = -1000;     // when health last dropped
    int  dodgeframes = 0;       // frames of the sidestep under way
    fixed dodgex = 0, dodgey = 0;   // where it began
    int  nododgeuntil = 0;

    // breadth-first search from the player's tile
    int16_t dist[N][N];
    int16_t from[N][N];
};

Pilot *P;
// The last attempt ran out of time, or found no way on while an enemy it saw
// was still about (one may carry a key): it may do better fighting otherwise.
bool pilotOutOfTime;

bool Inside(int x, int y) { return x >= 0 && y >= 0 && x < N && y < N; }

bool IsDoor(int x, int y) { return (tilemap[x][y] & 0x80) != 0; }

const doorstruct &DoorAt(int x, int y) { return doorobjlist[tilemap[x][y] & 0x7F]; }

bool HaveKeyFor(const doorstruct &d)
{
    return d.lock < 1 || d.lock > 4 || (gamestate.keys & (1 << (d.lock - 1)));
}

bool IsWall(int x, int y)
{
    byte t = tilemap[x][y];
    return t != 0 && !(t & 0x80);
}

constexpr int GHOST_MEMORY = 60;        // frames a ghost out of sight is still avoided

// How close (in tiles, on the nearer axis' far side) the nearest ghost seen of
// late is to (x, y); a large number when none is.
int GhostDistance(int x, int y)
{
    int best = 1 << 20;
    for (const auto &g : P->ghosts)
        if (g.frame && P->frame - g.frame < GHOST_MEMORY)
        {
            const int d = std::max(abs(g.x - x), abs(g.y - y));
            best = std::min(best, d);
        }
    return best;
}

bool avoidghosts = true;
bool ghostnear[N][N];           // within a tile of a ghost seen of late, this frame

void MarkGhosts()
{
    memset(ghostnear, 0, sizeof ghostnear);
    for (const auto &g : P->ghosts)
        if (g.frame && P->frame - g.frame < GHOST_MEMORY)
            for (int x = g.x - 1; x <= g.x + 1; x++)
                for (int y = g.y - 1; y <= g.y + 1; y++)
                    if (Inside(x, y))
                        ghostnear[x][y] = true;
}

// Open floor the player may walk onto, as far as he can tell.
bool Walkable(int x, int y)
{
    if (!Inside(x, y) || !P->seen[x][y] || P->blockeduntil[x][y] > P->frame)
        return false;
    if (avoidghosts && ghostnear[x][y])
        return false;
    if (IsDoor(x, y))
        return HaveKeyFor(DoorAt(x, y));
    if (tilemap[x][y])
        return false;
    return MapActorCode(x, y) != BLOCKING_STATIC_CODE;
}

void Search()
{
    Pilot &p = *P;
    static int16_t queue[N * N];
    for (int x = 0; x < N; x++)
        for (int y = 0; y < N; y++)
            p.dist[x][y] = -1;
    int head = 0, tail = 0;
    const int sx = player->tilex, sy = player->tiley;
    p.dist[sx][sy] = 0;
    p.from[sx][sy] = -1;
    queue[tail++] = (int16_t)(sx * N + sy);
    while (head < tail)
    {
        const int c = queue[head++], cx = c / N, cy = c % N;
        for (int d = 0; d < 4; d++)
        {
            const int nx = cx + stepx[d], ny = cy + stepy[d];
            if (!Inside(nx, ny) || p.dist[nx][ny] >= 0 || !Walkable(nx, ny))
                continue;
            p.dist[nx][ny] = (int16_t)(p.dist[cx][cy] + 1);
            p.from[nx][ny] = (int16_t)c;
            queue[tail++] = (int16_t)(nx * N + ny);
        }
    }
}

// The first step from the player's tile toward (x, y).
void FirstStep(int x, int y, int &nx, int &ny)
{
    while (P->from[x][y] >= 0 && P->dist[x][y] > 1)
    {
        const int c = P->from[x][y];
        x = c / N;
        y = c % N;
    }
    nx = x;
    ny = y;
}

int WrapAngle(int a)
{
    a %= 360;
    if (a > 180)
        a -= 360;
    if (a <= -180)
        a += 360;
    return a;
}

int AngleTo(fixed x, fixed y)
{
    const double dx = (double)(x - player->x), dy = (double)(player->y - y);
    int a = (int)lround(atan2(dy, dx) * 180.0 / M_PI);
    return a < 0 ? a + 360 : a;
}

// The frame being built.
struct Controls
{
    bool buttons[8] = {};
    int  turn = 0;      // per tic, + turns right (clockwise on the map)
    int  move = 0;      // per tic, - forward
};

// Turn toward angle `want`; the whole error is turned in one frame when it fits:
// 20 control units make a degree and the frame has 4 tics.
int TurnToward(Controls &c, int want)
{
    const int err = WrapAngle(want - player->angle);
    int turn = -err * 5;
    c.turn = turn < -100 ? -100 : (turn > 100 ? 100 : turn);
    return err;
}

void WalkTo(Controls &c, fixed tx, fixed ty)
{
    const int err = TurnToward(c, AngleTo(tx, ty));
    const double d = hypot((double)(tx - player->x), (double)(ty - player->y));
    if (abs(err) < 35)
    {
        int speed = (int)(d / (150.0 * FRAME_TICS));
        speed = speed < 12 ? 12 : (speed > 100 ? 100 : speed);
        c.move = -speed;
    }
}

fixed Centre(int t) { return ((fixed)t << TILESHIFT) + 0x8000; }

// Walk one step toward (nx, ny), the next tile of a path; doors on the way are
// opened by facing them and pressing use.
void StepTo(Controls &c, int nx, int ny)
{
    const int px = player->tilex, py = player->tiley;
    if (IsDoor(nx, ny) && doorposition[tilemap[nx][ny] & 0x7F] != DOOR_FULLY_OPEN)
    {
        const doorstruct &d = DoorAt(nx, ny);
        int dir = 0;
        for (int k = 0; k < 4; k++)
            if (px + stepx[k] == nx && py + stepy[k] == ny)
                dir = k;
        const int err = TurnToward(c, faceangle[dir]);
        if (abs(err) < 30 && (d.action == door_closed || d.action == door_closing) && !P->lastuse)
            c.buttons[bt_use] = true;
        P->stuckframe = P->frame;
        return;
    }
    // Keep to the middle of the corridor: line up across the move first.
    fixed tx = Centre(nx), ty = Centre(ny);
    if (nx != px)
        ty = abs(player->y - Centre(py)) > 0x2800 ? Centre(py) : ty;
    if (ny != py)
        tx = abs(player->x - Centre(px)) > 0x2800 ? Centre(px) : tx;
    if (nx != px && ty == Centre(py) && abs(player->y - Centre(py)) > 0x2800)
        tx = player->x;
    if (ny != py && tx == Centre(px) && abs(player->x - Centre(px)) > 0x2800)
        ty = player->y;
    WalkTo(c, tx, ty);
}

// Whether `stop` holds for a tile that the straight line between two points
// of the map (in tiles) passes, the tiles at its two ends left out.
template <class Stop>
bool LineMeets(double ax, double ay, double bx, double by, Stop stop)
{
    const int sx = (int)ax, sy = (int)ay, ex = (int)bx, ey = (int)by;
    const int steps = 1 + (int)(8 * std::max(fabs(bx - ax), fabs(by - ay)));
    for (int i = 1; i < steps; i++)
    {
        const double t = (double)i / steps;
        const int x = (int)(ax + (bx - ax) * t), y = (int)(ay + (by - ay) * t);
        if (Inside(x, y) && !(x == sx && y == sy) && !(x == ex && y == ey) && stop(x, y))
            return true;
    }
    return false;
}

// The line passes only open floor and doors at least half open, as far as the
// player can tell from the walls he knows.
bool OpenLine(double ax, double ay, double bx, double by)
{
    return !LineMeets(ax, ay, bx, by, [](int x, int y) {
        return IsDoor(x, y) ? doorposition[tilemap[x][y] & 0x7F] < 0x8000 : IsWall(x, y);
    });
}

// A shot from the player reaches the actor.
bool ClearShot(const objstruct *ob)
{
    return OpenLine(player->x / 65536.0, player->y / 65536.0, ob->x / 65536.0, ob->y / 65536.0);
}

// The centres of two tiles see each other.
bool ClearLine(int ax, int ay, int bx, int by)
{
    return OpenLine(ax + 0.5, ay + 0.5, bx + 0.5, by + 0.5);
}

bool Shootable(const objstruct *ob)
{
    return (ob->flags & OF_SHOOTABLE) && ob->hitpoints > 0 && ob->state;
}

bool IsBoss(const objstruct *ob)
{
    switch (ob->kind)
    {
    case kind_boss: case kind_morbek: case kind_fake: case kind_mechavordran: case kind_vordran:
    case kind_ostra: case kind_gift: case kind_fat: case kind_final:
        return true;
    default:
        return false;
    }
}

// The bosses who decide to attack as often from afar as from near.
bool IsThrower(const objstruct *ob)
{
    return ob->kind == kind_morbek || ob->kind == kind_gift || ob->kind == kind_fat || ob->kind == kind_final;
}

// The nearest actor drawn in the last frame that can be shot.
objstruct *EnemyInSight()
{
    objstruct *best = nullptr;
    double bestd = 1e30;
    for (objstruct *ob = player->next; ob; ob = ob->next)
    {
        if (!Shootable(ob) || !(ob->flags & OF_VISIBLE))
            continue;
        const double d = hypot((double)(ob->x - player->x), (double)(ob->y - player->y));
        if (d < bestd)
        {
            bestd = d;
            best = ob;
        }
    }
    return best;
}

int BestWeapon()
{
    if (gamestate.ammo <= 0)
        return weapon_knife;
    return gamestate.topweapon;
}

void Fight(Controls &c, objstruct *enemy, bool hold = false)
{
    const int want = BestWeapon();
    if (gamestate.weapon != want && want >= 0 && want < 4)
        c.buttons[bt_readyknife + want] = true;
    const int err = TurnToward(c, AngleTo(enemy->x, enemy->y));
    const double d = hypot((double)(enemy->x - player->x), (double)(enemy->y - player->y)) / 65536.0;
    const bool aimed = abs(enemy->screenx - centerx) < shootdelta / 2 || abs(err) < 4;
    // A style is a few bits: how long each step to and fro lasts, whether to
    // keep anything but a dog at arm's length, how far to shoot, from how far
    // to close in, when to back away (and, in Decide, whether an enemy just
    // out of view is still fought).
    const int style = P->style;
    const int period = 4 + (style & 3) * 2;
    const bool keepaway = style & 4;
    // A thrower attacks as often from afar as from near, and his hit points
    // outlast any long exchange: he is shot at from as far as he is seen and
    // closed in on to where every round hits hard, though not to arm's length,
    // where his bursts hit hardest.
    const bool thrower = IsThrower(enemy);
    const double range = thrower ? 14.0 : (style & 8) ? 10.0 : 7.0;
    const double closein = thrower ? 4.0 : (style & 16) ? 5.0 : 7.0;
    const int backoff = (style & 32) ? 60 : 40;
    if (aimed && d < range && ClearShot(enemy))
    {
        // Held down, an automatic weapon spends rounds fastest; worth it near,
        // or on a boss, whose hit points outlast any saving.
        const bool automatic = gamestate.weapon >= weapon_machinegun && (d < 5.0 || IsBoss(enemy));
        c.buttons[bt_attack] = automatic || !P->lastattack;
    }
    // Enemies shoot worse at a moving target: keep stepping to and fro, back
    // away when hurt, close in with the knife or when too far to hit.
    if (abs(err) < 30)
    {
        const bool forth = (P->frame / period) % 2 == 0;
        int move = forth ? -16 : 16;
        if (keepaway && d < 2.5 && enemy->kind != kind_dog && gamestate.weapon != weapon_knife)
            move = 40;
        if (thrower && d < 2.5 && gamestate.weapon != weapon_knife)
            move = 40;
        if (hold && gamestate.weapon != weapon_knife)
            ;                   // in cover: the enemy comes to the player
        else if (gamestate.weapon == weapon_knife ? d > 0.9 : d > closein)
            move = -40;
        else if (gamestate.health < backoff && gamestate.weapon != weapon_knife)
            move = 25;
        c.move = move;
    }
}

// ---- dodging -------------------------------------------------------------------------------
// A thrown syringe, rocket or glob flies straight and hits what it passes
// within three quarters of a tile of on both axes; a player who sees one
// coming steps out of its line. The strafe button turns the turning input
// into a sidestep, so a dodging frame does not turn.

bool IsMissile(const objstruct *ob)
{
    return ob->kind == kind_needle || ob->kind == kind_rocket || ob->kind == kind_goo || ob->kind == kind_fire;
}

// Whether something solid - a wall, a door, a column - stands between the
// missile and the player: it will burst there.
bool MissileStopped(const objstruct *ob)
{
    return LineMeets(ob->x / 65536.0, ob->y / 65536.0, player->x / 65536.0, player->y / 65536.0, [](int x, int y) {
        const uintptr_t cell = MapActorCode(x, y);
        return cell && !ActorIsObject(cell);
    });
}

bool Dodge(Controls &c, objstruct *enemy)
{
    for (objstruct *ob = player->next; ob; ob = ob->next)
    {
        if (!IsMissile(ob) || !ob->state || !(ob->flags & OF_VISIBLE))
            continue;
        const double a = ob->angle * M_PI / 180.0;
        const double fx = cos(a), fy = -sin(a);                 // its flight, map axes
        const double rx = (player->x - ob->x) / 65536.0, ry = (player->y - ob->y) / 65536.0;
        const double ahead = rx * fx + ry * fy;                 // how far along its way the player is
        const double side = rx * fy - ry * fx;                  // how far off its line, signed
        if (ahead < -0.5 || ahead > 10.0 || fabs(side) > 1.3 || MissileStopped(ob))
            continue;
        // Step away from its line; toward the other side when a wall is close on this one.
        int dir = side >= 0 ? 1 : -1;                           // +1: along (fy, -fx)
        const double px = player->x / 65536.0, py = player->y / 65536.0;
        auto open = [&](int d) {
            const int tx = (int)(px + d * fy * 0.9), ty = (int)(py - d * fx * 0.9);
            return Inside(tx, ty) && (!tilemap[tx][ty] || (IsDoor(tx, ty) && doorposition[tilemap[tx][ty] & 0x7F] == DOOR_FULLY_OPEN));
        };
        if (!open(dir))
        {
            if (!open(-dir))
                continue;       // no room to step aside: better to shoot on
            dir = -dir;
        }
        // Sidestep right of the view (controlx > 0) moves along the view angle
        // less a quarter turn.
        const double va = player->angle * M_PI / 180.0;
        const double rightx = sin(va), righty = cos(va);        // map axes, y south
        const double mx = dir * fy, my = -dir * fx;
        c.buttons[bt_strafe] = true;
        c.turn = (mx * rightx + my * righty) >= 0 ? 100 : -100;
        if (enemy && gamestate.ammo > 0 && abs(enemy->screenx - centerx) < shootdelta / 2)
            c.buttons[bt_attack] = gamestate.weapon >= weapon_machinegun || !P->lastattack;
        return true;
    }
    return false;
}

// What a pickup is worth going for now; 0 when it is not wanted.
int Want(const statstruct &s, int steps)
{
    switch (s.itemkind)
    {
    case st_key1:
    case st_key2:
    case st_machinegun:
    case st_chaingun:
    case st_extralife:
        return 1;
    case st_heal25:
        return gamestate.health <= 90;
    case st_heal10:
        return gamestate.health <= 95;
    case st_heal4:
        return gamestate.health < 100;
    case st_heal1:
        return gamestate.health <= 10;
    case st_ammo8:
    case st_ammo4:
    case st_ammo25:
        return gamestate.ammo < MAX_AMMO;
    case st_treasure100:
    case st_treasure500:
    case st_treasure1000:
    case st_treasure5000:
        return steps <= 12;
    default:
        return 0;
    }
}

bool NearestPickup(int &gx, int &gy)
{
    int best = 1 << 30;
    for (statstruct *s = statobjlist; s != laststatobj; s++)
    {
        if (s->shape < 0 || !(s->flags & OF_PICKUP))
            continue;
        const int d = P->dist[s->tilex][s->tiley];
        if (d < 0 || !P->seen[s->tilex][s->tiley] || !Want(*s, d) || d >= best)
            continue;
        best = d;
        gx = s->tilex;
        gy = s->tiley;
    }
    return best != 1 << 30;
}

// A known exit switch with a reachable floor tile beside it (the switch works
// only from the east or the west). The lift that leads to the secret floor is
// told apart by the floor in front of it.
bool NearestSwitch(int &gx, int &gy, int &face)
{
    int best = 1 << 30;
    for (int x = 0; x < N; x++)
        for (int y = 0; y < N; y++)
        {
            if (tilemap[x][y] != SWITCH_TILE)
                continue;
            for (int k : {1, 3})
            {
                const int fx = x - stepx[k], fy = y - stepy[k];
                if (!Inside(fx, fy) || !P->seen[fx][fy] || P->dist[fx][fy] < 0)
                    continue;
                const bool secret = MapWall(fx, fy) == SECRET_FLOOR;
                if (secret != P->opt.secret || P->dist[fx][fy] >= best)
                    continue;
                best = P->dist[fx][fy];
                gx = fx;
                gy = fy;
                face = k;
            }
        }
    return best != 1 << 30;
}

// The nearest reachable tile well away from every ghost seen of late.
bool NearestSafeTile(int &gx, int &gy)
{
    int best = 1 << 30;
    for (int x = 0; x < N; x++)
        for (int y = 0; y < N; y++)
            if (P->dist[x][y] > 0 && P->dist[x][y] < best && GhostDistance(x, y) >= 4)
            {
                best = P->dist[x][y];
                gx = x;
                gy = y;
            }
    return best != 1 << 30;
}

// The nearest reachable tile from which open ground not yet seen lies next door.
bool NearestFrontier(int &gx, int &gy)
{
    int best = 1 << 30;
    for (int x = 0; x < N; x++)
        for (int y = 0; y < N; y++)
        {
            if (P->dist[x][y] < 0 || P->dist[x][y] >= best)
                continue;
            for (int d = 0; d < 4; d++)
            {
                const int nx = x + stepx[d], ny = y + stepy[d];
                if (Inside(nx, ny) && !P->seen[nx][ny] && !IsWall(nx, ny))
                {
                    best = P->dist[x][y];
                    gx = x;
                    gy = y;
                    break;
                }
            }
        }
    return best != 1 << 30;
}

// The nearest wall face not yet pressed, from a reachable tile.
bool NearestUnprobedWall(int &gx, int &gy, int &face)
{
    int best = 1 << 30;
    for (int x = 1; x < N - 1; x++)
        for (int y = 1; y < N - 1; y++)
        {
            if (P->dist[x][y] < 0 || P->dist[x][y] >= best || IsDoor(x, y))
                continue;
            for (int d = 0; d < 4; d++)
            {
                const int wx = x + stepx[d], wy = y + stepy[d];
                if (!Inside(wx, wy) || !IsWall(wx, wy) || tilemap[wx][wy] == SWITCH_TILE
                    || tilemap[wx][wy] == PUSHING_TILE || (P->probed[wx][wy] & (1 << d)))
                    continue;
                // A wall at the edge of the map has nothing behind it.
                if (wx == 0 || wy == 0 || wx == N - 1 || wy == N - 1)
                    continue;
                best = P->dist[x][y];
                gx = x;
                gy = y;
                face = d;
                break;
            }
        }
    return best != 1 << 30;
}

void Look()
{
    Pilot &p = *P;
    // Before the level's first frame is drawn, the renderer's marks are still
    // those of the last frame of whatever was played before.
    for (int x = 0; x < N && p.frame > 0; x++)
        for (int y = 0; y < N; y++)
            if (spotvis[x][y])
                p.seen[x][y] = true;
    for (objstruct *ob = player->next; ob; ob = ob->next)
    {
        if (!(ob->flags & OF_VISIBLE))
            continue;
        if (ob->kind == kind_ghost)
            p.ghosts[ob - objlist] = {ob->tilex, ob->tiley, p.frame};
        else if (Shootable(ob) && ob->kind != kind_dog)
            p.threats[ob - objlist] = {ob->tilex, ob->tiley, p.frame};
    }
    for (auto &t : p.threats)
        if (t.frame && !Shootable(&objlist[&t - p.threats]))
            t.frame = 0;        // dead: it threatens no more
    // Standing on a tile, the player knows the open tiles around it.
    const int px = player->tilex, py = player->tiley;
    p.seen[px][py] = true;
    for (int d = 0; d < 4; d++)
    {
        const int nx = px + stepx[d], ny = py + stepy[d];
        if (Inside(nx, ny) && (!tilemap[nx][ny] || IsDoor(nx, ny)))
            p.seen[nx][ny] = true;
    }
}

// ---- cover ---------------------------------------------------------------------------------
// Outnumbered and hurt in the open, a good player falls back round a corner
// and lets the enemies come to him one at a time.

constexpr int THREAT_MEMORY = 30;       // frames an enemy out of sight still counts
constexpr int HOLD_FRAMES = 80;         // frames held in cover after the last sighting
constexpr int FALL_HEALTH = 60;         // below this, a hit while outnumbered means falling back
constexpr int MAX_RETREATS = 4;         // falls back without a kill before fighting it out

bool Exposed(int x, int y)
{
    for (const auto &t : P->threats)
        if (t.frame && P->frame - t.frame < THREAT_MEMORY
            && (std::max(abs(t.x - x), abs(t.y - y)) <= 1 || ClearLine(t.x, t.y, x, y)))
            return true;
    return false;
}

int NearestThreat(int x, int y, int &tx, int &ty)
{
    int near = 1 << 20;
    for (const auto &t : P->threats)
        if (t.frame && P->frame - t.frame < THREAT_MEMORY)
        {
            const int d = std::max(abs(t.x - x), abs(t.y - y));
            if (d < near)
            {
                near = d;
                tx = t.x;
                ty = t.y;
            }
        }
    return near;
}

// Whether the way found to (x, y) passes a door: a fall back must be quick.
bool DoorOnWay(int x, int y)
{
    while (P->from[x][y] >= 0)
    {
        if (IsDoor(x, y))
            return true;
        const int c = P->from[x][y];
        x = c / N;
        y = c % N;
    }
    return false;
}

// A reachable tile a few steps away that no threat of late can see, not so
// close to them that the first to come round the corner is on top of the
// player; and the threat nearest to it, which is where to look from it.
bool FindCover()
{
    Pilot &p = *P;
    int best = 1 << 20;
    for (int x = 0; x < N; x++)
        for (int y = 0; y < N; y++)
        {
            const int d = p.dist[x][y];
            if (d <= 0 || d > 10 || IsDoor(x, y) || Exposed(x, y) || DoorOnWay(x, y))
                continue;
            int tx, ty;
            const int score = 2 * d + (NearestThreat(x, y, tx, ty) < 3 ? 12 : 0);
            if (score >= best)
                continue;
            best = score;
            p.coverx = x;
            p.covery = y;
        }
    if (best == 1 << 20)
        return false;
    NearestThreat(p.coverx, p.covery, p.watchx, p.watchy);
    p.incover = false;
    return true;
}

// Outnumbered and hit: time to fall back.
bool ShouldFallBack()
{
    const Pilot &p = *P;
    if (!(p.style & 128) || p.retreats >= MAX_RETREATS || gamestate.weapon == weapon_knife
        || p.frame - p.hurtframe >= 12 || gamestate.health >= FALL_HEALTH)
        return false;
    int shooters = 0;
    for (objstruct *ob = player->next; ob; ob = ob->next)
        shooters += Shootable(ob) && (ob->flags & OF_VISIBLE) && ob->kind != kind_dog;
    return shooters >= 2;
}

// Where an enemy that was seen and not seen to die was last; standing there
// (without seeing it again) it is forgotten.
bool NearestLostEnemy(int &gx, int &gy)
{
    Pilot &p = *P;
    int best = 1 << 30;
    for (auto &t : p.threats)
    {
        if (!t.frame)
            continue;
        if (t.x == player->tilex && t.y == player->tiley)
        {
            t.frame = 0;
            continue;
        }
        const int d = p.dist[t.x][t.y];
        if (d > 0 && d < best)
        {
            best = d;
            gx = t.x;
            gy = t.y;
        }
    }
    return best != 1 << 30;
}

// At the goal tile: face `face` and press use (a fresh press each time).
void UseFacing(Controls &c, int face)
{
    const int err = TurnToward(c, faceangle[face]);
    if (abs(err) < 30 && !P->lastuse)
        c.buttons[bt_use] = true;
}

void Decide(Controls &c)
{
    Pilot &p = *P;
    Look();

    if (gamestate.health < p.lasthealth)
    {
        p.hurtframe = p.frame;
        if (p.frame - p.spunframe > 60)
            p.hurtframes = 18;
    }
    p.lasthealth = gamestate.health;
    if (gamestate.killsmade != p.retreatkills)
    {
        p.retreatkills = gamestate.killsmade;
        p.retreats = 0;
    }

    objstruct *enemy = EnemyInSight();
    // An enemy that slipped out of view a moment ago is still faced and closed
    // in on, so that the view does not swing between it and the way on.
    if (enemy)
    {
        p.lastenemy = enemy;
        p.lastenemyframe = p.frame;
    }
    else if ((p.style & 64) == 0 && p.lastenemy && p.frame - p.lastenemyframe < 12 && Shootable(p.lastenemy))
        enemy = p.lastenemy;
    // Without rounds only what is close enough for the knife is fought; the
    // rest is left for the clips that lie about.
    if (enemy && gamestate.ammo <= 0
        && hypot((double)(enemy->x - player->x), (double)(enemy->y - player->y)) > 2.0 * 65536)
        enemy = nullptr;
    // A sidestep that gets nowhere (a corner, a column beside) is given up
    // for a while: better to fight or walk on than to press into a wall.
    if (p.frame >= p.nododgeuntil && Dodge(c, enemy))
    {
        p.aim = Aim::Dodge;
        if (++p.dodgeframes == 1)
        {
            p.dodgex = player->x;
            p.dodgey = player->y;
        }
        else if (p.dodgeframes > 4)
        {
            if (abs(player->x - p.dodgex) + abs(player->y - p.dodgey) < 0x4000)
                p.nododgeuntil = p.frame + 12;
            p.dodgeframes = 0;
        }
        return;
    }
    p.dodgeframes = 0;
    // A ghost cannot be shot and hurts at a touch: one two tiles off is run
    // from before anything is fought.
    if (!pwallstate && GhostDistance(player->tilex, player->tiley) <= 2)
    {
        avoidghosts = true;
        MarkGhosts();
        Search();
        int gx, gy;
        if (NearestSafeTile(gx, gy))
        {
            p.aim = Aim::Flee;
            int nx, ny;
            FirstStep(gx, gy, nx, ny);
            StepTo(c, nx, ny);
            return;
        }
    }
    if ((p.style & 128) && !pwallstate)
    {
        avoidghosts = true;
        MarkGhosts();
        Search();
        if (enemy && p.coverx < 0 && ShouldFallBack() && FindCover())
        {
            p.retreats++;
            p.holduntil = 0;
        }
        if (p.coverx >= 0)
        {
            const int off = std::max(abs(p.coverx - player->tilex), abs(p.covery - player->tiley));
            if (off == 0)
                p.incover = true;
            else if (off > 1)
                p.incover = false;
            if (p.dist[p.coverx][p.covery] < 0)
                p.coverx = -1;  // the way there is shut
        }
        if (p.coverx >= 0 && !p.incover)
        {
            p.aim = Aim::Retreat;
            int nx, ny;
            FirstStep(p.coverx, p.covery, nx, ny);
            StepTo(c, nx, ny);
            return;
        }
        if (p.coverx >= 0)
        {
            // In cover: hold while the enemies come on, then go on.
            for (const auto &t : p.threats)
                if (t.frame)
                    p.holduntil = std::max(p.holduntil, t.frame + HOLD_FRAMES);
            if (p.frame >= p.holduntil)
                p.coverx = -1;
            else
            {
                p.hurtframes = 0;
                if (enemy)
                {
                    p.aim = Aim::Fight;
                    Fight(c, enemy, true);
                }
                else
                {
                    p.aim = Aim::Hold;
                    TurnToward(c, AngleTo(Centre(p.watchx), Centre(p.watchy)));
                }
                return;
            }
        }
    }
    if (enemy)
    {
        p.aim = Aim::Fight;
        p.hurtframes = 0;
        Fight(c, enemy);
        return;
    }
    if (pwallstate && p.frame - p.hurtframe > 8)
    {
        p.aim = Aim::Wait;
        return;
    }

    avoidghosts = true;
    MarkGhosts();
    Search();
    int gx = -1, gy = -1, face = -1;
    Aim aim;
    const bool ghostnear = GhostDistance(player->tilex, player->tiley) <= 2;
    if (!ghostnear && p.hurtframes > 0)
    {
        // Hit by something out of view: look around for it, once.
        p.hurtframes--;
        p.spunframe = p.frame;
        c.turn = 100;
        return;
    }
    if (ghostnear && NearestSafeTile(gx, gy))
        aim = Aim::Flee;
    else if (NearestPickup(gx, gy))
        aim = Aim::Pickup;
    else if (NearestSwitch(gx, gy, face))
        aim = Aim::Switch;
    else if (NearestFrontier(gx, gy))
        aim = Aim::Explore;
    else if (NearestUnprobedWall(gx, gy, face))
        aim = Aim::Probe;
    else if ([] { avoidghosts = false; Search(); int x, y, f;
                  const bool any = NearestSwitch(x, y, f) || NearestFrontier(x, y) || NearestUnprobedWall(x, y, f);
                  avoidghosts = true; Search(); return any; }())
    {
        // Ghosts stand in the way: keep clear and wait for them to move;
        // hurt while waiting, look round for the one that came close.
        p.aim = Aim::Wait;
        if (p.frame - p.hurtframe < 3)
            c.turn = 100;
        return;
    }
    else if (NearestLostEnemy(gx, gy))
        aim = Aim::Hunt;        // one of them may carry the key that is missing
    else
    {
        p.why = p.opt.secret ? "no way to the secret exit found" : "no way to an exit found";
        for (const auto &t : p.threats)
            pilotOutOfTime |= t.frame != 0;
        playstate = play_abort;
        return;
    }
    p.aim = aim;

    if (gx == player->tilex && gy == player->tiley)
    {
        p.stuckframe = p.frame;
        if (aim == Aim::Switch)
            UseFacing(c, face);
        else if (aim == Aim::Probe)
        {
            UseFacing(c, face);
            if (c.buttons[bt_use])
                p.probed[gx + stepx[face]][gy + stepy[face]] |= (byte)(1 << face);
        }
        else
            WalkTo(c, Centre(gx), Centre(gy));
        return;
    }

    int nx, ny;
    FirstStep(gx, gy, nx, ny);
    StepTo(c, nx, ny);

    // A move that gets nowhere for a while: something unseen blocks the next
    // tile (an enemy out of view, an object); leave it alone for a time.
    const fixed moved = abs(player->x - p.stuckx) + abs(player->y - p.stucky);
    if (moved > 0x2000 || c.move == 0)
    {
        p.stuckx = player->x;
        p.stucky = player->y;
        p.stuckframe = p.frame;
    }
    else if (p.frame - p.stuckframe > 24)
    {
        p.blockeduntil[nx][ny] = p.frame + 200;
        p.stuckframe = p.frame;
    }
}

// Runs at the start of every frame, before the play loop reads the demo
// stream: decides this frame and writes it where the read will find it.
void PilotFrame()
{
    Pilot &p = *P;
    Controls c;
    if (p.frame * FRAME_TICS >= p.opt.maxtics || p.frame >= DEMO_MAX_FRAMES - 1)
    {
        p.why = "out of time";
        pilotOutOfTime = true;
        playstate = play_abort;
    }
    else
        Decide(c);

    if (p.trace)
    {
        int seen = 0;
        for (objstruct *ob = player->next; ob; ob = ob->next)
            seen += Shootable(ob) && (ob->flags & OF_VISIBLE);
        const objstruct *e = p.aim == Aim::Fight ? p.lastenemy : nullptr;
        fprintf(stderr, "frame %d tile %d,%d angle %d health %d ammo %d weapon %d aim %d buttons %d%d turn %d move %d"
                " in sight %d enemy %d at %d,%d hp %d\n",
                p.frame, player->tilex, player->tiley, player->angle, gamestate.health, gamestate.ammo,
                (int)gamestate.weapon, (int)p.aim, c.buttons[bt_attack], c.buttons[bt_use], c.turn, c.move,
                seen, e ? (int)e->kind : -1, e ? e->tilex : -1, e ? e->tiley : -1, e ? e->hitpoints : 0);
    }
    byte b = 0;
    for (int i = 0; i < 8; i++)
        if (c.buttons[i])
            b |= (byte)(1 << i);
    demoptr[0] = b;
    demoptr[1] = (byte)(int8_t)c.turn;
    demoptr[2] = (byte)(int8_t)c.move;
    p.lastattack = c.buttons[bt_attack];
    p.lastuse = c.buttons[bt_use];
    p.frame++;
}

ApResult EndState(const std::chrono::steady_clock::time_point &start)
{
    ApResult r;
    r.playstate = playstate;
    switch (playstate)
    {
    case play_completed:   r.end = ApEnd::Exit; break;
    case play_secretlevel: r.end = ApEnd::SecretExit; break;
    case play_victorious:  r.end = ApEnd::Victory; break;
    case play_died:        r.end = ApEnd::Died; break;
    default:               r.end = ApEnd::GaveUp; break;
    }
    r.tics = gamestate.leveltics;
    r.kills = gamestate.killsmade;
    r.killsonlevel = gamestate.killsonlevel;
    r.secrets = gamestate.secretsfound;
    r.secretsonlevel = gamestate.secretsonlevel;
    r.treasures = gamestate.treasuresfound;
    r.treasuresonlevel = gamestate.treasuresonlevel;
    r.health = gamestate.health;
    r.tilex = player->tilex;
    r.tiley = player->tiley;
    r.x = player->x;
    r.y = player->y;
    r.angle = player->angle;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return r;
}

// Sets up the level as a demo playback does and runs the play loop on it.
void RunLevel(int level, int difficulty, std::vector<uint8_t> &buffer, size_t length)
{
    NewGame(difficulty, 0);
    gamestate.mapon = (int16_t)level;
    startgame = false;
    demorecord = false;
    demoplayback = true;
    demounpaced = true;
    demoptr = buffer.data() + DEMO_HEADER;
    lastdemoptr = buffer.data() + length;
    screenfaded = false;
    DrawPlayScreen();
    SetupGameLevel();
    fizzlein = false;
    PlayLoop();
    demoplayback = false;
}

// The map as the pilot knows it, for a developer looking into a failed run:
// # wall, + door, $ switch, . seen floor, ' ' not seen, @ the player.
void DumpKnownMap(FILE *f)
{
    for (int y = 0; y < N; y++)
    {
        char row[N + 1];
        for (int x = 0; x < N; x++)
        {
            char c = ' ';
            bool near = P->seen[x][y];
            for (int d = 0; d < 4 && !near; d++)
                near = Inside(x + stepx[d], y + stepy[d]) && P->seen[x + stepx[d]][y + stepy[d]];
            if (near)
                c = tilemap[x][y] == SWITCH_TILE ? '$' : IsDoor(x, y) ? '+' : IsWall(x, y) ? '#' : ' ';
            if (P->seen[x][y] && !tilemap[x][y])
                c = '.';
            if (x == player->tilex && y == player->tiley)
                c = '@';
            row[x] = c;
        }
        row[N] = '\0';
        fprintf(f, "%s\n", row);
    }
    // What the pilot could not know: the enemies still standing, and the keys.
    for (objstruct *ob = player->next; ob; ob = ob->next)
        if (Shootable(ob))
            fprintf(f, "alive: kind %d at %d,%d, %d hit points\n", (int)ob->kind, ob->tilex, ob->tiley, ob->hitpoints);
    fprintf(f, "keys %d\n", (int)gamestate.keys);
}

int Percent(int part, int whole) { return whole ? part * 100 / whole : 100; }

} // namespace

bool AP_StartEngine(const char *datadir, std::string &error)
{
    if (datadir && chdir(datadir) != 0)
    {
        error = std::string("cannot enter the data directory ") + datadir;
        return false;
    }
    if (access("vswap.av4", R_OK) && access("vswap.dr3", R_OK) && access("vswap.dr1", R_OK))
    {
        error = std::string("no data set in ") + (datadir ? datadir : ".");
        return false;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Settings of the game's own configuration file are not read: the view size
    // must be the game's first one for recordings to replay as they were made.
    snprintf(configdir, sizeof configdir, "/nonexistent-autopilot-config/");
    CheckForEpisodes();
    configdir[0] = '\0';
    // The smallest screen draws fastest; the game's state does not depend on it.
    screenWidth = 320;
    screenHeight = 200;
    InitGame();
    // Nobody watches: the frames are drawn (the sprite pass is part of the
    // game) but never shown.
    screenunshown = true;
    SD_SetSoundMode(SD_MODE_OFF);
    SD_SetMusicMode(SM_MODE_OFF);
    SD_SetDigiDevice(SDS_MODE_OFF);
    NewViewSize(19);
    return true;
}

// One attempt at the floor from a new game's start.
static ApResult PlayAttempt(const ApOptions &options, int style)
{
    pilotOutOfTime = false;
    const auto start = std::chrono::steady_clock::now();
    static Pilot pilot;
    pilot = Pilot();
    memset(pilot.seen, 0, sizeof pilot.seen);
    memset(pilot.probed, 0, sizeof pilot.probed);
    memset(pilot.blockeduntil, 0, sizeof pilot.blockeduntil);
    pilot.opt = options;
    pilot.style = style;
    pilot.trace = getenv("AUTOPILOT_TRACE") != nullptr;
    pilot.buffer.assign(DEMO_MAX_BYTES, 0);
    P = &pilot;

    const int level = options.floor - 1;
    pilot.buffer[0] = (uint8_t)level;
    DemoFrameHook = PilotFrame;
    RunLevel(level, options.difficulty, pilot.buffer, pilot.buffer.size());
    DemoFrameHook = nullptr;
    if (getenv("AUTOPILOT_MAP"))
        DumpKnownMap(stderr);

    ApResult r = EndState(start);
    const size_t length = (size_t)(demoptr - pilot.buffer.data());
    r.demo.assign(pilot.buffer.begin(), pilot.buffer.begin() + (long)length);
    r.demo[1] = (uint8_t)(length & 0xFF);
    r.demo[2] = (uint8_t)((length >> 8) & 0xFF);
    r.demo[3] = 0;
    if (r.end == ApEnd::GaveUp)
        r.why = pilot.why ? pilot.why : "the level ended by itself";
    else if (r.end == ApEnd::Died)
        r.why = "killed";
    if (r.end == ApEnd::Exit && options.secret)
    {
        r.end = ApEnd::GaveUp;
        r.why = "left by the normal exit";
    }
    if (r.end == ApEnd::SecretExit && !options.secret)
    {
        r.end = ApEnd::GaveUp;
        r.why = "left by the secret exit";
    }
    P = nullptr;
    return r;
}

ApResult AP_PlayFloor(const ApOptions &options)
{
    // A player who dies or runs out of time starts the floor again and fights
    // another way; a floor with no way found is not tried again (the search
    // does not change).
    ApResult r;
    double seconds = 0;
    int32_t tics = 0;
    const int attempts = options.attempts < 1 ? 1 : options.attempts;
    // A developer following fighting styles sets AUTOPILOT_STYLE to them,
    // "5" or "3,5,7": those are played in that order, until one finishes.
    int styles[256];
    int nstyles = 0;
    for (const char *list = getenv("AUTOPILOT_STYLE"); list && *list && nstyles < 256;)
    {
        char *end;
        styles[nstyles++] = (int)strtol(list, &end, 10);
        list = *end == ',' ? end + 1 : "";
    }
    const int count = nstyles ? nstyles : attempts;
    for (int a = 0; a < count; a++)
    {
        r = PlayAttempt(options, nstyles ? styles[a] : a);
        seconds += r.seconds;
        tics += r.tics;
        r.attempt = a + 1;
        if (r.end != ApEnd::Died && !(r.end == ApEnd::GaveUp && pilotOutOfTime && !options.timeisend))
            break;
    }
    r.seconds = seconds;
    r.alltics = tics;
    return r;
}

ApResult AP_PlayBack(const std::vector<uint8_t> &demo)
{
    const auto start = std::chrono::steady_clock::now();
    if (demo.size() < DEMO_HEADER)
        return EndState(start);
    demounpaced = true;
    PlayDemoFrom(demo.data(), (int32_t)demo.size());
    return EndState(start);
}

std::string AP_Summary(const ApOptions &o, const ApResult &r)
{
    static const char *const ends[] = {"exit", "secret exit", "victory", "died", "gave up"};
    char line[256];
    snprintf(line, sizeof line,
             "floor %d difficulty %d: %s in %d tics, kills %d%%, secrets %d%%, treasures %d%%, health %d",
             o.floor, o.difficulty, ends[(int)r.end], (int)r.tics,
             Percent(r.kills, r.killsonlevel), Percent(r.secrets, r.secretsonlevel),
             Percent(r.treasures, r.treasuresonlevel), r.health);
    std::string s = line;
    if (r.attempt > 1)
    {
        snprintf(line, sizeof line, ", attempt %d", r.attempt);
        s += line;
    }
    if (r.end == ApEnd::Died || r.end == ApEnd::GaveUp)
    {
        snprintf(line, sizeof line, " at tile %d,%d (%s)", r.tilex, r.tiley, r.why.c_str());
        s += line;
    }
    return s;
}
