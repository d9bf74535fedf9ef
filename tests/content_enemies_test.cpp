// The enemies of the free data set's ten floors, played at the hardest
// difficulty with the player standing at the start and firing for a while:
// every kind is there, patrols walk their arrows without ever leaving the
// map, the woken enemies and then the whole alerted floor chase through
// doors and fight, and all of them die into corpses. Any fault of the level data the actor code stops at (a
// patrol running off the map, a bad direction) ends the test with its message.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "content/ct_dataset.h"
#include "frame/dr_start.h"
#include "game/dr_act1.h"
#include "game/dr_act2.h"
#include "game/dr_agent.h"
#include "game/dr_draw.h"
#include "game/dr_game.h"
#include "game/dr_main.h"
#include "game/dr_play.h"
#include "game/dr_state.h"
#include "harness/harness.h"
#include "ui/kt_us_1.h"

namespace {

void ThrowingQuit(const char *message) { throw std::runtime_error(message ? message : ""); }

class ContentEnemies : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        QuitHook = ThrowingQuit;
        HarnessOpenScreen(320, 200);
        HarnessStageDataSet(BuildFreeDataSet(DROS_CONTENT_DIR), "enemies");
        BuildTables();
        SetupWalls();
        NewViewSize(21);
    }
    void SetUp() override { QuitHook = ThrowingQuit; }
};

// One frame of the play loop without the controls: doors, every actor (the
// player first, standing still), and the 3D view, whose sprite pass wakes
// the actors it can see.
void Frame(bool firing)
{
    madenoise = firing;
    tics = 2;
    MoveDoors();
    MovePWalls();
    for (objstruct *ob = player; ob;)
    {
        objstruct *current = ob;
        DoActor(current);
        ob = current->next;
    }
    DrawThreeDView();
}

TEST_F(ContentEnemies, EveryFloorsEnemiesPatrolFightAndDie)
{
    std::map<int, int> spawned, attackers;
    int woken = 0, patrols = 0, patrolsmoved = 0;
    for (int level = 0; level < NUM_LEVELS; level++)
    {
        SCOPED_TRACE(testing::Message() << "floor " << level + 1);
        NewGame(3, 0);
        gamestate.mapon = (int16_t)level;
        loadedgame = false;
        demorecord = demoplayback = false;
        SetupGameLevel();
        US_InitRndT(0);                     // the same run every time
        godmode = 1;
        gamestate.weapon = -1;

        struct start { objstruct *ob; int x, y; bool patrol; };
        std::vector<start> starts;
        for (objstruct *ob = player->next; ob; ob = ob->next)
        {
            // The bosses have tests of their own: hit points in the
            // thousands and the armour that comes off.
            const bool guardkind = ob->kind == kind_guard || ob->kind == kind_officer ||
                                   ob->kind == kind_ss || ob->kind == kind_dog ||
                                   ob->kind == kind_mutant;
            if (!guardkind || !(ob->flags & OF_SHOOTABLE))
                continue;
            spawned[ob->kind]++;
            starts.push_back({ob, ob->x, ob->y, ob->state->think == T_Path});
        }

        // The player fires for a while and then stands still: the patrols
        // walk, the enemies within earshot or sight come for it.
        for (int frame = 0; frame < 900; frame++)
            Frame(frame < 300);
        for (const start &s : starts)
        {
            if (s.ob->flags & OF_ATTACKMODE)
                woken++;
            if (s.patrol)
            {
                patrols++;
                patrolsmoved += s.ob->x != s.x || s.ob->y != s.y;
            }
        }

        // Then the whole floor is alerted, as if each enemy had been hit
        // once, and hunts the player through the doors.
        for (const start &s : starts)
        {
            s.ob->active = 1;
            if (!(s.ob->flags & OF_ATTACKMODE))
                FirstSighting(s.ob);
        }
        for (int frame = 0; frame < 900; frame++)
        {
            Frame(false);
            if (LastAttacker)
                attackers[LastAttacker->kind]++;
            LastAttacker = nullptr;
        }

        // Everyone dies where it stands and becomes a corpse that stays.
        const int killsbefore = gamestate.killsmade;
        for (const start &s : starts)
            DamageActor(s.ob, 1000);
        for (int frame = 0; frame < 60; frame++)
            Frame(false);
        EXPECT_EQ(gamestate.killsmade - killsbefore, (int)starts.size());
        for (const start &s : starts)
        {
            EXPECT_EQ(s.ob->state->next, s.ob->state);
            EXPECT_EQ(s.ob->state->think, nullptr);
        }
    }

    // Every kind is on the floors and, once alerted, reaches the player and
    // hurts it somewhere; no one but the enemies does.
    for (int kind : {kind_guard, kind_officer, kind_ss, kind_dog, kind_mutant})
    {
        EXPECT_GT(spawned[kind], 0) << "actor class " << kind;
        EXPECT_GT(attackers[kind], 0) << "actor class " << kind;
    }
    // The bosses and ghosts of their floors and the projectiles hurt too;
    // nothing else does. (A projectile's record is free once it hits, and a
    // smoke puff of the same frame may already have taken it: the record is
    // then read back as inert.)
    for (const auto &a : attackers)
        EXPECT_TRUE(a.first != kind_none && a.first != kind_player && a.first != kind_rk)
            << "actor class " << a.first;
    EXPECT_GT(woken, 0);
    // Most patrols are out in the open; a few may start against a wall
    // and wait there.
    EXPECT_GT(patrols, 0);
    EXPECT_GE(patrolsmoved * 10, patrols * 8) << patrolsmoved << " of " << patrols;
}

} // namespace
