// dr_def.h - types and constants shared by every game module: map codes,
// angles and projection constants, the actor and state records, the game
// state record and the level ratios.
#pragma once

#include "kt_def.h"

// ---- map geometry and codes ----------------------------------------------

// Wall-plane codes.
constexpr word ELEVATOR_SWITCH_CODE = 21;            // the exit switch wall
constexpr word FIRST_DOOR_CODE      = 90;            // 90-101: doors
constexpr word LAST_DOOR_CODE       = 101;
constexpr word AMBUSH_CODE          = 106;           // floor an ambusher waits on
constexpr word FIRST_AREA_CODE      = 107;           // 107-143: floor of area code - 107
constexpr int  AREA_COUNT           = 37;

// Info-plane codes read during play.
constexpr word PATH_ARROW_CODE = 90;                 // 90-97: patrol turn arrows
constexpr word PUSHWALL_CODE   = 98;
constexpr word EXIT_CODE       = 99;

// tilemap values.
constexpr byte TILE_DOORSIDE_BIT = 0x40;             // wall beside a door
constexpr byte TILE_DOOR_BIT     = 0x80;             // 0x80 + door number
constexpr byte PUSHWALL_TILE     = 64;               // tiles a moving push wall spans

// actorat codes below this are blocking codes, anything above an actor.
constexpr uintptr_t ACTORAT_CODE_LIMIT = 0xFFFF;
constexpr uintptr_t BLOCKING_STATIC_CODE = 64;       // a blocking static object

// Level table sizes.
constexpr int MAX_ACTORS    = 175;
constexpr int DOOR_LIMIT    = 64;
constexpr int STATIC_LIMIT  = 600;
constexpr int MAX_VISIBLE   = 250;                   // sprites drawn per frame
constexpr int NUM_LEVELS    = 10;                    // levels per episode

// ---- angles and projection ------------------------------------------------

constexpr int ANGLE_STEPS      = 360;                // whole degrees per turn
constexpr int ANGLE_QUARTER    = 90;
constexpr int FINE_ANGLE_STEPS = 3600;               // ray angles, tenths of a degree
constexpr int FINE_QUARTER     = FINE_ANGLE_STEPS / 4;

constexpr fixed MIN_DISTANCE = 0x5800;               // nearest a wall is drawn
constexpr fixed FOCAL_LENGTH = 0x5700;

constexpr int STATUS_BAR_LINES = 40;                 // in 320x200 layout rows

// ---- actors -----------------------------------------------------------------

enum actorkind : int32_t
{
    kind_none,
    kind_player,
    kind_inert,
    kind_guard,
    kind_officer,
    kind_ss,
    kind_dog,
    kind_boss,
    kind_morbek,
    kind_fake,
    kind_mechavordran,
    kind_mutant,
    kind_needle,
    kind_fire,
    kind_rk,
    kind_ghost,
    kind_vordran,
    kind_ostra,
    kind_gift,
    kind_fat,
    kind_final,
    kind_rocket,
    kind_goo,
    NUM_ACTOR_KINDS
};

// Walking directions of actors.
enum direction : int32_t
{
    east,
    northeast,
    north,
    northwest,
    west,
    southwest,
    south,
    southeast,
    nodirection
};

// Enemy kinds as the info plane names them (argument of SpawnStand/SpawnPatrol).
enum enemy_t : int32_t
{
    en_guard   = 0,
    en_officer = 1,
    en_ss      = 2,
    en_dog     = 3,
    en_mutant  = 8,
    en_ghost_a = 9,      // ghost kinds 9 to 12
    en_ghost_d = 10,
    en_ghost_c = 11,
    en_ghost_b = 12
};

// Actor flag bits.
constexpr uint32_t OF_SHOOTABLE   = 0x01;
constexpr uint32_t OF_PICKUP      = 0x02;    // static objects only
constexpr uint32_t OF_UNMARKED    = 0x04;
constexpr uint32_t OF_VISIBLE     = 0x08;
constexpr uint32_t OF_ATTACKMODE  = 0x10;
constexpr uint32_t OF_FIRSTSHOT   = 0x20;
constexpr uint32_t OF_AMBUSH      = 0x40;
constexpr uint32_t OF_MARKIFEMPTY = 0x80;

struct objstruct;
typedef void (*statefunc)(objstruct *ob);

// One state of an actor's state machine. States are fixed data; an actor
// refers to its current state by pointer.
struct statestruct
{
    uint8_t            rotate;   // 0 one picture, 1 eight rotations, 2 pain picture
    int16_t            shape;    // sprite number; -1 takes aux1 of the actor
    int16_t            duration; // tics; 0 lasts until a function changes it
    statefunc          think;    // every frame, may be null
    statefunc          action;   // once when the duration runs out, may be null
    const statestruct *next;     // null removes the actor
};

// An actor. In memory the record has its natural layout; the saved-game
// code writes the 73-byte file form field by field.
struct objstruct
{
    int32_t            active;
    int16_t            ticsleft;
    int32_t            kind;         // actorkind
    const statestruct *state;
    uint32_t           flags;
    int32_t            distance;     // < 0: -(door + 1) the actor waits for
    int32_t            dir;          // direction
    fixed              x, y;
    uint16_t           tilex, tiley;
    uint8_t            areaindex;
    int16_t            screenx;
    uint16_t           screenheight;
    fixed              depth;
    fixed              lateral;
    int16_t            angle;
    int16_t            hitpoints;
    int32_t            speed;
    int16_t            aux1, aux2;
    int16_t            outofsight;
    objstruct         *next, *prev;
};
typedef objstruct objtype;

// The actor pool and list (built by InitActorList at level start).
extern objstruct  objlist[MAX_ACTORS];
extern objstruct *player;        // always the first actor in the list
extern objstruct *newobj;
extern objstruct *lastobj;
extern objstruct *objfreelist;

// ---- game state -------------------------------------------------------------

enum weapontype : int32_t
{
    weapon_knife,
    weapon_pistol,
    weapon_machinegun,
    weapon_chaingun,
    NUM_WEAPONS
};

#pragma pack(push, 1)

// The game in progress. Saved games store these 71 bytes as they are.
struct gamestruct
{
    int16_t  difficulty;
    int16_t  mapon;
    int32_t  levelscore;
    int32_t  score;
    int32_t  nextlifescore;
    int16_t  lives;
    int16_t  health;
    int16_t  ammo;
    int16_t  keys;
    int32_t  topweapon;
    int32_t  weapon;
    int32_t  pickedweapon;
    int16_t  facevariant;
    int16_t  attackstep;
    int16_t  attacktics;
    int16_t  weaponpic;
    int16_t  episode;
    int16_t  secretsfound;
    int16_t  treasuresfound;
    int16_t  killsmade;
    int16_t  secretsonlevel;
    int16_t  treasuresonlevel;
    int16_t  killsonlevel;
    int32_t  leveltics;
    int32_t  reserved1;
    int32_t  reserved2;
    uint8_t  victoryrun;
};

// End-of-level ratios of one level, kept for the victory screen.
struct LRstruct
{
    int32_t kill;        // percent
    int32_t secret;      // percent
    int32_t treasure;    // percent
    int32_t time;        // whole seconds
};

#pragma pack(pop)

static_assert(sizeof(gamestruct) == 71);
static_assert(offsetof(gamestruct, mapon) == 2);
static_assert(offsetof(gamestruct, levelscore) == 4);
static_assert(offsetof(gamestruct, score) == 8);
static_assert(offsetof(gamestruct, nextlifescore) == 12);
static_assert(offsetof(gamestruct, lives) == 16);
static_assert(offsetof(gamestruct, health) == 18);
static_assert(offsetof(gamestruct, ammo) == 20);
static_assert(offsetof(gamestruct, keys) == 22);
static_assert(offsetof(gamestruct, topweapon) == 24);
static_assert(offsetof(gamestruct, weapon) == 28);
static_assert(offsetof(gamestruct, pickedweapon) == 32);
static_assert(offsetof(gamestruct, facevariant) == 36);
static_assert(offsetof(gamestruct, attackstep) == 38);
static_assert(offsetof(gamestruct, attacktics) == 40);
static_assert(offsetof(gamestruct, weaponpic) == 42);
static_assert(offsetof(gamestruct, episode) == 44);
static_assert(offsetof(gamestruct, secretsfound) == 46);
static_assert(offsetof(gamestruct, treasuresfound) == 48);
static_assert(offsetof(gamestruct, killsmade) == 50);
static_assert(offsetof(gamestruct, secretsonlevel) == 52);
static_assert(offsetof(gamestruct, treasuresonlevel) == 54);
static_assert(offsetof(gamestruct, killsonlevel) == 56);
static_assert(offsetof(gamestruct, leveltics) == 58);
static_assert(offsetof(gamestruct, reserved1) == 62);
static_assert(offsetof(gamestruct, reserved2) == 66);
static_assert(offsetof(gamestruct, victoryrun) == 70);
static_assert(sizeof(LRstruct) == 16);

constexpr int LEVEL_RATIO_COUNT = 9;

extern gamestruct gamestate;                        // dr_main
extern LRstruct   LevelRatios[LEVEL_RATIO_COUNT];   // dr_main
extern bool       startgame;                        // dr_main
extern bool       loadedgame;                       // dr_main
