// world_statics_test.cpp - the static kinds table, placing statics and dropped items.
#include "world_fixture.h"

#include <gtest/gtest.h>

using namespace world_fixture;

namespace {

// Floor of area 0 at x 1 to 8 and y 1 to 2. BuildLevel also empties the static list and zeroes
// gamestate, so cases that loop must call this again before they count records or treasures.
void EmptyRoom()
{
    BuildLevel({"##########", "#00000000#", "#00000000#", "##########"});
}

TEST(WorldStatics, TableUsesSpritesInOrderAndEndsWithTheTerminator)
{
    // Sprite numbers run two ahead of the index, from 2 at entry 0 to 49 at entry 47.
    for (int i = 0; i < 48; i++)
        EXPECT_EQ(statinfo[i].sprite, i + 2) << i;
    // The last two entries leave the sequence and share sprite 28 with entry 26 (26 + 2).
    EXPECT_EQ(statinfo[48].sprite, 28);
    EXPECT_EQ((int)statinfo[48].type, st_ammo4);
    EXPECT_EQ(statinfo[49].sprite, 28);
    EXPECT_EQ((int)statinfo[49].type, st_ammo25);
    EXPECT_EQ(statinfo[STATINFO_COUNT].sprite, -1);
    // The bound is inclusive, so the terminator's flags are checked as well.
    for (int i = 0; i <= STATINFO_COUNT; i++)
        EXPECT_EQ((uint32_t)statinfo[i].extraflags, (i == 3 || i == 4 || i == 14 || i == 33) ? 0x100u : 0u) << i;
}

TEST(WorldStatics, SpawnSetsEveryFieldByKind)
{
    const struct
    {
        int type;               // info-plane code - 23
        int16_t shape;
        bool blocks;
        uint32_t flags;
        int treasure;
    } cases[] = {
        {0, 2, false, 0, 0},                            // walk-through decoration
        {1, 3, true, 0, 0},                             // blocking decoration
        {3, 5, true, 0x100, 0},
        {6, 8, false, OF_PICKUP, 0},                    // heal 4
        {20, 22, false, OF_PICKUP, 0},                  // first key
        {29, 31, false, OF_PICKUP, 1},                  // treasure
        {33, 35, false, OF_PICKUP | 0x100, 1},          // extra life
        {48, 28, false, OF_PICKUP, 0},                  // map-placed small clip
        {49, 28, false, OF_PICKUP, 0},                  // map-placed ammo box
    };
    for (auto c : cases)
    {
        EmptyRoom();
        // Stale contents must not carry over into the new record.
        statobjlist[0].flags = 0xFFFFFFFF;
        statobjlist[0].itemkind = 0xEE;
        SpawnStatic(3, 2, c.type);
        const statstruct &st = statobjlist[0];
        // laststatobj points one past the newest record, so one spawn into an empty list leaves it
        // at index 1.
        EXPECT_EQ(laststatobj, &statobjlist[1]);
        EXPECT_EQ(st.shape, c.shape) << c.type;
        EXPECT_EQ(st.tilex, 3);
        EXPECT_EQ(st.tiley, 2);
        EXPECT_EQ(st.spotref, &spotvis[3][2]);
        EXPECT_EQ(st.flags, c.flags) << c.type;
        EXPECT_EQ(st.itemkind, (int)statinfo[c.type].type) << c.type;
        // A blocking static leaves a plain number in actorat, not a pointer to an object.
        EXPECT_EQ((uintptr_t)actorat[3][2], c.blocks ? BLOCKING_STATIC_CODE : 0u) << c.type;
        EXPECT_EQ(gamestate.treasuresonlevel, c.treasure) << c.type;
    }
}

TEST(WorldStatics, TreasureTotalCountsTreasureAndExtraLivesUnlessRestoring)
{
    for (bool restoring : {false, true})
    {
        EmptyRoom();
        // Must follow EmptyRoom, because BuildLevel sets loadedgame back to false.
        loadedgame = restoring;
        // The modulo keeps x within the floor columns 1 to 8; type 29 lands on x 6, type 32 on x
        // 1.
        for (int type : {29, 30, 32, 33, 26, 20})       // three treasures, a life, ammo, a key
            SpawnStatic(1 + type % 8, 1, type);
        EXPECT_EQ(gamestate.treasuresonlevel, restoring ? 0 : 4);
    }
    loadedgame = false;
}

TEST(WorldStatics, SixHundredthStaticQuits)
{
    EmptyRoom();
    for (int i = 0; i < STATIC_LIMIT - 1; i++)
        SpawnStatic(1, 1, 0);
    EXPECT_EQ(laststatobj, &statobjlist[STATIC_LIMIT - 1]);
    // QuitMessage takes a plain function pointer, so the lambda cannot capture. It returns an
    // empty string if nothing quits, which would fail the comparison.
    EXPECT_EQ(QuitMessage([] { SpawnStatic(1, 1, 0); }), "Too many static objects!\n");
}

TEST(WorldStatics, PlaceItemTypeFindsTheFirstEntryOfItsKind)
{
    // Subtracting 2 from the sprite gives the entry found: 22 is entry 20, 36 is entry 34, 3 is
    // entry 1.
    const struct { int kind; int16_t sprite; } cases[] = {
        {st_key1, 22}, {st_ammo25, 28}, {st_ammo4, 28}, {st_heal1, 36}, {st_block, 3},
    };
    for (auto c : cases)
    {
        EmptyRoom();
        PlaceItemType(c.kind, 4, 1);
        EXPECT_EQ(statobjlist[0].shape, c.sprite) << c.kind;
        // Holds for st_block too, although SpawnStatic gives entry 1 no flags and blocks its tile.
        EXPECT_EQ(statobjlist[0].flags, OF_PICKUP);
        EXPECT_EQ(statobjlist[0].itemkind, c.kind);
        EXPECT_EQ(statobjlist[0].spotref, &spotvis[4][1]);
        EXPECT_EQ((uintptr_t)actorat[4][1], 0u);        // dropped items never block
        EXPECT_EQ(gamestate.treasuresonlevel, 0);
    }
    EXPECT_EQ(QuitMessage([] { PlaceItemType(99, 1, 1); }), "PlaceItemType: couldn't find type!");
}

TEST(WorldStatics, DroppedItemsFillHolesThenAppendAndVanishWhenFull)
{
    EmptyRoom();
    for (int x = 1; x <= 4; x++)
        SpawnStatic(x, 1, 0);
    // A shape of -1 marks a record as free for reuse.
    statobjlist[1].shape = -1;                           // picked up earlier
    statobjlist[3].shape = -1;

    PlaceItemType(st_ammo4, 5, 2);
    EXPECT_EQ(statobjlist[1].shape, 28);
    EXPECT_EQ(statobjlist[1].tilex, 5);
    PlaceItemType(st_ammo4, 6, 2);
    EXPECT_EQ(statobjlist[3].shape, 28);
    PlaceItemType(st_ammo4, 7, 2);
    // Both holes are filled by now, so the third drop takes index 4 and moves the end to 5.
    EXPECT_EQ(laststatobj, &statobjlist[5]);
    EXPECT_EQ(statobjlist[4].tilex, 7);

    // Level setup stops at 599; a drop may take the last record, then none.
    EmptyRoom();
    for (int i = 0; i < STATIC_LIMIT - 1; i++)
        SpawnStatic(1, 1, 0);
    PlaceItemType(st_ammo4, 2, 1);
    // The end now lies one past the array, so it may be compared but not dereferenced.
    EXPECT_EQ(laststatobj, &statobjlist[STATIC_LIMIT]);
    PlaceItemType(st_ammo4, 3, 1);
    EXPECT_EQ(laststatobj, &statobjlist[STATIC_LIMIT]);
    // Still the drop at x 2: the one at x 3 was discarded without quitting or overwriting a
    // record.
    EXPECT_EQ(statobjlist[STATIC_LIMIT - 1].tilex, 2);
}

} // namespace
