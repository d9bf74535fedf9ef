// The data set's four stored demos: each replays through PlayDemo to the
// whole-game state stored for it (tests/golden/demos.txt), at 320 x 200, at
// 1920 x 1080 and at 640 x 400, in any order; each meets enemies, fights and opens doors.
// After an intended change of the floors or the rules, record the demos again
// with mkdemos and rewrite the references with DROS_UPDATE_GOLDEN=1.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "content/ct_dataset.h"
#include "content/ct_demo.h"
#include "demo_digest.h"
#include "data/kt_ca.h"
#include "frame/dr_files.h"
#include "frame/dr_save.h"
#include "frame/dr_start.h"
#include "game/dr_act1.h"
#include "game/dr_game.h"
#include "game/dr_main.h"
#include "game/dr_play.h"
#include "harness/harness.h"
#include "input/kt_in.h"
#include "render_fixture.h"
#include "support/run_program.h"
#include "ui/kt_us_1.h"
#include "video/kt_vh.h"

namespace {

using render_fixture::GoldenDir;
using render_fixture::ThrowingQuit;
using render_fixture::UpdatingGolden;

uint64_t StateHash()
{
    return demo_digest::Fnv(demo_digest::StateDigest());
}

bool dooropened;
int  lowestammo;

void WatchFrame()
{
    for (int i = 0; i < doornum; i++)
        if (doorobjlist[i].action != door_closed)
            dooropened = true;
    if (gamestate.ammo < lowestammo)
        lowestammo = gamestate.ammo;
}

class StoredDemos : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        QuitHook = ThrowingQuit;
        demounpaced = true;
        HarnessStageDataSet(BuildFreeDataSet(DROS_CONTENT_DIR), "storeddemos");
        std::ifstream in(GoldenDir() + "/demos.txt");
        std::string key;
        std::string hash;
        while (in >> key >> hash)
            refs[key] = std::stoull(hash, nullptr, 16);
    }

    static void TearDownTestSuite()
    {
        if (!UpdatingGolden())
            return;
        std::ofstream out(GoldenDir() + "/demos.txt");
        for (const auto &[key, hash] : seen)
        {
            char line[64];
            snprintf(line, sizeof line, "%016llx", (unsigned long long)hash);
            out << key << " " << line << "\n";
        }
    }

    static void Screen(uint32_t w, uint32_t h)
    {
        FreeLatchMem();
        HarnessOpenScreen(w, h);
        HarnessSetUpPlayView();
    }

    // Plays stored demo d and checks the state it ends in.
    static void Check(int d)
    {
        dooropened = false;
        lowestammo = 8;
        DemoFrameHook = WatchFrame;
        PlayDemo(d);
        DemoFrameHook = nullptr;
        const std::string key = "demo" + std::to_string(d);
        const uint64_t h = StateHash();
        seen[key] = h;

        EXPECT_EQ(playstate, play_completed) << key << " played to its end";
        EXPECT_EQ(gamestate.mapon, ctDemoMap[d]) << key;
        EXPECT_TRUE(dooropened) << key << " opens a door";
        EXPECT_LT(lowestammo, 8) << key << " fires";
        EXPECT_GT(gamestate.killsmade, 0) << key << " kills";
        if (UpdatingGolden())
            return;
        auto it = refs.find(key);
        ASSERT_NE(it, refs.end()) << "no reference for " << key << " (DROS_UPDATE_GOLDEN=1)";
        EXPECT_EQ(h, it->second) << key << " ends in another state";
    }

    static std::map<std::string, uint64_t> refs, seen;
};

std::map<std::string, uint64_t> StoredDemos::refs, StoredDemos::seen;

TEST_F(StoredDemos, ReplayToTheirStatesAtEverySizeInAnyOrder)
{
    Screen(320, 200);
    for (int d = 0; d < CT_DEMOS; d++)
        Check(d);
    Screen(1920, 1080);
    for (int d = CT_DEMOS - 1; d >= 0; d--)
        Check(d);
    // The game's own window size last: the attract loop plays them there.
    Screen(640, 400);
    for (int d : {2, 0, 3, 1})
        Check(d);
}

} // namespace
