// Every game the program saves loads back: the data set's stored demos and
// the autopilot's runs of all ten floors are played back, the game is saved
// every few frames of each (as the menu would, between two frames), and each
// save then loads without a word and gives back the game as it was saved.
// Between them they save the player firing, push walls sliding, doors
// opening and closing, thrown missiles in flight and boss fights.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/ct_dataset.h"
#include "content/ct_demo.h"
#include "data/kt_ca.h"
#include "frame/dr_files.h"
#include "frame/dr_save.h"
#include "frame/dr_start.h"
#include "game/dr_act1.h"
#include "game/dr_act2.h"
#include "game/dr_agent.h"
#include "game/dr_game.h"
#include "game/dr_main.h"
#include "game/dr_play.h"
#include "harness/harness.h"
#include "render_fixture.h"
#include "support/run_program.h"
#include "video/kt_vh.h"

namespace {

using render_fixture::ThrowingQuit;

constexpr int SAVE_EVERY = 4;     // frames between two saves

std::string savepath;
int frame;
std::vector<std::string> saves;

// What the saves held, over all runs.
struct Seen
{
    bool attack, pushwall, door, missile, boss;
} seen;

// A save without its list links (pool record numbers, which a load gives
// out in list order; nothing reads them) and the song position, which a
// demo does not keep.
std::string WithoutLinks(std::string b)
{
    for (size_t r = SAVE_HEAD_BYTES; r + SAVE_ACTOR_BYTES <= b.size() - SAVE_TAIL_BYTES; r += SAVE_ACTOR_BYTES)
        std::fill(b.begin() + (long)r + 65, b.begin() + (long)r + 73, 0);
    b.resize(b.size() - 4);
    return b;
}

std::string SaveNow()
{
    {
        ReplaceFile file(savepath.c_str());
        EXPECT_TRUE(SaveTheGame(file, 0, 0));
        EXPECT_TRUE(file.Commit());
    }
    return ReadTextFile(savepath);
}

void SaveNowAndThen()
{
    if (frame++ % SAVE_EVERY)
        return;
    saves.push_back(SaveNow());
    seen.attack |= player->state == &s_attack;
    seen.pushwall |= pwallstate != 0;
    for (int i = 0; i < doornum; i++)
        seen.door |= doorobjlist[i].action == door_opening || doorobjlist[i].action == door_closing;
    for (const objstruct *ob = player->next; ob; ob = ob->next)
    {
        switch (ob->kind)
        {
        case kind_needle: case kind_fire: case kind_rocket: case kind_goo:
            seen.missile = true;
            break;
        case kind_boss: case kind_morbek: case kind_fake: case kind_mechavordran: case kind_vordran:
        case kind_ostra: case kind_gift: case kind_fat: case kind_final:
            seen.boss |= (ob->flags & OF_SHOOTABLE) && (ob->flags & OF_ATTACKMODE);
            break;
        default:
            break;
        }
    }
}

void Unexpected(const char *text)
{
    ADD_FAILURE() << "a saved game was refused or failed its checksum: " << text;
}

class SavedGames : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        QuitHook = ThrowingQuit;
        demounpaced = true;
        datadir = HarnessStageDataSet(BuildFreeDataSet(DROS_CONTENT_DIR), "savegames");
        // Thousands of saves, each flushed to its disk: in memory where there is room.
        char shm[] = "/dev/shm/dros-savegames-XXXXXX";
        savepath = (mkdtemp(shm) ? std::string(shm) : MakeTempDir("savegames")) + "/game";
        HarnessOpenScreen(320, 200);
        HarnessSetUpPlayView();
        shownotice = SaveNotice;
        SaveNotice = Unexpected;
    }

    static void TearDownTestSuite()
    {
        SaveNotice = shownotice;
        remove(savepath.c_str());
        rmdir(savepath.substr(0, savepath.rfind('/')).c_str());
    }

    // Plays a demo, saving as it goes, then loads every save.
    static void PlayAndReload(const std::string &what, const std::string &demo)
    {
        SCOPED_TRACE(what);
        saves.clear();
        frame = 0;
        DemoFrameHook = SaveNowAndThen;
        PlayDemoFrom((const byte *)demo.data(), (int32_t)demo.size());
        DemoFrameHook = nullptr;
        ASSERT_GT(saves.size(), 20u);

        for (size_t i = 0; i < saves.size(); i++)
        {
            const std::string &b = saves[i];
            loadedgame = true;
            const bool loaded = LoadGameFromBytes((const byte *)b.data(), b.size(), 0, 0);
            loadedgame = false;
            ASSERT_TRUE(loaded) << "save " << i << " of " << saves.size();
            const std::string want = WithoutLinks(b), got = WithoutLinks(SaveNow());
            ASSERT_EQ(got.size(), want.size());
            const auto differ = std::mismatch(want.begin(), want.end(), got.begin());
            ASSERT_TRUE(differ.first == want.end())
                << "save " << i << " loads as another game, from byte " << (differ.first - want.begin()) << " of " << b.size();
        }
    }

    static std::string datadir;
    static void (*shownotice)(const char *);
};

std::string SavedGames::datadir;
void (*SavedGames::shownotice)(const char *);

TEST_F(SavedGames, EverySaveOfTheStoredDemosAndTheAutopilotsFloorsLoads)
{
    seen = {};
    for (int d = 0; d < CT_DEMOS; d++)
    {
        CA_CacheGrChunk(STARTDEMOS + d);
        const byte *chunk = grsegs[STARTDEMOS + d];
        ASSERT_NE(chunk, nullptr);
        const std::string demo((const char *)chunk, (size_t)grsegsize[STARTDEMOS + d]);
        UNCACHEGRCHUNK(STARTDEMOS + d);
        PlayAndReload("stored demo " + std::to_string(d), demo);
    }

    const std::string dir = MakeTempDir("savegames_pilot");
    // Every floor by its exit, and the first by its secret exit: the way
    // there pushes walls.
    for (int floor = 1; floor <= 11; floor++)
    {
        const std::string demo = dir + "/floor" + std::to_string(floor);
        std::vector<std::string> args = {"--floor", std::to_string(floor <= 10 ? floor : 1), "--difficulty", "3",
                                         "--record", demo, "--data", datadir};
        if (floor == 11)
            args.push_back("--secret");
        const ProgramResult r = RunProgram(DROS_BINARY_DIR "/autopilot", args, dir, 280);
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        PlayAndReload("the autopilot: " + r.out, ReadTextFile(demo));
    }

    EXPECT_TRUE(seen.attack) << "no save of the player firing";
    EXPECT_TRUE(seen.pushwall) << "no save of a push wall sliding";
    EXPECT_TRUE(seen.door) << "no save of a door opening or closing";
    EXPECT_TRUE(seen.missile) << "no save of a missile in flight";
    EXPECT_TRUE(seen.boss) << "no save of a boss fight";
}

} // namespace
