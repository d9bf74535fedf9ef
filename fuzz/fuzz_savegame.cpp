// fuzz_savegame.cpp - the saved-game loader on arbitrary games. Input: the
// bytes after the slot name. The map file holds two small levels; a game
// that loads must leave every reference inside its table, and the level is
// then run for a few tics (doors, the push wall and every actor but the
// player) so that what the loader let through is also used, and must leave
// every actor on the map. Every input starts from the same world (the first
// level as set up, the random table at its start), so an input that fails
// does so alone too.
#include "fuzz_common.h"

#include "build/db_dataset.h"
#include "build/db_mapfile.h"
#include "frame/dr_save.h"
#include "game/dr_act1.h"
#include "game/dr_act2.h"
#include "game/dr_agent.h"
#include "game/dr_game.h"
#include "game/dr_main.h"
#include "game/dr_draw.h"
#include "game/dr_play.h"
#include "ui/kt_us_1.h"

static Map FuzzLevel(int number)
{
    Map m;
    m.number = number;
    m.name = "Fuzz";
    for (int i = 0; i < DB_MAPWORDS; i++)
    {
        const int x = i % 64, y = i / 64;
        const bool edge = x == 0 || y == 0 || x >= 12 || y >= 10;
        m.planes[0][i] = edge ? 1 : (uint16_t)(107 + (x > 6));
    }
    auto at = [](int x, int y) { return y * 64 + x; };
    m.planes[0][at(6, 4)] = 90;            // a door between the two areas
    for (int y = 1; y < 10; y++)
        if (y != 4)
            m.planes[0][at(6, y)] = 2;
    m.planes[1][at(2, 2)] = 19;            // the player
    m.planes[1][at(8, 3)] = 108;           // a guard
    m.planes[1][at(9, 6)] = 216;           // a mutant
    m.planes[1][at(3, 5)] = 25;            // statics
    m.planes[1][at(4, 7)] = 34;
    m.planes[0][at(1, 8)] = 5;             // a push wall
    m.planes[1][at(1, 8)] = PUSHWALL_CODE;
    (void)number;
    return m;
}

static void Silent(const char *text)
{
    if (getenv("FUZZ_VERBOSE"))
        fprintf(stderr, "notice: %s\n", text);
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::Init();
    const std::vector<Map> maps = {FuzzLevel(0), FuzzLevel(1)};
    static const DB_MapFiles files = DB_BuildMapFiles(maps, 0xABCD);
    fuzz::Input("maphead.av4", files.maphead);
    fuzz::Input("gamemaps.av4", files.gamemaps);
    CAL_SetupMapFile();
    PMSpriteStart = 100;
    PMSoundStart = 550;
    SaveNotice = Silent;
    return 0;
}

// The world each input starts from.
static void FreshWorld()
{
    NewGame(1, 0);
    startgame = false;
    loadedgame = false;
    SetupGameLevel();
    US_InitRndT(false);
    tics = 1;
    madenoise = false;
    playstate = play_running;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FreshWorld();
    loadedgame = true;
    const bool loaded = fuzz::Run([&] { LoadGameFromBytes(data, size, 0, 0); });
    loadedgame = false;
    fuzz::Require(loaded);
    US_InitRndT(false);              // the load set the level up with a random start

    auto onmap = [](const objstruct *ob) {
        return ob->tilex < MAPSIZE && ob->tiley < MAPSIZE && ob->x >= 0 && ob->y >= 0 &&
               (ob->x >> TILESHIFT) < MAPSIZE && (ob->y >> TILESHIFT) < MAPSIZE;
    };
    int count = 0;
    for (objstruct *ob = player; ob; ob = ob->next)
    {
        fuzz::Require(++count <= MAX_ACTORS);
        if (ob == player)
            fuzz::Require(ob->state == &s_player || ob->state == &s_attack);
        else
            fuzz::Require(ob->state >= statetable && ob->state < statetable + NUM_STATES);
        fuzz::Require(onmap(ob));
    }
    fuzz::Require(laststatobj >= statobjlist && laststatobj <= statobjlist + STATIC_LIMIT);
    for (int x = 0; x < MAPSIZE; x++)
        for (int y = 0; y < MAPSIZE; y++)
        {
            if (tilemap[x][y] & TILE_DOOR_BIT)
                fuzz::Require((tilemap[x][y] & ~TILE_DOOR_BIT) < doornum);
            const uintptr_t cell = (uintptr_t)actorat[x][y];
            if (cell > 0xFFFF)
                fuzz::Require((objstruct *)cell >= objlist && (objstruct *)cell < objlist + MAX_ACTORS);
        }

    // Run what was loaded for a few tics.
    tics = 1;
    for (int frame = 0; frame < 4; frame++)
    {
        fuzz::Run([] {
            MoveDoors();
            MovePWalls();
            for (objstruct *ob = player->next; ob; ob = ob->next)
                DoActor(ob);
        });
    }
    for (objstruct *ob = player; ob; ob = ob->next)
        fuzz::Require(onmap(ob));
    return 0;
}
