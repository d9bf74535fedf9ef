// A quit request (the window's close button, or SIGTERM, which SDL turns
// into the same event) that comes while the program waits: every kind of
// wait ends through Quit with no message, the normal way out, within a
// second of the request, however long it meant to wait.
#include "flow_fixture.h"

#include "sound/kt_sd.h"
#include "ui/dr_inter.h"
#include "ui/dr_text.h"

#include <chrono>
#include <functional>
#include <thread>

namespace {

using namespace flow_fixture;
using Clock = std::chrono::steady_clock;

struct QuitRequest
{
    std::string message;
};

void QuitThrows(const char *message)
{
    throw QuitRequest{message ? message : ""};
}

class QuitDuringAWait : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartEngine();
        QuitHook = QuitThrows;
        IN_ClearKeysDown();
        SDL_Event event;
        while (SDL_PollEvent(&event)) {}
    }
    void TearDown() override
    {
        usedoublebuffering = true;
        SD_Shutdown();
        QuitHook = ThrowingQuit;
    }

    // Runs the wait, asks to quit 200 ms into it (from another thread, as the
    // window system or a signal would), and expects the wait to end through
    // the normal quit within a second of the request.
    void ExpectQuitFrom(const char *what, const std::function<void()> &wait)
    {
        SDL_Event left;
        while (SDL_PollEvent(&left)) {}
        Clock::time_point asked{};
        std::thread requester([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            asked = Clock::now();
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        });
        bool quitted = false;
        try
        {
            wait();
        }
        catch (const QuitRequest &q)
        {
            quitted = true;
            EXPECT_EQ(q.message, "") << what;
        }
        const Clock::time_point ended = Clock::now();
        requester.join();
        EXPECT_TRUE(quitted) << what << ": the wait ended without the quit";
        EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(ended - asked).count(), 1000) << what;
    }
};

TEST_F(QuitDuringAWait, EveryKindOfWaitEndsThroughTheQuit)
{
    ExpectQuitFrom("a wait for a key", [] { IN_Ack(); });
    ExpectQuitFrom("a timed wait for a key", [] { IN_UserInput(70 * 20); });
    ExpectQuitFrom("a fade of 600 steps paced by delays", [] {
        usedoublebuffering = false;
        VL_FadeOut(0, 255, 0, 0, 0, 600);
    });
    ExpectQuitFrom("a fizzle fade of 20 seconds", [] {
        VH_Startup();
        FizzleFade(screenBuffer, 0, 0, 320, 200, 70 * 20, false);
    });
    ExpectQuitFrom("the level-entry screen", [] { for (;;) PreloadGraphics(); });
    ExpectQuitFrom("the tally", [] {
        NewGame(1, 0);
        gamestate.mapon = 2;
        LevelCompleted();
    });
    ExpectQuitFrom("a picture delay of an article", [] { Delay(65535); });
    ExpectQuitFrom("an effect that does not end", [] {
        // No device renders it, so the effect plays on for ever.
        SDL_StartSynth(44100);
        SD_SetSoundMode(SD_MODE_ADLIB);
        CA_LoadAllSounds();
        for (int sound = 1; sound < NUMSOUNDS && !SD_SoundPlaying(); sound++)
            SD_PlaySound(sound);
        ASSERT_TRUE(SD_SoundPlaying());
        SD_WaitSoundDone();
    });
}

} // namespace
