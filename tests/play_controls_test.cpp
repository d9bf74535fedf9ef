// Control polling (live and demo frames), the actor driver, palette flashes,
// music selection and the keys handled between frames.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "game/dr_agent.h"
#include "game/dr_play.h"
#include "input/kt_in.h"
#include "video/kt_vl.h"
#include "world_fixture.h"
#include "harness/harness.h"

using namespace world_fixture;

namespace {

// The tests drive the play code through its globals: each one sets buttons, keys, tics or counters
// by hand, calls one step such as PollControls, DoActor, UpdatePaletteShifts or CheckKeys, and
// reads the globals back. The screen is opened once for the suite, while the fixture resets the
// input, demo and play state around each test. Level, actor and game state are not reset by the
// fixture, so a test that needs a level builds it first. Calls that wait for a key run beside a
// KeyPresser thread, which feeds presses through the SDL queue until its scope ends.
class Play : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        HarnessOpenScreen(320, 200);
        // The palette tests read redshifts and whiteshifts without building them, so they depend
        // on this one call per suite.
        InitRedShifts();
    }
    static void TearDownTestSuite()
    {
        VL_Shutdown();
        SDL_Quit();
    }

    void SetUp() override
    {
        QuitHook = ThrowingQuit;
        // Queued events are taken in before the key table is cleared. In the other order a key
        // press left by an earlier test would mark its key as down again.
        IN_ProcessEvents();
        IN_ClearKeysDown();
        demorecord = demoplayback = false;
        playstate = play_running;
        memset(buttonstate, 0, sizeof(buttonstate));
        memset(buttonheld, 0, sizeof(buttonheld));
        lasttimecount = GetTimeCount() - 1000;   // demo timing never waits
        screenfaded = false;
    }
    void TearDown() override
    {
        demorecord = demoplayback = false;
        // Tests point these at arrays on their own stacks, which no longer exist by the time this
        // runs.
        demoptr = lastdemoptr = nullptr;
        QuitHook = nullptr;
    }
};

// Presses the key every 20 ms until the wait on the main thread has ended. A
// single press can come before the wait starts, and the wait's opening clears
// the keys already down; on a loaded machine the test would then wait forever.
struct KeyPresser
{
    // The main thread writes this flag while the worker reads it, hence the atomic. It is declared
    // before the thread because members are initialised in declaration order, and the worker reads
    // it as soon as it starts.
    std::atomic<bool> done{false};
    std::thread       thread;

    explicit KeyPresser(int sym)
        : thread([this, sym] {
              while (!done)
              {
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
                  SDL_Event e{};
                  e.type = SDL_KEYDOWN;
                  e.key.state = SDL_PRESSED;
                  e.key.keysym.sym = (SDLKey)sym;
                  SDL_PushEvent(&e);
              }
          })
    {
    }
    ~KeyPresser()
    {
        // The flag must be set before the join, or the join would never return. The worker may
        // still push one last press after that, so the queue is drained only once the thread has
        // ended.
        done = true;
        thread.join();
        // Presses left over in the queue or the key table belong to no test.
        SDL_Event e;
        while (SDL_PollEvent(&e))
        {
        }
        IN_ClearKeysDown();
        Keyboard[SDLK_SPACE] = false;
    }
};

// ---- demo frames -----------------------------------------------------------

TEST_F(Play, PlaybackFrameSetsTheLowButtonsAndScalesByFourTics)
{
    // A frame is three bytes: button bits, turn and move per tic, the last two signed. 0x09 sets
    // bits 0 and 3, attack and use; 0xF6 is -10, which times 4 tics gives -40; 0x05 gives 20. The
    // second, empty frame keeps the demo from ending on the first poll.
    byte demo[] = {0x09, 0xF6, 0x05, 0x00, 0x00, 0x00};
    demoptr = demo;
    lastdemoptr = demo + sizeof(demo);
    demoplayback = true;
    // With every button down beforehand, the poll has to copy them all to buttonheld and also
    // release those the frame doesn't name.
    for (bool &b : buttonstate)
        b = true;

    PollControls();
    EXPECT_EQ(tics, 4);
    for (int i = 0; i < NUMBUTTONS; i++)
    {
        EXPECT_EQ(buttonstate[i], i == bt_attack || i == bt_use) << i;
        EXPECT_TRUE(buttonheld[i]) << "previous frame kept in buttonheld";
    }
    EXPECT_EQ(controlx, -40);
    EXPECT_EQ(controly, 20);
    EXPECT_EQ(demoptr, demo + 3);
    EXPECT_EQ(playstate, play_running);

    PollControls();
    EXPECT_EQ(playstate, play_completed) << "the last frame ends the demo";
}

TEST_F(Play, PlaybackEndsAtTheLastWholeFrame)
{
    struct Row { int length; int framesRead; };
    // Lengths 4 and 5 leave a partial frame that must not be read. The buffer is 0x01 throughout,
    // so reading past the given length would press attack. The rows of length 2 and 0 follow ones
    // that left attack pressed, so they also show that a poll without a frame releases it.
    const Row rows[] = {{3, 1}, {4, 1}, {5, 1}, {2, 0}, {0, 0}};
    for (const Row &r : rows)
    {
        byte demo[8] = {0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01};
        demoptr = demo;
        lastdemoptr = demo + r.length;
        demoplayback = true;
        playstate = play_running;
        PollControls();
        EXPECT_EQ(playstate, play_completed) << r.length;
        EXPECT_EQ(demoptr - demo, 3 * r.framesRead) << r.length;
        EXPECT_EQ(buttonstate[bt_attack], r.framesRead == 1) << r.length;
    }
}

TEST_F(Play, RecordingStoresAmountsPerTicAndOnlyTheLowButtons)
{
    byte buffer[64] = {};
    demoptr = buffer;
    lastdemoptr = buffer + sizeof(buffer);
    demorecord = true;
    mouseenabled = false;
    // The next weapon button has no key by default, so the test lends it one and puts the old
    // value back after the poll. Its bit lies beyond the single button byte of a frame, which is
    // why it acts live but is not stored.
    int32_t saved = buttonscan[bt_nextweapon];
    buttonscan[bt_nextweapon] = 'q';
    Keyboard[sc_LShift] = Keyboard[sc_UpArrow] = Keyboard['q'] = Keyboard[sc_Control] = true;

    PollControls();
    buttonscan[bt_nextweapon] = saved;

    EXPECT_EQ(demoptr, buffer + 3);
    EXPECT_EQ(buffer[0], (1 << bt_attack) | (1 << bt_run));
    EXPECT_EQ((int8_t)buffer[1], 0);
    // Running north gives 70 a tic, so the 4-tic frame moves -280; divided by 4 it fits the signed
    // byte as -70.
    EXPECT_EQ((int8_t)buffer[2], -70);
    EXPECT_EQ(controly, -280) << "multiplied back for the frame";
    EXPECT_TRUE(buttonstate[bt_nextweapon]) << "still pressed live, just not stored";
    EXPECT_EQ(playstate, play_running);
}

TEST_F(Play, RecordingStopsEightBytesBeforeTheEnd)
{
    byte buffer[64] = {};
    // There is room for exactly one frame before the margin: the pointer goes from 53 to 56, which
    // is 64 - 8, and that ends the recording.
    demoptr = buffer + 64 - 8 - 3;
    lastdemoptr = buffer + 64;
    demorecord = true;
    mouseenabled = false;
    Keyboard[sc_UpArrow] = true;

    PollControls();
    EXPECT_EQ(playstate, play_completed);
    EXPECT_EQ(demoptr, buffer + 64 - 8);
    EXPECT_EQ(controly, -35) << "the amounts stay divided on the last frame";
}

// ---- live polls ---------------------------------------------------------------

TEST_F(Play, KeyboardMoveScalesWithTicsAndRun)
{
    struct Row { int tics; bool run; int32_t want; };
    // Walking gives 35 a tic and running 70, with north negative: 3 tics walking make -105, 10
    // tics running make -700.
    const Row rows[] = {{3, false, -105}, {3, true, -210}, {1, false, -35}, {10, true, -700}};
    for (const Row &r : rows)
    {
        IN_ClearKeysDown();
        Keyboard[dirscan[di_north]] = true;
        tics = r.tics;
        buttonstate[bt_run] = r.run;
        controlx = controly = 0;
        PollKeyboardMove();
        EXPECT_EQ(controly, r.want);
        EXPECT_EQ(controlx, 0);
    }

    IN_ClearKeysDown();
    // West and east held together cancel out, leaving south alone: 35 * 2 tics = 70.
    Keyboard[dirscan[di_west]] = Keyboard[dirscan[di_east]] = Keyboard[dirscan[di_south]] = true;
    tics = 2;
    buttonstate[bt_run] = false;
    controlx = controly = 0;
    PollKeyboardMove();
    EXPECT_EQ(controlx, 0);
    EXPECT_EQ(controly, 70);
}

TEST_F(Play, DamagedBindingsPressNothing)
{
    int32_t saved[NUMBUTTONS];
    // The bindings are globals that SetUp does not restore, and DefaultBindings checks them, so
    // both tables are saved here and put back before the checks.
    memcpy(saved, buttonscan, sizeof(saved));
    int32_t savedDir[4];
    memcpy(savedDir, dirscan, sizeof(savedDir));

    buttonscan[bt_attack] = -7;
    buttonscan[bt_use] = 5000;
    buttonscan[bt_run] = 0;            // no key
    dirscan[di_north] = 323;
    // This is the only key down. If a binding of 0 were used as an index like any other, it would
    // read this entry and press run.
    Keyboard[0] = true;                // a key without a symbol
    for (int k = 1; k < NUM_KEY_CODES; k++)
        Keyboard[k] = false;

    PollKeyboardButtons();
    tics = 1;
    controly = 0;
    PollKeyboardMove();

    memcpy(buttonscan, saved, sizeof(saved));
    memcpy(dirscan, savedDir, sizeof(savedDir));
    for (int i = 0; i < NUMBUTTONS; i++)
        EXPECT_FALSE(buttonstate[i]) << i;
    EXPECT_EQ(controly, 0);
}

TEST_F(Play, DefaultBindings)
{
    // Buttons past the eighth are zero-filled in this array, so the loop also checks that they
    // have no key. In the mouse and joystick tables -1 marks an unbound entry instead, since 0 is
    // a real button there.
    const int32_t keys[NUMBUTTONS] = {306, 308, 304, 32, 49, 50, 51, 52};
    for (int i = 0; i < NUMBUTTONS; i++)
        EXPECT_EQ(buttonscan[i], keys[i]) << i;
    const int32_t mouse[4] = {0, 1, 3, -1};
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(buttonmouse[i], mouse[i]);
    const int32_t joy[10] = {0, 1, 3, 2, 12, 13, 10, 11, 9, 8};
    for (int i = 0; i < NUM_JOY_BINDINGS; i++)
        EXPECT_EQ(buttonjoy[i], i < 10 ? joy[i] : -1) << i;
    EXPECT_EQ(dirscan[di_north], 273);
    EXPECT_EQ(dirscan[di_east], 275);
    EXPECT_EQ(dirscan[di_south], 274);
    EXPECT_EQ(dirscan[di_west], 276);
}

// ---- actor driver ----------------------------------------------------------------

int actions, thinks2, thinks3;
void CountAction(objstruct *) { actions++; }
void CountThink2(objstruct *) { thinks2++; }
void CountThink3(objstruct *) { thinks3++; }
// A callback ends its actor by clearing the state. DoActor then removes the record and does not go
// on to the state named in next.
void Vanish(objstruct *ob) { ob->state = nullptr; }

// The states are defined last to first because each next needs the address of one already
// declared. The chain runs s_gone, s_a, s_b, s_c; a duration of 0 makes s_c a state that is never
// left by counting down.
const statestruct s_c = {.rotate = 0, .shape = 3, .duration = 0, .think = CountThink3, .action = nullptr, .next = nullptr};
const statestruct s_b = {.rotate = 0, .shape = 2, .duration = 10, .think = CountThink2, .action = nullptr, .next = &s_c};
const statestruct s_a = {.rotate = 0, .shape = 1, .duration = 20, .think = nullptr, .action = CountAction, .next = &s_b};
const statestruct s_gone = {.rotate = 0, .shape = 4, .duration = 5, .think = nullptr, .action = Vanish, .next = &s_a};

// GetNewActor hands over its record through the global newobj. The actor stands at the centre of
// its tile and is active, so DoActor won't skip it. Its tile is not marked in actorat here, which
// lets a test see DoActor do that.
objstruct *NewActorAt(int tx, int ty, const statestruct *state, int16_t ticsleft)
{
    GetNewActor();
    objstruct *ob = newobj;
    ob->state = state;
    ob->ticsleft = ticsleft;
    ob->tilex = (uint16_t)tx;
    ob->tiley = (uint16_t)ty;
    ob->x = tx * TILE_UNITS + TILE_UNITS / 2;
    ob->y = ty * TILE_UNITS + TILE_UNITS / 2;
    ob->active = 1;
    ob->areaindex = 0;
    return ob;
}

TEST_F(Play, LongFramePassesSeveralStatesThenThinksOnce)
{
    BuildLevel({"#####", "#000#", "#####"});
    actions = thinks2 = thinks3 = 0;
    objstruct *ob = NewActorAt(2, 1, &s_a, 3);
    // 3 - 25 leaves -22, so s_a ends and its action runs. The 10 tics of s_b only bring that to
    // -12, so s_b is passed without a think. s_c has no duration, which stops the loop with
    // ticsleft at 0, and only its think is called.
    tics = 25;
    DoActor(ob);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(thinks2, 0);
    EXPECT_EQ(thinks3, 1);
    EXPECT_EQ(ob->state, &s_c);
    EXPECT_EQ(ob->ticsleft, 0);
    EXPECT_EQ(actorat[2][1], ob) << "the actor marks its tile";

    tics = 1;
    DoActor(ob);
    EXPECT_EQ(thinks3, 2) << "a state without duration thinks every frame";
}

TEST_F(Play, ShortFrameCountsDownAndThinks)
{
    BuildLevel({"#####", "#000#", "#####"});
    thinks2 = 0;
    objstruct *ob = NewActorAt(2, 1, &s_b, 10);
    tics = 4;
    DoActor(ob);
    EXPECT_EQ(ob->ticsleft, 6);
    EXPECT_EQ(ob->state, &s_b);
    EXPECT_EQ(thinks2, 1);
}

TEST_F(Play, FrozenMarkedAndRemovedActors)
{
    BuildLevel({"#####", "#000#", "#####"});
    objstruct *sleeper = NewActorAt(1, 1, &s_b, 10);
    sleeper->active = 0;
    // The sleeper is skipped only because it is inactive and its area is out of reach. The actors
    // below are active, so they still run with this table cleared.
    memset(areabyplayer, 0, sizeof(areabyplayer));
    tics = 4;
    DoActor(sleeper);
    EXPECT_EQ(sleeper->ticsleft, 10) << "asleep in an area the player cannot reach";

    objstruct *corpse = NewActorAt(2, 1, &s_c, 0);
    corpse->flags = OF_MARKIFEMPTY;
    // An actorat entry can hold a small code for a blocking static instead of a pointer. With
    // OF_MARKIFEMPTY the corpse must leave such an entry alone.
    actorat[2][1] = (objstruct *)(uintptr_t)BLOCKING_STATIC_CODE;
    DoActor(corpse);
    EXPECT_EQ((uintptr_t)actorat[2][1], BLOCKING_STATIC_CODE);

    objstruct *puff = NewActorAt(3, 1, &s_gone, 2);
    // The link is read before the call because the record then goes to the head of the free list.
    // As the link survives, a loop over the actors can step on from one that was just removed.
    objstruct *after = puff->next;
    DoActor(puff);
    EXPECT_EQ(puff->state, nullptr);
    EXPECT_EQ(objfreelist, puff);
    EXPECT_EQ(puff->next, after) << "a removed record keeps its forward link";
    EXPECT_EQ(actorat[3][1], nullptr);
}

// ---- palette flashes -------------------------------------------------------------

TEST_F(Play, RedAndWhiteShiftsMoveTowardsTheirColours)
{
    struct Row { bool red; int shift, colour; Uint8 r, g, b; };
    // Red moves each channel by shift/8 of the way to 256, 0, 0, and white by shift/20 of the way
    // to 256, 248, 0, dropping fractions. Colour 1 has blue 170: red shift 3 takes off 170 * 3 / 8
    // = 63 and leaves 107; white shift 2 takes off 17 and leaves 153.
    const Row rows[] = {
        {true, 1, 0, 32, 0, 0},
        {true, 6, 0, 192, 0, 0},
        {true, 6, 15, 255, 64, 64},
        {true, 3, 1, 96, 0, 107},
        {false, 1, 0, 12, 12, 0},
        {false, 2, 1, 25, 24, 153},
        {false, 3, 15, 255, 254, 217},   // green above 248 rounds towards zero
    };
    // The rows are worked out from these palette values, so the test stops here if the palette
    // differs.
    ASSERT_EQ(gamepal[15].g, 255);
    ASSERT_EQ(gamepal[1].b, 170);
    for (const Row &r : rows)
    {
        const SDL_Color &c = r.red ? redshifts[r.shift - 1][r.colour] : whiteshifts[r.shift - 1][r.colour];
        EXPECT_EQ(c.r, r.r) << r.red << r.shift << " colour " << r.colour;
        EXPECT_EQ(c.g, r.g) << r.red << r.shift << " colour " << r.colour;
        EXPECT_EQ(c.b, r.b) << r.red << r.shift << " colour " << r.colour;
        EXPECT_EQ(c.unused, 0);
    }
}

bool PaletteIs(const SDL_Color *want)
{
    SDL_Color now[256];
    VL_GetPalette(now);
    // This compares whole entries, including the unused byte, so that byte must match in both
    // palettes too.
    return memcmp(now, want, sizeof(now)) == 0;
}

TEST_F(Play, FlashStrengthFollowsTheCounters)
{
    struct Row { int damage, bonus; const SDL_Color *want; };
    // Red strength is damage / 10 + 1, held to 6: 25 gives 3, which is index 2, and 80 would give
    // 9. White rises one step per 6 tics, so 5 gives index 0 and 11 gives index 1. The last row
    // has both counters set, and red wins even at its weakest.
    const Row rows[] = {
        {25, 0, redshifts[2]}, {80, 0, redshifts[5]}, {9, 0, redshifts[0]},
        {0, 18, whiteshifts[2]}, {0, 5, whiteshifts[0]}, {0, 11, whiteshifts[1]},
        {1, 18, redshifts[0]},
    };
    tics = 1;
    for (const Row &r : rows)
    {
        ClearPaletteShifts();
        damagecount = r.damage;
        bonuscount = r.bonus;
        UpdatePaletteShifts();
        EXPECT_TRUE(PaletteIs(r.want)) << r.damage << "/" << r.bonus;
        EXPECT_TRUE(palshifted);
    }
    FinishPaletteShifts();
    EXPECT_TRUE(PaletteIs(gamepal));
    EXPECT_FALSE(palshifted);
}

TEST_F(Play, BonusDuringDamageShowsAfterTheRedRunsOut)
{
    ClearPaletteShifts();
    tics = 1;
    StartDamageFlash(5);
    StartBonusFlash();
    for (int f = 0; f < 5; f++)
    {
        UpdatePaletteShifts();
        EXPECT_TRUE(PaletteIs(redshifts[0])) << f;
    }
    UpdatePaletteShifts();
    EXPECT_TRUE(PaletteIs(whiteshifts[2])) << "13 tics of bonus left";
    // After the frame above 12 tics of bonus are left; two frames of 10 take that to 2 and then to
    // 0, not below.
    tics = 10;
    UpdatePaletteShifts();
    UpdatePaletteShifts();
    EXPECT_EQ(bonuscount, 0);
    UpdatePaletteShifts();
    EXPECT_TRUE(PaletteIs(gamepal));
    EXPECT_FALSE(palshifted);

    // This counter stops at zero as well: 25, 15, 5, then 0 rather than -5.
    gootics = 25;
    tics = 10;
    for (int f = 0; f < 3; f++)
        UpdatePaletteShifts();
    EXPECT_EQ(gootics, 0);
}

// ---- music and keys between frames -------------------------------------------------

TEST_F(Play, LevelMusicComesFromTheSongTable)
{
    struct Row { int episode, level, song; };
    // Episodes 9 and -1 lie outside the table and get the song of episode 0, level 0. The level is
    // dropped too: replacing only the episode would give song 0 for 9/9, as in the 0/9 row.
    const Row rows[] = {{0, 0, 3}, {0, 9, 0}, {1, 3, 4}, {2, 9, 26}, {5, 9, 15}, {9, 9, 3}, {-1, 0, 3}};
    for (const Row &r : rows)
    {
        gamestate.episode = (int16_t)r.episode;
        gamestate.mapon = (int16_t)r.level;
        StartMusic();
        EXPECT_EQ(lastmusicchunk, r.song) << r.episode << "/" << r.level;
    }
    gamestate.episode = gamestate.mapon = 0;
}

TEST_F(Play, PauseDuringDemoPlaybackDoesNothing)
{
    demoplayback = true;
    // No KeyPresser runs here, so if CheckKeys did act on the pause, it would wait for a key and
    // the test would hang instead of failing.
    Paused = true;
    LastScan = sc_Escape;
    CheckKeys();
    EXPECT_TRUE(Paused);
    Paused = false;
}

TEST_F(Play, TheFrameOfADeathTakesNoKeys)
{
    // the menus (and so a save of a dead player) wait for the restarted level
    playstate = play_died;
    Paused = true;
    LastScan = sc_Escape;
    CheckKeys();
    EXPECT_TRUE(Paused);
    Paused = false;
    playstate = play_running;
    LastScan = sc_None;
}

TEST_F(Play, PauseWaitsForAKeyAndDropsTheTimeSpent)
{
    for (bool viaButton : {false, true})
    {
        // This time is long past, so the check below holds only if CheckKeys moves it up to the
        // present when the pause ends.
        lasttimecount = 5;
        Paused = !viaButton;
        buttonstate[bt_pause] = viaButton;
        {
            // The inner scope stops the presses and empties the queue before the checks, so none
            // reach the second round.
            KeyPresser key(SDLK_SPACE);
            CheckKeys();
        }
        EXPECT_FALSE(Paused);
        EXPECT_GE(lasttimecount, GetTimeCount() - 2) << "the pause is not game time";
    }
}

TEST_F(Play, FullKitCheat)
{
    BuildLevel({"#####", "#000#", "#####"});
    gamestate.health = 12;
    gamestate.ammo = 3;
    gamestate.score = 5000;
    gamestate.leveltics = 100;
    gamestate.topweapon = gamestate.weapon = gamestate.pickedweapon = weapon_pistol;
    // The cheat needs all three keys down at once, and then waits for a key, which the presser
    // supplies. The keys must be up again afterwards, or the next frame would set it off again.
    Keyboard['a'] = Keyboard['d'] = Keyboard['n'] = true;
    {
        KeyPresser key(SDLK_SPACE);
        CheckKeys();
    }
    EXPECT_EQ(gamestate.health, 100);
    EXPECT_EQ(gamestate.ammo, 250);
    EXPECT_EQ(gamestate.keys, 3);
    EXPECT_EQ(gamestate.score, 0);
    // The cheat costs the score and adds 42000 tics to the level time: 100 + 42000.
    EXPECT_EQ((int32_t)gamestate.leveltics, 42100);
    EXPECT_EQ(gamestate.topweapon, weapon_chaingun);
    EXPECT_FALSE(Keyboard['a']);
}

} // namespace
