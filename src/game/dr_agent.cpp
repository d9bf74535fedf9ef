// dr_agent.cpp - the player: spawning at level start, the think function,
// turning and movement from the frame's controls, collision against walls,
// push walls, forbidden tiles and shootable actors, the use action on push
// walls, the exit switch and doors; the status bar with its animated face;
// damage, healing, points, extra lives and the pickups; the weapons with
// their attack sequences and the shots and stabs they deal.
#include "game/dr_agent.h"

#include "frame/dr_start.h"
#include "game/dr_act1.h"
#include "game/dr_act2.h"
#include "game/dr_draw.h"
#include "game/dr_game.h"
#include "game/dr_main.h"
#include "game/dr_play.h"
#include "game/dr_state.h"
#include "sound/kt_sd.h"
#include "ui/kt_us_1.h"
#include "video/kt_vh.h"
#include "video/kt_vl.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>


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

// The exit switch: the level-done sound, heard to its end before the level
// closes.
static void PlayLevelDoneSound()
{
    SD_PlaySound(LEVEL_DONE_SOUND);
    SD_WaitSoundDone();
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
    SpawnRKVictory();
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

// ---- status bar ----------------------------------------------------------------------------

int32_t    facecount;
int32_t    facetimes;
objstruct *LastAttacker;
objstruct *killerobj;
int32_t    godmode;

// Sounds of the pickups and of the extra life.
constexpr int SND_HEALTH1     = 33;    // food, first aid
constexpr int SND_HEALTH2     = 34;
constexpr int SND_GETKEY      = 12;
constexpr int SND_BONUS1      = 35;    // treasures, by value
constexpr int SND_BONUS2      = 36;
constexpr int SND_BONUS3      = 37;
constexpr int SND_BONUS4      = 45;
constexpr int SND_GETAMMO     = 31;
constexpr int SND_GETMACHINE  = 30;
constexpr int SND_GETGATLING  = 38;    // the face grins while it plays
constexpr int SND_SLURPIE     = 61;    // gibs
constexpr int SND_EXTRALIFE   = 44;

constexpr int GRIN_FACE_UPDATES = 38;  // demo face updates the grin holds

// With the view filling the whole screen during play there is no bar.
static bool StatusBarHidden()
{
    return viewsize == 21 && ingame;
}

void StatusDrawPic(int x, int y, int picture)
{
    if (StatusBarHidden())
        return;
    const int s = (int)scaleFactor;
    LatchDrawPicScaledCoord(((int)screenWidth - s * 320) / 16 + s * x,
                            (int)screenHeight - s * (STATUS_BAR_LINES - y), picture);
}

void StatusDrawFace(int picture)
{
    StatusDrawPic(17, 4, picture);
}

// Only digit pictures are ever drawn: a sign or anything else that is not a
// digit shows as a blank position.
void LatchNumber(int x, int y, int width, int32_t number)
{
    char text[16];
    int  length = snprintf(text, sizeof text, "%ld", (long)number);
    const char *digits = text;
    if (length > width)
    {
        digits += length - width;
        length = width;
    }
    for (int i = length; i < width; i++)
        StatusDrawPic(x++, y, STATUS_BLANK_PIC);
    for (int i = 0; i < length; i++)
    {
        const char c = digits[i];
        StatusDrawPic(x++, y, c >= '0' && c <= '9' ? STATUS_DIGIT_PIC + (c - '0')
                                                   : STATUS_BLANK_PIC);
    }
}

int FacePicture()
{
    if (SD_SoundPlaying() == SND_GETGATLING)
        return FACE_GRIN_PIC;
    if (gamestate.health)
    {
        // Health and variant from a restored game or a cheat may lie outside
        // the seven stages of three faces.
        int stage = (MAX_HEALTH - gamestate.health) / 16;
        stage = stage < 0 ? 0 : (stage >= FACE_STAGES ? FACE_STAGES - 1 : stage);
        int variant = gamestate.facevariant;
        variant = variant < 0 ? 0 : (variant >= FACE_VARIANTS ? FACE_VARIANTS - 1 : variant);
        return FACE_FIRST_PIC + FACE_VARIANTS * stage + variant;
    }
    if (LastAttacker && LastAttacker->kind == kind_needle)
        return FACE_NEEDLE_PIC;
    return FACE_DEAD_PIC;
}

void DrawFace()
{
    StatusDrawFace(FacePicture());
}

// The face looks around at random moments: the longer it has held still,
// the likelier a change.
void UpdateFace()
{
    if (demorecord || demoplayback)
    {
        // Demos cannot ask the sound layer (its timing differs between
        // machines), so the grin is held for a fixed number of updates.
        if (facetimes > 0)
        {
            facetimes--;
            return;
        }
    }
    else if (SD_SoundPlaying() == SND_GETGATLING)
        return;

    facecount += tics;
    if (US_RndT() < facecount)
    {
        gamestate.facevariant = (int16_t)(US_RndT() >> 6);
        if (gamestate.facevariant == 3)
            gamestate.facevariant = 1;
        facecount = 0;
        DrawFace();
    }
}

void DrawHealth() { LatchNumber(21, 16, 3, gamestate.health); }
void DrawLevel()  { LatchNumber(2, 16, 2, gamestate.mapon + 1); }
void DrawLives()  { LatchNumber(14, 16, 1, gamestate.lives); }
void DrawScore()  { LatchNumber(6, 16, 6, gamestate.score); }
void DrawAmmo()   { LatchNumber(26, 16, 3, gamestate.ammo); }

void DrawWeapon()
{
    // No weapon in hand (the death sequence) shows no picture.
    if (gamestate.weapon >= 0 && gamestate.weapon < NUM_WEAPONS)
        StatusDrawPic(32, 8, STATUS_WEAPON_PIC + gamestate.weapon);
}

void DrawKeys()
{
    StatusDrawPic(30, 4, (gamestate.keys & 1) ? STATUS_KEY1_PIC : STATUS_NOKEY_PIC);
    StatusDrawPic(30, 20, (gamestate.keys & 2) ? STATUS_KEY2_PIC : STATUS_NOKEY_PIC);
}

void RedrawStatusBar()
{
    DrawFace();
    DrawHealth();
    DrawLives();
    DrawLevel();
    DrawAmmo();
    DrawKeys();
    DrawWeapon();
    DrawScore();
}

// ---- damage and healing ----------------------------------------------------------------------

void TakeDamage(int points, objstruct *attacker)
{
    LastAttacker = attacker;
    if (gamestate.victoryrun)
        return;
    if (gamestate.difficulty == 0)
        points >>= 2;
    if (!godmode)
    {
        int64_t health = (int64_t)gamestate.health - points;
        gamestate.health = (int16_t)(health < 0 ? 0 : (health > MAX_HEALTH ? MAX_HEALTH : health));
    }
    if (gamestate.health <= 0)
    {
        gamestate.health = 0;
        playstate = play_died;
        killerobj = attacker;
    }
    if (godmode != 2)
        StartDamageFlash(points);
    DrawHealth();
    DrawFace();
}

void HealSelf(int points)
{
    int health = gamestate.health + points;
    gamestate.health = (int16_t)(health > MAX_HEALTH ? MAX_HEALTH : health);
    DrawHealth();
    DrawFace();
}

// ---- points, lives, weapons, ammunition and keys -------------------------------------------

void GiveExtraMan()
{
    if (gamestate.lives < MAX_LIVES)
        gamestate.lives++;
    DrawLives();
    SD_PlaySound(SND_EXTRALIFE);
}

// The score and the next life's mark are added up in 64 bits and stop at
// the largest 32-bit value, so a restored score near that limit neither
// wraps nor gives lives forever; a mark stuck at the limit gives no more.
void GivePoints(int32_t points)
{
    int64_t score = (int64_t)gamestate.score + points;
    score = score > INT32_MAX ? INT32_MAX : (score < INT32_MIN ? INT32_MIN : score);
    gamestate.score = (int32_t)score;

    int64_t next = gamestate.nextlifescore;
    while (score >= next && next < INT32_MAX)
    {
        next += EXTRA_LIFE_POINTS;
        GiveExtraMan();
    }
    gamestate.nextlifescore = (int32_t)(next > INT32_MAX ? INT32_MAX : next);
    DrawScore();
}

void GiveWeapon(int weapon)
{
    GiveAmmo(6);
    if (gamestate.topweapon < weapon)
        gamestate.topweapon = gamestate.weapon = gamestate.pickedweapon = weapon;
    DrawWeapon();
}

void GiveAmmo(int rounds)
{
    // Rounds again after running dry: the knife is put away, unless an
    // attack is running (it puts the weapon back when it ends).
    if (gamestate.ammo == 0 && gamestate.attackstep == 0)
    {
        gamestate.weapon = gamestate.pickedweapon;
        DrawWeapon();
    }
    int ammo = gamestate.ammo + rounds;
    gamestate.ammo = (int16_t)(ammo > MAX_AMMO ? MAX_AMMO : ammo);
    DrawAmmo();
}

void GiveKey(int key)
{
    gamestate.keys = (int16_t)(gamestate.keys | (1 << key));
    DrawKeys();
}

// ---- pickups ------------------------------------------------------------------------------------

static void TreasureFound(int sound, int32_t points)
{
    SD_PlaySound(sound);
    GivePoints(points);
    gamestate.treasuresfound++;
}

// What the player does not need stays on the floor.
void GetBonus(statstruct *check)
{
    switch (check->itemkind)
    {
    case st_heal1:
        if (gamestate.health > 10)
            return;
        SD_PlaySound(SND_SLURPIE);
        HealSelf(1);
        break;
    case st_heal4:
        if (gamestate.health == MAX_HEALTH)
            return;
        SD_PlaySound(SND_HEALTH1);
        HealSelf(4);
        break;
    case st_heal10:
        if (gamestate.health == MAX_HEALTH)
            return;
        SD_PlaySound(SND_HEALTH1);
        HealSelf(10);
        break;
    case st_heal25:
        if (gamestate.health == MAX_HEALTH)
            return;
        SD_PlaySound(SND_HEALTH2);
        HealSelf(25);
        break;
    case st_key1:
    case st_key2:
        SD_PlaySound(SND_GETKEY);
        GiveKey(check->itemkind - st_key1);
        break;
    case st_treasure100:  TreasureFound(SND_BONUS1, 100);  break;
    case st_treasure500:  TreasureFound(SND_BONUS2, 500);  break;
    case st_treasure1000: TreasureFound(SND_BONUS3, 1000); break;
    case st_treasure5000: TreasureFound(SND_BONUS4, 5000); break;
    case st_ammo8:
    case st_ammo4:
    case st_ammo25:
        if (gamestate.ammo == MAX_AMMO)
            return;
        SD_PlaySound(SND_GETAMMO);
        GiveAmmo(check->itemkind == st_ammo8 ? 8 : (check->itemkind == st_ammo4 ? 4 : 25));
        break;
    case st_machinegun:
        SD_PlaySound(SND_GETMACHINE);
        GiveWeapon(weapon_machinegun);
        break;
    case st_chaingun:
        SD_PlaySound(SND_GETGATLING);
        facetimes = GRIN_FACE_UPDATES;
        GiveWeapon(weapon_chaingun);
        if (viewsize != 21)
            StatusDrawFace(FACE_GRIN_PIC);
        facecount = 0;
        break;
    case st_extralife:
        SD_PlaySound(SND_EXTRALIFE);
        HealSelf(99);
        GiveAmmo(25);
        GiveExtraMan();
        gamestate.treasuresfound++;
        break;
    default:
        break;
    }

    StartBonusFlash();
    check->shape = -1;
}

// ---- weapons -------------------------------------------------------------------------------------

const statestruct s_attack = {
    .rotate = 0, .shape = 0, .duration = 0,
    .think = T_Attack, .action = nullptr, .next = nullptr,
};

bool ammocheat;

// Each weapon's sequence: four steps of 6 tics; the code of a step acts
// when it ends. The machine gun repeats steps 1 and 2 while the button is
// held, the chain gun also fires at the end of step 2.
const atkinf attackinfo[NUM_WEAPONS][ATTACK_STEPS] = {
    {{6, atk_none, 1}, {6, atk_knife, 2}, {6, atk_none, 3}, {6, atk_end, 4}},
    {{6, atk_none, 1}, {6, atk_shot, 2}, {6, atk_none, 3}, {6, atk_end, 4}},
    {{6, atk_none, 1}, {6, atk_shot, 2}, {6, atk_repeat, 3}, {6, atk_end, 4}},
    {{6, atk_none, 1}, {6, atk_shot, 2}, {6, atk_repeatshot, 3}, {6, atk_end, 4}},
};

constexpr int SND_KNIFE      = 23;
constexpr int SND_PISTOL     = 24;
constexpr int SND_MACHINEGUN = 26;
constexpr int SND_CHAINGUN   = 11;

constexpr fixed KNIFE_REACH = 0x18000;   // a stab reaches 1.5 tiles deep

// The weapon in hand as a row of the attack table; a value from a damaged
// saved game never indexes outside it.
static int AttackWeapon()
{
    const int weapon = gamestate.weapon;
    return weapon < 0 ? 0 : (weapon >= NUM_WEAPONS ? NUM_WEAPONS - 1 : weapon);
}

// The step the sequence is at. Any step without a duration ends the
// sequence, so a step count from outside cannot run past the table.
static atkinf AttackStep(int step)
{
    if (step < 0 || step >= ATTACK_STEPS || attackinfo[AttackWeapon()][step].tics == 0)
        return {0, atk_end, 0};
    return attackinfo[AttackWeapon()][step];
}

static bool ButtonPressed(int button)
{
    return buttonstate[button] && !buttonheld[button];
}

void CheckWeaponChange()
{
    if (!gamestate.ammo)
        return;                             // no choice without rounds

    const int top = gamestate.topweapon < 0 ? 0
                  : (gamestate.topweapon >= NUM_WEAPONS ? NUM_WEAPONS - 1 : gamestate.topweapon);
    int newweapon = -1;
    if (ButtonPressed(bt_nextweapon))
    {
        newweapon = gamestate.weapon + 1;
        if (newweapon > top)
            newweapon = 0;
    }
    else if (ButtonPressed(bt_prevweapon))
    {
        newweapon = gamestate.weapon - 1;
        if (newweapon < 0)
            newweapon = top;
    }
    else
    {
        for (int i = 0; i <= top; i++)
            if (buttonstate[bt_readyknife + i])
            {
                newweapon = i;
                break;
            }
    }

    if (newweapon != -1)
    {
        gamestate.weapon = gamestate.pickedweapon = newweapon;
        DrawWeapon();
    }
}

void Cmd_Fire()
{
    // Holding the button does not start the next attack.
    buttonheld[bt_attack] = true;
    gamestate.weaponpic = 0;
    player->state = &s_attack;
    gamestate.attackstep = 0;
    const atkinf first = AttackStep(0);
    gamestate.attacktics = first.tics;
    gamestate.weaponpic = first.frame;
}

// The shootable, visible actor nearest to the player among those whose
// centre is drawn inside the aiming zone around the view's middle.
static objstruct *AimedActor(objstruct *ob)
{
    objstruct *closest = nullptr;
    fixed      viewdist = INT32_MAX;
    for (objstruct *check = ob->next; check; check = check->next)
    {
        if ((check->flags & OF_SHOOTABLE) && (check->flags & OF_VISIBLE)
            && abs(check->screenx - centerx) < shootdelta && check->depth < viewdist)
        {
            viewdist = check->depth;
            closest = check;
        }
    }
    return closest;
}

void KnifeAttack(objstruct *ob)
{
    SD_PlaySound(SND_KNIFE);
    objstruct *target = AimedActor(ob);
    if (!target || target->depth > KNIFE_REACH)
        return;
    DamageActor(target, (unsigned)(US_RndT() >> 4));
}

void GunAttack(objstruct *ob)
{
    switch (gamestate.weapon)
    {
    case weapon_pistol:     SD_PlaySound(SND_PISTOL); break;
    case weapon_machinegun: SD_PlaySound(SND_MACHINEGUN); break;
    case weapon_chaingun:   SD_PlaySound(SND_CHAINGUN); break;
    default: break;
    }
    madenoise = true;

    // Only the nearest actor in the zone is tried: a blocked line to it is
    // a miss even when another one stands in clear view.
    objstruct *target = AimedActor(ob);
    if (!target || !CheckLine(target))
        return;

    const int dx = abs(target->tilex - ob->tilex);
    const int dy = abs(target->tiley - ob->tiley);
    const int dist = dx > dy ? dx : dy;

    int damage;
    if (dist < 2)
        damage = US_RndT() / 4;
    else if (dist < 4)
        damage = US_RndT() / 6;
    else
    {
        if (US_RndT() / 12 < dist)
            return;                         // far shots miss more often
        damage = US_RndT() / 6;
    }
    DamageActor(target, (unsigned)damage);
}

void T_Attack(objstruct *ob)
{
    UpdateFace();

    if (gamestate.victoryrun)
    {
        playstate = play_victorious;
        return;
    }

    // No use action and no new attack while one runs.
    if (ButtonPressed(bt_use))
        buttonstate[bt_use] = false;
    if (ButtonPressed(bt_attack))
        buttonstate[bt_attack] = false;

    ControlMovement(ob);
    if (gamestate.victoryrun)
        return;

    plux = (word)(ob->x >> 8);
    pluy = (word)(ob->y >> 8);
    ob->tilex = (uint16_t)(ob->x >> TILESHIFT);
    ob->tiley = (uint16_t)(ob->y >> TILESHIFT);

    gamestate.attacktics = (int16_t)(gamestate.attacktics - tics);
    while (gamestate.attacktics <= 0)
    {
        const atkinf cur = AttackStep(gamestate.attackstep);
        switch (cur.attack)
        {
        case atk_end:
            ob->state = &s_player;
            if (!gamestate.ammo)
            {
                gamestate.weapon = weapon_knife;
                DrawWeapon();
            }
            else if (gamestate.weapon != gamestate.pickedweapon)
            {
                gamestate.weapon = gamestate.pickedweapon;
                DrawWeapon();
            }
            gamestate.weaponpic = 0;
            gamestate.attackstep = 0;
            return;

        case atk_repeatshot:
            if (!gamestate.ammo)
                break;
            if (buttonstate[bt_attack])
                gamestate.attackstep = (int16_t)(gamestate.attackstep - 2);
            [[fallthrough]];
        case atk_shot:
            if (!gamestate.ammo)
            {
                gamestate.attackstep++;     // the firing step is skipped
                break;
            }
            GunAttack(ob);
            if (!ammocheat)
                gamestate.ammo--;
            DrawAmmo();
            break;

        case atk_knife:
            KnifeAttack(ob);
            break;

        case atk_repeat:
            if (gamestate.ammo && buttonstate[bt_attack])
                gamestate.attackstep = (int16_t)(gamestate.attackstep - 2);
            break;

        default:
            break;
        }

        gamestate.attacktics = (int16_t)(gamestate.attacktics + cur.tics);
        gamestate.attackstep++;
        gamestate.weaponpic = AttackStep(gamestate.attackstep).frame;
    }
}
