// dr_act1.h - the level's static objects, doors, areas and the push wall.
#pragma once

#include "game/dr_def.h"

// ---- static objects -----------------------------------------------------------

// Static object kinds; pickups hand their kind to GetBonus.
enum dr_stat_t : int32_t
{
    st_none,            // decoration, walk-through
    st_block,           // decoration that blocks movement
    st_heal1,
    st_heal4,
    st_heal25,
    st_key1,
    st_key2,
    st_treasure100,
    st_treasure500,
    st_treasure1000,
    st_treasure5000,
    st_ammo8,
    st_ammo4,           // the clip enemies drop
    st_ammo25,
    st_machinegun,
    st_chaingun,
    st_heal10,
    st_extralife
};

// One placeable kind: its sprite, what it is, and flag bits added on placing.
#pragma pack(push, 1)
struct statinfotype
{
    int16_t  sprite;    // -1 ends the table
    int32_t  type;      // dr_stat_t
    uint32_t extraflags;
};
#pragma pack(pop)
static_assert(sizeof(statinfotype) == 10);

constexpr int STATINFO_COUNT = 50;               // entries before the terminator
extern const statinfotype statinfo[STATINFO_COUNT + 1];

// A static object on a tile centre. In memory spotref points at the tile's
// spotvis byte; saved games write the record in its 13-byte file form.
struct statstruct
{
    uint8_t  tilex, tiley;
    int16_t  shape;     // sprite number; -1 the record is free (picked up)
    byte    *spotref;   // &spotvis[tilex][tiley]
    uint32_t flags;     // OF_PICKUP is the only bit read
    uint8_t  itemkind;  // dr_stat_t handed to GetBonus
};

extern statstruct  statobjlist[STATIC_LIMIT];
extern statstruct *laststatobj;                  // first record after the used part

void InitStaticList();
void SpawnStatic(int tilex, int tiley, int type);
void PlaceItemType(int itemtype, int tilex, int tiley);

// The sprite pass calls GetBonus (the player's module) when the view
// touches a pickup; a taken pickup is removed (shape -1), a refused one
// stays on the floor.
void GetBonus(statstruct *check);

// ---- doors ----------------------------------------------------------------------

enum door_action : int32_t
{
    door_open,
    door_closed,
    door_opening,
    door_closing
};

#pragma pack(push, 1)
// A door. Saved games store these 10 bytes as they are.
struct doorstruct
{
    uint8_t tilex, tiley;
    uint8_t vertical;   // 1: passed east-west (door plane runs north-south)
    uint8_t lock;       // 0 plain, 1-4 key bit lock-1, 5 exit door
    int32_t action;     // door_action
    int16_t ticsleft;   // tics the door has stood fully open
};
#pragma pack(pop)
static_assert(sizeof(doorstruct) == 10);

constexpr uint16_t DOOR_FULLY_OPEN = 0xFFFF;
constexpr int      DOOR_OPEN_TICS  = 300;        // time open before closing

extern doorstruct  doorobjlist[DOOR_LIMIT];
extern doorstruct *lastdoorobj;
extern int16_t     doornum;
extern word        doorposition[DOOR_LIMIT];     // 0 closed .. 0xFFFF open

// Door codes of the wall plane, 90-101: the even codes are vertical doors,
// each pair of codes one lock.
constexpr bool IsDoorCode(word code) { return code >= FIRST_DOOR_CODE && code <= LAST_DOOR_CODE; }
constexpr bool DoorCodeVertical(word code) { return (code & 1) == 0; }
constexpr int  DoorCodeLock(word code) { return (code - FIRST_DOOR_CODE) / 2; }

void InitDoorList();
void SpawnDoor(int tilex, int tiley, bool vertical, int lock);
void OpenDoor(int door);
void CloseDoor(int door);
void OperateDoor(int door);
void DoorOpen(int door);
void DoorOpening(int door);
void DoorClosing(int door);
void MoveDoors();
// Each door remembers the two areas its opening joined, and its closing
// takes back exactly those. Saved games do not store them: after restoring
// the doors and the area tables, the loader calls this, which gives every
// door that is not fully closed the areas on its two sides.
void RestoreDoorJoins();

// ---- areas ----------------------------------------------------------------------

extern byte areaconnect[AREA_COUNT][AREA_COUNT];
extern bool areabyplayer[AREA_COUNT];

// True when the area is connected to the player's. Values of 37 and above
// mean "no area" and never index the tables.
inline bool AreaConnected(unsigned area)
{
    return area < (unsigned)AREA_COUNT && areabyplayer[area];
}

void InitAreas();
void ConnectAreas();
void RecursiveConnect(int area);

// ---- push wall ------------------------------------------------------------------

extern word pwallstate;      // 0 none moving, else tics since the push + 1
extern word pwallpos;        // offset inside the current tile in 64ths
extern word pwallx, pwally;  // the tile the wall is leaving
extern byte pwalldir;        // 0 north, 1 east, 2 south, 3 west
extern byte pwalltile;       // wall code of the moving wall

// Unit steps of the four push directions, in pwalldir order.
extern const int32_t dirs[4][2];

constexpr word PWALL_TICS_PER_TILE = 128;
constexpr word PWALL_LAST_STATE    = 3 * PWALL_TICS_PER_TILE - 1;   // three tiles, then it stops

void PushWall(int checkx, int checky, int dir);
void MovePWalls();
