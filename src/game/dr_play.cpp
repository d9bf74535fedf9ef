// dr_play.cpp - the play loop. One frame: read the controls (or the demo
// stream) into the logical buttons and the turning and movement amounts,
// move doors and the push wall, let every actor think, update the palette
// flashes, draw the view, advance the level clock and handle the keys that
// leave the action. Also the level music calls and the palette flashes.
#include "game/dr_play.h"

#include "frame/dr_start.h"
#include "game/dr_act1.h"
#include "game/dr_agent.h"
#include "game/dr_draw.h"
#include "game/dr_game.h"
#include "game/dr_main.h"
#include "game/dr_state.h"
#include "input/kt_in.h"
#include "sound/kt_sd.h"
#include "ui/dr_debug.h"
#include "ui/dr_menu.h"
#include "video/kt_vh.h"
#include "video/kt_vl.h"
#include "ui/kt_us_1.h"
#include "data/kt_ca.h"


#include <cstdio>
#include <cstring>

// ---- bindings and this frame's controls ----------------------------------------

bool    buttonstate[NUMBUTTONS];
// Last frame's buttonstate, copied by PollControls before it clears the new one, so a fresh press
// can be told from a button kept down.
bool    buttonheld[NUMBUTTONS];
int32_t controlx, controly;

// Indexed by button number. The first eight buttons are also bits 0 to 7 of a demo frame's button
// byte. Entries without an initializer are 0, which BoundKeyHeld treats as unbound.
int32_t buttonscan[NUMBUTTONS] = {
    sc_Control, sc_Alt, sc_LShift, sc_Space, '1', '2', '3', '4',
};
int32_t buttonmouse[NUM_MOUSE_BINDINGS] = {bt_attack, bt_strafe, bt_use, bt_nobutton};
// Indexed by joystick button bit; the -1 entries are dropped by PressButton.
int32_t buttonjoy[NUM_JOY_BINDINGS] = {
    bt_attack, bt_strafe, bt_use, bt_run, bt_strafeleft, bt_straferight,
    bt_esc, bt_pause, bt_prevweapon, bt_nextweapon,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
};
int32_t dirscan[4] = {sc_UpArrow, sc_RightArrow, sc_DownArrow, sc_LeftArrow};

// Device choices and mouse sensitivity; the configuration file sets them.
bool    mouseenabled = true, joystickenabled = false;
int32_t mouseadjustment = 5;

// ---- play state -----------------------------------------------------------------

int32_t    playstate;
// Called once per PlayLoop, after the loop has ended and the palette has been dealt with.
void     (*PlayLoopEndHook)() = nullptr;
bool       madenoise;
objstruct *obj;
int32_t    singlestep;
bool       DebugOk;
// Only counted down here, in UpdatePaletteShifts, by tics and never below 0.
int32_t    gootics;

bool  demorecord, demoplayback;
byte *demoptr, *lastdemoptr;
// When set, DemoTiming returns before it waits, so frames run as fast as they can but still count
// 4 tics each.
bool  demounpaced;
void (*DemoFrameHook)() = nullptr;

constexpr int DEMO_TICS       = 4;       // every demo frame is 4 tics long
constexpr int DEMO_FRAME_SIZE = 3;       // buttons, turning, movement
constexpr int DEMO_END_MARGIN = 8;       // recording stops this far from the end
constexpr int PAUSE_PICTURE   = 133;

// ---- music and palette flashes -------------------------------------------------------

const int songs[NUM_SONG_ENTRIES] = {
    3, 11, 9, 12, 3, 11, 9, 12, 2, 0,
    8, 18, 17, 4, 8, 18, 4, 17, 2, 1,
    6, 20, 22, 21, 6, 20, 22, 21, 19, 26,
    3, 11, 9, 12, 3, 11, 9, 12, 2, 0,
    8, 18, 17, 4, 8, 18, 4, 17, 2, 1,
    6, 20, 22, 21, 6, 20, 22, 21, 19, 15,
};
int32_t lastmusicchunk;

// Entry n holds strength n + 1. The unshifted palette is gamepal itself and has no entry.
SDL_Color redshifts[NUMREDSHIFTS][256];
SDL_Color whiteshifts[NUMWHITESHIFTS][256];
int32_t   damagecount, bonuscount;
bool      palshifted;

// ---- hand-overs to layers that are not in yet ------------------------------------------
//
// The text window reset before a menu is not in yet; until it is, the
// window is set here.

static void ClearSplitSeam()
{
    WindowX = 0;
    WindowY = 0;
    WindowW = 320;
    WindowH = 160;
}

static void SetPrintColors(byte fore, byte back)
{
    fontcolor = fore;
    backcolor = back;
}

// ---- actor pool -----------------------------------------------------------------------
//
// A fixed pool of records; the records in use form a doubly linked list with
// the player first. Free records are chained through prev.

objstruct  objlist[MAX_ACTORS];
objstruct *player;
objstruct *newobj;
objstruct *lastobj;
objstruct *objfreelist;

// Chains the whole pool into the free list, then takes the first record for the player. As lastobj
// is null at that point, the player becomes the head of the list with a null prev, which RemoveObj
// and PlayLoop both build on.
void InitActorList()
{
    for (int i = 0; i < MAX_ACTORS; i++)
    {
        objlist[i].prev = i + 1 < MAX_ACTORS ? &objlist[i + 1] : nullptr;
        objlist[i].next = nullptr;
    }
    objfreelist = &objlist[0];
    lastobj = nullptr;
    GetNewActor();
    player = newobj;
}

// Appends a cleared record to the tail of the list and leaves it in newobj for the caller to fill
// in. An empty pool ends the program.
void GetNewActor()
{
    if (!objfreelist)
        Quit("GetNewActor: No free spots in objlist!");
    newobj = objfreelist;
    // The free chain runs through prev, so it has to be read before the record is wiped on the
    // next line.
    objfreelist = newobj->prev;
    *newobj = objstruct{};
    if (lastobj)
        lastobj->next = newobj;
    newobj->prev = lastobj;
    newobj->active = 0;
    lastobj = newobj;
}

// Unlinks a record and puts it at the front of the free list. Its next pointer is left as it was,
// because PlayLoop still reads it to go on after an actor that removed itself.
void RemoveObj(objstruct *ob)
{
    if (ob == player)
        Quit("RemoveObj: Tried to remove the player!");
    ob->state = nullptr;
    // A record that is not the last one has a successor, so next can be followed without a null
    // test.
    if (ob == lastobj)
        lastobj = ob->prev;
    else
        ob->next->prev = ob->prev;
    // Needs no null test either: only the player has no predecessor, and he was refused above.
    ob->prev->next = ob->next;
    ob->prev = objfreelist;
    objfreelist = ob;
}

// ---- actors ---------------------------------------------------------------------------

void DoActor(objstruct *ob)
{
    // An actor that is not yet active sleeps, with its state and tics frozen, until its area is
    // connected.
    if (!ob->active && !AreaConnected(ob->areaindex))
        return;

    // The actor's own mark is lifted while it runs, so that it does not find itself in its way;
    // the end of the function marks the tile it then stands on. Both flags skip this, as such an
    // actor may not own what the tile holds.
    if (!(ob->flags & (OF_UNMARKED | OF_MARKIFEMPTY)))
        SetMapActorCode(ob->tilex, ob->tiley, 0);

    // With ticsleft 0 the state has no time limit: it thinks every frame and stays until something
    // changes it. A null state after any callback means that the actor is to be removed.
    if (!ob->ticsleft)
    {
        if (ob->state->think)
        {
            ob->state->think(ob);
            if (!ob->state)
            {
                RemoveObj(ob);
                return;
            }
        }
    }
    else
    {
        ob->ticsleft = (int16_t)(ob->ticsleft - tics);
        // One frame can run through several states, and the overshoot carries over. With 3 tics
        // left, a frame of 10 and following states of 5 tics each, the count goes -7, -2, 3: two
        // states are entered, and the second has 3 tics left.
        while (ob->ticsleft <= 0)
        {
            if (ob->state->action)
            {
                ob->state->action(ob);
                if (!ob->state)
                {
                    RemoveObj(ob);
                    return;
                }
            }
            // Read after the action has run, so an action that switches the state also decides
            // which successor is taken.
            ob->state = ob->state->next;
            if (!ob->state)
            {
                RemoveObj(ob);
                return;
            }
            const int duration = StateDuration(ob->state);
            if (!duration)
            {
                // A state of duration 0 is untimed. The overshoot is dropped, otherwise the loop
                // would never get above 0.
                ob->ticsleft = 0;
                break;
            }
            ob->ticsleft = (int16_t)(ob->ticsleft + duration);
        }

        // Only the state reached at the end thinks, once per frame, however many states were
        // passed.
        if (ob->state->think)
        {
            ob->state->think(ob);
            if (!ob->state)
            {
                RemoveObj(ob);
                return;
            }
        }
    }

    if (ob->flags & OF_UNMARKED)
        return;
    // Such an actor gives way to whatever already holds the tile, be it a blocking code or another
    // actor.
    if ((ob->flags & OF_MARKIFEMPTY) && MapActorCode(ob->tilex, ob->tiley))
        return;
    SetMapActor(ob->tilex, ob->tiley, ob);
}

// ---- control polling -----------------------------------------------------------------

static bool MouseActive()
{
    return mouseenabled && IN_IsInputGrabbed();
}

static void PressButton(int32_t button)
{
    // Bindings outside the table (a damaged configuration) press nothing.
    if (button >= 0 && button < NUMBUTTONS)
        buttonstate[button] = true;
}

// A binding of 0 names no key.
static bool BoundKeyHeld(int32_t code)
{
    return code != sc_None && IN_KeyDown(code);
}

// Movement for this frame, 35 units per tic or 70 when running: 140 for a walking frame of 4 tics.
// It reads the run button, so the button polls must come before the move polls.
static int32_t MoveDelta()
{
    return tics * (buttonstate[bt_run] ? 70 : 35);
}

void PollKeyboardButtons()
{
    for (int i = 0; i < NUMBUTTONS; i++)
        if (BoundKeyHeld(buttonscan[i]))
            buttonstate[i] = true;
}

void PollMouseButtons()
{
    // Only left, right and middle are polled; the wheel bits and the fourth
    // binding are not.
    int buttons = IN_MouseButtons();
    // Bit k of the mouse state goes with binding k.
    for (int k = 0; k < 3; k++)
        if (buttons & (1 << k))
            PressButton(buttonmouse[k]);
}

void PollJoystickButtons()
{
    int buttons = IN_JoyButtons();
    for (int i = 0; i < JoyNumButtons && i < NUM_JOY_BINDINGS; i++)
        if (buttons & (1 << i))
            PressButton(buttonjoy[i]);
}

void PollKeyboardMove()
{
    int32_t delta = MoveDelta();
    if (BoundKeyHeld(dirscan[di_north]))
        controly -= delta;
    if (BoundKeyHeld(dirscan[di_south]))
        controly += delta;
    if (BoundKeyHeld(dirscan[di_west]))
        controlx -= delta;
    if (BoundKeyHeld(dirscan[di_east]))
        controlx += delta;
}

// Takes the pointer's distance from the screen centre as the motion since the last poll, which
// holds because the pointer is put back to the centre each time.
void PollMouseMove()
{
    int x, y;
    SDL_GetMouseState(&x, &y);
    if (IN_IsInputGrabbed())
        IN_CenterMouse();

    // Limited to 0..9, which keeps the divisor below between 13 and 4. At the default 5 it is 8,
    // so 40 pixels sideways give 50 and 40 pixels forward or back give 100. Unlike keys, this is
    // not multiplied by tics, since the distance already covers the whole frame.
    int32_t adjust = mouseadjustment < 0 ? 0 : (mouseadjustment > 9 ? 9 : mouseadjustment);
    int32_t dx = x - (int32_t)(screenWidth / 2);
    int32_t dy = y - (int32_t)(screenHeight / 2);
    controlx += dx * 10 / (13 - adjust);
    controly += dy * 20 / (13 - adjust);
}

void PollJoystickMove()
{
    int x, y;
    IN_GetJoyDelta(&x, &y);
    int32_t delta = MoveDelta();

    // Deflections up to 64 either way are a dead zone. Turn and move buttons share the path with
    // the stick, so using both does not double the speed.
    if (x > 64 || buttonstate[bt_turnright])
        controlx += delta;
    else if (x < -64 || buttonstate[bt_turnleft])
        controlx -= delta;
    if (y > 64 || buttonstate[bt_movebackward])
        controly += delta;
    else if (y < -64 || buttonstate[bt_moveforward])
        controly -= delta;
}

static int32_t Clamp(int32_t value, int32_t max)
{
    return value < -max ? -max : (value > max ? max : value);
}

// Demo frames are fixed at 4 tics; a player that falls more than two frames
// behind the clock catches up instead of racing.
static void DemoTiming()
{
    lasttimecount += DEMO_TICS;
    tics = DEMO_TICS;
    if (demounpaced)
        return;
    // Milliseconds until the frame is due: at 70 tics a second, tic 70 falls at 1000 ms. The
    // product is taken in 64 bits because a 32-bit one would overflow in a long session.
    int64_t wait = ((int64_t)lasttimecount * 100) / 7 - (int64_t)SDL_GetTicks();
    if (wait > 0)
        IN_Delay((Uint32)wait);
    else if (wait < -8)
        lasttimecount = GetTimeCount();
    tics = DEMO_TICS;
}

// Unpacks one frame: a button byte, lowest bit first, then signed turning and movement per tic. A
// missing or used-up stream completes the level without touching the controls.
static void ReadDemoFrame()
{
    if (!demoptr || lastdemoptr - demoptr < DEMO_FRAME_SIZE)
    {
        playstate = play_completed;
        return;
    }
    int b = *demoptr++;
    for (int i = 0; i < NUMBUTTONS; i++)
    {
        // Only eight bits are stored, so a button numbered 8 or higher always reads as released.
        buttonstate[i] = b & 1;
        b >>= 1;
    }
    // The casts restore the sign: byte 0xCE is -50, which becomes -200 once scaled by 4 tics.
    controlx = (int8_t)*demoptr++;
    controly = (int8_t)*demoptr++;
    // A stored length off a frame boundary ends at the last whole frame.
    if (lastdemoptr - demoptr < DEMO_FRAME_SIZE)
        playstate = play_completed;
    controlx *= tics;
    controly *= tics;
}

// Stores the controls per tic and then plays the frame with the rounded values, so that the
// recording session moves just as the replay will. A turn of 150 over 4 tics is stored as 37 and
// played as 148.
static void WriteDemoFrame()
{
    controlx /= tics;
    controly /= tics;

    byte b = 0;
    for (int i = 0; i < 8; i++)
        if (buttonstate[i])
            b |= (byte)(1 << i);
    if (demoptr && lastdemoptr - demoptr >= DEMO_FRAME_SIZE)
    {
        *demoptr++ = b;
        *demoptr++ = (byte)(int8_t)controlx;
        *demoptr++ = (byte)(int8_t)controly;
    }

    // Stopping early leaves spare bytes at the end of the buffer. A missing buffer ends the
    // recording at once.
    if (!demoptr || demoptr >= lastdemoptr - DEMO_END_MARGIN)
        playstate = play_completed;
    else
    {
        controlx *= tics;
        controly *= tics;
    }
}

// The order matters: tics must be known before any movement is scaled, last frame's buttons must
// be saved before they are cleared, and buttons must be read before movement.
void PollControls()
{
    IN_StepEventScript();
    IN_ProcessEvents();

    if (demorecord || demoplayback)
        DemoTiming();
    else
        CalcTics();

    controlx = controly = 0;
    memcpy(buttonheld, buttonstate, sizeof(buttonstate));
    memset(buttonstate, 0, sizeof(buttonstate));

    if (demoplayback)
    {
        // Runs before the frame is read, with tics set and the controls still cleared.
        if (DemoFrameHook)
            DemoFrameHook();
        ReadDemoFrame();
        // The devices do not reach the controls during playback; PlayLoop checks separately for a
        // key that ends the demo.
        return;
    }

    PollKeyboardButtons();
    if (MouseActive())
        PollMouseButtons();
    if (joystickenabled)
        PollJoystickButtons();

    PollKeyboardMove();
    if (MouseActive())
        PollMouseMove();
    if (joystickenabled)
        PollJoystickMove();

    // Keyboard and stick together could reach 140 per tic. The limit of 100 caps that and also
    // keeps the per-tic value within the signed byte of a demo frame.
    int32_t max = 100 * tics;
    controlx = Clamp(controlx, max);
    controly = Clamp(controly, max);

    if (demorecord)
        WriteDemoFrame();
}

// ---- keys that leave the action ----------------------------------------------------

void CenterWindow(word w, word h)
{
    // Centred on a grid of 40 by 20: a window of 20 by 10 gets its corner at 10, 5.
    US_DrawWindow((word)((40 - w) / 2), (word)((20 - h) / 2), w, h);
}

// Drops pointer motion made during a menu or pause, which the next PollMouseMove would otherwise
// take for a turn.
static void RecenterMouse()
{
    if (MousePresent && IN_IsInputGrabbed())
        IN_CenterMouse();
}

static void ShowPlayMessage(const char *text)
{
    ClearSplitSeam();
    Message(text);
}

static void CheatFullKit()
{
    gamestate.health = 100;
    gamestate.ammo = 250;
    gamestate.keys = 3;
    gamestate.score = 0;
    // Ten minutes at 70 tics a second are added to the level time.
    gamestate.leveltics += 42000;
    GiveWeapon(weapon_chaingun);
    DrawWeapon();
    DrawHealth();
    DrawKeys();
    DrawAmmo();
    DrawScore();
    SD_StopDigitized();
    ShowPlayMessage("You now have 100% Health,\n99 Ammo and both Keys!\n\n"
                    "Note that you have basically\neliminated your chances of\n"
                    "getting a high score!");
    IN_ClearKeysDown();
    IN_Ack();
    if (viewsize <= 16)
        DrawPlayBorder();
}

// Holds the game until a key or button is pressed, then resumes the song at the offset where it
// stopped.
static void PauseGame()
{
    int offset = StopMusic();
    LatchDrawPic(16, 64, PAUSE_PICTURE);
    VH_UpdateScreen();
    IN_Ack();
    Paused = false;
    ContinueMusic(offset);
    RecenterMouse();
    // Restarts the frame clock, so the time spent paused is not played out as one huge frame.
    lasttimecount = GetTimeCount();
}

static void EnterMenu(ScanCode scan)
{
    int offset = StopMusic();
    SD_StopDigitized();
    VL_FadeOut(0, 255, 0, 0, 0, 30);
    US_ControlPanel(scan);
    SetPrintColors(0, 15);
    IN_ClearKeysDown();
    VL_FadeOut(0, 255, 0, 0, 0, 30);
    // At size 21 the view fills the whole screen, so there is no surround to restore.
    if (viewsize != 21)
        DrawPlayScreen();
    // A new or loaded game is about to leave this level, so its song is not resumed. PlayLoop
    // tests startgame itself, while a loaded game has to end the loop through playstate.
    if (!startgame && !loadedgame)
        ContinueMusic(offset);
    if (loadedgame)
        playstate = play_abort;
    lasttimecount = GetTimeCount();
    RecenterMouse();
}

void CheckKeys()
{
    // In the frame of the player's death the death sequence comes next: a menu opened now
    // could save a game whose player walks on at health 0.
    if (screenfaded || demoplayback || playstate == play_died)
        return;

    // Copied once, so the waits and key clears below cannot change which key the later tests see.
    ScanCode scan = LastScan;

    if (Keyboard[SDLK_a] && Keyboard[SDLK_d] && Keyboard[SDLK_n])
        CheatFullKit();

    if (Keyboard[sc_BackSpace] && Keyboard[sc_LShift] && Keyboard[sc_Alt] && param_debugmode)
    {
        SD_StopDigitized();
        ShowPlayMessage("Debugging keys are\nnow available!");
        IN_ClearKeysDown();
        IN_Ack();
        DrawPlayBorderSides();
        DebugOk = true;
    }

    if (Keyboard[SDLK_b] && Keyboard[SDLK_a] && Keyboard[SDLK_t])
    {
        SD_StopDigitized();
        ShowPlayMessage("Drosvane 3D add-on levels\n"
                        "Made by the Drosvane team\n"
                        "Version 1.0, first release\n"
                        "Compiled from this tree");
        IN_ClearKeysDown();
        IN_Ack();
        if (viewsize <= 17)
            DrawPlayBorder();
    }

    if (buttonstate[bt_pause])
        Paused = true;
    if (Paused)
    {
        PauseGame();
        return;
    }

    // These keys open the panel directly: unlike EnterMenu, this path neither stops the music nor
    // fades the screen out.
    if (scan >= sc_F7 && scan <= sc_F10)
    {
        SD_StopDigitized();
        ClearSplitSeam();
        US_ControlPanel(scan);
        DrawPlayBorderSides();
        SetPrintColors(0, 15);
        IN_ClearKeysDown();
        return;
    }

    if ((scan >= sc_F1 && scan <= sc_F6) || scan == sc_Escape || buttonstate[bt_esc])
    {
        // The button may be pressed from a joystick, when scan holds some unrelated key, so it is
        // passed on as Escape.
        EnterMenu(buttonstate[bt_esc] ? sc_Escape : scan);
        return;
    }

    if (Keyboard[sc_Tab] && DebugOk)
    {
        CA_CacheGrChunk(STARTFONT);
        fontnumber = 0;
        SetPrintColors(0, 15);
        // DebugKeys stands first because it must run at every view size; the size only decides
        // whether the border is redrawn.
        if (DebugKeys() && viewsize <= 19)
            DrawPlayBorder();
        RecenterMouse();
        lasttimecount = GetTimeCount();
    }
}

// ---- music ----------------------------------------------------------------------------

static int SongIndex()
{
    int index = gamestate.episode * NUM_LEVELS + gamestate.mapon;
    // An episode and floor outside the table fall back to its first song.
    return index >= 0 && index < NUM_SONG_ENTRIES ? index : 0;
}

void StartMusic()
{
    SD_MusicOff();
    // Remembered because StopMusic releases the chunk by this number, which stays right even if
    // the floor in gamestate has changed since.
    lastmusicchunk = songs[SongIndex()];
    SD_StartMusic(FIRST_MUSIC_CHUNK + lastmusicchunk);
}

// Takes up the current floor's song at an offset obtained from StopMusic.
void ContinueMusic(int offset)
{
    SD_MusicOff();
    lastmusicchunk = songs[SongIndex()];
    SD_ContinueMusic(FIRST_MUSIC_CHUNK + lastmusicchunk, offset);
}

// The sound layer frees the song's chunk once the audio thread no longer
// plays it.
int StopMusic()
{
    const int offset = SD_MusicOff();
    SD_ReleaseMusic(FIRST_MUSIC_CHUNK + lastmusicchunk);
    return offset;
}

// ---- palette flashes ------------------------------------------------------------------

void InitRedShifts()
{
    // Builds the tables from gamepal as it is now, so they must be built again if it changes. Red
    // moves towards 256 and the other two towards 0 by i / REDSTEPS. Step i must stay below
    // REDSTEPS, since a full step would give 256 and wrap to 0 in the byte.
    for (int i = 1; i <= NUMREDSHIFTS; i++)
    {
        for (int c = 0; c < 256; c++)
        {
            int r = gamepal[c].r, g = gamepal[c].g, b = gamepal[c].b;
            SDL_Color &out = redshifts[i - 1][c];
            out.r = (Uint8)(r + (256 - r) * i / REDSTEPS);
            out.g = (Uint8)(g - g * i / REDSTEPS);
            out.b = (Uint8)(b - b * i / REDSTEPS);
            out.unused = 0;
        }
    }
    // Despite the name the tint is yellowish: red and green rise towards 256 and 248 while blue
    // fades out.
    for (int i = 1; i <= NUMWHITESHIFTS; i++)
    {
        for (int c = 0; c < 256; c++)
        {
            int r = gamepal[c].r, g = gamepal[c].g, b = gamepal[c].b;
            SDL_Color &out = whiteshifts[i - 1][c];
            out.r = (Uint8)(r + (256 - r) * i / WHITESTEPS);
            out.g = (Uint8)(g + (248 - g) * i / WHITESTEPS);
            out.b = (Uint8)(b - b * i / WHITESTEPS);
            out.unused = 0;
        }
    }
}

// Resets the bookkeeping only; the palette on screen is put back by FinishPaletteShifts.
void ClearPaletteShifts()
{
    bonuscount = damagecount = 0;
    palshifted = false;
}

void StartBonusFlash()
{
    // A second pickup restarts the flash, whereas damage adds up and so flashes stronger and
    // longer.
    bonuscount = BONUS_FLASH_TICS;
}

void StartDamageFlash(int damage)
{
    damagecount += damage;
}

// Strengths are taken from the counters before this frame's tics come off, so even a short flash
// shows for at least one frame.
void UpdatePaletteShifts()
{
    int white = 0, red = 0;

    if (bonuscount > 0)
    {
        white = bonuscount / WHITETICS + 1;
        if (white > NUMWHITESHIFTS)
            white = NUMWHITESHIFTS;
        bonuscount -= tics;
        if (bonuscount < 0)
            bonuscount = 0;
    }

    if (gootics > 0)
    {
        gootics -= tics;
        if (gootics < 0)
            gootics = 0;
    }

    if (damagecount > 0)
    {
        // One strength per ten points: a count of 25 gives strength 3, up to the strongest table,
        // and fades as the count runs down.
        red = damagecount / 10 + 1;
        if (red > NUMREDSHIFTS)
            red = NUMREDSHIFTS;
        damagecount -= tics;
        if (damagecount < 0)
            damagecount = 0;
    }

    // Red wins over the bonus tint, but the bonus count has already gone down, so a pickup flash
    // may pass unseen behind a damage flash.
    if (red)
    {
        VL_SetPalette(redshifts[red - 1], false);
        palshifted = true;
    }
    else if (white)
    {
        VL_SetPalette(whiteshifts[white - 1], false);
        palshifted = true;
    }
    else if (palshifted)
    {
        VL_SetPalette(gamepal, false);
        palshifted = false;
    }
}

void FinishPaletteShifts()
{
    if (palshifted)
    {
        palshifted = false;
        VL_SetPalette(gamepal, true);
    }
}

// ---- the loop ---------------------------------------------------------------------------

void PlayLoop()
{
    playstate = play_running;
    // Starts the clock here, so time spent on loading the level does not count as play.
    lasttimecount = GetTimeCount();
    frameon = 0;
    anglefrac = 0;
    facecount = 0;
    memset(buttonstate, 0, sizeof(buttonstate));
    ClearPaletteShifts();
    if (MousePresent && IN_IsInputGrabbed())
        IN_CenterMouse();
    if (demoplayback)
        IN_StartAck();

    do
    {
        PollControls();

        madenoise = false;
        MoveDoors();
        MovePWalls();

        // The player heads the list and acts first. The link is read after the actor has run, so
        // actors it appended at the tail still act this frame, and one it removed from just behind
        // it is skipped.
        for (obj = player; obj; )
        {
            objstruct *current = obj;
            DoActor(current);
            obj = current->next;
        }

        UpdatePaletteShifts();
        ThreeDRefresh();
        gamestate.leveltics += tics;
        UpdateSoundLoc();

        // Done after drawing, so that the fade reveals a finished frame.
        if (screenfaded)
            VL_FadeIn(0, 255, gamepal, 30);

        CheckKeys();

        if (singlestep)
        {
            IN_Delay((Uint32)singlestep * 8);
            // The single-step delay is taken off the clock, while the one for extravbls below is
            // not.
            lasttimecount = GetTimeCount();
        }
        if (extravbls)
            IN_Delay((Uint32)extravbls * 8);

        // Tested after the frame, so an abort replaces a completion that the demo stream may have
        // set in the same frame.
        if (demoplayback && IN_CheckAck())
        {
            IN_ClearKeysDown();
            playstate = play_abort;
        }
    } while (!playstate && !startgame);

    // After a death the tint and palshifted are left as they are for whatever follows the loop.
    if (playstate != play_died)
        FinishPaletteShifts();

    if (PlayLoopEndHook)
        PlayLoopEndHook();
}
