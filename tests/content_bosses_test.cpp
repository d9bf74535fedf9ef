// The bosses and ghosts of the free data set's floors, at every difficulty:
// each floor holds the ones its source names, and once woken they fight in
// the floor's own rooms (throwing what they throw, the player in god mode),
// die into corpses that stay, and the final boss's death wins the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <vector>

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

class ContentBosses : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        QuitHook = ThrowingQuit;
        HarnessOpenScreen(320, 200);
        HarnessStageDataSet(BuildFreeDataSet(DROS_CONTENT_DIR), "bosses");
        BuildTables();
        SetupWalls();
        NewViewSize(21);
    }
    void SetUp() override { QuitHook = ThrowingQuit; }
};

void Frame()
{
    tics = 2;
    MoveDoors();
    MovePWalls();
    for (objstruct *ob = player; ob;)
    {
        objstruct *current = ob;
        DoActor(current);
        ob = current->next;
    }
    UpdatePaletteShifts();
    DrawThreeDView();
}

// Moves the player to the nearest open tile 3 to 6 tiles from the actor
// that the actor has a line of fire to.
void PlaceInView(objstruct *ob)
{
    for (int r = 3; r <= 6; r++)
        for (int dy = -r; dy <= r; dy++)
            for (int dx = -r; dx <= r; dx++)
            {
                const int x = ob->tilex + dx, y = ob->tiley + dy;
                if (std::max(abs(dx), abs(dy)) != r || MapTile(x, y) || MapActorCode(x, y) ||
                    MapArea(x, y) >= AREA_COUNT)
                    continue;
                player->x = (x << TILESHIFT) + TILE_UNITS / 2;
                player->y = (y << TILESHIFT) + TILE_UNITS / 2;
                player->tilex = (uint16_t)x;
                player->tiley = (uint16_t)y;
                player->areaindex = MapArea(x, y);
                plux = (word)(player->x >> 8);
                pluy = (word)(player->y >> 8);
                if (CheckLine(ob))
                {
                    ConnectAreas();
                    return;
                }
            }
    FAIL() << "no tile in view of actor class " << ob->kind;
}

bool IsBoss(int kind)
{
    switch (kind)
    {
    case kind_boss: case kind_ostra: case kind_morbek: case kind_gift: case kind_fat:
    case kind_fake: case kind_mechavordran: case kind_vordran: case kind_final: case kind_ghost:
        return true;
    default:
        return false;
    }
}

TEST_F(ContentBosses, EveryFloorsBossesFightAndDie)
{
    // What the floors' sources place, floor index by floor index.
    const std::map<int, std::map<int, int>> expect = {
        {2, {{kind_ostra, 1}}}, {3, {{kind_boss, 1}}}, {4, {{kind_gift, 1}}},
        {5, {{kind_morbek, 1}}}, {6, {{kind_fake, 1}}}, {7, {{kind_mechavordran, 1}}},
        {8, {{kind_fat, 1}, {kind_final, 1}}}, {9, {{kind_ghost, 4}}},
    };
    std::map<int, int> hurtby;
    for (int difficulty = 0; difficulty < 4; difficulty++)
        for (int level = 0; level < NUM_LEVELS; level++)
        {
            SCOPED_TRACE(testing::Message() << "floor " << level + 1 << ", difficulty "
                                            << difficulty);
            NewGame(difficulty, 0);
            gamestate.mapon = (int16_t)level;
            loadedgame = false;
            demorecord = demoplayback = false;
            SetupGameLevel();
            US_InitRndT(0);
            godmode = 1;
            gamestate.weapon = -1;
            playstate = play_running;

            std::map<int, int> found;
            std::vector<objstruct *> bosses;
            for (objstruct *ob = player->next; ob; ob = ob->next)
                if (IsBoss(ob->kind))
                {
                    found[ob->kind]++;
                    bosses.push_back(ob);
                }
            const auto e = expect.find(level);
            const std::map<int, int> placed = e == expect.end() ? std::map<int, int>() : e->second;
            EXPECT_EQ(found, placed);
            if (bosses.empty())
                continue;

            // The player stands a few tiles from the floor's boss (the final
            // one where there are two), in its line of fire; the ghosts find
            // it wherever it is.
            objstruct *target = bosses.front();
            for (objstruct *ob : bosses)
                if (ob->kind == kind_final)
                    target = ob;
            if (target->kind != kind_ghost)
                PlaceInView(target);

            // Woken, they hunt the player through the floor.
            for (objstruct *ob : bosses)
            {
                ob->active = 1;
                if (ob->kind != kind_ghost)
                {
                    ob->flags &= ~OF_AMBUSH;
                    FirstSighting(ob);
                }
            }
            for (int frame = 0; frame < 1200 && playstate == play_running; frame++)
            {
                Frame();
                if (LastAttacker)
                    hurtby[LastAttacker->kind]++;
                LastAttacker = nullptr;
            }

            // Shot dead they fall, and Vordran comes out of the armour to be
            // shot dead too (the player may be far off: they are all let act).
            for (int round = 0; round < 2; round++)
            {
                for (objstruct *ob = player->next; ob; ob = ob->next)
                    if (IsBoss(ob->kind) && ob->kind != kind_ghost && (ob->flags & OF_SHOOTABLE))
                    {
                        ob->active = 1;
                        ob->flags |= OF_ATTACKMODE;
                        DamageActor(ob, (unsigned)ob->hitpoints);
                    }
                for (int frame = 0; frame < 150; frame++)
                    Frame();
            }
            for (objstruct *ob = player->next; ob; ob = ob->next)
                if (IsBoss(ob->kind) && ob->kind != kind_ghost)
                {
                    EXPECT_EQ(ob->state->next, ob->state) << "actor class " << ob->kind;
                    EXPECT_FALSE(ob->flags & OF_SHOOTABLE);
                }
            EXPECT_EQ(playstate == play_victorious, found.count(kind_final) == 1);
        }

    // Each kind that attacks from afar got the player somewhere, by a shot,
    // a projectile or a touch.
    for (int kind : {kind_boss, kind_needle, kind_rocket, kind_fire, kind_goo, kind_ghost})
        EXPECT_GT(hurtby[kind], 0) << "actor class " << kind;
}

} // namespace
