// kt_in.h - input devices: SDL events into the held-key table, the last key
// and character typed, mouse and joystick state, key names, acknowledge
// waits and the combined control reading of the menus.
#pragma once

#include "kt_def.h"
#include <SDL.h>

#include <array>

constexpr int NUM_KEY_CODES = 323;               // SDL 1.2 key symbols 0..322

// Key codes the program names (SDL 1.2 key symbols).
typedef int32_t ScanCode;
constexpr ScanCode sc_None        = 0;
constexpr ScanCode sc_BackSpace   = SDLK_BACKSPACE;   // 8
constexpr ScanCode sc_Tab         = SDLK_TAB;         // 9
constexpr ScanCode sc_Return      = SDLK_RETURN;      // 13
constexpr ScanCode sc_Pause       = SDLK_PAUSE;       // 19
constexpr ScanCode sc_Escape      = SDLK_ESCAPE;      // 27
constexpr ScanCode sc_Space       = SDLK_SPACE;       // 32
constexpr ScanCode sc_UpArrow     = SDLK_UP;          // 273
constexpr ScanCode sc_DownArrow   = SDLK_DOWN;        // 274
constexpr ScanCode sc_RightArrow  = SDLK_RIGHT;       // 275
constexpr ScanCode sc_LeftArrow   = SDLK_LEFT;        // 276
constexpr ScanCode sc_Home        = SDLK_HOME;        // 278
constexpr ScanCode sc_End         = SDLK_END;         // 279
constexpr ScanCode sc_PgUp        = SDLK_PAGEUP;      // 280
constexpr ScanCode sc_PgDn        = SDLK_PAGEDOWN;    // 281
constexpr ScanCode sc_F1          = SDLK_F1;          // 282
constexpr ScanCode sc_F4          = SDLK_F4;          // 285
constexpr ScanCode sc_F6          = SDLK_F6;          // 287
constexpr ScanCode sc_F7          = SDLK_F7;          // 288
constexpr ScanCode sc_F10         = SDLK_F10;         // 291
constexpr ScanCode sc_F12         = SDLK_F12;         // 293
constexpr ScanCode sc_ScrollLock  = SDLK_SCROLLOCK;   // 302
constexpr ScanCode sc_RShift      = SDLK_RSHIFT;      // 303
constexpr ScanCode sc_LShift      = SDLK_LSHIFT;      // 304
constexpr ScanCode sc_RControl    = SDLK_RCTRL;       // 305
constexpr ScanCode sc_Control     = SDLK_LCTRL;       // 306
constexpr ScanCode sc_RAlt        = SDLK_RALT;        // 307
constexpr ScanCode sc_Alt         = SDLK_LALT;        // 308
constexpr ScanCode sc_Enter       = SDLK_KP_ENTER;    // 271

// Direction codes of a control record.
enum Direction : int32_t
{
    dir_North, dir_NorthEast, dir_East, dir_SouthEast,
    dir_South, dir_SouthWest, dir_West, dir_NorthWest,
    dir_None
};

// The fixed keyboard layout the menus read through IN_ReadControl.
struct KeyboardDef
{
    ScanCode button0, button1;
    ScanCode upleft, up, upright;
    ScanCode left, right;
    ScanCode downleft, down, downright;
};

// One reading of the controls.
struct CursorInfo
{
    bool      button0, button1, button2, button3;
    int16_t   x, y;
    int32_t   xmove, ymove;
    Direction dir;
};
typedef CursorInfo ControlInfo;

// Bits of the combined button word: 0..3 mouse, 4.. joystick buttons.
constexpr int ACK_BUTTON_BITS = 18;

// ---- global input state -------------------------------------------------------

extern bool              Keyboard[NUM_KEY_CODES];
extern bool              Paused;
extern ScanCode          LastScan;
extern char              LastASCII;
extern bool              MousePresent;
extern bool              GrabInput;
extern bool              NeedRestore;
extern bool              IN_Started;
extern SDL_Joystick     *Joystick;
extern int32_t           JoyNumButtons;
extern int32_t           JoyNumHats;
extern bool              btnstate[ACK_BUTTON_BITS];

extern const KeyboardDef KbdDefs;
extern const Direction   DirTable[9];
// Characters of the folded key codes 0..127, unshifted and shifted; 0 none.
extern const std::array<byte, 128> ASCIINames;
extern const std::array<byte, 128> ShiftNames;

// forcegrabmouse (the windowed-with-mouse option) lives with the options in
// frame/dr_start.h.

// ---- start-up and events --------------------------------------------------------

void IN_Startup();
void IN_Shutdown();
void IN_ProcessEvents();
void IN_WaitAndProcessEvents();
void processEvent(SDL_Event *event);
void IN_ClearKeysDown();

// A quit request (the window's close button, or SIGTERM, which SDL turns into
// the same event) ends the program through Quit, the normal way out. Waits
// that take no input check for one; every other event stays queued for the
// code that reads it.
void IN_CheckQuit();
// SDL_Delay in slices of at most 50 ms, checking for a quit request between
// them, so that no wait outlives the request by more than a slice.
void IN_Delay(uint32_t ms);

// True while the key is held; codes outside 0..322 are never held.
inline bool IN_KeyDown(int code)
{
    return (unsigned)code < (unsigned)NUM_KEY_CODES && Keyboard[code];
}

// ---- devices ----------------------------------------------------------------------

void IN_ReadControl(int player, CursorInfo *info);
int  IN_MouseButtons();
int  IN_JoyButtons();
bool IN_JoyPresent();
void IN_GetJoyDelta(int *dx, int *dy);
bool IN_IsInputGrabbed();
void IN_CenterMouse();

// Name of a key for the control menus; "?" for codes without a name,
// including codes outside 0..322.
const char *IN_GetScanName(int code);

// ---- waits --------------------------------------------------------------------------

void     IN_StartAck();
bool     IN_CheckAck();
void     IN_Ack();
bool     IN_UserInput(unsigned delay);
ScanCode IN_WaitForKey();
char     IN_WaitForASCII();

// ---- scripted input ------------------------------------------------------------
//
// A text file of key events replayed through the real event queue, one play
// frame at a time. Each line is "<frame> down <key code>", "<frame> up <key
// code>" or "<frame> quit"; frames count from 1, lines come in frame order,
// '#' starts a comment. The game itself never loads one: a program that
// links the engine installs it before the program main runs. While events
// remain, each wait for input outside the play loop counts as a frame too.

constexpr int MAX_SCRIPT_EVENTS = 256;

void IN_LoadEventScript(const char *path);
void IN_StepEventScript();        // once per play frame: pushes the events due
