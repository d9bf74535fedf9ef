// Input layer driven by SDL events pushed onto the real event queue.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "frame/dr_start.h"
#include "input/kt_in.h"
#include "video/kt_vl.h"
#include "harness/harness.h"
#include "support/run_program.h"

namespace {

// Checks the keyboard, wait, script and joystick calls of the input layer by queueing SDL events
// and reading back the globals they change. PushKey only queues an event, PressKey also sets the
// modifiers and processes the queue, and KeyLater queues from a second thread so that a blocking
// wait has something to end it. The tests share Keyboard, LastScan, LastASCII and Paused, so the
// fixture resets them before each one. ThrowingQuit turns a program exit into an exception that a
// test can expect.
void ThrowingQuit(const char *message)
{
    throw std::runtime_error(message ? message : "");
}

class Input : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        HarnessOpenScreen(320, 200);
    }
    static void TearDownTestSuite()
    {
        VL_Shutdown();
        SDL_Quit();
    }

    // Events left by an earlier test are processed before the keys are cleared; the other way
    // round, a leftover key press would mark its key as down again. Paused needs its own reset
    // because clearing the keys does not touch it.
    void SetUp() override
    {
        QuitHook = ThrowingQuit;
        fullscreen = false;
        IN_ProcessEvents();
        IN_ClearKeysDown();
        Paused = false;
        SDL_SetModState(KMOD_NONE);
    }
    void TearDown() override
    {
        SDL_SetModState(KMOD_NONE);
        QuitHook = nullptr;
    }
};

// The event's own modifier field stays zero, so a test that needs Shift or Caps Lock has to set
// SDL's modifier state as well. The event waits in the queue until something processes it.
void PushKey(int sym, bool down)
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = (SDLKey)sym;
    ASSERT_EQ(SDL_PushEvent(&e), 0);
}

// No release follows, so the key stays down in Keyboard until a key-up event or IN_ClearKeysDown.
// The modifier state also outlasts the call.
void PressKey(int sym, int mod = KMOD_NONE)
{
    SDL_SetModState((SDLMod)mod);
    PushKey(sym, true);
    IN_ProcessEvents();
}

// Pushes a key press from another thread after a short delay, for the waits.
std::thread KeyLater(int sym, int ms = 30)
{
    // The values are captured by copy because KeyLater returns before the thread uses them. The
    // caller must join the thread, since destroying a joinable one ends the program.
    return std::thread([sym, ms] {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        PushKey(sym, true);
    });
}

struct KeyCase
{
    int  sym;
    int  mod;
    int  scan;      // LastScan and the Keyboard entry set
    char ascii;     // 0: none
};

const KeyCase keyCases[] = {
    {'a', KMOD_NONE, 'a', 'a'},
    {'a', KMOD_LSHIFT, 'a', 'A'},
    {'z', KMOD_CAPS, 'z', 'Z'},
    {'1', KMOD_CAPS, '1', '!'},           // Caps Lock shifts digits too
    {'2', KMOD_RSHIFT, '2', '@'},
    {'9', KMOD_NONE, '9', '9'},
    {';', KMOD_LSHIFT, ';', ':'},
    {'\'', KMOD_LSHIFT, '\'', '"'},
    {'[', KMOD_NONE, '[', '['},
    {'\\', KMOD_LSHIFT, '\\', '|'},
    {'=', KMOD_LSHIFT, '=', '+'},
    {'@', KMOD_NONE, '@', '`'},
    {SDLK_BACKQUOTE, KMOD_NONE, SDLK_BACKQUOTE, 0},
    {SDLK_ESCAPE, KMOD_NONE, SDLK_ESCAPE, 0},
    {SDLK_SPACE, KMOD_LSHIFT, SDLK_SPACE, ' '},
    {SDLK_RETURN, KMOD_NONE, SDLK_RETURN, 13},
    {SDLK_KP_ENTER, KMOD_NONE, SDLK_RETURN, 13},     // folded before the character
    {SDLK_RCTRL, KMOD_NONE, SDLK_LCTRL, 0},
    {SDLK_RSHIFT, KMOD_NONE, SDLK_LSHIFT, 0},
    {SDLK_RALT, KMOD_NONE, SDLK_LALT, 0},
    {SDLK_KP8, KMOD_NONE, SDLK_UP, 0},
    {SDLK_KP2, KMOD_NONE, SDLK_DOWN, 0},
    {SDLK_KP4, KMOD_NONE, SDLK_LEFT, 0},
    {SDLK_KP6, KMOD_NONE, SDLK_RIGHT, 0},
    {SDLK_KP8, KMOD_NUM, SDLK_KP8, 0},               // Num Lock on: stays keypad 8
    {SDLK_KP5, KMOD_NONE, SDLK_KP5, 0},              // no other keypad key folds
    {SDLK_F1, KMOD_NONE, SDLK_F1, 0},
};

TEST_F(Input, KeyDownFoldsAndTypes)
{
    for (const KeyCase &c : keyCases)
    {
        // This also resets LastASCII. Without it, a key that types nothing would still show the
        // character of the previous row.
        IN_ClearKeysDown();
        PressKey(c.sym, c.mod);
        EXPECT_EQ(LastScan, c.scan) << "sym " << c.sym;
        EXPECT_TRUE(Keyboard[c.scan]) << "sym " << c.sym;
        EXPECT_EQ(LastASCII, c.ascii) << "sym " << c.sym << " mod " << c.mod;
        if (c.scan != c.sym)
        {
            EXPECT_FALSE(Keyboard[c.sym]) << "unfolded entry stays clear for " << c.sym;
        }
    }
}

TEST_F(Input, KeyWithoutCharacterKeepsTheLastOne)
{
    PressKey('q');
    PressKey(SDLK_UP);
    EXPECT_EQ(LastScan, SDLK_UP);
    EXPECT_EQ(LastASCII, 'q');
}

TEST_F(Input, KeyUpFoldsTheSameWayAndLeavesLastScan)
{
    PressKey(SDLK_RCTRL);
    ASSERT_TRUE(Keyboard[SDLK_LCTRL]);
    // If the release were not folded like the press, the left Ctrl entry would stay set after the
    // right key was let go.
    PushKey(SDLK_RCTRL, false);
    IN_ProcessEvents();
    EXPECT_FALSE(Keyboard[SDLK_LCTRL]);
    EXPECT_EQ(LastScan, SDLK_LCTRL);

    PressKey(SDLK_KP8);
    ASSERT_TRUE(Keyboard[SDLK_UP]);
    PushKey(SDLK_KP8, false);
    IN_ProcessEvents();
    EXPECT_FALSE(Keyboard[SDLK_UP]);
}

TEST_F(Input, GrabKeysToggleAndAreNeverStored)
{
    for (int sym : {SDLK_F12, SDLK_SCROLLOCK})
    {
        bool before = GrabInput;
        IN_ClearKeysDown();
        PressKey(sym);
        EXPECT_EQ(GrabInput, !before);
        EXPECT_EQ(LastScan, sc_None);
        EXPECT_FALSE(Keyboard[sym]);
        // The second press, with no release between, shows that each key-down event toggles, and
        // it puts GrabInput back as it was found.
        PressKey(sym);
        EXPECT_EQ(GrabInput, before);
    }
}

TEST_F(Input, PauseKeySetsPausedAndClearingKeysKeepsIt)
{
    PressKey(SDLK_PAUSE);
    EXPECT_TRUE(Paused);
    IN_ClearKeysDown();
    EXPECT_TRUE(Paused);
    EXPECT_EQ(LastScan, sc_None);
    EXPECT_FALSE(Keyboard[SDLK_PAUSE]);
}

TEST_F(Input, CodesAboveTheTableReachOnlyLastScan)
{
    PressKey(400);
    EXPECT_EQ(LastScan, 400);
    // IN_KeyDown has to check its range at both ends: a code past the table and a negative one
    // both read as not pressed.
    EXPECT_FALSE(IN_KeyDown(400));
    EXPECT_FALSE(IN_KeyDown(-1));
}

TEST_F(Input, AltF4AndTheWindowCloseEndTheProgram)
{
    PressKey(SDLK_F4);
    EXPECT_EQ(LastScan, SDLK_F4) << "F4 alone is an ordinary key";

    for (int alt : {SDLK_LALT, SDLK_RALT})
    {
        IN_ClearKeysDown();
        // PressKey leaves the modifier state at none, so the Alt that counts here is the one
        // recorded as held down.
        PressKey(alt);
        // Only queued, so that the exception is raised inside the EXPECT_THROW and not in
        // PressKey.
        PushKey(SDLK_F4, true);
        EXPECT_THROW(IN_ProcessEvents(), std::runtime_error) << alt;
        // The event that threw is already off the queue, so a second pass must return normally.
        IN_ProcessEvents();
    }

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_THROW(IN_ProcessEvents(), std::runtime_error);
}

TEST_F(Input, ScanNames)
{
    struct Row { int code; const char *name; };
    const Row rows[] = {
        {8, "BkSp"}, {13, "Return"}, {19, "Pause"}, {27, "Esc"}, {32, "Space"},
        {33, "!"}, {34, "\""}, {37, "?"}, {65, "A"}, {97, "a"}, {126, "~"},
        {127, "?"}, {271, "Enter"}, {273, "Up"}, {282, "F1"}, {293, "F12"},
        {294, "?"}, {304, "Shift"}, {306, "Ctrl"}, {308, "Alt"}, {316, "PrtSc"},
        {0, "?"}, {-5, "?"}, {322, "?"}, {5000, "?"},
    };
    for (const Row &r : rows)
        EXPECT_STREQ(IN_GetScanName(r.code), r.name) << r.code;
}

TEST_F(Input, ReadControlFoldsTheKeyboard)
{
    struct Row
    {
        std::initializer_list<int> keys;
        int xmove, ymove;
        Direction dir;
        bool b0, b1;
    };
    // Up wins over Down and Left over Right. A diagonal key sets both axes first and an arrow then
    // replaces its own axis: Home gives -1, -1, and Right turns that into 1, -1, which is
    // north-east.
    const Row rows[] = {
        {{}, 0, 0, dir_None, false, false},
        {{SDLK_UP}, 0, -1, dir_North, false, false},
        {{SDLK_UP, SDLK_DOWN}, 0, -1, dir_North, false, false},
        {{SDLK_LEFT, SDLK_RIGHT}, -1, 0, dir_West, false, false},
        {{SDLK_HOME}, -1, -1, dir_NorthWest, false, false},
        {{SDLK_PAGEDOWN}, 1, 1, dir_SouthEast, false, false},
        {{SDLK_HOME, SDLK_PAGEUP}, -1, -1, dir_NorthWest, false, false},  // first diagonal wins
        {{SDLK_HOME, SDLK_RIGHT}, 1, -1, dir_NorthEast, false, false},    // override by axis
        {{SDLK_END, SDLK_UP}, -1, -1, dir_NorthWest, false, false},
        {{SDLK_LCTRL}, 0, 0, dir_None, true, false},
        {{SDLK_LCTRL, SDLK_LALT, SDLK_DOWN}, 0, 1, dir_South, true, true},
    };
    for (const Row &r : rows)
    {
        IN_ClearKeysDown();
        // Keyboard is set directly because only the held state matters here; no event, LastScan or
        // folding is involved.
        for (int k : r.keys)
            Keyboard[k] = true;
        CursorInfo info;
        IN_ReadControl(0, &info);
        EXPECT_EQ(info.xmove, r.xmove);
        EXPECT_EQ(info.ymove, r.ymove);
        EXPECT_EQ(info.x, r.xmove * 127);
        EXPECT_EQ(info.y, r.ymove * 127);
        EXPECT_EQ(info.dir, r.dir);
        EXPECT_EQ(info.button0, r.b0);
        EXPECT_EQ(info.button1, r.b1);
        EXPECT_FALSE(info.button2);
        EXPECT_FALSE(info.button3);
    }
}

TEST_F(Input, KeyAcknowledgesAtOnceAndStaysInLastScan)
{
    PressKey('x');
    IN_StartAck();
    EXPECT_EQ(LastScan, sc_None) << "keys held before the wait do not count";
    EXPECT_FALSE(IN_CheckAck());
    // Left unprocessed on purpose: IN_CheckAck has to fetch the event itself.
    PushKey('y', true);
    EXPECT_TRUE(IN_CheckAck());
    EXPECT_EQ(LastScan, 'y');
}

TEST_F(Input, WaitsEndOnAKey)
{
    std::thread t = KeyLater('k');
    IN_Ack();
    t.join();
    EXPECT_EQ(LastScan, 'k');
    // IN_Ack leaves its key in LastScan, where it could satisfy the next wait at once.
    // IN_WaitForKey, by contrast, takes its key out again.
    IN_ClearKeysDown();

    t = KeyLater('m');
    EXPECT_EQ(IN_WaitForKey(), 'm');
    EXPECT_EQ(LastScan, sc_None);
    t.join();

    // Drops the character typed by the earlier keys, so that only 'n' can end the wait.
    LastASCII = 0;
    t = KeyLater('n');
    EXPECT_EQ(IN_WaitForASCII(), 'n');
    EXPECT_EQ(LastASCII, 0);
    t.join();
}

// A script's events reach a wait for a key outside the play loop: each wait
// step is one of its frames, so nothing else has to press the key.
TEST_F(Input, ScriptedEventsReachWaits)
{
    std::string dir = MakeTempDir("inscript");
    // Code 107 is 'k' and 13 is Return. The first wait ends on frame 3; the release on frame 4
    // must not end the IN_Ack that follows, which runs on to the Return on frame 6.
    IN_LoadEventScript(WriteTextFile(dir, "keys.txt", "3 down 107\n4 up 107\n6 down 13\n").c_str());
    EXPECT_EQ(IN_WaitForKey(), 'k');
    IN_Ack();
    EXPECT_EQ(LastScan, sc_Return);
    IN_ClearKeysDown();

    // A script line out of frame order ends the program with its number.
    try
    {
        IN_LoadEventScript(WriteTextFile(dir, "bad.txt", "5 down 107\n3 up 107\n").c_str());
        ADD_FAILURE() << "accepted";
    }
    catch (const std::runtime_error &e)
    {
        EXPECT_NE(std::string(e.what()).find("Bad line 2 in the event script"), std::string::npos);
    }
}

TEST_F(Input, UserInputTimesOutOrTakesAKey)
{
    EXPECT_FALSE(IN_UserInput(0));

    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(IN_UserInput(7));           // 7 tics = 100 ms
    // The bound is below 100 ms because a wait can begin partway through a tic: six whole tics at
    // 70 a second last 85.7 ms.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(85));

    std::thread t = KeyLater(SDLK_RETURN);
    // The limit is 700 tics, or ten seconds, so the key sent after 30 ms comes long before the
    // timeout.
    EXPECT_TRUE(IN_UserInput(70 * 10));
    t.join();
}

TEST_F(Input, NoJoystickReadsZero)
{
    // Starting from 7 shows that the call really writes zeros. With a joystick attached the test
    // checks nothing.
    int dx = 7, dy = 7;
    if (!IN_JoyPresent())
    {
        IN_GetJoyDelta(&dx, &dy);
        EXPECT_EQ(dx, 0);
        EXPECT_EQ(dy, 0);
        EXPECT_EQ(IN_JoyButtons(), 0);
    }
}

} // namespace
