// dr_act1.cpp - the level's static objects, doors, areas and the push wall.
//
// Static objects sit on tile centres and are drawn by the sprite pass;
// doors slide in the middle of their tiles and join the areas on their two
// sides while they are not fully shut; a secret wall slides up to three
// tiles when pushed. Everything runs on the main thread, once per frame or
// when the player or an actor uses a door.
#include "game/dr_act1.h"

#include <cstring>

#include "game/dr_draw.h"
#include "game/dr_game.h"
#include "sound/kt_sd.h"

// ---- sounds --------------------------------------------------------------------
//
// Door sounds happen at the door's tile; the refusals and the push wall's
// grinding are heard as the player's own.

namespace {

constexpr int SND_NOWAY     = 6;     // locked door, blocked push wall
constexpr int SND_OPENDOOR  = 18;
constexpr int SND_CLOSEDOOR = 19;
constexpr int SND_PUSHWALL  = 46;

void WorldSound(int sound)
{
    SD_PlaySound(sound);
}

void WorldSoundAtTile(int sound, int tilex, int tiley)
{
    const fixed gx = (tilex << TILESHIFT) + TILE_UNITS / 2;
    const fixed gy = (tiley << TILESHIFT) + TILE_UNITS / 2;
    PlaySoundLocGlobal((word)sound, gx, gy);
}

} // namespace

// ---- static objects ----------------------------------------------------------

// Entry i is placed by info-plane code 23 + i. The first 48 use sprites 2 to
// 49 in order; the last two share the clip sprite so that dropped small
// clips and ammo boxes find a picture.
const statinfotype statinfo[STATINFO_COUNT + 1] = {
    {2, st_none, 0},          {3, st_block, 0},         {4, st_block, 0},
    {5, st_block, 0x100},     {6, st_none, 0x100},      {7, st_block, 0},
    {8, st_heal4, 0},         {9, st_block, 0},         {10, st_block, 0},
    {11, st_none, 0},         {12, st_block, 0},        {13, st_block, 0},
    {14, st_block, 0},        {15, st_block, 0},        {16, st_none, 0x100},
    {17, st_none, 0},         {18, st_block, 0},        {19, st_block, 0},
    {20, st_block, 0},        {21, st_none, 0},         {22, st_key1, 0},
    {23, st_key2, 0},         {24, st_block, 0},        {25, st_none, 0},
    {26, st_heal10, 0},       {27, st_heal25, 0},       {28, st_ammo8, 0},
    {29, st_machinegun, 0},   {30, st_chaingun, 0},     {31, st_treasure100, 0},
    {32, st_treasure500, 0},  {33, st_treasure1000, 0}, {34, st_treasure5000, 0},
    {35, st_extralife, 0x100},{36, st_heal1, 0},        {37, st_block, 0},
    {38, st_block, 0},        {39, st_block, 0},        {40, st_heal1, 0},
    {41, st_block, 0},        {42, st_block, 0},        {43, st_none, 0},
    {44, st_none, 0},         {45, st_none, 0},         {46, st_none, 0},
    {47, st_block, 0},        {48, st_block, 0},        {49, st_none, 0},
    {28, st_ammo4, 0},        {28, st_ammo25, 0},
    {-1, st_none, 0},
};

statstruct  statobjlist[STATIC_LIMIT];
statstruct *laststatobj = statobjlist;

void InitStaticList()
{
    laststatobj = statobjlist;
}

void SpawnStatic(int tilex, int tiley, int type)
{
    DR_CHECK(type >= 0 && type < STATINFO_COUNT, "dr_act1", "SpawnStatic: bad static type!");
    DR_CHECK(MapInside(tilex, tiley), "dr_act1", "SpawnStatic: tile outside the map!");

    const statinfotype &info = statinfo[type];
    statstruct *st = laststatobj;

    st->shape = info.sprite;
    st->tilex = (uint8_t)tilex;
    st->tiley = (uint8_t)tiley;
    st->spotref = &spotvis[tilex][tiley];
    st->itemkind = (uint8_t)info.type;

    switch (info.type)
    {
    case st_block:
        SetMapActorCode(tilex, tiley, BLOCKING_STATIC_CODE);
        st->flags = 0;
        break;
    case st_none:
        st->flags = 0;
        break;

    case st_treasure100:
    case st_treasure500:
    case st_treasure1000:
    case st_treasure5000:
    case st_extralife:
        if (!loadedgame)
            gamestate.treasuresonlevel++;
        st->flags = OF_PICKUP;
        break;

    default:
        // Every other kind is a pickup, map-placed small clips and ammo
        // boxes included: they are taken like the ones enemies drop.
        st->flags = OF_PICKUP;
        break;
    }
    st->flags |= info.extraflags;

    laststatobj++;
    if (laststatobj == &statobjlist[STATIC_LIMIT])
        Quit("Too many static objects!\n");
}

void PlaceItemType(int itemtype, int tilex, int tiley)
{
    DR_CHECK(MapInside(tilex, tiley), "dr_act1", "PlaceItemType: tile outside the map!");

    const statinfotype *info = statinfo;
    while (info->sprite != -1 && info->type != itemtype)
        info++;
    if (info->sprite == -1)
        Quit("PlaceItemType: couldn't find type!");

    // Reuse the first hole left by a pickup, else append.
    statstruct *spot = statobjlist;
    for (;; spot++)
    {
        if (spot == laststatobj)
        {
            if (laststatobj == &statobjlist[STATIC_LIMIT])
                return;             // list full: the item is lost
            laststatobj++;
            break;
        }
        if (spot->shape == -1)
            break;
    }

    spot->shape = info->sprite;
    spot->tilex = (uint8_t)tilex;
    spot->tiley = (uint8_t)tiley;
    spot->spotref = &spotvis[tilex][tiley];
    spot->flags = OF_PICKUP;
    spot->itemkind = (uint8_t)itemtype;
}

// ---- doors -------------------------------------------------------------------

doorstruct  doorobjlist[DOOR_LIMIT];
doorstruct *lastdoorobj = doorobjlist;
int16_t     doornum;
word        doorposition[DOOR_LIMIT];

byte areaconnect[AREA_COUNT][AREA_COUNT];
bool areabyplayer[AREA_COUNT];

namespace {

constexpr int DOOR_SPEED = 1024;     // opening per tic: 64 tics end to end

// The two areas each door joined when it started to open (NO_AREA: none).
// Closing takes back exactly that, so a door whose sides changed meanwhile
// (a push wall moved away beside it) never takes a count below zero.
constexpr byte NO_AREA = 0xFF;
byte doorjoined[DOOR_LIMIT][2];

doorstruct &Door(int door)
{
    DR_CHECK(door >= 0 && door < doornum, "dr_act1", "Bad door number!");
    return doorobjlist[door];
}

// The areas a door joins: east and west of a vertical door, north and south
// of a horizontal one (wall-plane codes minus the first area code).
void DoorAreas(const doorstruct &d, unsigned *area1, unsigned *area2)
{
    word a1, a2;
    if (d.vertical)
    {
        a1 = MapWall(d.tilex + 1, d.tiley);
        a2 = MapWall(d.tilex - 1, d.tiley);
    }
    else
    {
        a1 = MapWall(d.tilex, d.tiley - 1);
        a2 = MapWall(d.tilex, d.tiley + 1);
    }
    *area1 = (unsigned)(a1 - FIRST_AREA_CODE);
    *area2 = (unsigned)(a2 - FIRST_AREA_CODE);
}

void ReconnectPlayer()
{
    if (player->areaindex < AREA_COUNT)
        ConnectAreas();
}

// Does a body at coordinate pos (x of a vertical door, y of a horizontal
// one), grown by its radius in the given direction, reach the door's tile?
bool BodyReaches(fixed pos, fixed reach, int doortile)
{
    return ((pos + reach) >> TILESHIFT) == doortile;
}

bool DoorBlocked(const doorstruct &d)
{
    int x = d.tilex, y = d.tiley;

    if (MapActorCode(x, y) != 0)
        return true;
    if (player->tilex == x && player->tiley == y)
        return true;

    if (d.vertical)
    {
        if (player->tiley == y &&
            (BodyReaches(player->x, MIN_DISTANCE, x) || BodyReaches(player->x, -MIN_DISTANCE, x)))
            return true;
        objstruct *west = MapActor(x - 1, y);
        if (west && BodyReaches(west->x, MIN_DISTANCE, x))
            return true;
        objstruct *east = MapActor(x + 1, y);
        if (east && BodyReaches(east->x, -MIN_DISTANCE, x))
            return true;
    }
    else
    {
        if (player->tilex == x &&
            (BodyReaches(player->y, MIN_DISTANCE, y) || BodyReaches(player->y, -MIN_DISTANCE, y)))
            return true;
        objstruct *north = MapActor(x, y - 1);
        if (north && BodyReaches(north->y, MIN_DISTANCE, y))
            return true;
        objstruct *south = MapActor(x, y + 1);
        if (south && BodyReaches(south->y, -MIN_DISTANCE, y))
            return true;
    }
    return false;
}

} // namespace

void InitDoorList()
{
    memset(areabyplayer, 0, sizeof(areabyplayer));
    memset(areaconnect, 0, sizeof(areaconnect));
    memset(doorjoined, NO_AREA, sizeof(doorjoined));
    lastdoorobj = doorobjlist;
    doornum = 0;
}

// A wall at a door's end shows the door frame. Only plain walls take the
// mark: on a door tile it would turn the door number into one past the door
// table, and on floor it would make a solid phantom push wall. Well-formed
// levels always have walls there, so they look exactly the same.
static void MarkDoorFrame(int x, int y)
{
    byte t = MapTile(x, y);
    if (t != 0 && !(t & TILE_DOOR_BIT))
        SetMapTile(x, y, t | TILE_DOORSIDE_BIT);
}

// The wall-plane code a door takes from its neighbour. Ambush floor is not
// copied: the ambush pass of level setup would clear the door tile as floor
// and leave an invisible door that still blocks. The door takes the area the
// ambush rule gives that floor instead, or no area (0) when it gives none.
static word DoorAreaCode(int x, int y)
{
    word code = MapWall(x, y);
    if (code == AMBUSH_CODE)
        code = AmbushAreaCode(x, y);
    return code == AMBUSH_CODE ? 0 : code;
}

void SpawnDoor(int tilex, int tiley, bool vertical, int lock)
{
    if (doornum == DOOR_LIMIT)
        Quit("64+ doors on level!");
    DR_CHECK(MapInside(tilex, tiley), "dr_act1", "SpawnDoor: tile outside the map!");

    doorposition[doornum] = 0;
    lastdoorobj->tilex = (uint8_t)tilex;
    lastdoorobj->tiley = (uint8_t)tiley;
    lastdoorobj->vertical = vertical;
    lastdoorobj->lock = (uint8_t)lock;
    lastdoorobj->action = door_closed;
    lastdoorobj->ticsleft = 0;

    byte code = (byte)(TILE_DOOR_BIT | doornum);
    SetMapTile(tilex, tiley, code);
    SetMapActorCode(tilex, tiley, code);

    // The door tile belongs to the area on its west (north) side.
    if (vertical)
    {
        SetMapWall(tilex, tiley, DoorAreaCode(tilex - 1, tiley));
        MarkDoorFrame(tilex, tiley - 1);
        MarkDoorFrame(tilex, tiley + 1);
    }
    else
    {
        SetMapWall(tilex, tiley, DoorAreaCode(tilex, tiley - 1));
        MarkDoorFrame(tilex - 1, tiley);
        MarkDoorFrame(tilex + 1, tiley);
    }

    doornum++;
    lastdoorobj++;
}

void OpenDoor(int door)
{
    doorstruct &d = Door(door);
    if (d.action == door_open)
        d.ticsleft = 0;             // keep it open a while longer
    else
        d.action = door_opening;
}

void CloseDoor(int door)
{
    doorstruct &d = Door(door);
    if (DoorBlocked(d))
        return;

    if (AreaConnected(MapArea(d.tilex, d.tiley)))
        WorldSoundAtTile(SND_CLOSEDOOR, d.tilex, d.tiley);

    d.action = door_closing;
    // The doorway is solid again from this moment.
    SetMapActorCode(d.tilex, d.tiley, TILE_DOOR_BIT | door);
}

void OperateDoor(int door)
{
    doorstruct &d = Door(door);
    if (d.lock >= 1 && d.lock <= 4 && !(gamestate.keys & (1 << (d.lock - 1))))
    {
        WorldSound(SND_NOWAY);
        return;
    }

    switch (d.action)
    {
    case door_closed:
    case door_closing:
        OpenDoor(door);
        break;
    case door_open:
    case door_opening:
        CloseDoor(door);
        break;
    }
}

void DoorOpen(int door)
{
    doorstruct &d = Door(door);
    // The count saturates so that a door held open for a very long time
    // keeps trying to close every frame.
    int open = d.ticsleft + tics;
    d.ticsleft = (int16_t)(open > INT16_MAX ? INT16_MAX : open);
    if (d.ticsleft >= DOOR_OPEN_TICS)
        CloseDoor(door);
}

void DoorOpening(int door)
{
    doorstruct &d = Door(door);
    int32_t position = doorposition[door];

    if (position == 0)
    {
        // The door starts to open: the areas on its two sides join.
        unsigned area1, area2;
        DoorAreas(d, &area1, &area2);
        if (area1 < AREA_COUNT && area2 < AREA_COUNT && doorjoined[door][0] == NO_AREA)
        {
            doorjoined[door][0] = (byte)area1;
            doorjoined[door][1] = (byte)area2;
            areaconnect[area1][area2]++;
            areaconnect[area2][area1]++;
            ReconnectPlayer();
            if (AreaConnected(area1))
                WorldSoundAtTile(SND_OPENDOOR, d.tilex, d.tiley);
        }
    }

    position += tics * DOOR_SPEED;
    if (position >= DOOR_FULLY_OPEN)
    {
        position = DOOR_FULLY_OPEN;
        d.ticsleft = 0;
        d.action = door_open;
        SetMapActorCode(d.tilex, d.tiley, 0);
    }
    doorposition[door] = (word)position;
}

void DoorClosing(int door)
{
    doorstruct &d = Door(door);

    if (MapActorCode(d.tilex, d.tiley) != (uintptr_t)(TILE_DOOR_BIT | door) ||
        (player->tilex == d.tilex && player->tiley == d.tiley))
    {
        OpenDoor(door);             // something moved into the doorway
        return;
    }

    int32_t position = doorposition[door] - tics * DOOR_SPEED;
    if (position <= 0)
    {
        position = 0;
        d.action = door_closed;
        const byte area1 = doorjoined[door][0], area2 = doorjoined[door][1];
        if (area1 != NO_AREA)
        {
            doorjoined[door][0] = doorjoined[door][1] = NO_AREA;
            areaconnect[area1][area2]--;
            areaconnect[area2][area1]--;
            ReconnectPlayer();
        }
    }
    doorposition[door] = (word)position;
}

void RestoreDoorJoins()
{
    memset(doorjoined, NO_AREA, sizeof(doorjoined));
    for (int door = 0; door < doornum; door++)
    {
        unsigned area1, area2;
        DoorAreas(doorobjlist[door], &area1, &area2);
        if (doorposition[door] != 0 && area1 < AREA_COUNT && area2 < AREA_COUNT)
        {
            doorjoined[door][0] = (byte)area1;
            doorjoined[door][1] = (byte)area2;
        }
    }
}

void MoveDoors()
{
    if (gamestate.victoryrun)
        return;

    for (int door = 0; door < doornum; door++)
    {
        switch (doorobjlist[door].action)
        {
        case door_open:
            DoorOpen(door);
            break;
        case door_opening:
            DoorOpening(door);
            break;
        case door_closing:
            DoorClosing(door);
            break;
        default:
            break;
        }
    }
}

// ---- areas -------------------------------------------------------------------

void InitAreas()
{
    memset(areabyplayer, 0, sizeof(areabyplayer));
    if (player->areaindex < AREA_COUNT)
        areabyplayer[player->areaindex] = true;
}

void RecursiveConnect(int area)
{
    for (int i = 0; i < AREA_COUNT; i++)
    {
        if (areaconnect[area][i] && !areabyplayer[i])
        {
            areabyplayer[i] = true;
            RecursiveConnect(i);
        }
    }
}

void ConnectAreas()
{
    memset(areabyplayer, 0, sizeof(areabyplayer));
    int area = player->areaindex;
    if (area >= AREA_COUNT)
        return;
    areabyplayer[area] = true;
    RecursiveConnect(area);
}

// ---- push wall ---------------------------------------------------------------

word pwallstate, pwallpos, pwallx, pwally;
byte pwalldir, pwalltile;

const int32_t dirs[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};

namespace {
// Can the wall not move onto the tile? Anything solid stops it, and so does
// a door: an open one has a clear actorat cell but its tile stays the door,
// and a wall slid into a doorway would leave a door that can never be used.
bool PushBlocked(int x, int y)
{
    return MapActorCode(x, y) != 0 || (MapTile(x, y) & TILE_DOOR_BIT);
}
}

void PushWall(int checkx, int checky, int dir)
{
    if (pwallstate)
        return;                     // one moving wall at a time
    DR_CHECK(dir >= 0 && dir < 4, "dr_act1", "PushWall: bad direction!");
    if (!MapInside(checkx, checky))
        return;

    byte oldtile = MapTile(checkx, checky);
    // Only a plain wall moves (not a door, nor a wall already moving).
    if (oldtile == 0 || oldtile == PUSHWALL_TILE || (oldtile & TILE_DOOR_BIT))
        return;

    int dx = dirs[dir][0], dy = dirs[dir][1];
    int aheadx = checkx + dx, aheady = checky + dy;
    if (PushBlocked(aheadx, aheady))
    {
        WorldSound(SND_NOWAY);
        return;
    }
    SetMapActorCode(aheadx, aheady, oldtile);

    gamestate.secretsfound++;

    pwallx = (word)checkx;
    pwally = (word)checky;
    pwalldir = (byte)dir;
    pwallstate = 1;
    pwallpos = 0;
    pwalltile = oldtile;
    SetMapTile(checkx, checky, PUSHWALL_TILE);
    SetMapTile(aheadx, aheady, PUSHWALL_TILE);

    // The wall cannot be pushed again, and the tile it leaves joins the
    // player's area.
    SetMapPlane(INFO_PLANE, checkx, checky, 0);
    SetMapWall(checkx, checky, MapWall(player->tilex, player->tiley));

    WorldSound(SND_PUSHWALL);
}

void MovePWalls()
{
    if (!pwallstate)
        return;

    word oldblock = pwallstate / PWALL_TICS_PER_TILE;
    pwallstate = (word)(pwallstate + tics);

    if (pwallstate / PWALL_TICS_PER_TILE != oldblock)
    {
        // The wall has crossed into the next tile: the back tile is free.
        int dx = dirs[pwalldir][0], dy = dirs[pwalldir][1];
        SetMapTile(pwallx, pwally, 0);
        SetMapActorCode(pwallx, pwally, 0);
        SetMapWall(pwallx, pwally, (word)(player->areaindex + FIRST_AREA_CODE));

        if (pwallstate > PWALL_LAST_STATE)
        {
            pwallstate = 0;
            SetMapTile(pwallx + dx, pwally + dy, pwalltile);
            return;
        }

        int xl = (player->x - MIN_DISTANCE) >> TILESHIFT;
        int xh = (player->x + MIN_DISTANCE) >> TILESHIFT;
        int yl = (player->y - MIN_DISTANCE) >> TILESHIFT;
        int yh = (player->y + MIN_DISTANCE) >> TILESHIFT;

        pwallx = (word)(pwallx + dx);
        pwally = (word)(pwally + dy);

        int nextx = pwallx + dx, nexty = pwally + dy;
        if (PushBlocked(nextx, nexty) ||
            (xl <= nextx && nextx <= xh && yl <= nexty && nexty <= yh))
        {
            pwallstate = 0;         // stopped early: solid where it stands
            SetMapTile(pwallx, pwally, pwalltile);
            return;
        }
        SetMapActorCode(nextx, nexty, pwalltile);
        SetMapTile(nextx, nexty, PUSHWALL_TILE);
    }

    pwallpos = (pwallstate / 2) & 63;
}
