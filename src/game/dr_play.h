// dr_play.h - the play loop: control polling into the logical buttons, the
// actor driver, pause, menu and cheat keys, level music and palette flashes.
#pragma once

#include "game/dr_def.h"
#include <SDL.h>

// ---- logical buttons ----------------------------------------------------------

enum buttontype : int32_t
{
    bt_nobutton = -1,
    bt_attack = 0,
    bt_strafe,
    bt_run,
    bt_use,
    bt_readyknife,
    bt_readypistol,
    bt_readymachinegun,
    bt_readychaingun,
    bt_nextweapon,
    bt_prevweapon,
    bt_esc,
    bt_pause,
    bt_strafeleft,
    bt_straferight,
    bt_moveforward,
    bt_movebackward,
    bt_turnleft,
    bt_turnright,
    NUMBUTTONS
};

enum { di_north, di_east, di_south, di_west };   // dirscan order: forward, right, back, left

constexpr int NUM_MOUSE_BINDINGS = 4;
constexpr int NUM_JOY_BINDINGS   = 32;

extern bool    buttonstate[NUMBUTTONS];
extern bool    buttonheld[NUMBUTTONS];
extern int32_t controlx, controly;     // turning (+ right) and movement (- forward)

extern int32_t buttonscan[NUMBUTTONS];
extern int32_t buttonmouse[NUM_MOUSE_BINDINGS];
extern int32_t buttonjoy[NUM_JOY_BINDINGS];
extern int32_t dirscan[4];

extern bool    mouseenabled, joystickenabled;
extern int32_t mouseadjustment;        // mouse sensitivity 0..9

// ---- play state -----------------------------------------------------------------

enum exit_t : int32_t
{
    play_running     = 0,
    play_completed   = 1,
    play_died        = 2,
    play_warped      = 3,
    play_victorious  = 6,
    play_abort       = 7,
    play_secretlevel = 9
};

extern int32_t    playstate;
extern bool       madenoise;
extern objstruct *obj;                 // the actor being processed
extern int32_t    singlestep;
extern bool       DebugOk;
extern int32_t    gootics;

// Demo stream of the frame's controls: three bytes per frame.
extern bool  demorecord, demoplayback;
extern byte *demoptr, *lastdemoptr;
// For a program that plays by itself: with demounpaced set, demo frames follow
// each other as fast as they are computed instead of every 4 tics of the clock;
// DemoFrameHook, when set, runs just before each played-back frame is read, so
// that it can write that frame's controls at the read position.
extern bool  demounpaced;
extern void (*DemoFrameHook)();

// ---- music and palette flashes ------------------------------------------------------

constexpr int NUM_SONG_ENTRIES = 60;
constexpr int FIRST_MUSIC_CHUNK = 267;
extern const int songs[NUM_SONG_ENTRIES];
extern int32_t   lastmusicchunk;

constexpr int NUMREDSHIFTS   = 6;
constexpr int NUMWHITESHIFTS = 3;
constexpr int WHITETICS      = 6;
constexpr int REDSTEPS       = 8;
constexpr int WHITESTEPS     = 20;
constexpr int BONUS_FLASH_TICS = 18;

extern SDL_Color redshifts[NUMREDSHIFTS][256];
extern SDL_Color whiteshifts[NUMWHITESHIFTS][256];
extern int32_t   damagecount, bonuscount;
extern bool      palshifted;

// ---- interface ------------------------------------------------------------------------

void PlayLoop();
// Hook for test programs: when set, called each time the play loop ends, with
// playstate telling how; the game itself leaves it empty.
extern void (*PlayLoopEndHook)();

// ---- the actor pool and list ------------------------------------------------------
//
// A fixed pool of MAX_ACTORS records (objlist, dr_def.h); the records in use
// form a doubly linked list with the player first, free records are chained
// through prev.

void InitActorList();
void GetNewActor();         // the record is left in newobj
void RemoveObj(objstruct *ob);
void DoActor(objstruct *ob);

void PollControls();
void PollKeyboardButtons();
void PollMouseButtons();
void PollJoystickButtons();
void PollKeyboardMove();
void PollMouseMove();
void PollJoystickMove();
void CheckKeys();
void CenterWindow(word w, word h);

void StartMusic();
void ContinueMusic(int offset);
int  StopMusic();

void InitRedShifts();
void ClearPaletteShifts();
void StartBonusFlash();
void StartDamageFlash(int damage);
void UpdatePaletteShifts();
void FinishPaletteShifts();
