// render_levelsetup_test.cpp - level setup from the map planes: world
// arrays, door numbering and area codes, ambush tiles, difficulty tiers,
// counters and the level number.
#include "render_fixture.h"

// gamestate is packed: its fields are compared as values (+field), never
// bound to references.

namespace {

using namespace render_fixture;

class LevelSetup : public testing::Test
{
protected:
    static void Load(const std::vector<std::string> &rows, const std::vector<InfoMark> &info,
                     int mapnum = 0)
    {
        LoadDataSet(MakeDataSet({MakeMap(mapnum, rows, info)}));
    }
};

// What one info-plane code spawns: an actor of a class walking in a
// direction (bosses stand without one), and for ghosts their own state.
struct TierCase
{
    word               code;
    int                mindifficulty;   // lowest difficulty that spawns it
    int                kind;            // actor class
    int                dir;             // walking direction of the actor
    const statestruct *state = nullptr; // checked when given
};

// One tile per code, one row of the map; every difficulty sees exactly the
// codes whose tier it reaches, in scan order. Patrols already claim the tile
// ahead, so actors are matched by the tile of their position.
TEST_F(LevelSetup, DifficultyTiers)
{
    const TierCase cases[] = {
        {108, 0, kind_guard, east},
        {115, 0, kind_guard, south},
        {119, 0, kind_officer, south},
        {130, 0, kind_ss, east},
        {141, 0, kind_dog, south},
        {144, 2, kind_guard, east},
        {157, 2, kind_officer, north},
        {181, 3, kind_guard, north},
        {213, 3, kind_dog, south},
        {216, 0, kind_mutant, east},
        {223, 0, kind_mutant, south},
        {235, 2, kind_mutant, north},
        {253, 3, kind_mutant, north},
        {259, 3, kind_mutant, south},
        {124, 0, kind_inert, nodirection},
        {160, 0, kind_fake, nodirection, &s_fakestand},
        {178, 0, kind_mechavordran, nodirection, &s_mechastand},
        {179, 0, kind_fat, nodirection, &s_fatstand},
        {196, 0, kind_morbek, nodirection, &s_morbekstand},
        {197, 0, kind_ostra, nodirection, &s_ostrastand},
        {214, 0, kind_boss, nodirection, &s_bossstand},
        {215, 0, kind_gift, nodirection, &s_giftstand},
        {224, 0, kind_ghost, east, &s_ghostachase1},
        {225, 0, kind_ghost, east, &s_ghostdchase1},
        {226, 0, kind_ghost, east, &s_ghostcchase1},
        {227, 0, kind_ghost, east, &s_ghostbchase1},
        {350, 0, kind_final, nodirection, &s_finalstand},
    };
    // Codes that mean nothing at any difficulty; standing dogs do not exist.
    const word ignored[] = {18, 73, 89, 100, 125, 142, 143, 161, 228, 242, 251, 260, 349, 351,
                            134, 170};

    std::string row(44, '.');
    std::vector<InfoMark> info;
    int x = 1;
    for (const TierCase &c : cases)
        info.push_back({x++, 2, c.code});
    for (word code : ignored)
        info.push_back({x++, 4, code});
    Load({row, row, row, row, row, row}, info);

    for (int difficulty = 0; difficulty <= 3; difficulty++)
    {
        SCOPED_TRACE(testing::Message() << "difficulty " << difficulty);
        SetupLevel(0, difficulty);
        std::vector<const objstruct *> actors;
        for (const objstruct *ob = player->next; ob; ob = ob->next)
            actors.push_back(ob);

        size_t nextactor = 0;
        int kills = 0;
        x = 1;
        for (const TierCase &c : cases)
        {
            const int tx = x++;
            if (difficulty < c.mindifficulty)
                continue;
            SCOPED_TRACE(testing::Message() << "code " << c.code);
            ASSERT_LT(nextactor, actors.size());
            const objstruct *ob = actors[nextactor++];
            EXPECT_EQ(ob->kind, c.kind);
            EXPECT_EQ(ob->x >> TILESHIFT, tx);
            EXPECT_EQ(ob->y >> TILESHIFT, 2);
            EXPECT_EQ(ob->dir, c.dir);
            if (c.state)
            {
                EXPECT_EQ(ob->state, c.state);
            }
            if (c.kind != kind_inert && c.kind != kind_ghost)
                kills++;
        }
        EXPECT_EQ(nextactor, actors.size());
        EXPECT_EQ(+gamestate.killsonlevel, kills);
    }
}

TEST_F(LevelSetup, WorldArraysAndDoors)
{
    // A vertical door at (5,1) and a horizontal one at (4,2); wall codes
    // without textures (70 and 102) patched in.
    Map m = MakeMap(0, {
        "AAAAAAAAA",
        "AdddA|fbA",
        "AAAA-AAAA",
        "AAAAbAAAA",
        "AAAAAAAAA",
    });
    m.planes[0][1 * 64 + 4] = 70;
    m.planes[0][4 * 64 + 4] = 102;
    LoadDataSet(MakeDataSet({m}));
    SetupLevel(0);

    // Doors are numbered in row order: the vertical one at (5,1) first.
    EXPECT_EQ(doornum, 2);
    EXPECT_EQ(tilemap[5][1], TILE_DOOR_BIT | 0);
    EXPECT_EQ(tilemap[4][2], TILE_DOOR_BIT | 1);
    EXPECT_EQ((uintptr_t)actorat[5][1], (uintptr_t)(TILE_DOOR_BIT | 0));
    EXPECT_TRUE(doorobjlist[0].vertical);
    EXPECT_FALSE(doorobjlist[1].vertical);

    // Codes without textures are plain solid walls; actorat keeps the code.
    EXPECT_EQ(tilemap[4][1], 1);
    EXPECT_EQ((uintptr_t)actorat[4][1], 70u);
    EXPECT_EQ(tilemap[4][4], 1);
    EXPECT_EQ((uintptr_t)actorat[4][4], 102u);

    // Floor tiles are empty, walls keep their codes.
    EXPECT_EQ(tilemap[1][1], 0);
    EXPECT_EQ(actorat[1][1], nullptr);
    EXPECT_EQ(tilemap[0][0], 1);
    EXPECT_EQ((uintptr_t)actorat[0][0], 1u);
    EXPECT_EQ(MapTile(-1, 0), 1);
    EXPECT_EQ(MapWall(64, 0), 0);
}

// Every door code: even codes are vertical doors, odd ones horizontal, and
// each pair shares a lock. Doors stand in a row of floor, numbered left to
// right.
TEST_F(LevelSetup, DoorCodesGiveOrientationAndLock)
{
    Map m = MakeMap(0, {std::string(26, 'A'), "A" + std::string(24, '.') + "A", std::string(26, 'A')});
    for (int code = 90; code <= 101; code++)
        m.planes[0][1 * 64 + 1 + 2 * (code - 90)] = (word)code;
    LoadDataSet(MakeDataSet({m}));
    SetupLevel(0);

    const int locks[] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5};
    ASSERT_EQ(doornum, 12);
    for (int code = 90; code <= 101; code++)
    {
        const int door = code - 90;
        SCOPED_TRACE(testing::Message() << "code " << code);
        EXPECT_EQ(doorobjlist[door].tilex, 1 + 2 * door);
        EXPECT_EQ(doorobjlist[door].vertical, code % 2 == 0);
        EXPECT_EQ(doorobjlist[door].lock, locks[door]);
        EXPECT_EQ(tilemap[1 + 2 * door][1], TILE_DOOR_BIT | door);
    }
}

TEST_F(LevelSetup, VerticalDoorTakesItsWestArea)
{
    // Code 90 with area code 110 to its west.
    Map m = MakeMap(0, {"AAAAA", "Ad|fA", "AAAAA"});
    LoadDataSet(MakeDataSet({m}));
    SetupLevel(0);
    EXPECT_EQ(MapWall(2, 1), FIRST_AREA_CODE + 3);   // 'd' = area 3 = code 110
    EXPECT_TRUE(tilemap[2][0] & TILE_DOORSIDE_BIT);
    EXPECT_TRUE(tilemap[2][2] & TILE_DOORSIDE_BIT);
    EXPECT_FALSE(tilemap[1][0] & TILE_DOORSIDE_BIT);
}

struct AmbushCase
{
    const char *name;
    std::vector<std::string> rows;
    int  x, y;
    word code;
    word info = 0;             // info-plane code on the ambush tile
    uintptr_t actorat = 0;     // its actorat cell after setup
};

TEST_F(LevelSetup, AmbushTiles)
{
    const AmbushCase cases[] = {
        // Each later neighbour overrides: east, north, south, west.
        {"west over east", {"AAAAA", "Aj*cA", "AAAAA"}, 2, 1, FIRST_AREA_CODE + 9},
        {"south over north", {"AAAAA", "AAbAA", "AA*AA", "AAeAA", "AAAAA"}, 2, 2, FIRST_AREA_CODE + 4},
        {"east only", {"AAAAA", "AA*cA", "AAAAA"}, 2, 1, FIRST_AREA_CODE + 2},
        {"no area around", {"AAAAA", "AA*AA", "AAAAA"}, 2, 1, AMBUSH_CODE},
        {"edge of the map", {"*c", "AA"}, 0, 0, FIRST_AREA_CODE + 2},
        // A blocking static placed on the tile keeps its blocking code.
        {"blocking static on it", {"AAAAA", "Ab*AA", "AAAAA"}, 2, 1, FIRST_AREA_CODE + 1, 24,
         BLOCKING_STATIC_CODE},
    };
    for (const AmbushCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<InfoMark> info;
        if (c.info)
            info.push_back({c.x, c.y, c.info});
        LoadDataSet(MakeDataSet({MakeMap(0, c.rows, info)}));
        SetupLevel(0);
        EXPECT_EQ(MapWall(c.x, c.y), c.code);
        EXPECT_EQ(tilemap[c.x][c.y], 0);
        EXPECT_EQ((uintptr_t)actorat[c.x][c.y], c.actorat);
    }
}

TEST_F(LevelSetup, SecretsAndCounters)
{
    Load({"AAAAAA", "A....A", "AAAAAA"}, {{1, 0, PUSHWALL_CODE}, {2, 0, PUSHWALL_CODE}});
    SetupLevel(0);
    EXPECT_EQ(+gamestate.secretsonlevel, 2);

    // A restored game keeps its counters.
    gamestate.secretsonlevel = 7;
    gamestate.killsmade = 3;
    gamestate.leveltics = 99;
    loadedgame = true;
    SetupGameLevel();
    loadedgame = false;
    EXPECT_EQ(+gamestate.secretsonlevel, 7);
    EXPECT_EQ(+gamestate.killsmade, 3);
    EXPECT_EQ(+gamestate.leveltics, 99);

    // A fresh start clears them.
    pwallstate = 5;
    SetupGameLevel();
    EXPECT_EQ(+gamestate.secretsonlevel, 2);
    EXPECT_EQ(+gamestate.killsmade, 0);
    EXPECT_EQ(+gamestate.leveltics, 0);
    EXPECT_EQ(pwallstate, 0);
}

TEST_F(LevelSetup, LoadsLevelOfTheEpisode)
{
    std::vector<Map> maps;
    for (int i = 0; i < 4; i++)
        maps.push_back(MakeMap(i, {"AAA", "A.A", "AAA"}, {{1, 1, (word)(PUSHWALL_CODE)}}));
    maps[3].planes[0][1 * 64 + 1] = FIRST_AREA_CODE + 6;
    LoadDataSet(MakeDataSet(maps));
    SetupLevel(3);
    EXPECT_EQ(mapon, 3);
    EXPECT_EQ(MapWall(1, 1), FIRST_AREA_CODE + 6);

    // Maps outside the file end through Quit.
    NewGame(0, 1);
    EXPECT_THROW(SetupGameLevel(), std::runtime_error);
}

// A door beside ambush floor keeps its tile: it takes the area the ambush
// rule gives that floor (no area when the floor has none around it), so the
// ambush pass never mistakes the door for floor.
TEST_F(LevelSetup, DoorBesideAmbushFloorStaysADoor)
{
    struct Case
    {
        const char *name;
        std::vector<std::string> rows;
        int doorx, doory;
        word code;          // the door tile's wall-plane code after setup
    };
    const Case cases[] = {
        {"vertical, ambush west of it", {"AAAAA", "b*|cA", "AAAAA"}, 2, 1, FIRST_AREA_CODE + 1},
        {"horizontal, ambush north of it", {"AbA", "A*A", "A-A", "AcA", "AAA"}, 1, 2,
         FIRST_AREA_CODE + 1},
        {"ambush without an area around", {"AAAAA", "A*|cA", "AAAAA"}, 2, 1, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        LoadDataSet(MakeDataSet({MakeMap(0, c.rows)}));
        SetupLevel(0);
        EXPECT_EQ(doornum, 1);
        EXPECT_EQ(tilemap[c.doorx][c.doory], TILE_DOOR_BIT | 0);
        EXPECT_EQ((uintptr_t)actorat[c.doorx][c.doory], (uintptr_t)(TILE_DOOR_BIT | 0));
        EXPECT_EQ(MapWall(c.doorx, c.doory), c.code);
    }
}

// A map without a player start is refused before anything runs, with a
// message naming the map; the last start of several is the one used.
TEST_F(LevelSetup, MapWithoutAPlayerStartIsRefused)
{
    std::vector<Map> maps = {MakeMap(0, {"AAAA", "A..A", "AAAA"}),
                             MakeMap(1, {"AAAA", "A..A", "AAAA"}, {{1, 1, 20}, {2, 1, 22}})};
    maps[0].planes[1].fill(0);
    maps[0].name = "quarry";
    LoadDataSet(MakeDataSet(maps));
    try
    {
        SetupLevel(0);
        ADD_FAILURE() << "accepted";
    }
    catch (const std::runtime_error &e)
    {
        EXPECT_STREQ(e.what(), "Map 0 (quarry) has no player start!");
    }

    SetupLevel(1);
    EXPECT_EQ(player->tilex, 2);
    EXPECT_EQ(player->angle, 180);
}

} // namespace
