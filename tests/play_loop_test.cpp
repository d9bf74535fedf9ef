// The whole play loop on a built data set, driven by a demo stream: fixed
// 4-tic frames, the player walking to a door, opening it and walking on.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "game/dr_agent.h"
#include "game/dr_play.h"
#include "input/kt_in.h"
#include "render_fixture.h"

using namespace render_fixture;

namespace {

constexpr byte USE = 1 << bt_use;

// Row 1: start at x 1 facing east, a door at x 4, floor on to x 8.
class PlayLoopDemo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetMode(320, 200, 19);
        LoadDataSet(MakeDataSet({MakeMap(0, {"##########", "#...|....#", "##########"},
                                         {{1, 1, 20}})}));
        SetupLevel(0);
        demorecord = false;
        startgame = false;
    }
    void TearDown() override
    {
        demoplayback = false;
        demoptr = lastdemoptr = nullptr;
    }

    // One frame: buttons, turning and movement per tic.
    void Frame(byte buttons, int8_t turn, int8_t move, int count = 1)
    {
        for (int i = 0; i < count; i++)
        {
            demo.push_back(buttons);
            demo.push_back((byte)turn);
            demo.push_back((byte)move);
        }
    }

    void Play()
    {
        demoptr = demo.data();
        lastdemoptr = demo.data() + demo.size();
        demoplayback = true;
        PlayLoop();
        demoplayback = false;
    }

    std::vector<byte> demo;
};

TEST_F(PlayLoopDemo, WalksToTheDoorOpensItAndGoesThrough)
{
    Frame(0, 0, -35, 10);          // blocked by the closed door after 7 frames
    Frame(USE, 0, 0);
    Frame(0, 0, 0, 17);            // 64 tics to open
    Frame(0, 0, -35, 12);

    Play();
    EXPECT_EQ(playstate, play_completed);
    EXPECT_EQ((int32_t)gamestate.leveltics, 40 * 4);
    EXPECT_EQ(player->tiley, 1);
    EXPECT_GE(player->tilex, 6) << "beyond the door at x 4";
    EXPECT_EQ(player->angle, 0);
}

TEST_F(PlayLoopDemo, DoorLeftShutStopsTheWalkAtItsFace)
{
    Frame(0, 0, -35, 20);
    Play();
    EXPECT_EQ(playstate, play_completed);
    // Moves in the demo use the truncating product: 20999 units a frame.
    fixed start = (1 << 16) + 0x8000;
    fixed limit = (4 << 16) - PLAYER_SIZE - 1;
    EXPECT_EQ(player->x, start + (limit - start) / 20999 * 20999);
}

TEST_F(PlayLoopDemo, AKeyDuringPlaybackAborts)
{
    Frame(0, 5, 0, 200);           // turning for many seconds
    std::thread key([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = SDLK_SPACE;
        SDL_PushEvent(&e);
    });
    Play();
    key.join();
    EXPECT_EQ(playstate, play_abort);
    EXPECT_LT((int32_t)gamestate.leveltics, 200 * 4);
    EXPECT_EQ(LastScan, sc_None) << "the key is consumed";
}

} // namespace
