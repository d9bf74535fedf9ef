// dr_agent.cpp - the player: spawning at level start, the think function,
// turning and movement from the frame's controls, collision against walls,
// push walls, forbidden tiles and shootable actors, and the use action on
// push walls, the exit switch and doors.
#include "game/dr_agent.h"

#include "game/dr_act1.h"
#include "game/dr_draw.h"
#include "game/dr_game.h"
#include "game/dr_main.h"
#include "game/dr_play.h"


const statestruct s_player = {
    .rotate = 0, .shape = 0, .duration = 0,
    .think = T_Player, .action = nullptr, .next = nullptr,
};

int32_t thrustspeed;
word    plux, pluy;
int16_t anglefrac;
bool    noclip;

constexpr int LEVEL_DONE_SOUND = 40;

// ---- hand-overs to layers that are not in yet ------------------------------------
//
// The sound layer plays the level-done sound and waits for its end here; the
// victory run spawns the running figure. Until they are in, the level simply
// ends.

static void PlayLevelDoneSound()
{
    (void)LEVEL_DONE_SOUND;
}

static void StartVictoryRun()
{
}

// Face animation, weapon keys and the attack of the weapon in hand belong to
// the status bar and weapon code; until it is in they do nothing.
void UpdateFace() {}
void CheckWeaponChange() {}
void Cmd_Fire() {}

void TakeDamage(int points, objstruct * /*attacker*/)
{
    if (gamestate.health <= 0)
        return;
    gamestate.health = (int16_t)(gamestate.health > points ? gamestate.health - points : 0);
    if (gamestate.health == 0)
        playstate = play_died;
}

// ---- fixed-point products -----------------------------------------------------------

fixed FixedByFracOrig(fixed a, fixed b)
{
    bool    sign = false;
    int64_t fa = a, fb = b;
    if (fb == 0x10000)
        fb = 0xFFFF;
    else if (fb == -0x10000)
    {
        fb = 0xFFFF;
        sign = true;
    }
    else if (fb < 0)
    {
        fb = -fb;
        sign = true;
    }
    if (fa < 0)
    {
        fa = -fa;
        sign = !sign;
    }
    uint32_t result = (uint32_t)((fa * fb) >> 16);
    if (sign)
        result = 0u - result;
    return (fixed)result;
}

static int WrapAngle(int angle)
{
    angle %= ANGLE_STEPS;
    return angle < 0 ? angle + ANGLE_STEPS : angle;
}

// ---- collision -------------------------------------------------------------------------

// On the tile the moving push wall is leaving only the part it still covers
// blocks; that part shrinks as pwallpos grows.
static bool PushWallBlocks(const objstruct *ob)
{
    fixed tx = (fixed)pwallx << TILESHIFT, ty = (fixed)pwally << TILESHIFT;
    fixed pos = (fixed)pwallpos << 10;
    fixed rest = (fixed)(63 - pwallpos) << 10;
    switch (pwalldir)
    {
    case 0:  return ob->y - PLAYER_SIZE <= ty + rest;
    case 1:  return ob->x + PLAYER_SIZE >= tx + pos;
    case 2:  return ob->y + PLAYER_SIZE >= ty + pos;
    default: return ob->x - PLAYER_SIZE <= tx + rest;
    }
}

bool TryMove(objstruct *ob)
{
    int xl = (ob->x - PLAYER_SIZE) >> TILESHIFT;
    int yl = (ob->y - PLAYER_SIZE) >> TILESHIFT;
    int xh = (ob->x + PLAYER_SIZE) >> TILESHIFT;
    int yh = (ob->y + PLAYER_SIZE) >> TILESHIFT;

    for (int y = yl; y <= yh; y++)
    {
        for (int x = xl; x <= xh; x++)
        {
            word info = MapInfo(x, y);
            if (info >= FIRST_GHOST_BLOCK_CODE && info <= LAST_GHOST_BLOCK_CODE)
                return false;

            uintptr_t cell = MapActorCode(x, y);
            if (!cell || ActorIsObject(cell))
                continue;
            if (MapTile(x, y) == PUSHWALL_TILE && x == pwallx && y == pwally)
            {
                if (PushWallBlocks(ob))
                    return false;
                continue;
            }
            return false;
        }
    }

    // Shootable actors within a tile on both axes block as well.
    xl = xl - 1 < 0 ? 0 : xl - 1;
    yl = yl - 1 < 0 ? 0 : yl - 1;
    xh = xh + 1 > MAPSIZE - 1 ? MAPSIZE - 1 : xh + 1;
    yh = yh + 1 > MAPSIZE - 1 ? MAPSIZE - 1 : yh + 1;
    for (int y = yl; y <= yh; y++)
    {
        for (int x = xl; x <= xh; x++)
        {
            objstruct *check = MapActor(x, y);
            if (!check || check == player || !(check->flags & OF_SHOOTABLE))
                continue;
            int64_t dx = (int64_t)ob->x - check->x;
            int64_t dy = (int64_t)ob->y - check->y;
            if (dx >= -ACTOR_BLOCK && dx <= ACTOR_BLOCK && dy >= -ACTOR_BLOCK && dy <= ACTOR_BLOCK)
                return false;
        }
    }
    return true;
}

// Tries the whole move, then each axis alone, so a move into a wall slides
// along it.
void ClipMove(objstruct *ob, int32_t xmove, int32_t ymove)
{
    fixed basex = ob->x, basey = ob->y;

    ob->x = basex + xmove;
    ob->y = basey + ymove;
    if (TryMove(ob))
        return;

    if (noclip && ob->x > 2 * TILE_UNITS && ob->y > 2 * TILE_UNITS
        && ob->x < 63 * TILE_UNITS && ob->y < 63 * TILE_UNITS)
        return;

    ob->y = basey;
    if (TryMove(ob))
        return;

    ob->x = basex;
    ob->y = basey + ymove;
    if (TryMove(ob))
        return;

    ob->x = basex;
    ob->y = basey;
}

// ---- movement ------------------------------------------------------------------------------

void VictoryTile()
{
    StartVictoryRun();
    gamestate.victoryrun = true;
}

void Thrust(int angle, int32_t speed)
{
    thrustspeed += speed;
    if (speed > MAX_THRUST)
        speed = MAX_THRUST;

    angle = WrapAngle(angle);
    bool   demo = demorecord || demoplayback;
    fixed  xmove = demo ? FixedByFracOrig(speed, costable[angle]) : FixedMul(speed, costable[angle]);
    fixed  ymove = -(demo ? FixedByFracOrig(speed, sintable[angle]) : FixedMul(speed, sintable[angle]));

    ClipMove(player, xmove, ymove);

    player->tilex = (uint16_t)(player->x >> TILESHIFT);
    player->tiley = (uint16_t)(player->y >> TILESHIFT);
    player->areaindex = MapArea(player->tilex, player->tiley);
    if (MapInfo(player->tilex, player->tiley) == EXIT_CODE)
        VictoryTile();
}

void ControlMovement(objstruct *ob)
{
    thrustspeed = 0;
    int32_t strafespeed = tics * (buttonstate[bt_run] ? RUN_STRAFE_SPEED : STRAFE_SPEED);

    if (buttonstate[bt_strafeleft])
        Thrust(WrapAngle(ob->angle + ANGLE_QUARTER), strafespeed);
    if (buttonstate[bt_straferight])
        Thrust(WrapAngle(ob->angle - ANGLE_QUARTER), strafespeed);

    if (buttonstate[bt_strafe])
    {
        // Turning input moves sideways; the view keeps its direction.
        if (controlx > 0)
            Thrust(WrapAngle(ob->angle - ANGLE_QUARTER), controlx * MOVE_SCALE);
        else if (controlx < 0)
            Thrust(WrapAngle(ob->angle + ANGLE_QUARTER), controlx * -MOVE_SCALE);
    }
    else
    {
        // Whole degrees turn now; the remainder waits for the next frame.
        int32_t frac = anglefrac + controlx;
        int32_t units = frac / ANGLE_SCALE;
        anglefrac = (int16_t)(frac - units * ANGLE_SCALE);
        int angle = ob->angle - units;
        if (angle >= ANGLE_STEPS)
            angle -= ANGLE_STEPS;
        if (angle < 0)
            angle += ANGLE_STEPS;
        ob->angle = (int16_t)WrapAngle(angle);
    }

    if (controly < 0)
        Thrust(ob->angle, controly * -MOVE_SCALE);
    else if (controly > 0)
        Thrust(WrapAngle(ob->angle + 2 * ANGLE_QUARTER), controly * BACK_MOVE_SCALE);
}

// ---- use ------------------------------------------------------------------------------------

void Cmd_Use()
{
    int  checkx = player->tilex, checky = player->tiley;
    int  dir;
    bool switchok;
    int  angle = player->angle;

    if (angle < 45 || angle > 315)
    {
        checkx++;
        dir = 1;
        switchok = true;
    }
    else if (angle < 135)
    {
        checky--;
        dir = 0;
        switchok = false;
    }
    else if (angle < 225)
    {
        checkx--;
        dir = 3;
        switchok = true;
    }
    else
    {
        checky++;
        dir = 2;
        switchok = false;
    }

    byte code = MapTile(checkx, checky);
    if (MapInfo(checkx, checky) == PUSHWALL_CODE)
    {
        PushWall(checkx, checky, dir);
        return;
    }

    if (buttonheld[bt_use])
        return;

    if (code == ELEVATOR_SWITCH_CODE && switchok)
    {
        buttonheld[bt_use] = true;
        SetMapTile(checkx, checky, (byte)(code + 1));
        playstate = MapWall(player->tilex, player->tiley) == SECRET_EXIT_FLOOR_CODE
                        ? play_secretlevel : play_completed;
        PlayLevelDoneSound();
        return;
    }

    // Only door numbers of this level's doors; anything else is a wall.
    if ((code & TILE_DOOR_BIT) && (code & ~TILE_DOOR_BIT) < doornum)
    {
        buttonheld[bt_use] = true;
        OperateDoor(code & ~TILE_DOOR_BIT);
    }
}

// ---- the player's think function ------------------------------------------------------------

void T_Player(objstruct *ob)
{
    if (gamestate.victoryrun)
    {
        playstate = play_victorious;
        return;
    }

    UpdateFace();
    CheckWeaponChange();

    if (buttonstate[bt_use])
        Cmd_Use();
    if (buttonstate[bt_attack] && !buttonheld[bt_attack])
        Cmd_Fire();

    ControlMovement(ob);
    if (gamestate.victoryrun)
        return;

    plux = (word)(ob->x >> 8);
    pluy = (word)(ob->y >> 8);
    ob->tilex = (uint16_t)(ob->x >> TILESHIFT);
    ob->tiley = (uint16_t)(ob->y >> TILESHIFT);
}

// ---- level start ------------------------------------------------------------------------------

void SpawnPlayer(int tilex, int tiley, int dir)
{
    player->kind = kind_player;
    player->active = 1;
    player->tilex = (uint16_t)tilex;
    player->tiley = (uint16_t)tiley;
    player->x = ((fixed)tilex << TILESHIFT) + TILE_UNITS / 2;
    player->y = ((fixed)tiley << TILESHIFT) + TILE_UNITS / 2;
    player->state = &s_player;
    player->angle = (int16_t)WrapAngle((1 - dir) * ANGLE_QUARTER);
    player->flags = OF_UNMARKED;
    Thrust(0, 0);
    InitAreas();
}
