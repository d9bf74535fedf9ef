// dr_state.cpp - what every actor kind shares: spawning into a state and
// changing state, walking from tile to tile with the three direction
// pickers, sight and hearing, damage and death.
//
// Several rules take an older form while a demo records or plays back (door
// numbers, when a door tile is claimed, the diagonal view cone): recorded
// input must replay to the same game, so those branches stay exactly as
// they are.
#include "game/dr_state.h"

#include "frame/dr_start.h"
#include "game/dr_act1.h"
#include "game/dr_act2.h"
#include "game/dr_agent.h"
#include "game/dr_draw.h"
#include "game/dr_game.h"
#include "game/dr_main.h"
#include "game/dr_play.h"
#include "sound/kt_sd.h"
#include "ui/kt_us_1.h"

#include <cstdlib>

// ---- direction tables -------------------------------------------------------------

const direction opposite[nodirection + 1] = {
    west, southwest, south, southeast, east, northeast, north, northwest, nodirection,
};

#define ND nodirection
const direction diagonal[nodirection + 1][nodirection + 1] = {
    /* east  */ {ND, ND, northeast, ND, ND, ND, southeast, ND, ND},
    /* ne    */ {ND, ND, ND, ND, ND, ND, ND, ND, ND},
    /* north */ {northeast, ND, ND, ND, northwest, ND, ND, ND, ND},
    /* nw    */ {ND, ND, ND, ND, ND, ND, ND, ND, ND},
    /* west  */ {ND, ND, northwest, ND, ND, ND, southwest, ND, ND},
    /* sw    */ {ND, ND, ND, ND, ND, ND, ND, ND, ND},
    /* south */ {southeast, ND, ND, ND, southwest, ND, ND, ND, ND},
    /* se    */ {ND, ND, ND, ND, ND, ND, ND, ND, ND},
    /* none  */ {ND, ND, ND, ND, ND, ND, ND, ND, ND},
};
#undef ND

// Tile steps per direction.
static const int8_t dirdx[nodirection + 1] = {1, 1, 0, -1, -1, -1, 0, 1, 0};
static const int8_t dirdy[nodirection + 1] = {0, -1, -1, -1, 0, 1, 1, 1, 0};

static bool DemoMode() { return demorecord || demoplayback; }

// ---- states ---------------------------------------------------------------------------

// Fat's and Vordran's death pause: long enough for the recorded death cry
// when recorded sound is on. The state table itself stays constant.
static int deathpausetics = 10;

void SetDeathPauses(int pausetics)
{
    deathpausetics = pausetics;
}

int StateDuration(const statestruct *state)
{
    if (state == &s_fatdie2 || state == &s_vordrandie2)
        return deathpausetics;
    return state->duration;
}

void SpawnNewObj(unsigned tilex, unsigned tiley, const statestruct *state)
{
    GetNewActor();
    newobj->state = state;
    const int duration = StateDuration(state);
    if (duration)
    {
        if (DemoMode())
            newobj->ticsleft = (int16_t)(US_RndT() % duration);
        else
            newobj->ticsleft = (int16_t)(US_RndT() % duration + 1);
    }
    else
        newobj->ticsleft = 0;

    newobj->tilex = (uint16_t)tilex;
    newobj->tiley = (uint16_t)tiley;
    newobj->x = (fixed)(((uint32_t)tilex << TILESHIFT) + TILE_UNITS / 2);
    newobj->y = (fixed)(((uint32_t)tiley << TILESHIFT) + TILE_UNITS / 2);
    newobj->dir = nodirection;

    SetMapActor((int)tilex, (int)tiley, newobj);
    newobj->areaindex = MapArea((int)tilex, (int)tiley);
}

void NewState(objstruct *ob, const statestruct *state)
{
    ob->state = state;
    ob->ticsleft = (int16_t)StateDuration(state);
}

// ---- movement ---------------------------------------------------------------------------

// The tests TryWalk applies to one neighbouring tile.

// Corner test: walls and doors block alike, and so do ghosts and shootable
// actors.
static bool CornerBlocked(int x, int y)
{
    const uintptr_t cell = MapActorCode(x, y);
    if (!cell)
        return false;
    if (cell < 256)
        return true;
    if (!ActorIsObject(cell))
        return true;            // any other blocking code
    const objstruct *check = (const objstruct *)cell;
    return check->kind == kind_ghost || (check->flags & OF_SHOOTABLE);
}

// Side test result: a door on the way is opened rather than blocking.
enum sideresult { side_free, side_blocked, side_door };

static sideresult SideTest(objstruct *ob, int x, int y, int &doornumber)
{
    const uintptr_t cell = MapActorCode(x, y);
    if (!cell)
        return side_free;
    if (cell < 128)
        return side_blocked;
    if (cell < 256)
    {
        if (DemoMode())
        {
            // Claimed now, opened once the step is taken.
            doornumber = (int)(cell & 0x3F);
            return side_free;
        }
        const int door = (int)(cell & 0x7F);
        if (door >= doornum)
            return side_blocked;    // not a door of this level
        OpenDoor(door);
        ob->distance = -(door + 1);
        return side_door;
    }
    if (!ActorIsObject(cell))
        return side_blocked;
    const objstruct *check = (const objstruct *)cell;
    return (check->kind == kind_ghost || (check->flags & OF_SHOOTABLE)) ? side_blocked : side_free;
}

bool TryWalk(objstruct *ob)
{
    int doornumber = -1;
    const int dir = ob->dir;

    if (ob->kind == kind_inert)
    {
        // Moved without any test (nodirection: no move).
        if ((unsigned)dir > (unsigned)nodirection)
            Quit("Walk: Bad dir");
    }
    else
    {
        switch (dir)
        {
        case east:
        case north:
        case west:
        case south:
        {
            const int x = ob->tilex + dirdx[dir], y = ob->tiley + dirdy[dir];
            if (ob->kind == kind_dog || ob->kind == kind_fake)
            {
                if (CornerBlocked(x, y))
                    return false;
            }
            else
            {
                switch (SideTest(ob, x, y, doornumber))
                {
                case side_blocked: return false;
                case side_door:    return true;
                case side_free:    break;
                }
            }
            break;
        }
        case northeast:
        case northwest:
        case southwest:
        case southeast:
        {
            const int dx = dirdx[dir], dy = dirdy[dir];
            if (CornerBlocked(ob->tilex + dx, ob->tiley + dy) ||
                CornerBlocked(ob->tilex + dx, ob->tiley) ||
                CornerBlocked(ob->tilex, ob->tiley + dy))
                return false;
            break;
        }
        case nodirection:
            return false;
        default:
            Quit("Walk: Bad dir");
        }
    }

    ob->tilex = (uint16_t)(ob->tilex + dirdx[dir]);
    ob->tiley = (uint16_t)(ob->tiley + dirdy[dir]);

    if (doornumber != -1)
    {
        // A door of another level's numbering cannot be opened here.
        if (doornumber < doornum)
            OpenDoor(doornumber);
        ob->distance = -(doornumber + 1);
        return true;
    }

    ob->areaindex = MapArea(ob->tilex, ob->tiley);
    ob->distance = TILE_UNITS;
    return true;
}

// Sets dir and tries it; true when the step was claimed.
static bool TryDir(objstruct *ob, int dir)
{
    ob->dir = dir;
    return TryWalk(ob);
}

void SelectChaseDir(objstruct *ob)
{
    const int olddir = ob->dir;
    const int turnaround = opposite[(unsigned)olddir <= nodirection ? olddir : nodirection];

    const int deltax = player->tilex - ob->tilex;
    const int deltay = player->tiley - ob->tiley;

    int d[2];
    d[0] = deltax > 0 ? east : deltax < 0 ? west : nodirection;
    d[1] = deltay > 0 ? south : deltay < 0 ? north : nodirection;

    if (abs(deltay) > abs(deltax))
    {
        const int t = d[0];
        d[0] = d[1];
        d[1] = t;
    }
    if (d[0] == turnaround)
        d[0] = nodirection;
    if (d[1] == turnaround)
        d[1] = nodirection;

    for (int i = 0; i < 2; i++)
        if (d[i] != nodirection && TryDir(ob, d[i]))
            return;

    if (olddir != nodirection && TryDir(ob, olddir))
        return;

    // The search covers north, north-west and west only; stored demos rely
    // on exactly these three.
    if (US_RndT() > 128)
    {
        for (int tdir = north; tdir <= west; tdir++)
            if (tdir != turnaround && TryDir(ob, tdir))
                return;
    }
    else
    {
        for (int tdir = west; tdir >= north; tdir--)
            if (tdir != turnaround && TryDir(ob, tdir))
                return;
    }

    if (turnaround != nodirection && TryDir(ob, turnaround))
        return;

    ob->dir = nodirection;
}

void SelectDodgeDir(objstruct *ob)
{
    int turnaround;
    if (ob->flags & OF_FIRSTSHOT)
    {
        // The first dodge after noticing the player may reverse.
        turnaround = nodirection;
        ob->flags &= ~OF_FIRSTSHOT;
    }
    else
        turnaround = opposite[(unsigned)ob->dir <= nodirection ? ob->dir : nodirection];

    const int deltax = player->tilex - ob->tilex;
    const int deltay = player->tiley - ob->tiley;

    int c[5];
    if (deltax > 0)
    {
        c[1] = east;
        c[3] = west;
    }
    else
    {
        c[1] = west;
        c[3] = east;
    }
    if (deltay > 0)
    {
        c[2] = south;
        c[4] = north;
    }
    else
    {
        c[2] = north;
        c[4] = south;
    }

    auto swapPairs = [&c] {
        int t = c[1];
        c[1] = c[2];
        c[2] = t;
        t = c[3];
        c[3] = c[4];
        c[4] = t;
    };
    if (abs(deltax) > abs(deltay))
        swapPairs();
    if (US_RndT() < 128)
        swapPairs();

    c[0] = diagonal[c[1]][c[2]];

    for (int i = 0; i < 5; i++)
        if (c[i] != nodirection && c[i] != turnaround && TryDir(ob, c[i]))
            return;

    if (turnaround != nodirection && TryDir(ob, turnaround))
        return;

    ob->dir = nodirection;
}

void SelectRunDir(objstruct *ob)
{
    const int deltax = player->tilex - ob->tilex;
    const int deltay = player->tiley - ob->tiley;

    int d[2];
    d[0] = deltax < 0 ? east : west;
    d[1] = deltay < 0 ? south : north;

    if (abs(deltay) > abs(deltax))
    {
        const int t = d[0];
        d[0] = d[1];
        d[1] = t;
    }

    for (int i = 0; i < 2; i++)
        if (TryDir(ob, d[i]))
            return;

    if (US_RndT() > 128)
    {
        for (int tdir = north; tdir <= west; tdir++)
            if (TryDir(ob, tdir))
                return;
    }
    else
    {
        for (int tdir = west; tdir >= north; tdir--)
            if (TryDir(ob, tdir))
                return;
    }

    ob->dir = nodirection;
}

void MoveObj(objstruct *ob, int32_t move)
{
    switch (ob->dir)
    {
    case east:      ob->x += move; break;
    case northeast: ob->x += move; ob->y -= move; break;
    case north:     ob->y -= move; break;
    case northwest: ob->x -= move; ob->y -= move; break;
    case west:      ob->x -= move; break;
    case southwest: ob->x -= move; ob->y += move; break;
    case south:     ob->y += move; break;
    case southeast: ob->x += move; ob->y += move; break;
    case nodirection: return;
    default: Quit("MoveObj: bad dir!");
    }

    // Too close to the player: walking up to it is allowed only while the
    // actor has no line of fire (it has to get round a corner somehow).
    if (AreaConnected(ob->areaindex) && !ob->outofsight)
    {
        const int64_t deltax = (int64_t)ob->x - player->x;
        const int64_t deltay = (int64_t)ob->y - player->y;
        if (deltax >= -TILE_UNITS && deltax <= TILE_UNITS &&
            deltay >= -TILE_UNITS && deltay <= TILE_UNITS)
        {
            if (ob->kind == kind_ghost)
                TakeDamage(tics * 2, ob);

            switch (ob->dir)
            {
            case east:      ob->x -= move; break;
            case northeast: ob->x -= move; ob->y += move; break;
            case north:     ob->y += move; break;
            case northwest: ob->x += move; ob->y += move; break;
            case west:      ob->x += move; break;
            case southwest: ob->x += move; ob->y -= move; break;
            case south:     ob->y -= move; break;
            case southeast: ob->x -= move; ob->y -= move; break;
            default: break;
            }
            return;
        }
    }

    ob->distance -= move;
}

// ---- senses -------------------------------------------------------------------------------

// A door lets the line through once its opening value reaches the crossing
// point. The crossing point is in 1/256 tile and the opening in 1/65536:
// stored demos rely on that comparison as it stands.
static bool DoorStopsLine(byte value, int32_t intercept)
{
    const int door = value & ~TILE_DOOR_BIT;
    if (door >= DOOR_LIMIT)
        return true;
    return intercept > (int32_t)doorposition[door];
}

bool CheckLine(objstruct *ob)
{
    const int32_t x1 = ob->x >> 8, y1 = ob->y >> 8;     // 1/256 tile
    const int32_t xt1 = x1 >> 8, yt1 = y1 >> 8;
    const int32_t x2 = plux, y2 = pluy;
    int32_t xt2 = player->tilex, yt2 = player->tiley;

    // Crossing tile columns.
    if (xt1 != xt2)
    {
        int32_t partial, xstep;
        if (xt2 > xt1)
        {
            partial = 256 - (x1 & 0xFF);
            xstep = 1;
        }
        else
        {
            partial = x1 & 0xFF;
            xstep = -1;
        }
        const int32_t deltafrac = abs(x2 - x1);
        int32_t ystep = deltafrac ? ((y2 - y1) * 256) / deltafrac : 0;
        if (ystep > 32767)
            ystep = 32767;
        else if (ystep < -32767)
            ystep = -32767;
        int32_t yfrac = y1 + ((ystep * partial) >> 8);

        int32_t x = xt1 + xstep;
        xt2 += xstep;
        do
        {
            const int32_t y = yfrac >> 8;
            yfrac += ystep;
            const byte value = MapTile(x, y);
            x += xstep;
            if (!value)
                continue;
            if (value < TILE_DOOR_BIT)
                return false;
            if (DoorStopsLine(value, yfrac - ystep / 2))
                return false;
        } while (x != xt2);
    }

    // Crossing tile rows.
    if (yt1 != yt2)
    {
        int32_t partial, ystep;
        if (yt2 > yt1)
        {
            partial = 256 - (y1 & 0xFF);
            ystep = 1;
        }
        else
        {
            partial = y1 & 0xFF;
            ystep = -1;
        }
        const int32_t deltafrac = abs(y2 - y1);
        int32_t xstep = deltafrac ? ((x2 - x1) * 256) / deltafrac : 0;
        if (xstep > 32767)
            xstep = 32767;
        else if (xstep < -32767)
            xstep = -32767;
        int32_t xfrac = x1 + ((xstep * partial) >> 8);

        int32_t y = yt1 + ystep;
        yt2 += ystep;
        do
        {
            const int32_t x = xfrac >> 8;
            xfrac += xstep;
            const byte value = MapTile(x, y);
            y += ystep;
            if (!value)
                continue;
            if (value < TILE_DOOR_BIT)
                return false;
            if (DoorStopsLine(value, xfrac - xstep / 2))
                return false;
        } while (y != yt2);
    }

    return true;
}

bool CheckSight(objstruct *ob)
{
    if (!AreaConnected(ob->areaindex))
        return false;

    const int64_t deltax = (int64_t)player->x - ob->x;
    const int64_t deltay = (int64_t)player->y - ob->y;

    // Right beside it the actor notices the player whichever way it looks.
    constexpr int64_t NEAR = 0x18000;
    if (deltax > -NEAR && deltax < NEAR && deltay > -NEAR && deltay < NEAR)
        return true;

    switch (ob->dir)
    {
    case north: if (deltay > 0) return false; break;
    case east:  if (deltax < 0) return false; break;
    case south: if (deltay < 0) return false; break;
    case west:  if (deltax > 0) return false; break;
    // The diagonal cones came later; demos were recorded without them.
    case northwest: if (!DemoMode() && deltay > -deltax) return false; break;
    case northeast: if (!DemoMode() && deltay > deltax) return false; break;
    case southwest: if (!DemoMode() && deltax > deltay) return false; break;
    case southeast: if (!DemoMode() && -deltax > deltay) return false; break;
    default: break;
    }

    return CheckLine(ob);
}

// Tics between noticing the player and reacting, by class; 0 for classes
// that never react.
static int ReactionDelay(const objstruct *ob)
{
    switch (ob->kind)
    {
    case kind_guard:   return 1 + US_RndT() / 4;
    case kind_officer: return 2;
    case kind_ss:      return 1 + US_RndT() / 6;
    case kind_mutant:  return 1 + US_RndT() / 6;
    case kind_dog:     return 1 + US_RndT() / 8;
    case kind_boss:
    case kind_morbek:
    case kind_fake:
    case kind_mechavordran:
    case kind_vordran:
    case kind_ostra:
    case kind_gift:
    case kind_fat:
    case kind_final:
        return 1;
    default:
        return 0;
    }
}

bool SightPlayer(objstruct *ob)
{
    if (ob->flags & OF_ATTACKMODE)
        Quit("An actor in ATTACKMODE called SightPlayer!");

    if (ob->aux2)
    {
        // Already noticed: count the reaction delay down.
        ob->aux2 = (int16_t)(ob->aux2 - tics);
        if (ob->aux2 > 0)
            return false;
        ob->aux2 = 0;
    }
    else
    {
        if (!AreaConnected(ob->areaindex))
            return false;

        if (ob->flags & OF_AMBUSH)
        {
            // An ambusher waits for a clear view; noise alone does not wake it.
            if (!CheckSight(ob))
                return false;
            ob->flags &= ~OF_AMBUSH;
        }
        else if (!madenoise && !CheckSight(ob))
            return false;

        const int delay = ReactionDelay(ob);
        if (!delay)
            return false;
        ob->aux2 = (int16_t)delay;
        return false;
    }

    FirstSighting(ob);
    return true;
}

// Alert behaviour of one class: its shout, its chase state and its speed.
struct alertinfo
{
    int                sound;       // -1 none
    bool               positional;
    const statestruct *chase;
    int                speedfactor; // 0: set to speedvalue instead
    int32_t            speedvalue;
};

static bool AlertInfo(const objstruct *ob, alertinfo &a)
{
    switch (ob->kind)
    {
    case kind_guard:        a = {21, true, &s_grdchase1, 3, 0}; return true;
    case kind_officer:      a = {66, true, &s_ofcchase1, 5, 0}; return true;
    case kind_ss:           a = {51, true, &s_sschase1, 4, 0}; return true;
    case kind_dog:          a = {41, true, &s_dogchase1, 2, 0}; return true;
    case kind_mutant:       a = {-1, false, &s_mutchase1, 3, 0}; return true;
    case kind_boss:         a = {55, false, &s_bosschase1, 0, 1536}; return true;
    case kind_morbek:       a = {64, false, &s_morbekchase1, 3, 0}; return true;
    case kind_fake:         a = {62, false, &s_fakechase1, 3, 0}; return true;
    case kind_mechavordran: a = {53, false, &s_mechachase1, 3, 0}; return true;
    case kind_vordran:      a = {53, false, &s_vordranchase1, 5, 0}; return true;
    case kind_ostra:        a = {82, false, &s_ostrachase1, 3, 0}; return true;
    case kind_gift:         a = {80, false, &s_giftchase1, 3, 0}; return true;
    case kind_fat:          a = {81, false, &s_fatchase1, 3, 0}; return true;
    case kind_final:        a = {87, false, &s_finalchase1, 1, 0}; return true;
    case kind_ghost:        a = {-1, false, &s_ghostachase1, 2, 0}; return true;
    default:                return false;
    }
}

void FirstSighting(objstruct *ob)
{
    alertinfo a;
    if (!AlertInfo(ob, a))
        return;

    if (a.sound >= 0)
    {
        if (a.positional)
            PlaySoundLocGlobal((word)a.sound, ob->x, ob->y);
        else
            SD_PlaySound(a.sound);
    }
    NewState(ob, a.chase);
    if (a.speedfactor)
        ob->speed *= a.speedfactor;
    else
        ob->speed = a.speedvalue;

    if (ob->distance < 0)
        ob->distance = 0;       // stop waiting for the door it stood at

    ob->flags |= OF_ATTACKMODE | OF_FIRSTSHOT;
}

// ---- damage and death -----------------------------------------------------------------------

void DamageActor(objstruct *ob, unsigned damage)
{
    madenoise = true;

    // A hit on an enemy that has not noticed the player counts double.
    if (!(ob->flags & OF_ATTACKMODE))
        damage <<= 1;

    ob->hitpoints = (int16_t)(ob->hitpoints - (int32_t)damage);
    if (ob->hitpoints <= 0)
    {
        KillActor(ob);
        return;
    }

    if (!(ob->flags & OF_ATTACKMODE))
        FirstSighting(ob);

    const bool odd = ob->hitpoints & 1;
    switch (ob->kind)
    {
    case kind_guard:   NewState(ob, odd ? &s_grdpain : &s_grdpain1); break;
    case kind_officer: NewState(ob, odd ? &s_ofcpain : &s_ofcpain1); break;
    case kind_mutant:  NewState(ob, odd ? &s_mutpain : &s_mutpain1); break;
    case kind_ss:      NewState(ob, odd ? &s_sspain : &s_sspain1); break;
    default: break;
    }
}

// What a death leaves behind, by class.
struct deathinfo
{
    int32_t            points;
    const statestruct *state;
    int                item;        // dr_stat_t, -1 none
    bool               screamnow;   // the death cry does not wait for the state
};

static bool DeathInfo(const objstruct *ob, deathinfo &d)
{
    switch (ob->kind)
    {
    case kind_guard:   d = {100, &s_grddie1, st_ammo4, false}; return true;
    case kind_officer: d = {400, &s_ofcdie1, st_ammo4, false}; return true;
    case kind_mutant:  d = {700, &s_mutdie1, st_ammo4, false}; return true;
    case kind_ss:
        d = {500, &s_ssdie1,
             gamestate.topweapon <= weapon_pistol ? st_machinegun : st_ammo4, false};
        return true;
    case kind_dog:          d = {200, &s_dogdie1, -1, false}; return true;
    case kind_boss:         d = {5000, &s_bossdie1, st_key1, false}; return true;
    case kind_morbek:       d = {5000, &s_morbekdie1, st_key1, true}; return true;
    case kind_fake:         d = {2000, &s_fakedie1, st_heal10, false}; return true;
    case kind_mechavordran: d = {5000, &s_mechadie1, -1, false}; return true;
    case kind_vordran:      d = {5000, &s_vordrandie1, st_key2, true}; return true;
    case kind_ostra:        d = {5000, &s_ostradie1, st_ammo25, false}; return true;
    case kind_gift:         d = {5000, &s_giftdie1, st_heal25, false}; return true;
    case kind_fat:          d = {5000, &s_fatdie1, st_key2, false}; return true;
    case kind_final:        d = {5000, &s_finaldie1, -1, false}; return true;
    default:                return false;
    }
}

void KillActor(objstruct *ob)
{
    // The armour stays where it stood; everyone else falls on the tile the
    // body is actually over.
    if (ob->kind != kind_mechavordran)
    {
        ob->tilex = (uint16_t)(ob->x >> TILESHIFT);
        ob->tiley = (uint16_t)(ob->y >> TILESHIFT);
    }

    deathinfo d;
    if (DeathInfo(ob, d))
    {
        // The armour is no kill of its own; Vordran underneath is.
        if (ob->kind == kind_mechavordran)
            gamestate.killsmade--;
        GivePoints(d.points);
        NewState(ob, d.state);
        if (d.screamnow)
            A_DeathScream(ob);
        if (d.item >= 0)
            PlaceItemType(d.item, ob->tilex, ob->tiley);
    }

    gamestate.killsmade++;
    ob->flags &= ~OF_SHOOTABLE;
    SetMapActorCode(ob->tilex, ob->tiley, 0);
    ob->flags |= OF_MARKIFEMPTY;
}
