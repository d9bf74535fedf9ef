// Demos: a scripted run through a level with guards and a door recorded
// through the play loop and played back, the whole game state compared at
// the end (also with the view at 1920 x 1080); the demo file's header,
// length and truncation; stored demos with a length off a frame boundary,
// longer than their data, too short, or naming a map the file lacks.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "build/db_synthetic.h"
#include "data/kt_ca.h"
#include "demo_digest.h"
#include "frame/dr_files.h"
#include "frame/dr_save.h"
#include "frame/dr_start.h"
#include "game/dr_agent.h"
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

using render_fixture::ThrowingQuit;

constexpr int at(int x, int y) { return y * 64 + x; }

// Two rooms joined by a door: the player at (2, 3) facing east, two guards
// standing in the far room and one patrolling.
Map GuardRooms(int number)
{
    Map m;
    m.number = number;
    m.name = "guard rooms";
    m.planes[0].fill(1);
    for (int y = 1; y <= 5; y++)
    {
        for (int x = 1; x <= 5; x++)
            m.planes[0][at(x, y)] = 107;
        for (int x = 7; x <= 12; x++)
            m.planes[0][at(x, y)] = 108;
    }
    m.planes[0][at(6, 3)] = 90;
    m.planes[1][at(2, 3)] = 20;
    m.planes[1][at(10, 2)] = 110;
    m.planes[1][at(11, 4)] = 110;
    m.planes[1][at(9, 5)] = 112;
    return m;
}

using demo_digest::Fnv;
using demo_digest::StateDigest;

class Demo : public ::testing::Test
{
protected:
    static void Stage(DataSet ds)
    {
        QuitHook = ThrowingQuit;
        demounpaced = true;
        HarnessStageDataSet(ds, "demo");
    }

    void SetUp() override
    {
        DataSet ds = DB_SyntheticDataSet();
        for (Map &m : ds.maps)
            if (m.number == 0)
                m = GuardRooms(0);
        Stage(ds);
        Screen(320, 200);
        IN_ClearKeysDown();
    }

    void TearDown() override
    {
        demorecord = demoplayback = false;
        IN_ClearKeysDown();
    }

    // The screen and everything start-up builds on it.
    static void Screen(uint32_t w, uint32_t h)
    {
        FreeLatchMem();
        HarnessOpenScreen(w, h);
        HarnessSetUpPlayView();
    }

    static void Script(const std::string &events)
    {
        const std::string dir = MakeTempDir("demokeys");
        IN_LoadEventScript(WriteTextFile(dir, "keys.txt", events).c_str());
    }

    // Records `frames` frames of level 0 driven by the key script; returns
    // the demo bytes and leaves the state digest in `digest`.
    static std::vector<byte> Record(const std::string &events, int frames, std::string &digest)
    {
        Script(events);
        NewGame(3, 0);
        gamestate.mapon = 0;
        StartDemoRecord(0);
        // The buffer-full rule ends the recording after `frames` frames.
        lastdemoptr = demobuffer + 4 + 3 * frames + 8;
        startgame = false;
        SetupGameLevel();
        PlayLoop();
        demorecord = false;
        digest = StateDigest();
        const int32_t length = (int32_t)(demoptr - demobuffer);
        std::vector<byte> demo(demobuffer, demobuffer + length);
        demo[1] = (byte)length;
        demo[2] = (byte)(length >> 8);
        free(demobuffer);
        demobuffer = nullptr;
        Script("");
        return demo;
    }

    static std::string Play(const std::vector<byte> &demo)
    {
        PlayDemoFrom(demo.data(), (int32_t)demo.size());
        return StateDigest();
    }
};

// Forward into the door and open it, then tap the trigger again and again,
// turning a little each way, and walk on into the far room.
std::string FightScript()
{
    std::vector<std::pair<int, std::string>> events = {
        {1, "down 273"}, {20, "down 32"}, {21, "up 32"}, {34, "up 273"}, {151, "down 273"}};
    for (int f = 36; f < 240; f += 6)
    {
        events.push_back({f, "down 306"});
        events.push_back({f + 2, "up 306"});
        const int turn = f % 48 == 0 ? 276 : (f % 48 == 24 ? 275 : 0);
        if (turn)
        {
            events.push_back({f + 3, "down " + std::to_string(turn)});
            events.push_back({f + 4, "up " + std::to_string(turn)});
        }
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::string s;
    for (const auto &[frame, what] : events)
        s += std::to_string(frame) + " " + what + "\n";
    return s;
}

TEST_F(Demo, PlaybackRepeatsTheRecordedGameAtEveryScreenSize)
{
    struct Size { uint32_t w, h; };
    for (Size rec : {Size{320, 200}, Size{1920, 1080}})
    {
        Screen(rec.w, rec.h);
        std::string recorded;
        const std::vector<byte> demo = Record(FightScript(), 260, recorded);
        const int32_t endstate = playstate;
        // The run opened the door and fought: guards fell before the player did.
        EXPECT_GE(gamestate.killsmade, 2);

        for (Size play : {Size{320, 200}, Size{1920, 1080}})
        {
            Screen(play.w, play.h);
            EXPECT_EQ(Fnv(Play(demo)), Fnv(recorded))
                << "recorded at " << rec.w << "x" << rec.h << ", played at " << play.w << "x" << play.h;
            EXPECT_EQ(playstate, endstate);
        }
    }
}

// The demo prompt after recording: the file DEMO<n>.av4 holds exactly the
// recorded bytes, header included.
TEST_F(Demo, FinishedRecordingIsWrittenToTheNumberedFile)
{
    const struct { const char *name; const char *typed; const char *file; } cases[] = {
        {"digit", "3", "DEMO3.av4"},
        {"letter reads as 0", "x", "DEMO0.av4"},
    };
    for (const auto &c : cases)
    {
        const std::string dir = MakeTempDir("demofile");
        ASSERT_EQ(chdir(dir.c_str()), 0);
        // A longer old file is cut to the new length.
        WriteTextFile(dir, c.file, std::string(2000, 'z'));
        snprintf(demoname, 13, "DEMO?.av4");

        StartDemoRecord(7);
        for (int i = 0; i < 100; i++)
        {
            *demoptr++ = (byte)i;
            *demoptr++ = (byte)(int8_t)-10;
            *demoptr++ = 20;
        }
        const int key = c.typed[0];
        Script("1 down " + std::to_string(key) + "\n2 up " + std::to_string(key) + "\n3 down 13\n4 up 13\n");
        FinishDemoRecord();
        EXPECT_FALSE(demorecord);

        const std::string bytes = ReadTextFile(dir + "/" + c.file);
        ASSERT_EQ(bytes.size(), 304u) << c.name;
        EXPECT_EQ((byte)bytes[0], 7);
        EXPECT_EQ((byte)bytes[1], 0x30);
        EXPECT_EQ((byte)bytes[2], 0x01);
        EXPECT_EQ((byte)bytes[3], 0);
        EXPECT_EQ((byte)bytes[4 + 3 * 99], 99);
        EXPECT_EQ((byte)bytes[5], (byte)0xF6);
    }
}

TEST_F(Demo, CancelledPromptWritesNothing)
{
    const std::string dir = MakeTempDir("democancel");
    ASSERT_EQ(chdir(dir.c_str()), 0);
    snprintf(demoname, 13, "DEMO?.av4");
    StartDemoRecord(0);
    Script("1 down 27\n2 up 27\n");
    FinishDemoRecord();
    for (int n = 0; n < 10; n++)
        EXPECT_EQ(access((dir + "/DEMO" + std::to_string(n) + ".av4").c_str(), F_OK), -1);
}

// Stored demos as the attract loop plays them.
class StoredDemo : public Demo
{
protected:
    void SetUp() override {}

    // Ten frames walking forward, with the given length word, cut to `size`.
    static std::vector<byte> Walk(int level, int length, size_t size)
    {
        std::vector<byte> d = {(byte)level, (byte)length, (byte)(length >> 8), 0};
        for (int i = 0; i < 10; i++)
            d.insert(d.end(), {0, 0, (byte)(int8_t)-20});
        d.resize(size, 0);
        return d;
    }
};

TEST_F(StoredDemo, LengthsAndMapsFromTheFileAreCheckedBeforePlaying)
{
    const struct { const char *name; std::vector<byte> demo; bool plays; int frames; } cases[] = {
        {"exact", Walk(0, 34, 34), true, 10},
        {"off a frame boundary", Walk(0, 33, 34), true, 9},
        {"one byte past a frame", Walk(0, 35, 35), true, 10},
        {"length past the data", Walk(0, 3000, 34), true, 10},
        {"length below the header", Walk(0, 2, 34), true, 1},
        {"too short for a header", std::vector<byte>{0, 5}, false, 0},
        {"map the file lacks", Walk(5, 34, 34), false, 0},
    };
    DataSet ds = DB_SyntheticDataSet();
    std::erase_if(ds.maps, [](const Map &m) { return m.number == 5; });
    for (const auto &c : cases)
    {
        ds.grchunks[STARTDEMOS] = c.demo;
        Stage(ds);
        Screen(320, 200);
        gamestate.leveltics = -1;
        PlayDemo(0);
        EXPECT_FALSE(demoplayback);
        EXPECT_EQ(playstate, play_completed) << c.name;
        if (c.plays)
            EXPECT_EQ((int)gamestate.leveltics, 4 * c.frames) << c.name;
        else
            EXPECT_EQ((int)gamestate.leveltics, -1) << c.name;
    }
}

TEST_F(StoredDemo, AKeyAbortsPlayback)
{
    DataSet ds = DB_SyntheticDataSet();
    std::vector<byte> d = {0, 0, 0, 0};
    for (int i = 0; i < 200; i++)
        d.insert(d.end(), {0, 0, 0});
    d[1] = (byte)d.size();
    d[2] = (byte)(d.size() >> 8);
    ds.grchunks[STARTDEMOS + 2] = d;
    Stage(ds);
    Screen(320, 200);
    Script("10 down 32\n11 up 32\n");
    PlayDemo(2);
    EXPECT_EQ(playstate, play_abort);
    EXPECT_LT((int)gamestate.leveltics, 4 * 200);
    Script("");
}

} // namespace
