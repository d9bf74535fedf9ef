// dr_save.cpp - writing and reading saved games.
//
// File layout after the 32-byte name, little-endian: game state (71),
// level ratios (144), tilemap (4096), actorat (4096 words), areaconnect
// (1369), areabyplayer (37), the player's actor record, every other actor in
// list order and an end record (73 bytes each), the static index (2), all
// 600 statics (13 each), door positions (128), door records (640), the
// push-wall fields (2, 1, 2, 2, 1, 2), the checksum (4) and the song
// position (4).
//
// In the file, an actor in actorat is 0x8000 + its place in the actor list
// (which is the pool record it gets back on loading), a state is its byte
// distance in 17-byte records from s_grdstand (the player's from s_player),
// and a static's spot is its offset in spotvis.
//
// Nothing in a file is trusted. The loader reads the whole game first,
// checks every count, index, position and state reference against the
// tables they address, and only then replaces the game in progress; a file
// that fails any check changes nothing. Only the checksum keeps its old,
// forgiving treatment: the game goes on with a penalty.
#include "frame/dr_save.h"

#include "data/kt_ca.h"
#include "data/kt_pm.h"
#include "frame/dr_files.h"
#include "frame/dr_start.h"
#include "game/dr_act1.h"
#include "game/dr_act2.h"
#include "game/dr_agent.h"
#include "game/dr_game.h"
#include "game/dr_main.h"
#include "game/dr_play.h"
#include "input/kt_in.h"
#include "sound/kt_sd.h"
#include "ui/dr_menu.h"
#include "video/kt_vh.h"

#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little,
              "the game state and ratios are stored as they are in memory");

int32_t lastgamemusicoffset;

namespace {

constexpr int    END_MARK       = -1;          // first 4 bytes of the end record
constexpr word   ACTOR_REF_BIT  = 0x8000;
constexpr int    DISK_PIC_A     = 24, DISK_PIC_B = 25;
constexpr int16_t ALL_KEYS      = 15;          // the four key bits a lock can ask for

const char *const corruptedText =
    "Your Save Game file is,\nshall we say, \"corrupted\".\nBut I'll let you go on and\nplay anyway....";
const char *const damagedText = "This saved game is damaged\nand cannot be loaded.";

// The player's states in their saved-game order.
const statestruct *const playerstates[] = {&s_player, &s_attack};
constexpr int NUM_PLAYER_STATES = sizeof(playerstates) / sizeof(playerstates[0]);

void Put16(byte *p, uint16_t v) { p[0] = (byte)v; p[1] = (byte)(v >> 8); }
void Put32(byte *p, uint32_t v) { Put16(p, (uint16_t)v); Put16(p + 2, (uint16_t)(v >> 16)); }
uint16_t Get16(const byte *p) { return (uint16_t)(p[0] | p[1] << 8); }
uint32_t Get32(const byte *p) { return Get16(p) | (uint32_t)Get16(p + 2) << 16; }

// ---- state references ----------------------------------------------------------------

int32_t StateDistance(const statestruct *state, bool isplayer)
{
    if (isplayer)
    {
        for (int i = 0; i < NUM_PLAYER_STATES; i++)
            if (playerstates[i] == state)
                return i * STATE_RECORD_SIZE;
        return 0;
    }
    if (state >= statetable && state < statetable + NUM_STATES)
        return (int32_t)(state - &s_grdstand) * STATE_RECORD_SIZE;
    return 0;
}

// Null for a distance that names no state.
const statestruct *StateAt(int32_t distance, bool isplayer)
{
    if (distance % STATE_RECORD_SIZE)
        return nullptr;
    const int64_t index = distance / STATE_RECORD_SIZE;
    if (isplayer)
        return index >= 0 && index < NUM_PLAYER_STATES ? playerstates[index] : nullptr;
    const int64_t at = index + ST_grdstand;
    return at >= 0 && at < NUM_STATES ? &statetable[at] : nullptr;
}

// ---- the 73-byte actor record ------------------------------------------------------------

void EncodeActor(byte *r, const objstruct &ob, int32_t statedistance, uint32_t next, uint32_t prev)
{
    Put32(r + 0, (uint32_t)ob.active);
    Put16(r + 4, (uint16_t)ob.ticsleft);
    Put32(r + 6, (uint32_t)ob.kind);
    Put32(r + 10, (uint32_t)statedistance);
    Put32(r + 14, ob.flags);
    Put32(r + 18, (uint32_t)ob.distance);
    Put32(r + 22, (uint32_t)ob.dir);
    Put32(r + 26, (uint32_t)ob.x);
    Put32(r + 30, (uint32_t)ob.y);
    Put16(r + 34, ob.tilex);
    Put16(r + 36, ob.tiley);
    r[38] = ob.areaindex;
    Put16(r + 39, (uint16_t)ob.screenx);
    Put16(r + 41, ob.screenheight);
    Put32(r + 43, (uint32_t)ob.depth);
    Put32(r + 47, (uint32_t)ob.lateral);
    Put16(r + 51, (uint16_t)ob.angle);
    Put16(r + 53, (uint16_t)ob.hitpoints);
    Put32(r + 55, (uint32_t)ob.speed);
    Put16(r + 59, (uint16_t)ob.aux1);
    Put16(r + 61, (uint16_t)ob.aux2);
    Put16(r + 63, (uint16_t)ob.outofsight);
    Put32(r + 65, next);
    Put32(r + 69, prev);
}

// Every field but the state and the list links.
void DecodeActor(const byte *r, objstruct &ob)
{
    ob.active = (int32_t)Get32(r + 0);
    ob.ticsleft = (int16_t)Get16(r + 4);
    ob.kind = (int32_t)Get32(r + 6);
    ob.flags = Get32(r + 14);
    ob.distance = (int32_t)Get32(r + 18);
    ob.dir = (int32_t)Get32(r + 22);
    ob.x = (fixed)Get32(r + 26);
    ob.y = (fixed)Get32(r + 30);
    ob.tilex = Get16(r + 34);
    ob.tiley = Get16(r + 36);
    ob.areaindex = r[38];
    ob.screenx = (int16_t)Get16(r + 39);
    ob.screenheight = Get16(r + 41);
    ob.depth = (fixed)Get32(r + 43);
    ob.lateral = (fixed)Get32(r + 47);
    ob.angle = (int16_t)Get16(r + 51);
    ob.hitpoints = (int16_t)Get16(r + 53);
    ob.speed = (int32_t)Get32(r + 55);
    ob.aux1 = (int16_t)Get16(r + 59);
    ob.aux2 = (int16_t)Get16(r + 61);
    ob.outofsight = (int16_t)Get16(r + 63);
}

// ---- the 13-byte static record ----------------------------------------------------------------

void EncodeStatic(byte *r, const statstruct &st)
{
    const byte *spots = &spotvis[0][0];
    uint32_t offset = 0;
    if (st.spotref >= spots && st.spotref < spots + sizeof(spotvis))
        offset = (uint32_t)(st.spotref - spots);
    r[0] = st.tilex;
    r[1] = st.tiley;
    Put16(r + 2, (uint16_t)st.shape);
    Put32(r + 4, offset);
    Put32(r + 8, st.flags);
    r[12] = st.itemkind;
}

void DecodeStatic(const byte *r, statstruct &st)
{
    st.tilex = r[0];
    st.tiley = r[1];
    st.shape = (int16_t)Get16(r + 2);
    // Offsets past the array only occur in records after laststatobj,
    // which nothing reads; they get a harmless spot all the same.
    const uint32_t offset = Get32(r + 4);
    st.spotref = &spotvis[0][0] + (offset < sizeof(spotvis) ? offset : 0);
    st.flags = Get32(r + 8);
    st.itemkind = r[12];
}

void EncodeDoor(byte *r, const doorstruct &d)
{
    r[0] = d.tilex;
    r[1] = d.tiley;
    r[2] = d.vertical;
    r[3] = d.lock;
    Put32(r + 4, (uint32_t)d.action);
    Put16(r + 8, (uint16_t)d.ticsleft);
}

void DecodeDoor(const byte *r, doorstruct &d)
{
    d.tilex = r[0];
    d.tiley = r[1];
    d.vertical = r[2];
    d.lock = r[3];
    d.action = (int32_t)Get32(r + 4);
    d.ticsleft = (int16_t)Get16(r + 8);
}

// ---- writing ------------------------------------------------------------------------------------

struct GameWriter
{
    ReplaceFile &file;
    int32_t      checksum = 0;
    bool         ok = true;

    void Block(const void *data, size_t size, bool summed)
    {
        ok = file.Write(data, size) && ok;
        if (summed)
            checksum = DoChecksum((const byte *)data, size, checksum);
    }
};

} // namespace

bool SaveGamePath(int slot, char *path, size_t size)
{
    if (slot < 0 || slot >= NUM_SAVE_SLOTS)
        return false;
    char name[sizeof(SaveName)];
    memcpy(name, SaveName, sizeof(name));
    name[7] = (char)('0' + slot);
    return ConfigFilePath(path, size, name);
}

int32_t DoChecksum(const byte *source, size_t size, int32_t checksum)
{
    uint32_t sum = (uint32_t)checksum;
    for (size_t i = 0; i + 1 < size; i++)
        sum += source[i] ^ source[i + 1];
    return (int32_t)sum;
}

void DiskFlopAnim(int x, int y)
{
    static bool which;
    if (!x && !y)
        return;
    VWB_DrawPic(x, y, which ? DISK_PIC_B : DISK_PIC_A);
    if (!usedoublebuffering)
        VH_UpdateScreen();
    which = !which;
}

bool SaveTheGame(ReplaceFile &file, int x, int y)
{
    GameWriter w{file};

    DiskFlopAnim(x, y);
    w.Block(&gamestate, sizeof(gamestate), true);
    DiskFlopAnim(x, y);
    w.Block(LevelRatios, sizeof(LevelRatios), true);
    DiskFlopAnim(x, y);
    w.Block(tilemap, sizeof(tilemap), true);
    DiskFlopAnim(x, y);

    // Each actor's place in the list: the pool record it gets on loading.
    int16_t listpos[MAX_ACTORS];
    std::fill_n(listpos, MAX_ACTORS, (int16_t)-1);
    int16_t count = 0;
    for (objstruct *ob = player; ob && count < MAX_ACTORS; ob = ob->next)
        listpos[ob - objlist] = count++;

    for (int i = 0; i < MAPSIZE; i++)
        for (int j = 0; j < MAPSIZE; j++)
        {
            const uintptr_t cell = (uintptr_t)actorat[i][j];
            word stored = (word)cell;
            if (ActorIsObject(cell))
            {
                // A reference to a record that left the list stands for no one.
                const objstruct *ob = (const objstruct *)cell;
                const bool inpool = ob >= objlist && ob < objlist + MAX_ACTORS;
                stored = inpool && listpos[ob - objlist] >= 0 ? (word)(ACTOR_REF_BIT | listpos[ob - objlist]) : 0;
            }
            byte b[2];
            Put16(b, stored);
            w.Block(b, 2, true);
        }
    w.Block(areaconnect, sizeof(areaconnect), false);
    byte connected[AREA_COUNT];
    for (int i = 0; i < AREA_COUNT; i++)
        connected[i] = areabyplayer[i] ? 1 : 0;
    w.Block(connected, sizeof(connected), false);

    // Links are written as record numbers + 1 (0 for none); nothing reads them.
    auto link = [](const objstruct *ob) { return ob ? (uint32_t)(ob - objlist) + 1 : 0u; };
    byte record[SAVE_ACTOR_BYTES] = {};
    for (objstruct *ob = player; ob; ob = ob->next)
    {
        DiskFlopAnim(x, y);
        EncodeActor(record, *ob, StateDistance(ob->state, ob == player), link(ob->next), link(ob->prev));
        w.Block(record, sizeof(record), false);
    }
    // The end record keeps the bytes of the record before it after its mark.
    DiskFlopAnim(x, y);
    Put32(record, (uint32_t)END_MARK);
    w.Block(record, sizeof(record), false);

    DiskFlopAnim(x, y);
    byte b[4];
    Put16(b, (uint16_t)(laststatobj - statobjlist));
    w.Block(b, 2, true);
    DiskFlopAnim(x, y);
    for (const statstruct &st : statobjlist)
    {
        byte r[SAVE_STATIC_BYTES];
        EncodeStatic(r, st);
        w.Block(r, sizeof(r), true);
    }

    DiskFlopAnim(x, y);
    byte positions[DOOR_LIMIT * 2];
    for (int i = 0; i < DOOR_LIMIT; i++)
        Put16(positions + 2 * i, doorposition[i]);
    w.Block(positions, sizeof(positions), true);
    DiskFlopAnim(x, y);
    byte doors[DOOR_LIMIT * 10];
    for (int i = 0; i < DOOR_LIMIT; i++)
        EncodeDoor(doors + 10 * i, doorobjlist[i]);
    w.Block(doors, sizeof(doors), true);

    DiskFlopAnim(x, y);
    Put16(b, pwallstate);
    w.Block(b, 2, true);
    w.Block(&pwalltile, 1, true);
    Put16(b, pwallx);
    w.Block(b, 2, true);
    Put16(b, pwally);
    w.Block(b, 2, true);
    w.Block(&pwalldir, 1, true);
    Put16(b, pwallpos);
    w.Block(b, 2, true);

    Put32(b, (uint32_t)w.checksum);
    w.Block(b, 4, false);
    Put32(b, (uint32_t)lastgamemusicoffset);
    w.Block(b, 4, false);
    return w.ok;
}

// ---- reading ------------------------------------------------------------------------------------

namespace {

// Where the blocks of a game lie in the bytes after the name.
struct GameBlocks
{
    const byte *state, *ratios, *tiles, *actorat, *areaconnect, *areabyplayer;
    const byte *actors;          // the player's record first
    int         actorcount;      // the player and the other actors
    const byte *laststat, *statics, *doorpositions, *doors, *pwall, *checksum, *music;
};

// Finds the blocks; false when the sizes do not add up to a game.
bool FindBlocks(const byte *data, size_t size, GameBlocks &g)
{
    if (size < SAVE_MIN_BYTES || size > SAVE_MAX_BYTES)
        return false;
    const byte *p = data;
    g.state = p;        p += sizeof(gamestruct);
    g.ratios = p;       p += sizeof(LevelRatios);
    g.tiles = p;        p += MAPSIZE * MAPSIZE;
    g.actorat = p;      p += MAPSIZE * MAPSIZE * 2;
    g.areaconnect = p;  p += AREA_COUNT * AREA_COUNT;
    g.areabyplayer = p; p += AREA_COUNT;
    g.actors = p;

    // The player's record comes first and is never the end record; at most
    // the rest of the pool follows.
    int count = 1;
    const byte *end = data + size;
    while (true)
    {
        const byte *r = g.actors + count * SAVE_ACTOR_BYTES;
        if (r + SAVE_ACTOR_BYTES > end)
            return false;
        if ((int32_t)Get32(r) == END_MARK)
            break;
        if (++count > MAX_ACTORS)
            return false;
    }
    g.actorcount = count;
    p = g.actors + (count + 1) * SAVE_ACTOR_BYTES;
    if ((size_t)(end - p) != SAVE_TAIL_BYTES)
        return false;
    g.laststat = p;      p += 2;
    g.statics = p;       p += STATIC_LIMIT * SAVE_STATIC_BYTES;
    g.doorpositions = p; p += DOOR_LIMIT * 2;
    g.doors = p;         p += DOOR_LIMIT * 10;
    g.pwall = p;         p += 10;
    g.checksum = p;      p += 4;
    g.music = p;
    return true;
}

int32_t ComputeChecksum(const GameBlocks &g)
{
    int32_t sum = DoChecksum(g.state, sizeof(gamestruct), 0);
    sum = DoChecksum(g.ratios, sizeof(LevelRatios), sum);
    sum = DoChecksum(g.tiles, MAPSIZE * MAPSIZE, sum);
    for (int i = 0; i < MAPSIZE * MAPSIZE; i++)
        sum = DoChecksum(g.actorat + 2 * i, 2, sum);
    sum = DoChecksum(g.laststat, 2, sum);
    for (int i = 0; i < STATIC_LIMIT; i++)
        sum = DoChecksum(g.statics + SAVE_STATIC_BYTES * i, SAVE_STATIC_BYTES, sum);
    sum = DoChecksum(g.doorpositions, DOOR_LIMIT * 2, sum);
    sum = DoChecksum(g.doors, DOOR_LIMIT * 10, sum);
    static const int pwallsizes[6] = {2, 1, 2, 2, 1, 2};
    const byte *p = g.pwall;
    for (int s : pwallsizes)
    {
        sum = DoChecksum(p, (size_t)s, sum);
        p += s;
    }
    return sum;
}

bool TileInside(int64_t x, int64_t y) { return x >= 0 && x < MAPSIZE && y >= 0 && y < MAPSIZE; }

// The doors the level setup will make of the map, in door-number order:
// tile, direction and lock of each. The map is read into the planes for
// this and the planes of the game in progress are put back. False when the
// map holds more doors than a level can (its setup would stop the program).
struct LevelDoors
{
    int        count;
    doorstruct door[DOOR_LIMIT];
};

bool ReadLevelDoors(int mapnum, LevelDoors &doors)
{
    static word saved[MAPPLANES][MAPSIZE * MAPSIZE];
    const int32_t savedmapon = mapon;
    bool have[MAPPLANES];
    for (int p = 0; p < MAPPLANES; p++)
        if ((have[p] = mapsegs[p] != nullptr))
            memcpy(saved[p], mapsegs[p], sizeof(saved[p]));

    CA_CacheMap(mapnum);
    doors.count = 0;
    bool fits = true;
    for (int y = 0; y < MAPSIZE; y++)
        for (int x = 0; x < MAPSIZE; x++)
        {
            const word code = MapWall(x, y);
            if (!IsDoorCode(code))
                continue;
            if (doors.count == DOOR_LIMIT)
            {
                fits = false;
                continue;
            }
            doors.door[doors.count++] = {.tilex = (uint8_t)x, .tiley = (uint8_t)y,
                                         .vertical = DoorCodeVertical(code), .lock = (uint8_t)DoorCodeLock(code),
                                         .action = door_closed, .ticsleft = 0};
        }

    for (int p = 0; p < MAPPLANES; p++)
        if (have[p])
            memcpy(mapsegs[p], saved[p], sizeof(saved[p]));
    mapon = savedmapon;
    return fits;
}

bool Within(int64_t value, int64_t least, int64_t most) { return value >= least && value <= most; }

// The figures of the game state, to what play can make of them: the
// difficulty, floor and weapon fields index tables; the player's figures
// and the level's counts are kept to what the game itself ever writes
// (health 0 is the frame the player died in, which the menu can still
// save), so that a file cannot give endless lives or rounds, a player alive
// below 0 health or a tally past 100 %.
bool CheckGameState(const gamestruct &gs)
{
    if (!Within(gs.difficulty, 0, 3))
        return false;
    if (gs.episode != 0 || !Within(gs.mapon, 0, NUM_LEVELS - 1) || !mapheaderseg[gs.mapon])
        return false;
    if (!Within(gs.topweapon, weapon_pistol, NUM_WEAPONS - 1) || !Within(gs.weapon, weapon_knife, gs.topweapon) ||
        !Within(gs.pickedweapon, weapon_knife, gs.topweapon))
        return false;
    if (!Within(gs.attackstep, 0, 13) || !Within(gs.weaponpic, 0, 4) || !Within(gs.facevariant, 0, 2))
        return false;

    if (!Within(gs.health, 0, MAX_HEALTH) || !Within(gs.lives, 0, MAX_LIVES) || !Within(gs.ammo, 0, MAX_AMMO))
        return false;
    if (!Within(gs.keys, 0, ALL_KEYS) || gs.score < 0 || gs.levelscore < 0 || gs.nextlifescore < EXTRA_LIFE_POINTS)
        return false;
    // Kills are of the actors a level can hold, treasures of its statics,
    // secrets of its tiles.
    return Within(gs.killsonlevel, 0, MAX_ACTORS - 1) && Within(gs.killsmade, 0, gs.killsonlevel) &&
           Within(gs.treasuresonlevel, 0, STATIC_LIMIT) && Within(gs.treasuresfound, 0, gs.treasuresonlevel) &&
           Within(gs.secretsonlevel, 0, MAPSIZE * MAPSIZE) && Within(gs.secretsfound, 0, gs.secretsonlevel) &&
           gs.leveltics >= 0;
}

bool SpriteInRange(int32_t shape) { return shape >= 0 && shape < PMSoundStart - PMSpriteStart; }

bool CheckActor(const byte *r, bool isplayer, int doors)
{
    objstruct ob{};
    DecodeActor(r, ob);
    const statestruct *state = StateAt((int32_t)Get32(r + 10), isplayer);
    if (!state)
        return false;
    // A state without a picture of its own shows the one the actor carries.
    if (state->shape == -1 && !SpriteInRange(ob.aux1))
        return false;
    // The player's states last until his think changes them: time left in
    // one would end it and remove the player. An actor that has seen the
    // player never stands or patrols again (his think stops the program).
    if (isplayer && ob.ticsleft != 0)
        return false;
    if ((ob.flags & OF_ATTACKMODE) && (state->think == T_Stand || state->think == T_Path))
        return false;
    if (ob.tilex >= MAPSIZE || ob.tiley >= MAPSIZE)
        return false;
    if (!TileInside(ob.x >> TILESHIFT, ob.y >> TILESHIFT))
        return false;
    if (ob.dir < east || ob.dir > nodirection)
        return false;
    if (ob.kind < kind_none || ob.kind >= NUM_ACTOR_KINDS)
        return false;
    if (ob.angle < 0 || ob.angle >= ANGLE_STEPS)
        return false;
    if (ob.distance < 0 && -(int64_t)ob.distance - 1 >= doors)
        return false;
    // Walking moves speed x tics per frame; no kind moves a tile in a tic,
    // and a larger speed would run the position past the integer range.
    if (ob.speed < 0 || ob.speed > TILE_UNITS)
        return false;
    return true;
}

byte SavedTile(const GameBlocks &g, int x, int y) { return g.tiles[x * MAPSIZE + y]; }
word SavedActorCell(const GameBlocks &g, int x, int y) { return Get16(g.actorat + 2 * (x * MAPSIZE + y)); }

// A door code in the tile map or actorat names a door of the level standing
// on that very tile.
bool DoorCodeFits(word code, int x, int y, const LevelDoors &doors)
{
    const int door = code & ~TILE_DOOR_BIT;
    return door < doors.count && doors.door[door].tilex == x && doors.door[door].tiley == y;
}

// The doors as the level made them: each on its tile, which holds its code
// (nothing else ever takes a door tile, and the tile map keeps the code
// whether the door is open or shut); an open door leaves its doorway free
// of its code. The records past the level's doors are left from an earlier
// level and only need to be harmless.
bool CheckDoors(const GameBlocks &g, const LevelDoors &doors)
{
    for (int x = 0; x < MAPSIZE; x++)
        for (int y = 0; y < MAPSIZE; y++)
        {
            const byte tile = SavedTile(g, x, y);
            if ((tile & TILE_DOOR_BIT) && !DoorCodeFits(tile, x, y, doors))
                return false;
            const word cell = SavedActorCell(g, x, y);
            if (cell & ACTOR_REF_BIT)
                continue;
            if (cell > 0xFF || ((cell & TILE_DOOR_BIT) && !DoorCodeFits(cell, x, y, doors)))
                return false;
        }

    for (int i = 0; i < DOOR_LIMIT; i++)
    {
        doorstruct d;
        DecodeDoor(g.doors + 10 * i, d);
        if (d.tilex >= MAPSIZE || d.tiley >= MAPSIZE || d.lock > 5 || d.action < door_open || d.action > door_closing)
            return false;
        if (i >= doors.count)
            continue;
        const doorstruct &made = doors.door[i];
        if (d.tilex != made.tilex || d.tiley != made.tiley || d.vertical != made.vertical || d.lock != made.lock)
            return false;
        const byte code = (byte)(TILE_DOOR_BIT | i);
        if (SavedTile(g, d.tilex, d.tiley) != code || (d.action == door_open && SavedActorCell(g, d.tilex, d.tiley) == code))
            return false;
    }
    return true;
}

// A wall that can move: not floor, not a door, not a moving wall itself.
bool PushableTile(byte tile) { return tile != 0 && tile != PUSHWALL_TILE && !(tile & TILE_DOOR_BIT); }

// The push wall as pushing and moving it leave it: a plain wall, and while
// it moves, a state inside its three tiles of travel, the position that
// state gives, and its two tiles (the one it leaves and the one ahead, both
// inside the map) the only ones marked as a moving wall. Its wall is what
// the map gets back when it stops.
bool CheckPushWall(const GameBlocks &g)
{
    const word state = Get16(g.pwall);
    const byte tile = g.pwall[2];
    const word x = Get16(g.pwall + 3), y = Get16(g.pwall + 5);
    const byte dir = g.pwall[7];
    const word pos = Get16(g.pwall + 8);
    if (tile != 0 && !PushableTile(tile))
        return false;

    int aheadx = -1, aheady = -1;
    if (state)
    {
        if (!PushableTile(tile) || state > PWALL_LAST_STATE || pos != ((state / 2) & 63) || dir > 3)
            return false;
        aheadx = x + dirs[dir][0];
        aheady = y + dirs[dir][1];
        if (!TileInside(x, y) || !TileInside(aheadx, aheady))
            return false;
        if (SavedTile(g, x, y) != PUSHWALL_TILE || SavedTile(g, aheadx, aheady) != PUSHWALL_TILE)
            return false;
    }
    for (int tx = 0; tx < MAPSIZE; tx++)
        for (int ty = 0; ty < MAPSIZE; ty++)
            if (SavedTile(g, tx, ty) == PUSHWALL_TILE && !(state && ((tx == x && ty == y) || (tx == aheadx && ty == aheady))))
                return false;
    return true;
}

bool CheckGame(const GameBlocks &g, const LevelDoors &doors)
{
    for (int i = 0; i < MAPSIZE * MAPSIZE; i++)
    {
        const word cell = Get16(g.actorat + 2 * i);
        if ((cell & ACTOR_REF_BIT) && (cell & ~ACTOR_REF_BIT) >= g.actorcount)
            return false;
    }
    for (int i = 0; i < g.actorcount; i++)
        if (!CheckActor(g.actors + i * SAVE_ACTOR_BYTES, i == 0, doors.count))
            return false;

    const word laststat = Get16(g.laststat);
    if (laststat > STATIC_LIMIT)
        return false;
    for (int i = 0; i < laststat; i++)
    {
        const byte *r = g.statics + SAVE_STATIC_BYTES * i;
        const int16_t shape = (int16_t)Get16(r + 2);
        if (r[0] >= MAPSIZE || r[1] >= MAPSIZE || Get32(r + 4) >= sizeof(spotvis))
            return false;
        if (shape != -1 && !SpriteInRange(shape))
            return false;
    }
    return CheckDoors(g, doors) && CheckPushWall(g);
}

// A push wall that has moved away from its start leaves that tile without
// an area code; it takes the area of a neighbour and loses its push mark.
void RepairPushWalls()
{
    for (int y = 0; y < MAPSIZE; y++)
        for (int x = 0; x < MAPSIZE; x++)
        {
            const word wall = MapWall(x, y);
            if (MapInfo(x, y) != PUSHWALL_CODE || tilemap[x][y] != 0 || (wall >= 107 && wall <= 116))
                continue;
            word area = wall;
            const int around[4][2] = {{x + 1, y}, {x, y - 1}, {x, y + 1}, {x - 1, y}};
            for (const auto &n : around)
                if (MapWall(n[0], n[1]) >= FIRST_AREA_CODE)
                    area = MapWall(n[0], n[1]);
            SetMapWall(x, y, area);
            SetMapPlane(INFO_PLANE, x, y, 0);
        }
}

void ShowNotice(const char *text)
{
    Message(text);
    IN_ClearKeysDown();
    IN_Ack();
}

void Refuse()
{
    SaveNotice(damagedText);
}

} // namespace

void (*SaveNotice)(const char *text) = ShowNotice;

bool LoadGameFromBytes(const byte *data, size_t size, int x, int y)
{
    GameBlocks g;
    if (!FindBlocks(data, size, g))
    {
        Refuse();
        return false;
    }
    gamestruct gs;
    memcpy(&gs, g.state, sizeof(gs));
    LevelDoors doors;
    if (!CheckGameState(gs) || !ReadLevelDoors(gs.mapon, doors) || !CheckGame(g, doors))
    {
        Refuse();
        return false;
    }

    // Everything is known to fit; from here the game in progress is replaced.
    DiskFlopAnim(x, y);
    gamestate = gs;
    memcpy(LevelRatios, g.ratios, sizeof(LevelRatios));
    DiskFlopAnim(x, y);
    SetupGameLevel();

    DiskFlopAnim(x, y);
    memcpy(tilemap, g.tiles, sizeof(tilemap));
    DiskFlopAnim(x, y);
    // Pool references are resolved once the actors have their records.
    for (int i = 0; i < MAPSIZE; i++)
        for (int j = 0; j < MAPSIZE; j++)
        {
            const word cell = Get16(g.actorat + 2 * (i * MAPSIZE + j));
            actorat[i][j] = (cell & ACTOR_REF_BIT) ? &objlist[cell & ~ACTOR_REF_BIT] : (objstruct *)(uintptr_t)cell;
        }
    memcpy(areaconnect, g.areaconnect, sizeof(areaconnect));
    // Stored as bytes; any non-zero one is a connected area.
    for (int i = 0; i < AREA_COUNT; i++)
        areabyplayer[i] = g.areabyplayer[i] != 0;

    InitActorList();
    DiskFlopAnim(x, y);
    DecodeActor(g.actors, *player);
    player->state = StateAt((int32_t)Get32(g.actors + 10), true);
    for (int i = 1; i < g.actorcount; i++)
    {
        const byte *r = g.actors + i * SAVE_ACTOR_BYTES;
        DiskFlopAnim(x, y);
        GetNewActor();
        DecodeActor(r, *newobj);
        newobj->state = StateAt((int32_t)Get32(r + 10), false);
    }

    DiskFlopAnim(x, y);
    laststatobj = statobjlist + Get16(g.laststat);
    DiskFlopAnim(x, y);
    for (int i = 0; i < STATIC_LIMIT; i++)
        DecodeStatic(g.statics + SAVE_STATIC_BYTES * i, statobjlist[i]);

    DiskFlopAnim(x, y);
    for (int i = 0; i < DOOR_LIMIT; i++)
        doorposition[i] = Get16(g.doorpositions + 2 * i);
    DiskFlopAnim(x, y);
    for (int i = 0; i < DOOR_LIMIT; i++)
        DecodeDoor(g.doors + 10 * i, doorobjlist[i]);
    // Which areas each door that is not shut has joined, for its closing.
    RestoreDoorJoins();

    DiskFlopAnim(x, y);
    pwallstate = Get16(g.pwall);
    pwalltile = g.pwall[2];
    pwallx = Get16(g.pwall + 3);
    pwally = Get16(g.pwall + 5);
    pwalldir = g.pwall[7];
    pwallpos = Get16(g.pwall + 8);

    if (gamestate.secretsfound > 0)
        RepairPushWalls();
    Thrust(0, 0);

    // The song position lies outside the checksum; one before the song's
    // start or past its end would stop the program when the song resumes.
    const int32_t music = (int32_t)Get32(g.music);
    const int32_t songlength = SD_SongLength(FIRST_MUSIC_CHUNK + songs[gamestate.episode * NUM_LEVELS + gamestate.mapon]);
    lastgamemusicoffset = music < 0 || (songlength > 0 && (int64_t)music * 2 >= songlength) ? 0 : music;

    if ((int32_t)Get32(g.checksum) != ComputeChecksum(g))
    {
        SaveNotice(corruptedText);
        gamestate.score = gamestate.levelscore = 0;
        gamestate.lives = 1;
        gamestate.topweapon = gamestate.weapon = gamestate.pickedweapon = weapon_pistol;
        gamestate.ammo = 8;
    }
    return true;
}

bool LoadTheGame(FILE *file, int x, int y)
{
    // One byte more than the largest game tells a long file from a full one.
    static byte buffer[SAVE_MAX_BYTES + 1];
    const size_t size = file ? fread(buffer, 1, sizeof(buffer), file) : 0;
    return LoadGameFromBytes(buffer, size, x, y);
}
