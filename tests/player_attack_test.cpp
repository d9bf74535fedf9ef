// player_attack_test.cpp - the player's weapons: the attack sequence of each
// weapon frame by frame, running out of rounds, weapon selection, and the
// aim and damage of stabs and shots on a seeded random table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/dr_act2.h"
#include "game/dr_agent.h"
#include "game/dr_main.h"
#include "game/dr_play.h"
#include "game/dr_state.h"
#include "support/sound_log.h"
#include "ui/kt_us_1.h"
#include "world_fixture.h"

using namespace world_fixture;

namespace {

constexpr fixed Centre(int tile) { return tile * TILE_UNITS + TILE_UNITS / 2; }
constexpr int   CENTER = 100, DELTA = 10;       // the aiming zone: columns 91..109

// A long open room (x 1..26, y 1..8), the player at (2,5) facing east.
void BuildRange()
{
    BuildLevel({
        "############################",
        "#00000000000000000000000000#",
        "#00000000000000000000000000#",
        "#00000000000000000000000000#",
        "#00000000000000000000000000#",
        "#00000000000000000000000000#",
        "#00000000000000000000000000#",
        "#00000000000000000000000000#",
        "#00000000000000000000000000#",
        "############################",
    });
    PlacePlayerAtTile(2, 5, 0);
    player->state = &s_player;
    player->flags = OF_UNMARKED;
    player->active = 1;
    plux = (word)(player->x >> 8);
    pluy = (word)(player->y >> 8);
    centerx = CENTER;
    shootdelta = DELTA;
    demorecord = demoplayback = false;
    memset(buttonstate, 0, sizeof buttonstate);
    memset(buttonheld, 0, sizeof buttonheld);
    controlx = controly = 0;
    playstate = play_running;
    NewGame(3, 0);
    startgame = false;
    soundlog.clear();
}

// A guard the sprite pass has seen at a screen column and depth. In attack
// mode with many hit points the damage it takes reads back exactly.
objstruct *Target(int tx, int ty, int screenx, fixed depth, bool aware = true, int hp = 1000)
{
    SpawnStand(en_guard, tx, ty, 0);
    newobj->active = 1;
    newobj->flags |= OF_VISIBLE;
    if (aware)
        newobj->flags |= OF_ATTACKMODE;
    newobj->screenx = (int16_t)screenx;
    newobj->depth = depth;
    newobj->hitpoints = (int16_t)hp;
    return newobj;
}

int Damage(const objstruct *ob, int hp = 1000) { return hp - ob->hitpoints; }

// ---- the attack sequence ---------------------------------------------------------------

// Runs frames the way the play loop does (buttons of the last frame held,
// then this frame's, then the player's think) until the attack has ended.
// The first frame presses the button; each later one adds the weapon frame
// shown after it, and '!' when a weapon sounded in it.
std::string RunAttack(int holdframes, int frametics)
{
    std::string out;
    tics = frametics;
    for (int frame = 0; frame < 40; frame++)
    {
        memcpy(buttonheld, buttonstate, sizeof buttonstate);
        buttonstate[bt_attack] = frame == 0 || frame <= holdframes;
        const size_t sounds = soundlog.size();
        player->state->think(player);
        if (frame == 0)
            continue;                   // T_Player started the attack
        out += (char)('0' + gamestate.weaponpic);
        if (soundlog.size() > sounds)
            out += '!';
        if (player->state == &s_player)
            return out;
    }
    return out + "...";
}

TEST(PlayerAttack, SequencePerWeaponButtonAndRounds)
{
    const struct
    {
        int weapon, ammo, hold, frametics;
        const char *frames;
        int ammo_after, weapon_after, sound;
    } cases[] = {
        {weapon_knife, 8, 0, 6, "23!40", 8, weapon_knife, 23},
        {weapon_knife, 0, 0, 6, "23!40", 0, weapon_knife, 23},
        {weapon_pistol, 8, 0, 6, "23!40", 7, weapon_pistol, 24},
        {weapon_pistol, 8, 10, 6, "23!40", 7, weapon_pistol, 24},      // no repeat
        {weapon_pistol, 8, 0, 10, "24!0", 7, weapon_pistol, 24},       // two steps a frame
        {weapon_pistol, 0, 0, 6, "240", 0, weapon_knife, -1},          // dry: no shot, knife
        {weapon_machinegun, 8, 0, 6, "23!40", 7, weapon_machinegun, 26},
        {weapon_machinegun, 8, 6, 6, "23!23!23!40", 5, weapon_machinegun, 26},
        {weapon_machinegun, 1, 6, 6, "23!40", 0, weapon_knife, 26},    // last round: no repeat
        {weapon_chaingun, 8, 0, 6, "23!4!0", 6, weapon_chaingun, 11},  // second shot at step 2
        {weapon_chaingun, 20, 6, 6, "23!2!3!2!3!4!0", 14, weapon_chaingun, 11},
        {weapon_chaingun, 3, 20, 6, "23!2!3!40", 0, weapon_knife, 11},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(testing::Message() << "weapon " << c.weapon << " ammo " << c.ammo << " hold "
                                        << c.hold << " tics " << c.frametics);
        BuildRange();
        gamestate.weapon = gamestate.pickedweapon = gamestate.topweapon = c.weapon;
        gamestate.ammo = (int16_t)c.ammo;
        EXPECT_EQ(RunAttack(c.hold, c.frametics), c.frames);
        EXPECT_EQ(gamestate.ammo, c.ammo_after);
        EXPECT_EQ(gamestate.weapon, c.weapon_after);
        EXPECT_EQ(gamestate.pickedweapon, c.weapon);
        EXPECT_EQ(gamestate.attackstep, 0);
        EXPECT_EQ(gamestate.weaponpic, 0);
        for (int s : soundlog)
            EXPECT_EQ(s, c.sound);
    }
}

TEST(PlayerAttack, HeldButtonDoesNotStartTheNextAttack)
{
    BuildRange();
    tics = 6;
    for (int frame = 0; frame < 12; frame++)
    {
        memcpy(buttonheld, buttonstate, sizeof buttonstate);
        buttonstate[bt_attack] = true;
        player->state->think(player);
    }
    EXPECT_EQ(player->state, &s_player);
    EXPECT_EQ(soundlog.size(), 1u);
    EXPECT_EQ(gamestate.ammo, 7);

    // Released for one frame and pressed again: a new attack.
    memcpy(buttonheld, buttonstate, sizeof buttonstate);
    buttonstate[bt_attack] = false;
    player->state->think(player);
    memcpy(buttonheld, buttonstate, sizeof buttonstate);
    buttonstate[bt_attack] = true;
    player->state->think(player);
    EXPECT_EQ(player->state, &s_attack);
    EXPECT_EQ(gamestate.weaponpic, 1);
}

TEST(PlayerAttack, WeaponsChangingDuringAnAttack)
{
    // A better weapon picked up mid-attack is in hand at once; the
    // sequence goes on in its row of the table.
    BuildRange();
    tics = 6;
    Cmd_Fire();
    T_Attack(player);                           // pistol, step 1
    GiveWeapon(weapon_machinegun);
    buttonstate[bt_attack] = true;
    T_Attack(player);                           // shot
    T_Attack(player);                           // machine gun step 2: repeat while held
    EXPECT_EQ(gamestate.attackstep, 1);
    EXPECT_EQ(soundlog, (std::vector<int>{26}));

    // Started dry with the pistol, rounds picked up before the sequence
    // ends: the pistol stays in hand instead of the knife.
    BuildRange();
    tics = 6;
    gamestate.ammo = 0;
    Cmd_Fire();
    T_Attack(player);
    T_Attack(player);                           // the shot is skipped
    EXPECT_EQ(gamestate.attackstep, 3);
    GiveAmmo(8);
    EXPECT_EQ(gamestate.weapon, weapon_pistol);
    T_Attack(player);
    EXPECT_EQ(player->state, &s_player);
    EXPECT_EQ(gamestate.weapon, weapon_pistol);
    EXPECT_TRUE(soundlog.empty());

    // Weapon keys are not read while the attack runs.
    BuildRange();
    gamestate.topweapon = weapon_chaingun;
    Cmd_Fire();
    buttonstate[bt_readychaingun] = true;
    T_Attack(player);
    EXPECT_EQ(gamestate.weapon, weapon_pistol);
}

TEST(PlayerAttack, NoUseActionDuringAnAttack)
{
    BuildRange();
    tics = 1;
    Cmd_Fire();
    buttonstate[bt_use] = true;
    buttonstate[bt_attack] = true;
    T_Attack(player);
    EXPECT_FALSE(buttonstate[bt_use]);
    EXPECT_TRUE(buttonstate[bt_attack]) << "held since Cmd_Fire";

    buttonheld[bt_use] = true;
    buttonstate[bt_use] = true;
    T_Attack(player);
    EXPECT_TRUE(buttonstate[bt_use]) << "a held button is left alone";
}

TEST(PlayerAttack, VictoryRunEndsPlayFromTheAttack)
{
    BuildRange();
    Cmd_Fire();
    gamestate.victoryrun = true;
    T_Attack(player);
    EXPECT_EQ(playstate, play_victorious);
}

// ---- choosing a weapon --------------------------------------------------------------------

TEST(PlayerAttack, WeaponKeys)
{
    const struct
    {
        int ammo, top, weapon;
        std::vector<int> pressed, held;
        int weapon_after;
    } cases[] = {
        {8, 3, 1, {bt_readymachinegun}, {}, 2},
        {8, 3, 1, {bt_readyknife}, {}, 0},
        {8, 3, 1, {bt_readymachinegun}, {bt_readymachinegun}, 2},   // number keys act held
        {8, 2, 1, {bt_readychaingun}, {}, 1},                        // not owned
        {0, 3, 0, {bt_readypistol}, {}, 0},                          // no rounds: no change
        {8, 3, 1, {bt_readychaingun, bt_readyknife}, {}, 0},         // the lowest key
        {8, 3, 1, {bt_nextweapon}, {}, 2},
        {8, 3, 3, {bt_nextweapon}, {}, 0},                           // past the best: knife
        {8, 1, 1, {bt_nextweapon}, {}, 0},
        {8, 3, 1, {bt_nextweapon}, {bt_nextweapon}, 1},              // held: once per press
        {8, 3, 1, {bt_prevweapon}, {}, 0},
        {8, 3, 0, {bt_prevweapon}, {}, 3},                           // below the knife: the best
        {8, 2, 0, {bt_prevweapon}, {}, 2},
        {8, 3, 1, {bt_nextweapon, bt_readyknife}, {}, 2},            // next before the keys
        {8, 3, 1, {bt_prevweapon, bt_nextweapon}, {}, 2},
        {8, 7, 3, {bt_nextweapon}, {}, 0},                           // best weapon out of range
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(testing::Message() << "ammo " << c.ammo << " top " << c.top << " weapon "
                                        << c.weapon << " first key " << c.pressed[0]);
        BuildRange();
        gamestate.ammo = (int16_t)c.ammo;
        gamestate.topweapon = c.top;
        gamestate.weapon = gamestate.pickedweapon = c.weapon;
        for (int b : c.pressed)
            buttonstate[b] = true;
        for (int b : c.held)
            buttonheld[b] = true;
        CheckWeaponChange();
        EXPECT_EQ(gamestate.weapon, c.weapon_after);
        EXPECT_EQ(gamestate.pickedweapon, c.weapon_after);
    }
}

// ---- aim and damage ---------------------------------------------------------------------

TEST(PlayerAim, NearestShootableVisibleActorInsideTheZone)
{
    // Two guards; the shot damages one of them, or neither. A is 6 tiles
    // out in the middle of the view, B 5 tiles out, its column and depth
    // vary. Draws after index 8: 248, 254 - a hit for 254 / 6 = 42 at any
    // distance from 4 to 20 tiles.
    const struct
    {
        const char *name;
        int bscreenx;
        fixed bdepth;
        uint32_t bclear;        // flags B lacks
        int hit;                // 0 A, 1 B, -1 none
    } cases[] = {
        {"B nearer", CENTER + 5, 3 * TILE_UNITS, 0, 1},
        {"B farther", CENTER, 8 * TILE_UNITS, 0, 0},
        {"B at the zone's edge", CENTER + DELTA, 3 * TILE_UNITS, 0, 0},
        {"B just inside, left", CENTER - DELTA + 1, 3 * TILE_UNITS, 0, 1},
        {"B not visible", CENTER, 3 * TILE_UNITS, OF_VISIBLE, 0},
        {"B not shootable", CENTER, 3 * TILE_UNITS, OF_SHOOTABLE, 0},
        {"equal depth: first in the list", CENTER, 6 * TILE_UNITS, 0, 0},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        BuildRange();
        objstruct *a = Target(8, 5, CENTER, 6 * TILE_UNITS);
        objstruct *b = Target(7, 4, c.bscreenx, c.bdepth);
        b->flags &= ~c.bclear;
        rndindex = 8;
        madenoise = false;
        GunAttack(player);
        EXPECT_TRUE(madenoise);
        EXPECT_EQ(soundlog, (std::vector<int>{24}));
        EXPECT_EQ(Damage(a), c.hit == 0 ? 42 : 0);
        EXPECT_EQ(Damage(b), c.hit == 1 ? 42 : 0);
    }

    // Nobody in the zone: the shot is heard all the same.
    BuildRange();
    objstruct *a = Target(8, 5, CENTER + 40, 6 * TILE_UNITS);
    madenoise = false;
    GunAttack(player);
    EXPECT_TRUE(madenoise);
    EXPECT_EQ(Damage(a), 0);
}

TEST(PlayerAim, DamageAndHitChanceByDistance)
{
    const struct { int dx, dy, seed, damage; } cases[] = {
        // draws from index 9: 248, 254
        {1, 0, 8, 248 / 4},
        {1, 1, 8, 248 / 4},
        {2, 0, 8, 248 / 6},
        {3, 2, 8, 248 / 6},
        {4, 0, 8, 254 / 6},             // 248 / 12 = 20: a hit up to 20 tiles
        {20, 0, 8, 254 / 6},
        {21, 3, 8, 0},
        {10, 0, 44, 68 / 6},            // 120 / 12 = 10: just a hit at 10 tiles
        {10, 0, 247, 0},                // 118 / 12 = 9: a miss
        {9, 0, 247, 222 / 6},
        {0, 0, 0, 8 / 4},               // same tile
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << " seed " << c.seed);
        BuildRange();
        objstruct *t = Target(2 + c.dx, 5 + c.dy, CENTER, (c.dx + 1) * TILE_UNITS);
        rndindex = c.seed;
        GunAttack(player);
        EXPECT_EQ(Damage(t), c.damage);
    }
}

TEST(PlayerAim, WallsAndDoorsInTheLineOfFire)
{
    // A stands behind the door at (4,5); B is farther but in clear view.
    BuildRange();
    SpawnDoor(4, 5, true, 0);
    objstruct *a = Target(6, 5, CENTER, 3 * TILE_UNITS);
    objstruct *b = Target(8, 2, CENTER + 3, 5 * TILE_UNITS);
    rndindex = 8;
    GunAttack(player);
    EXPECT_EQ(Damage(a), 0) << "closed door";
    EXPECT_EQ(Damage(b), 0) << "only the nearest is tried";

    doorposition[0] = 0xFFFF;
    rndindex = 8;
    GunAttack(player);
    EXPECT_EQ(Damage(a), 254 / 6);

    BuildRange();
    tilemap[5][5] = 1;
    a = Target(7, 5, CENTER, 4 * TILE_UNITS);
    rndindex = 8;
    GunAttack(player);
    EXPECT_EQ(Damage(a), 0) << "wall";
}

TEST(PlayerAim, KnifeReachesATileAndAHalf)
{
    const struct { fixed depth; bool aware; int damage; } cases[] = {
        {0x18000, true, 241 >> 4},      // the draw after index 4: 241
        {0x18000, false, 2 * (241 >> 4)},
        {0x18001, true, 0},
        {0x8000, true, 241 >> 4},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.depth << " aware " << c.aware);
        BuildRange();
        objstruct *t = Target(3, 5, CENTER, c.depth, c.aware);
        rndindex = 4;
        madenoise = false;
        KnifeAttack(player);
        EXPECT_EQ(Damage(t), c.damage);
        EXPECT_EQ(madenoise, c.damage != 0) << "only a hit is heard";
        // An unaware guard that is hit also gives its alert at its place.
        const bool alerted = !c.aware && c.damage != 0;
        EXPECT_EQ(soundlog, alerted ? (std::vector<int>{23, 21}) : (std::vector<int>{23}));
    }
}

TEST(PlayerAim, ShotKillsAnUnawareGuard)
{
    // 25 hit points, doubled damage: 13 or more kills, the clip drops and
    // the kill is counted and scored.
    BuildRange();
    InitStaticList();
    objstruct *t = Target(3, 5, CENTER, TILE_UNITS, false, 25);
    rndindex = 24;                      // next draw 89: 89 / 4 = 22, doubled 44
    GunAttack(player);
    EXPECT_FALSE(t->flags & OF_SHOOTABLE);
    EXPECT_EQ(gamestate.killsmade, 1);
    EXPECT_EQ(gamestate.score, 100);
    ASSERT_NE(laststatobj, statobjlist);
    EXPECT_EQ(statobjlist[0].itemkind, st_ammo4);
    EXPECT_EQ(statobjlist[0].tilex, 3);
}

} // namespace
