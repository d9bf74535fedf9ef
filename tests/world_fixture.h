// world_fixture.h - small hand-drawn levels for the world and sprite tests.
//
// A level is drawn as rows of characters placed at the map's top-left
// corner; everything outside the drawing is wall code 1.
//   '#'       wall code 1            'P'  push wall (wall code 5, info 98)
//   '0'-'9'   floor of that area     '|'  vertical door, '-' horizontal door
//   'W'       wall code 7            ' '  floor without an area (code 0)
#pragma once

#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <string>

#include "data/kt_ca.h"
#include "frame/dr_start.h"
#include "game/dr_act1.h"
#include "game/dr_def.h"
#include "game/dr_draw.h"
#include "game/dr_game.h"
#include "game/dr_play.h"

namespace world_fixture {

inline word planes[2][MAPAREA];

inline void ThrowingQuit(const char *message)
{
    throw std::runtime_error(message ? message : "");
}

inline word WallCode(char c)
{
    switch (c)
    {
    case '#': return 1;
    case 'W': return 7;
    case 'P': return 5;
    case '|': return 90;
    case '-': return 91;
    case ' ': return 0;
    default:  return (c >= '0' && c <= '9') ? (word)(FIRST_AREA_CODE + (c - '0')) : 1;
    }
}

// Builds the level the way level setup does it: walls and door codes into
// tilemap and actorat, then the doors in row order. No static objects.
inline void BuildLevel(std::initializer_list<const char *> rows)
{
    QuitHook = ThrowingQuit;
    for (word &w : planes[0]) w = 1;
    for (word &w : planes[1]) w = 0;
    int y = 0;
    for (const char *row : rows)
    {
        for (int x = 0; row[x]; x++)
        {
            planes[0][y * MAPSIZE + x] = WallCode(row[x]);
            if (row[x] == 'P')
                planes[1][y * MAPSIZE + x] = PUSHWALL_CODE;
        }
        y++;
    }
    mapsegs[0] = planes[0];
    mapsegs[1] = planes[1];

    memset(tilemap, 0, sizeof(tilemap));
    memset(actorat, 0, sizeof(actorat));
    memset(spotvis, 0, sizeof(spotvis));
    for (int ty = 0; ty < MAPSIZE; ty++)
        for (int tx = 0; tx < MAPSIZE; tx++)
        {
            word code = planes[0][ty * MAPSIZE + tx];
            if (code < FIRST_AREA_CODE)
            {
                tilemap[tx][ty] = (byte)code;
                actorat[tx][ty] = (objstruct *)(uintptr_t)code;
            }
        }

    InitActorList();
    InitDoorList();
    InitStaticList();
    for (int ty = 0; ty < MAPSIZE; ty++)
        for (int tx = 0; tx < MAPSIZE; tx++)
        {
            word code = planes[0][ty * MAPSIZE + tx];
            if (code >= FIRST_DOOR_CODE && code <= LAST_DOOR_CODE)
                SpawnDoor(tx, ty, (code & 1) == 0,
                          (code & 1) ? (code - 91) / 2 : (code - 90) / 2);
        }

    memset(&gamestate, 0, sizeof(gamestate));
    pwallstate = pwallpos = 0;
    loadedgame = false;
    tics = 1;
}

// Puts the player at a world position (16.16) and connects its area.
inline void PlacePlayer(fixed x, fixed y, int angle = 0)
{
    player->x = x;
    player->y = y;
    player->tilex = (uint16_t)(x >> TILESHIFT);
    player->tiley = (uint16_t)(y >> TILESHIFT);
    player->areaindex = MapArea(player->tilex, player->tiley);
    player->angle = (int16_t)angle;
    ConnectAreas();
}

inline void PlacePlayerAtTile(int tx, int ty, int angle = 0)
{
    PlacePlayer((tx << TILESHIFT) + TILE_UNITS / 2, (ty << TILESHIFT) + TILE_UNITS / 2, angle);
}

// A plain actor record standing on a tile (only what the world code reads).
inline objstruct *PutActor(objstruct &ob, fixed x, fixed y)
{
    memset(&ob, 0, sizeof(ob));
    ob.x = x;
    ob.y = y;
    ob.tilex = (uint16_t)(x >> TILESHIFT);
    ob.tiley = (uint16_t)(y >> TILESHIFT);
    actorat[ob.tilex][ob.tiley] = &ob;
    return &ob;
}

// Runs frames of the given length until pred holds; returns the frames run
// (or -1 after limit frames).
template <typename Pred>
int FramesUntil(int tics_per_frame, Pred pred, int limit = 2000)
{
    tics = tics_per_frame;
    for (int frame = 1; frame <= limit; frame++)
    {
        MoveDoors();
        MovePWalls();
        if (pred())
            return frame;
    }
    return -1;
}

inline std::string QuitMessage(void (*fn)())
{
    try
    {
        fn();
    }
    catch (const std::runtime_error &e)
    {
        return e.what();
    }
    return "";
}

} // namespace world_fixture
