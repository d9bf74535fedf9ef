// The actor pool and list, the state machine that drives every actor and
// the state table's saved-game numbering.
#include <gtest/gtest.h>

#include "game/dr_act2.h"
#include "game/dr_agent.h"
#include "game/dr_play.h"
#include "game/dr_state.h"
#include "ui/kt_us_1.h"
#include "world_fixture.h"

using namespace world_fixture;

namespace {

// ---- pool and list ------------------------------------------------------------------

class ActorPool : public testing::Test
{
protected:
    void SetUp() override
    {
        BuildLevel({
            "##########",
            "#00000000#",
            "#00000000#",
            "#00000000#",
            "##########",
        });
        PlacePlayerAtTile(1, 1);
        player->state = &s_player;
        player->flags = OF_UNMARKED;
        demorecord = demoplayback = false;
    }
};

TEST_F(ActorPool, HoldsTheRestOfThePoolThenQuits)
{
    EXPECT_EQ(player, &objlist[0]);
    for (int i = 1; i < MAX_ACTORS; i++)
    {
        GetNewActor();
        ASSERT_EQ(newobj, &objlist[i]);
        ASSERT_EQ(lastobj, newobj);
        ASSERT_EQ(newobj->prev, &objlist[i - 1]);
    }
    EXPECT_EQ(objfreelist, nullptr);
    EXPECT_EQ(QuitMessage([] { GetNewActor(); }), "GetNewActor: No free spots in objlist!");
}

TEST_F(ActorPool, RemovalKeepsTheListAndReusesTheRecord)
{
    GetNewActor();
    objstruct *a = newobj;
    GetNewActor();
    objstruct *b = newobj;
    GetNewActor();
    objstruct *c = newobj;

    // From the middle: the walk standing on b can still step on to c.
    RemoveObj(b);
    EXPECT_EQ(b->state, nullptr);
    EXPECT_EQ(a->next, c);
    EXPECT_EQ(c->prev, a);
    EXPECT_EQ(b->next, c);
    EXPECT_EQ(objfreelist, b);

    // The last one.
    RemoveObj(c);
    EXPECT_EQ(lastobj, a);
    EXPECT_EQ(a->next, nullptr);

    // Records come back newest-freed first, cleared.
    GetNewActor();
    EXPECT_EQ(newobj, c);
    EXPECT_EQ(newobj->next, nullptr);
    EXPECT_EQ(newobj->prev, a);

    EXPECT_EQ(QuitMessage([] { RemoveObj(player); }), "RemoveObj: Tried to remove the player!");
}

// ---- the state machine -----------------------------------------------------------------

int thinks, actions;
const statestruct *thinkstate;

void CountThink(objstruct *ob)
{
    thinks++;
    thinkstate = ob->state;
}
void CountAction(objstruct *) { actions++; }
void Vanish(objstruct *ob) { ob->state = nullptr; }

extern const statestruct st_c;
const statestruct st_b = {0, 2, 10, CountThink, CountAction, &st_c};
const statestruct st_a = {0, 1, 20, CountThink, CountAction, &st_b};
const statestruct st_c = {0, 3, 0, CountThink, nullptr, &st_c};
const statestruct st_gone = {0, 4, 5, nullptr, nullptr, nullptr};
const statestruct st_vanish = {0, 5, 0, Vanish, nullptr, nullptr};
extern const statestruct st_switch2;
void SwitchTo2(objstruct *ob) { NewState(ob, &st_switch2); }
const statestruct st_switch1 = {0, 6, 0, SwitchTo2, nullptr, nullptr};
const statestruct st_switch2 = {0, 7, 8, CountThink, nullptr, &st_switch2};

objstruct *Spawn(int tx, int ty, const statestruct *state, int ticsleft)
{
    SpawnNewObj(tx, ty, state);
    newobj->ticsleft = (int16_t)ticsleft;
    newobj->active = 1;
    return newobj;
}

struct MachineCase
{
    const char        *name;
    const statestruct *start;
    int                ticsleft, frametics;
    const statestruct *end;        // null: removed
    int                endtics, thinks, actions;
};

TEST_F(ActorPool, StateMachineFrames)
{
    const MachineCase cases[] = {
        // A long frame runs st_a's action, passes st_b (its action too) and
        // stops at st_c, which has no duration; then st_c thinks once.
        {"long frame passes two states", &st_a, 3, 25, &st_c, 0, 1, 2},
        // 3 - 5 + 10 = 8 left in st_b after st_a's action.
        {"one state ends", &st_a, 3, 5, &st_b, 8, 1, 1},
        {"time left", &st_a, 10, 5, &st_a, 5, 1, 0},
        // No duration: only the think runs, every frame.
        {"no duration", &st_c, 0, 7, &st_c, 0, 1, 0},
        {"next state none removes", &st_gone, 2, 3, nullptr, 0, 0, 0},
        {"think clears the state", &st_vanish, 0, 1, nullptr, 0, 0, 0},
        // A think's NewState takes effect; the new state's think waits for
        // the next frame.
        {"think changes state", &st_switch1, 0, 1, &st_switch2, 8, 0, 0},
    };
    for (const MachineCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        objstruct *ob = Spawn(3, 2, c.start, c.ticsleft);
        thinks = actions = 0;
        tics = c.frametics;
        DoActor(ob);
        EXPECT_EQ(thinks, c.thinks);
        EXPECT_EQ(actions, c.actions);
        if (c.end)
        {
            EXPECT_EQ(ob->state, c.end);
            EXPECT_EQ(ob->ticsleft, c.endtics);
            EXPECT_EQ(actorat[3][2], ob);
            EXPECT_EQ(lastobj, ob);
        }
        else
        {
            EXPECT_EQ(lastobj, player);
            EXPECT_EQ(objfreelist, ob);
            EXPECT_EQ(actorat[3][2], nullptr);
        }
    }
}

TEST_F(ActorPool, FrozenUntilActiveOrConnected)
{
    // Area 0 holds the player; the actor stands in area 1 (not connected).
    BuildLevel({
        "##########",
        "#000#1111#",
        "##########",
    });
    PlacePlayerAtTile(1, 1);
    SpawnNewObj(6, 1, &st_a);
    objstruct *ob = newobj;
    ob->ticsleft = 10;
    actorat[6][1] = nullptr;        // to see that a frozen actor leaves actorat alone
    tics = 3;
    DoActor(ob);
    EXPECT_EQ(ob->ticsleft, 10);
    EXPECT_EQ(actorat[6][1], nullptr);

    ob->active = 1;
    DoActor(ob);
    EXPECT_EQ(ob->ticsleft, 7);
    EXPECT_EQ(actorat[6][1], ob);
}

TEST_F(ActorPool, CorpseMarksOnlyAnEmptyTile)
{
    objstruct *corpse = Spawn(4, 2, &st_c, 0);
    corpse->flags |= OF_MARKIFEMPTY;
    objstruct *live = Spawn(5, 2, &st_c, 0);
    actorat[4][2] = live;           // the live actor walks over the corpse
    DoActor(corpse);
    EXPECT_EQ(actorat[4][2], live);
    actorat[4][2] = nullptr;
    DoActor(corpse);
    EXPECT_EQ(actorat[4][2], corpse);
}

TEST_F(ActorPool, SpawnStartsSomewhereInTheFirstState)
{
    // Outside demos 1..duration, in demos 0..duration-1 (the same draw).
    US_InitRndT(0);
    SpawnNewObj(2, 3, &st_a);                     // draw 8: 8 % 20 + 1
    EXPECT_EQ(newobj->ticsleft, 9);
    EXPECT_EQ(newobj->x, 2 * TILE_UNITS + 0x8000);
    EXPECT_EQ(newobj->y, 3 * TILE_UNITS + 0x8000);
    EXPECT_EQ(newobj->dir, nodirection);
    EXPECT_EQ(newobj->areaindex, 0);
    EXPECT_EQ(actorat[2][3], newobj);

    demoplayback = true;
    SpawnNewObj(3, 3, &st_a);                     // draw 109: 109 % 20
    EXPECT_EQ(newobj->ticsleft, 9);
    SpawnNewObj(4, 3, &st_c);                     // no duration: no draw
    EXPECT_EQ(newobj->ticsleft, 0);
    EXPECT_EQ(US_RndT(), 220);
    demoplayback = false;
}

// ---- the table's saved-game numbering ----------------------------------------------------

TEST(StateTable, SavedGameDistances)
{
    const struct
    {
        const statestruct *state;
        int32_t            distance;
    } cases[] = {
        {&s_grdstand, 0},     {&s_grdpath1, 17},      {&s_rocket, -136},
        {&s_boom3, -17},      {&s_ghostachase1, 22 * 17}, {&s_dogpath1, 30 * 17},
        {&s_ofcstand, 51 * 17}, {&s_mutstand, 74 * 17}, {&s_ssstand, 98 * 17},
        {&s_bossstand, 126 * 17}, {&s_rkjump4, (NUM_STATES - 9) * 17},
    };
    for (const auto &c : cases)
    {
        EXPECT_EQ(StateSaveDistance(c.state), c.distance);
        EXPECT_EQ(StateFromSaveDistance(c.distance), c.state);
    }
    EXPECT_EQ(StateFromSaveDistance(5), nullptr);
    EXPECT_EQ(StateFromSaveDistance(-153), nullptr);
    EXPECT_EQ(StateFromSaveDistance((NUM_STATES - 8) * 17), nullptr);

    // Every successor lies inside the table.
    for (const statestruct &s : statetable)
    {
        EXPECT_TRUE(!s.next || (s.next >= statetable && s.next < statetable + NUM_STATES));
    }
}

} // namespace
