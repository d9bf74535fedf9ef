// frame_savegame_test.cpp - saved games: a save and a load give back the
// whole level; the file layout to the byte; the checksum's penalty; damaged
// files of every kind refused with the game in progress untouched; a save
// that cannot be written leaving the old slot file as it was.
#include "render_fixture.h"

#include "frame/dr_files.h"
#include "frame/dr_save.h"
#include "game/dr_act2.h"
#include "game/dr_agent.h"
#include "game/dr_play.h"
#include "input/kt_in.h"
#include "support/run_program.h"
#include "ui/kt_us_1.h"

#include <csignal>
#include <fstream>
#include <iterator>
#include <sys/resource.h>

namespace {

using namespace render_fixture;
using Bytes = std::vector<byte>;

uint32_t Get32(const Bytes &b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | (uint32_t)b[at + 3] << 24;
}
uint16_t Get16(const Bytes &b, size_t at) { return (uint16_t)(b[at] | b[at + 1] << 8); }
void Set32(Bytes &b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        b[at + i] = (byte)(v >> (8 * i));
}
void Set16(Bytes &b, size_t at, uint16_t v)
{
    b[at] = (byte)v;
    b[at + 1] = (byte)(v >> 8);
}

Bytes ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Offsets in the bytes after the slot name.
constexpr size_t OFS_RATIOS = 71, OFS_TILES = 215, OFS_ACTORAT = 4311, OFS_AREACONNECT = 12503,
                 OFS_AREABYPLAYER = 13872, OFS_ACTORS = 13909;

// Where the blocks after the actors start, for a file of `size` bytes.
struct Tail
{
    size_t laststat, statics, doorpos, doors, pwall, checksum, music;
    explicit Tail(size_t size)
    {
        laststat = size - SAVE_TAIL_BYTES;
        statics = laststat + 2;
        doorpos = statics + 600 * 13;
        doors = doorpos + 128;
        pwall = doors + 640;
        checksum = pwall + 10;
        music = checksum + 4;
    }
};

// ---- the fixture level -------------------------------------------------------------

// Two rooms joined by a door, a push wall, two standing guards, a table, a
// first-aid kit and a clip.
const std::vector<std::string> rows = {
    "AAAAAAAAAAAA",
    "A....A.....A",
    "A....|.....A",
    "A....A.....A",
    "AACAAAAAAAAA",
    "A..........A",
    "AAAAAAAAAAAA",
};

constexpr int SONG_EVENTS = 2500;
constexpr int DISK_PIC_A = 24, DISK_PIC_B = 25, DISK_COLOUR_A = 200, DISK_COLOUR_B = 201;

DataSet FixtureSet()
{
    std::vector<InfoMark> info = {
        {2, 2, 19},              // the player, facing north
        {7, 1, 108},             // guards
        {9, 3, 109},
        {3, 1, 25},              // statics
        {8, 2, 34},
        {4, 3, 72},
        {2, 4, PUSHWALL_CODE},   // push wall in the south wall of the first room
    };
    DataSet ds = MakeDataSet({MakeMap(0, rows, info), MakeMap(1, {"AAAA", "A..A", "AAAA"})});
    ds.sprites.resize(450);
    // The first level's song: SONG_EVENTS events of 4 bytes, so a position
    // (in 16-bit words) inside it is below 2 x SONG_EVENTS.
    ds.songs.resize(songs[0] + 1);
    ds.songs[songs[0]].events.assign(SONG_EVENTS, MusicEvent{0x20, 1, 1});
    // The two disk pictures, one colour each.
    ds.pictures.resize(DISK_PIC_B - 2);
    ds.pictures[DISK_PIC_A - 3] = Image{8, 8, std::vector<uint8_t>(64, DISK_COLOUR_A)};
    ds.pictures[DISK_PIC_B - 3] = Image{8, 8, std::vector<uint8_t>(64, DISK_COLOUR_B)};
    return ds;
}

class SaveGameTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        SetMode(320, 200, 19);
        LoadDataSet(FixtureSet());
        // The text window of the menus, where the loader's messages go.
        WindowX = WindowY = 0;
        WindowW = 320;
        WindowH = 200;
    }

    std::string dir;

    void SetUp() override
    {
        dir = MakeTempDir("saves");
        snprintf(configdir, sizeof(configdir), "%s/", dir.c_str());
        snprintf(SaveName, sizeof(SaveName), "savdgam?.av4");
        QuitHook = ThrowingQuit;
        StartLevel(0);
        AnswerKeys();
    }

    // Every wait for a key is answered by the next press of a script of 100.
    void AnswerKeys()
    {
        const std::string script = dir + "/keys.txt";
        FILE *f = fopen(script.c_str(), "w");
        for (int frame = 1; frame < 200; frame += 2)
            fprintf(f, "%d down 13\n%d up 13\n", frame, frame + 1);
        fclose(f);
        IN_LoadEventScript(script.c_str());
    }
    void TearDown() override { configdir[0] = '\0'; }

    static void StartLevel(int level)
    {
        SetupLevel(level, 2);
        gamestate.weapon = gamestate.topweapon = gamestate.pickedweapon = weapon_machinegun;
        lastgamemusicoffset = 0;
    }

    // A level in progress: the player moved, the door half open, the push
    // wall under way, a pickup taken, guards in other states, one removed
    // and one new actor in its pool record (list order then differs from
    // pool order), and game-state figures of every kind.
    static void PlayABit()
    {
        PlacePlayer(3.5, 2.25, 30);
        Thrust(0, 0);
        doorposition[0] = 0x8000;
        doorobjlist[0].action = door_opening;
        doorobjlist[0].ticsleft = 12;
        SetPushWall(2, 4, 2, 17);
        pwalltile = 3;
        gamestate.secretsfound = 1;
        statobjlist[1].shape = -1;
        gamestate.score = 12345;
        gamestate.lives = 4;
        gamestate.ammo = 77;
        gamestate.keys = 1;
        gamestate.health = 63;
        gamestate.leveltics = 700;
        LevelRatios[0] = {50, 25, 75, 123};
        lastgamemusicoffset = 4242;

        objstruct *first = player->next, *second = first->next;
        NewStateFor(first, &s_grdpath1);
        first->distance = -1;                    // waiting for door 0
        RemoveObj(second);
        GetNewActor();                           // takes the freed record
        newobj->state = &s_grdchase1;
        newobj->kind = kind_guard;
        newobj->x = (10 << 16) + 0x8000;
        newobj->y = (5 << 16) + 0x8000;
        newobj->tilex = 10;
        newobj->tiley = 5;
        newobj->dir = west;
        newobj->hitpoints = 9;
        SetMapActor(10, 5, newobj);
        GetNewActor();                           // a second new one, after the rest
        newobj->state = &s_rocket;
        newobj->kind = kind_rocket;
        newobj->x = (8 << 16);
        newobj->y = (5 << 16);
        newobj->tilex = 8;
        newobj->tiley = 5;
        newobj->angle = 359;
        newobj->dir = nodirection;
    }

    static void NewStateFor(objstruct *ob, const statestruct *state)
    {
        ob->state = state;
        ob->ticsleft = 3;
    }

    std::string SlotPath(int slot)
    {
        char path[CONFIG_PATH_SIZE];
        EXPECT_TRUE(SaveGamePath(slot, path, sizeof(path)));
        return path;
    }

    // Saves into slot 0 and returns the bytes after the name.
    Bytes Save(const char *name = "fixture")
    {
        const std::string path = SlotPath(0);
        ReplaceFile file(path.c_str());
        char header[SAVE_NAME_BYTES] = {};
        snprintf(header, sizeof(header), "%s", name);
        EXPECT_TRUE(file.Write(header, sizeof(header)));
        EXPECT_TRUE(SaveTheGame(file, 0, 0));
        EXPECT_TRUE(file.Commit());
        Bytes all = ReadFile(path);
        return Bytes(all.begin() + SAVE_NAME_BYTES, all.end());
    }

    static bool Load(const Bytes &b)
    {
        loadedgame = true;
        const bool ok = LoadGameFromBytes(b.data(), b.size(), 0, 0);
        loadedgame = false;
        return ok;
    }
};

// ---- what a level looks like, for comparing -----------------------------------------

int PoolIndex(const objstruct *ob) { return ob ? (int)(ob - objlist) : -1; }

// The level as a save describes it: actors in list order, references by
// list position.
struct Level
{
    byte tiles[MAPSIZE][MAPSIZE];
    int32_t actorat[MAPSIZE][MAPSIZE];
    byte areaconnect[AREA_COUNT][AREA_COUNT];
    bool areabyplayer[AREA_COUNT];
    std::vector<std::vector<int64_t>> actors;
    int laststat;
    std::vector<std::vector<int64_t>> statics;
    std::vector<std::vector<int64_t>> doors;
    word doorpos[DOOR_LIMIT];
    int64_t pwall[6];
    gamestruct gs;
    LRstruct ratios[LEVEL_RATIO_COUNT];
    int32_t music;

    static Level Take()
    {
        Level l;
        std::vector<const objstruct *> order;
        for (const objstruct *ob = player; ob; ob = ob->next)
            order.push_back(ob);
        auto position = [&](const objstruct *ob) {
            for (size_t i = 0; i < order.size(); i++)
                if (order[i] == ob)
                    return (int32_t)i;
            return (int32_t)-1;
        };
        memcpy(l.tiles, tilemap, sizeof(tilemap));
        for (int x = 0; x < MAPSIZE; x++)
            for (int y = 0; y < MAPSIZE; y++)
            {
                const uintptr_t cell = MapActorCode(x, y);
                l.actorat[x][y] = ActorIsObject(cell) ? 0x10000 + position((objstruct *)cell) : (int32_t)cell;
            }
        memcpy(l.areaconnect, ::areaconnect, sizeof(::areaconnect));
        memcpy(l.areabyplayer, ::areabyplayer, sizeof(::areabyplayer));
        for (const objstruct *ob : order)
            l.actors.push_back({ob->active, ob->ticsleft, ob->kind, (int64_t)(ob->state - (ob == player ? &s_player : statetable)),
                                ob->flags, ob->distance, ob->dir, ob->x, ob->y, ob->tilex, ob->tiley, ob->areaindex,
                                ob->screenx, ob->screenheight, ob->depth, ob->lateral, ob->angle, ob->hitpoints,
                                ob->speed, ob->aux1, ob->aux2, ob->outofsight});
        l.laststat = (int)(laststatobj - statobjlist);
        for (const statstruct &st : statobjlist)
            l.statics.push_back({st.tilex, st.tiley, st.shape, st.spotref ? st.spotref - &spotvis[0][0] : 0, st.flags, st.itemkind});
        for (const doorstruct &d : doorobjlist)
            l.doors.push_back({d.tilex, d.tiley, d.vertical, d.lock, d.action, d.ticsleft});
        memcpy(l.doorpos, doorposition, sizeof(doorposition));
        const int64_t pw[6] = {pwallstate, pwalltile, pwallx, pwally, pwalldir, pwallpos};
        memcpy(l.pwall, pw, sizeof(pw));
        l.gs = gamestate;
        memcpy(l.ratios, LevelRatios, sizeof(LevelRatios));
        l.music = lastgamemusicoffset;
        return l;
    }
};

void ExpectSameLevel(const Level &a, const Level &b)
{
    EXPECT_EQ(memcmp(a.tiles, b.tiles, sizeof(a.tiles)), 0) << "tilemap";
    EXPECT_EQ(memcmp(a.actorat, b.actorat, sizeof(a.actorat)), 0) << "actorat";
    EXPECT_EQ(memcmp(a.areaconnect, b.areaconnect, sizeof(a.areaconnect)), 0) << "areaconnect";
    EXPECT_EQ(memcmp(a.areabyplayer, b.areabyplayer, sizeof(a.areabyplayer)), 0) << "areabyplayer";
    EXPECT_EQ(a.actors, b.actors);
    EXPECT_EQ(a.laststat, b.laststat);
    EXPECT_EQ(a.statics, b.statics);
    EXPECT_EQ(a.doors, b.doors);
    EXPECT_EQ(memcmp(a.doorpos, b.doorpos, sizeof(a.doorpos)), 0) << "doorposition";
    EXPECT_EQ(memcmp(a.pwall, b.pwall, sizeof(a.pwall)), 0) << "push wall";
    EXPECT_EQ(memcmp(&a.gs, &b.gs, sizeof(a.gs)), 0) << "gamestate";
    EXPECT_EQ(memcmp(a.ratios, b.ratios, sizeof(a.ratios)), 0) << "LevelRatios";
    EXPECT_EQ(a.music, b.music);
}

// Everything a refused load must leave alone, raw (pointers included).
struct Untouched
{
    Bytes bytes;
    static Untouched Take()
    {
        Untouched u;
        auto add = [&](const void *p, size_t n) {
            const byte *b = (const byte *)p;
            u.bytes.insert(u.bytes.end(), b, b + n);
        };
        add(tilemap, sizeof(tilemap));
        add(actorat, sizeof(actorat));
        add(mapsegs[0], MAPAREA * 2);
        add(mapsegs[1], MAPAREA * 2);
        add(objlist, sizeof(objlist));
        add(&player, sizeof(player));
        add(&lastobj, sizeof(lastobj));
        add(&objfreelist, sizeof(objfreelist));
        add(statobjlist, sizeof(statobjlist));
        add(&laststatobj, sizeof(laststatobj));
        add(doorobjlist, sizeof(doorobjlist));
        add(doorposition, sizeof(doorposition));
        add(&doornum, sizeof(doornum));
        add(areaconnect, sizeof(areaconnect));
        add(areabyplayer, sizeof(areabyplayer));
        add(&gamestate, sizeof(gamestate));
        add(LevelRatios, sizeof(LevelRatios));
        const int64_t pw[6] = {pwallstate, pwalltile, pwallx, pwally, pwalldir, pwallpos};
        add(pw, sizeof(pw));
        add(&lastgamemusicoffset, sizeof(lastgamemusicoffset));
        add(&mapon, sizeof(mapon));
        return u;
    }
};

// ---- the tests ----------------------------------------------------------------------

TEST_F(SaveGameTest, LoadGivesBackTheLevelAsSaved)
{
    PlayABit();
    const Level saved = Level::Take();
    const Bytes file = Save();

    StartLevel(1);                              // another game in progress
    ASSERT_TRUE(Load(file));
    ExpectSameLevel(Level::Take(), saved);
    EXPECT_EQ(mapon, 0);

    // References land on the records the actors were given: the k-th
    // actor of the list is pool record k.
    int k = 0;
    for (const objstruct *ob = player; ob; ob = ob->next)
        EXPECT_EQ(PoolIndex(ob), k++);
    EXPECT_EQ(MapActor(10, 5)->hitpoints, 9);
}

TEST_F(SaveGameTest, LayoutToTheByte)
{
    PlayABit();
    int actors = 0;
    for (const objstruct *ob = player; ob; ob = ob->next)
        actors++;
    const Bytes b = Save();
    ASSERT_EQ(b.size(), SAVE_HEAD_BYTES + (actors + 1) * 73 + SAVE_TAIL_BYTES);
    ASSERT_EQ(SAVE_MIN_BYTES + SAVE_NAME_BYTES, 22675u);
    const Tail t(b.size());

    EXPECT_EQ(memcmp(&b[0], &gamestate, 71), 0);
    EXPECT_EQ((int32_t)Get32(b, OFS_RATIOS + 12), 123);                 // first level's time
    EXPECT_EQ(b[OFS_TILES + 5 * 64 + 2], tilemap[5][2]);               // [x][y], x outer
    EXPECT_EQ(Get16(b, OFS_ACTORAT + 2 * (10 * 64 + 5)), 0x8000 | (actors - 2));   // the new guard
    EXPECT_EQ(Get16(b, OFS_ACTORAT + 2 * (0 * 64 + 0)), 1);             // a wall code as it is
    EXPECT_EQ(b[OFS_AREABYPLAYER], areabyplayer[0]);

    // State distances: the player's from s_player, the others' from s_grdstand.
    const size_t p = OFS_ACTORS;
    EXPECT_EQ((int32_t)Get32(b, p + 10), 0);
    EXPECT_EQ((int32_t)Get32(b, p + 73 + 10), 17);                      // s_grdpath1
    EXPECT_EQ((int32_t)Get32(b, p + 73 * (actors - 1) + 10), -136);     // s_rocket
    EXPECT_EQ((int32_t)Get32(b, p + 26), player->x);
    EXPECT_EQ(Get16(b, p + 51), 30);                                    // angle
    EXPECT_EQ((int32_t)Get32(b, p + 73 + 18), -1);                      // waits for door 0

    // The end record: its mark, then the bytes of the record before it.
    const size_t end = p + 73 * actors;
    EXPECT_EQ(Get32(b, end), 0xFFFFFFFFu);
    EXPECT_TRUE(std::equal(b.begin() + end + 4, b.begin() + end + 73, b.begin() + end - 73 + 4));

    EXPECT_EQ(Get16(b, t.laststat), laststatobj - statobjlist);
    EXPECT_EQ((int16_t)Get16(b, t.statics + 13 + 2), -1);               // the taken pickup
    EXPECT_EQ(Get32(b, t.statics + 4), (uint32_t)(3 * 64 + 1));        // spot of (3, 1)
    EXPECT_EQ(Get16(b, t.doorpos), 0x8000);
    EXPECT_EQ(b[t.doors + 4], door_opening);
    EXPECT_EQ(Get16(b, t.pwall), pwallstate);
    EXPECT_EQ(b[t.pwall + 2], 3);
    EXPECT_EQ(b[t.pwall + 7], 2);
    EXPECT_EQ(Get16(b, t.pwall + 8), 17);
    EXPECT_EQ((int32_t)Get32(b, t.music), 4242);

    // The checksum, block by block: neighbouring bytes XORed, never across
    // two blocks; actorat words and statics each a block of their own.
    uint32_t sum = 0;
    auto block = [&](size_t at, size_t n) {
        for (size_t i = at; i + 1 < at + n; i++)
            sum += b[i] ^ b[i + 1];
    };
    block(0, 71);
    block(OFS_RATIOS, 144);
    block(OFS_TILES, 4096);
    for (int i = 0; i < 4096; i++)
        block(OFS_ACTORAT + 2 * i, 2);
    block(t.laststat, 2);
    for (int i = 0; i < 600; i++)
        block(t.statics + 13 * i, 13);
    block(t.doorpos, 128);
    block(t.doors, 640);
    const size_t pw[6][2] = {{0, 2}, {2, 1}, {3, 2}, {5, 2}, {7, 1}, {8, 2}};
    for (const auto &f : pw)
        block(t.pwall + f[0], f[1]);
    EXPECT_EQ(Get32(b, t.checksum), sum);
}

TEST_F(SaveGameTest, PlayerAloneWritesTheEndRecordAfterIt)
{
    while (player->next)
        RemoveObj(player->next);
    const Bytes b = Save();
    ASSERT_EQ(b.size(), SAVE_MIN_BYTES);
    EXPECT_EQ(Get32(b, OFS_ACTORS + 73), 0xFFFFFFFFu);
    EXPECT_TRUE(std::equal(b.begin() + OFS_ACTORS + 77, b.begin() + OFS_ACTORS + 146, b.begin() + OFS_ACTORS + 4));
    StartLevel(1);
    ASSERT_TRUE(Load(b));
    EXPECT_EQ(player->next, nullptr);
}

TEST_F(SaveGameTest, ChecksumFailureLoadsWithThePenalty)
{
    PlayABit();
    const Bytes good = Save();
    const Tail t(good.size());
    struct Case { const char *what; size_t at; bool penalty; };
    const Case cases[] = {
        {"door record", t.doors + 8, true},
        {"tile map", OFS_TILES + 100, true},
        {"level ratios", OFS_RATIOS + 1, true},
        {"area connections", OFS_AREACONNECT + 5, false},
        {"an actor record", OFS_ACTORS + 73 + 53, false},
        {"the song position", t.music, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        Bytes b = good;
        b[c.at] ^= 0x01;
        StartLevel(1);
        ASSERT_TRUE(Load(b));
        if (c.penalty)
        {
            EXPECT_EQ(gamestate.score, 0);
            EXPECT_EQ(gamestate.levelscore, 0);
            EXPECT_EQ(gamestate.lives, 1);
            EXPECT_EQ(gamestate.weapon, weapon_pistol);
            EXPECT_EQ(gamestate.topweapon, weapon_pistol);
            EXPECT_EQ(gamestate.pickedweapon, weapon_pistol);
            EXPECT_EQ(gamestate.ammo, 8);
        }
        else
        {
            EXPECT_EQ(gamestate.score, 12345);
            EXPECT_EQ(gamestate.lives, 4);
            EXPECT_EQ(gamestate.weapon, weapon_machinegun);
        }
    }
}

TEST_F(SaveGameTest, DamagedFilesAreRefusedAndChangeNothing)
{
    PlayABit();
    const Bytes good = Save();
    const size_t size = good.size();
    const Tail t(size);
    int actors = 0;
    for (const objstruct *ob = player; ob; ob = ob->next)
        actors++;
    const size_t guard = OFS_ACTORS + 73;       // the first guard's record
    const size_t endrec = OFS_ACTORS + 73 * actors;

    struct Case { std::string what; Bytes bytes; };
    std::vector<Case> cases;
    auto cut = [&](size_t n) { cases.push_back({"cut at " + std::to_string(n), Bytes(good.begin(), good.begin() + n)}); };
    for (size_t n : {size_t(0), size_t(71), OFS_TILES, OFS_ACTORAT, OFS_AREACONNECT, OFS_AREABYPLAYER, OFS_ACTORS,
                     OFS_ACTORS + 73, endrec, endrec + 73, t.statics, t.doorpos, t.doors, t.pwall, t.checksum,
                     t.music, size - 1})
        cut(n);
    {
        Bytes b = good;
        b.push_back(0);
        cases.push_back({"one byte too many", b});
    }
    {
        // Actors past the pool: 175 records before the end record.
        Bytes b(good.begin(), good.begin() + endrec);
        while ((b.size() - OFS_ACTORS) / 73 < 176)
            b.insert(b.end(), good.begin() + guard, good.begin() + guard + 73);
        b.insert(b.end(), good.begin() + endrec, good.end());
        cases.push_back({"175 actors besides the player", b});
    }
    auto patch32 = [&](const std::string &what, size_t at, uint32_t v) {
        Bytes b = good;
        Set32(b, at, v);
        cases.push_back({what, b});
    };
    auto patch16 = [&](const std::string &what, size_t at, uint16_t v) {
        Bytes b = good;
        Set16(b, at, v);
        cases.push_back({what, b});
    };
    auto patch8 = [&](const std::string &what, size_t at, byte v) {
        Bytes b = good;
        b[at] = v;
        cases.push_back({what, b});
    };

    // Game state.
    patch16("difficulty 4", 0, 4);
    patch16("level 10", 2, 10);
    patch16("a level the map file lacks", 2, 5);
    patch16("episode 1", 44, 1);
    patch32("weapon 4", 28, 4);
    patch32("weapon -1", 28, (uint32_t)-1);
    patch32("top weapon 7", 24, 7);
    patch16("attack step 14", 38, 14);
    patch16("weapon picture 5", 42, 5);
    // World arrays.
    patch8("door 63 in the tile map", OFS_TILES + 64 * 3 + 3, 0x80 | 63);
    patch8("door past the level's doors", OFS_TILES + 64 * 3 + 3, 0x80 | (byte)doornum);
    patch16("actor reference past the loaded actors", OFS_ACTORAT + 2 * 70, (uint16_t)(0x8000 | actors));
    patch16("actor reference 0x7FFF", OFS_ACTORAT + 2 * 70, 0xFFFF);
    // Actors.
    patch32("state distance 5", guard + 10, 5);
    patch32("state past the table", guard + 10, 17u * 1000);
    patch32("state before the table", guard + 10, (uint32_t)(-17 * 9));
    patch32("player state past its two", OFS_ACTORS + 10, 34);
    patch32("player state -17", OFS_ACTORS + 10, (uint32_t)-17);
    patch16("tile x 64", guard + 34, 64);
    patch16("tile y 300", guard + 36, 300);
    patch32("x past the map", guard + 26, 64u << 16);
    patch32("negative y", guard + 30, (uint32_t)-5);
    patch32("direction 9", guard + 22, 9);
    patch32("kind 23", guard + 6, 23);
    patch16("angle 360", guard + 51, 360);
    patch16("angle -1", OFS_ACTORS + 51, 0xFFFF);
    patch32("waits for a door the level lacks", guard + 18, (uint32_t)(-(doornum + 1)));
    patch32("waits for door 63", guard + 18, (uint32_t)-64);
    patch16("the player with time left in his state", OFS_ACTORS + 4, 5);
    patch32("a patrolling guard in attack mode", guard + 14, Get32(good, guard + 14) | OF_ATTACKMODE);
    patch32("speed past a tile a tic", guard + 55, 0x10001);
    patch32("negative speed", guard + 55, (uint32_t)-512);
    // Statics.
    patch16("static index 601", t.laststat, 601);
    patch8("static tile 64", t.statics + 0, 64);
    patch32("static spot 4096", t.statics + 4, 4096);
    patch16("static sprite past the sprites", t.statics + 2, 450);
    patch16("static sprite -2", t.statics + 2, 0xFFFE);
    // Doors and the push wall.
    patch8("door tile 64", t.doors + 10 * 5 + 1, 64);
    patch8("door lock 6", t.doors + 3, 6);
    patch32("door action 4", t.doors + 4, 4);
    patch8("push direction 4", t.pwall + 7, 4);
    patch16("push wall x 64", t.pwall + 3, 64);
    patch16("push wall at the edge, moving out", t.pwall + 5, 63);
    patch16("push position 64", t.pwall + 8, 64);
    // A moving push wall the way pushing leaves one, or nothing: the wall
    // it puts back into the map when it stops, its state, its position,
    // the two tiles it spans.
    patch8("moving wall of tile 0xFF", t.pwall + 2, 0xFF);
    patch8("moving wall of a door code", t.pwall + 2, 0x80);
    patch8("moving wall of tile 64", t.pwall + 2, PUSHWALL_TILE);
    {
        Bytes b = good;
        Set16(b, t.pwall, 0xFFFF);              // past the last step, position in step
        Set16(b, t.pwall + 8, (0xFFFF / 2) & 63);
        b[t.pwall + 2] = 0xFF;
        cases.push_back({"wall 0xFF past its last step", b});
        Set16(b, t.pwall, 384);
        Set16(b, t.pwall + 8, 0);
        b[t.pwall + 2] = 3;
        cases.push_back({"push state 384", b});
    }
    patch16("push position not the state's", t.pwall + 8, 16);
    patch8("the wall's tile not marked as moving", OFS_TILES + 2 * 64 + 4, 3);
    patch8("the tile ahead not marked as moving", OFS_TILES + 2 * 64 + 5, 0);
    patch8("a moving-wall mark elsewhere", OFS_TILES + 3 * 64 + 3, PUSHWALL_TILE);
    {
        Bytes b = good;
        Set16(b, t.pwall, 0);
        b[OFS_TILES + 2 * 64 + 4] = 0;
        b[OFS_TILES + 2 * 64 + 5] = 3;
        Bytes f = b;
        f[t.pwall + 2] = 0xFF;
        cases.push_back({"a wall at rest of tile 0xFF", f});
        b[OFS_TILES + 2 * 64 + 5] = PUSHWALL_TILE;
        cases.push_back({"a moving-wall mark with no wall moving", b});
    }
    // Door codes only on the tiles of the level's doors, the door records
    // those of the level, an open door's doorway free of its code.
    patch8("door 0's code on a tile that is no door", OFS_TILES + 64 * 3 + 3, 0x80);
    patch16("door 0's code in actorat on a tile that is no door", OFS_ACTORAT + 2 * (64 * 3 + 3), 0x80);
    patch16("door past the level's doors in actorat", OFS_ACTORAT + 2 * (64 * 3 + 3), (uint16_t)(0x80 | doornum));
    patch16("actorat 0x100: no wall, door nor actor", OFS_ACTORAT + 2 * (64 * 3 + 3), 0x100);
    patch8("door 0 moved", t.doors + 0, 3);
    patch8("door 0 locked", t.doors + 3, 1);
    patch8("door 0 turned", t.doors + 2, 0);
    patch8("door 0's tile without its code", OFS_TILES + 64 * 5 + 2, 1);
    patch32("door 0 open with its code in the doorway", t.doors + 4, door_open);
    // Figures no game reaches.
    patch16("health -5000", 18, (uint16_t)-5000);
    patch16("health 101", 18, 101);
    patch16("lives 300", 16, 300);
    patch16("lives 10", 16, 10);
    patch16("lives -1", 16, 0xFFFF);
    patch16("ammunition 30000", 20, 30000);
    patch16("ammunition 251", 20, 251);
    patch16("ammunition -1", 20, 0xFFFF);
    patch16("keys 16", 22, 16);
    patch16("keys -1", 22, 0xFFFF);
    patch32("score -1", 8, (uint32_t)-1);
    patch32("level score -1", 4, (uint32_t)-1);
    patch32("next life at 39999", 12, 39999);
    patch32("the knife as the best weapon", 24, weapon_knife);
    patch32("weapon in hand above the best", 28, weapon_chaingun);
    patch32("picked weapon above the best", 32, weapon_chaingun);
    patch16("face variant 3", 36, 3);
    patch16("kills above the level's", 50, (uint16_t)(Get16(good, 56) + 1));
    patch16("treasures above the level's", 48, (uint16_t)(Get16(good, 54) + 1));
    patch16("secrets above the level's", 46, (uint16_t)(Get16(good, 52) + 1));
    patch16("kills -1", 50, 0xFFFF);
    patch16("175 enemies on the level", 56, 175);
    patch16("601 treasures on the level", 54, 601);
    patch16("4097 secrets on the level", 52, 4097);
    patch32("level time -1", 58, (uint32_t)-1);

    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        AnswerKeys();
        StartLevel(1);
        gamestate.score = 999;
        const Untouched before = Untouched::Take();
        EXPECT_FALSE(Load(c.bytes));
        EXPECT_TRUE(Untouched::Take().bytes == before.bytes) << "the game in progress changed";
    }

    // The same edges inside their ranges load.
    for (auto [at, v] : {std::pair<size_t, uint32_t>{guard + 22, nodirection}, {guard + 6, kind_goo}})
    {
        Bytes b = good;
        Set32(b, at, v);
        StartLevel(1);
        EXPECT_TRUE(Load(b));
    }
    struct Edge { const char *what; size_t at, size; int64_t v; };
    const Edge edges[] = {
        {"health 0: saved in the frame the player died", 18, 2, 0},
        {"health 100", 18, 2, 100},
        {"no lives left", 16, 2, 0},
        {"nine lives", 16, 2, 9},
        {"no rounds", 20, 2, 0},
        {"250 rounds", 20, 2, 250},
        {"every key", 22, 2, 15},
        {"the knife in hand", 28, 4, weapon_knife},
        {"face variant 2", 36, 2, 2},
        {"a score past the six digits shown", 8, 4, 0x7FFFFFFF},
        {"the next life at the largest score", 12, 4, 0x7FFFFFFF},
        {"every kill", 50, 2, Get16(good, 56)},
        {"every secret", 46, 2, Get16(good, 52)},
        {"174 enemies on the level", 56, 2, 174},
    };
    for (const Edge &e : edges)
    {
        SCOPED_TRACE(e.what);
        Bytes b = good;
        if (e.size == 2)
            Set16(b, e.at, (uint16_t)e.v);
        else
            Set32(b, e.at, (uint32_t)e.v);
        StartLevel(1);
        EXPECT_TRUE(Load(b));
    }
}

// A door that was opening when the game was saved takes back, on closing
// after the load, the areas its opening joined.
TEST_F(SaveGameTest, ADoorOpenAtTheSaveUnjoinsItsAreasWhenItCloses)
{
    PlacePlayer(3.5, 2.5, 0);
    Thrust(0, 0);
    OpenDoor(0);
    tics = 8;
    MoveDoors();
    MoveDoors();
    const byte area = (byte)(MapWall(4, 2) - FIRST_AREA_CODE);
    ASSERT_GT(areaconnect[area][area], 0);
    const Bytes b = Save();

    StartLevel(1);
    ASSERT_TRUE(Load(b));
    for (int frame = 0; frame < 200 && doorobjlist[0].action != door_closed; frame++)
        MoveDoors();
    EXPECT_EQ(doorobjlist[0].action, door_closed);
    EXPECT_EQ(areaconnect[area][area], 0);
}

TEST_F(SaveGameTest, PushWallRepairAndSongPosition)
{
    // The push wall has slid away from (2, 4) and stopped on (2, 5): its
    // first tile is empty now.
    PlayABit();
    tilemap[2][4] = 0;
    SetMapActorCode(2, 4, 0);
    tilemap[2][5] = pwalltile;
    SetMapActorCode(2, 5, pwalltile);
    pwallstate = 0;
    Bytes b = Save();
    const Tail t(b.size());
    Set32(b, t.music, (uint32_t)-20);

    for (int found : {1, 0})
    {
        SCOPED_TRACE(found);
        Bytes f = b;
        Set16(f, 46, (uint16_t)found);     // secretsfound
        StartLevel(1);
        ASSERT_TRUE(Load(f));
        if (found)
        {
            EXPECT_EQ(MapWall(2, 4), FIRST_AREA_CODE);   // the area of the room beside it
            EXPECT_EQ(MapInfo(2, 4), 0);
        }
        else
        {
            EXPECT_EQ(MapWall(2, 4), 3);                 // its wall code 'C'
            EXPECT_EQ(MapInfo(2, 4), PUSHWALL_CODE);
        }
        EXPECT_EQ(lastgamemusicoffset, 0);               // a negative position
    }
}

TEST_F(SaveGameTest, ASongPositionPastTheLevelsSongLoadsAsZero)
{
    PlayABit();
    const Bytes good = Save();
    const Tail t(good.size());
    const struct { int32_t stored, loaded; } cases[] = {
        {0, 0},
        {2 * SONG_EVENTS - 1, 2 * SONG_EVENTS - 1},     // the last event
        {2 * SONG_EVENTS, 0},                           // just past the song
        {0x7FFFFFFF, 0},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.stored);
        Bytes b = good;
        Set32(b, t.music, (uint32_t)c.stored);
        StartLevel(1);
        ASSERT_TRUE(Load(b));
        EXPECT_EQ(lastgamemusicoffset, c.loaded);
        EXPECT_EQ(gamestate.score, 12345);               // outside the checksum
    }
}

TEST_F(SaveGameTest, TheDiskTurnsOnceBeforeEveryBlock)
{
    CA_CacheGrChunk(DISK_PIC_A);
    CA_CacheGrChunk(DISK_PIC_B);
    auto colourAt = [](int x, int y) { return ((const byte *)screenBuffer->pixels)[y * bufferPitch + x]; };
    PlayABit();
    for (bool alone : {false, true})
    {
        SCOPED_TRACE(alone ? "the player alone" : "a level with actors");
        if (alone)
            while (player->next)
                RemoveObj(player->next);
        int actors = 0;
        for (const objstruct *ob = player; ob; ob = ob->next)
            actors++;

        // Once elsewhere, to know which picture comes next.
        DiskFlopAnim(8, 8);
        const int last = colourAt(8, 8);
        const int next = last == DISK_COLOUR_A ? DISK_COLOUR_B : DISK_COLOUR_A;

        // Game state, ratios, tiles, actorat, each actor, the end record,
        // the static index, the statics, door positions, door records and
        // the push wall: the pictures alternate from `next` on.
        const std::string path = SlotPath(0);
        ReplaceFile file(path.c_str());
        ASSERT_TRUE(SaveTheGame(file, 104, 85));
        const int turns = actors + 10;
        EXPECT_EQ(colourAt(104, 85), turns % 2 ? next : last);
    }
}

// In a child: no file may grow past 4000 bytes, as on a full disk.
void SaveIntoAFullDisk(const std::string &path, const Bytes &old)
{
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit = {4000, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &limit);
    bool ok;
    {
        ReplaceFile file(path.c_str());
        char header[SAVE_NAME_BYTES] = "new";
        ok = file.Write(header, sizeof(header)) && SaveTheGame(file, 0, 0) && file.Commit();
    }
    limit.rlim_cur = RLIM_INFINITY;
    setrlimit(RLIMIT_FSIZE, &limit);
    const bool kept = ReadFile(path) == old;
    const bool noTemp = access((path + ".tmp").c_str(), F_OK) != 0;
    _exit(!ok && kept && noTemp ? 0 : 1);
}

TEST_F(SaveGameTest, AFailedSaveKeepsTheOldSlot)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    Save("the old game");
    const std::string path = SlotPath(0);
    const Bytes old = ReadFile(path);
    PlayABit();
    EXPECT_EXIT(SaveIntoAFullDisk(path, old), testing::ExitedWithCode(0), "");

    // A configuration directory that cannot take files.
    snprintf(configdir, sizeof(configdir), "%s/missing/", dir.c_str());
    const std::string missing = SlotPath(0);
    ReplaceFile file(missing.c_str());
    EXPECT_FALSE(file.Ok());
    EXPECT_FALSE(SaveTheGame(file, 0, 0));
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(ReadFile(path), old);
}

TEST_F(SaveGameTest, SlotFileNames)
{
    char path[CONFIG_PATH_SIZE];
    ASSERT_TRUE(SaveGamePath(7, path, sizeof(path)));
    EXPECT_EQ(std::string(path), dir + "//savdgam7.av4");
    EXPECT_FALSE(SaveGamePath(10, path, sizeof(path)));
    configdir[0] = '\0';
    ASSERT_TRUE(SaveGamePath(0, path, sizeof(path)));
    EXPECT_STREQ(path, "savdgam0.av4");
}

} // namespace
