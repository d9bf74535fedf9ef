// dr_game.h - the world arrays of the current level, the bounds-aware map
// accessors and level setup.
#pragma once

#include "data/kt_ca.h"
#include "game/dr_def.h"

// ---- world arrays, indexed [x][y] -----------------------------------------

extern byte       tilemap[MAPSIZE][MAPSIZE];
extern objstruct *actorat[MAPSIZE][MAPSIZE];   // blocking code (<= 0xFFFF) or actor
extern byte       spotvis[MAPSIZE][MAPSIZE];

// Map plane words of the current level (row by row, element y * 64 + x).
// They point into the cache manager's planes once a map is loaded.
enum { WALL_PLANE = 0, INFO_PLANE = 1 };

// ---- bounds-aware access ------------------------------------------------------
//
// Every neighbour look-up goes through these. A tile outside the map reads
// as solid: tilemap and actorat 1, wall plane 0 (no area), info plane 0; a
// write outside the map is dropped.

inline bool MapInside(int x, int y)
{
    return (unsigned)x < (unsigned)MAPSIZE && (unsigned)y < (unsigned)MAPSIZE;
}

inline byte MapTile(int x, int y)
{
    return MapInside(x, y) ? tilemap[x][y] : 1;
}

inline void SetMapTile(int x, int y, byte value)
{
    if (MapInside(x, y))
        tilemap[x][y] = value;
}

// Raw actorat cell: 0 free, 1..0xFFFF a blocking code, above that an actor.
inline uintptr_t MapActorCode(int x, int y)
{
    return MapInside(x, y) ? (uintptr_t)actorat[x][y] : 1;
}

inline bool ActorIsObject(uintptr_t cell) { return cell > ACTORAT_CODE_LIMIT; }

// The actor standing on the tile, or null for a free or blocked tile.
inline objstruct *MapActor(int x, int y)
{
    uintptr_t cell = MapActorCode(x, y);
    return ActorIsObject(cell) ? (objstruct *)cell : nullptr;
}

inline void SetMapActorCode(int x, int y, uintptr_t code)
{
    if (MapInside(x, y))
        actorat[x][y] = (objstruct *)code;
}

inline void SetMapActor(int x, int y, objstruct *ob)
{
    if (MapInside(x, y))
        actorat[x][y] = ob;
}

inline byte MapSpot(int x, int y)
{
    return MapInside(x, y) ? spotvis[x][y] : 0;
}

inline void SetMapSpot(int x, int y, byte value)
{
    if (MapInside(x, y))
        spotvis[x][y] = value;
}

// Plane words; outside the map (or with no map loaded) both read 0. Inline:
// the ray caster reads the wall plane for every wall it hits.
inline word MapPlane(int plane, int x, int y)
{
    if (!MapInside(x, y) || !mapsegs[plane])
        return 0;
    return mapsegs[plane][y * MAPSIZE + x];
}
void SetMapPlane(int plane, int x, int y, word value);

inline word MapWall(int x, int y) { return MapPlane(WALL_PLANE, x, y); }
inline word MapInfo(int x, int y) { return MapPlane(INFO_PLANE, x, y); }
inline void SetMapWall(int x, int y, word v) { SetMapPlane(WALL_PLANE, x, y, v); }

// Area of a tile from its wall-plane code (code - 107, low 8 bits); values
// of 37 and above mean "no area".
inline byte MapArea(int x, int y) { return (byte)(MapWall(x, y) - FIRST_AREA_CODE); }

// ---- level setup ----------------------------------------------------------------

void SetupGameLevel();
void ScanInfoPlane();

// ---- play screen ----------------------------------------------------------------

extern byte bordercol;      // colour around the view, 127 at start
extern bool ingame;         // a level is being played (set around the play loop)
extern bool fizzlein;       // reveal the next 3D frame with the fizzle fade

void DrawPlayBorder();
void DrawPlayBorderSides();
void DrawStatusBorder(byte color);

// Status panel over a full-screen view (drawn while Tab is held).
void ShowActStatus();

void DrawPlayScreen();

// ---- game loop ------------------------------------------------------------------

constexpr int NUM_EPISODES = 6;
// The floor to go on with after the secret floor, per episode.
extern const int32_t ElevatorBackTo[NUM_EPISODES];

// What plays one level; tests put a scripted outcome in its place.
extern void (*PlayLevelHook)();

// Runs a game from the floor in gamestate until game over or victory.
void GameLoop();
void Died();
int  NextFloor(int floor, int episode, bool secretexit);

// The death turn: the angle the dead player turns to (towards the killer,
// or straight back without one) and the turn there the shorter way at 2
// degrees per tic. running counts past 0 and 360 so the target is reached
// exactly.
struct DeathTurn
{
    int  running;
    int  target;
    bool up;                        // the angle grows
};
int       DeathTurnTarget(const objstruct *who, const objstruct *killer);
DeathTurn StartDeathTurn(int angle, int target);
int       DeathTurnStep(DeathTurn &turn, int frametics);    // the change of angle
bool      DeathTurnDone(const DeathTurn &turn);

// The replacement code for an ambush tile: the area code of its west,
// south, north or east neighbour (in that order of preference), else 106.
word AmbushAreaCode(int x, int y);

// ---- demos ------------------------------------------------------------------------------

extern byte *demobuffer;        // the demo being recorded

void StartDemoRecord(int levelnumber);
void FinishDemoRecord();
void RecordDemo();
void PlayDemo(int demonumber);
// Plays a demo image of size bytes (level, length, 0, frames).
void PlayDemoFrom(const byte *data, int32_t size);
