// kt_in.cpp - input devices: every SDL event goes through processEvent,
// which keeps the held-key table, the last key and character, the pause
// request, the input grab and the latch reload of a full-screen program up
// to date. Mouse buttons, mouse motion and the joystick are polled. On top
// sit the acknowledge waits and the keyboard control reading of the menus.
#include "input/kt_in.h"

#include "frame/dr_start.h"
#include "video/kt_vl.h"
#include "video/kt_vh.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Turns queued SDL events and polled device state into a few globals that callers read or wait on.
// Key events are folded so that twin keys share one code, then land in Keyboard, LastScan and
// LastASCII. A loaded script pushes its events onto the same SDL queue, so scripted keys take the
// same path as real ones. The acknowledge calls need IN_StartAck before IN_CheckAck, since the
// first records which buttons are already down. Until IN_Startup has opened a joystick, the
// joystick readers report zero.
bool          Keyboard[NUM_KEY_CODES];
bool          Paused;
ScanCode      LastScan;
char          LastASCII;
bool          MousePresent;
bool          GrabInput;
bool          NeedRestore;
bool          IN_Started;
SDL_Joystick *Joystick;
int32_t       JoyNumButtons;
int32_t       JoyNumHats;
// True while a button has stayed down since IN_StartAck; such a button cannot acknowledge until it
// has been released once.
bool          btnstate[ACK_BUTTON_BITS];

// These codes index Keyboard, so they must be codes that FoldKey can return: an entry for the
// right Ctrl or right Alt would never read as held.
const KeyboardDef KbdDefs = {
    .button0 = sc_Control, .button1 = sc_Alt,
    .upleft = sc_Home, .up = sc_UpArrow, .upright = sc_PgUp,
    .left = sc_LeftArrow, .right = sc_RightArrow,
    .downleft = sc_End, .down = sc_DownArrow, .downright = sc_PgDn,
};

// Indexed by (my + 1) * 3 + (mx + 1).
const Direction DirTable[9] = {
    dir_NorthWest, dir_North, dir_NorthEast,
    dir_West,      dir_None,  dir_East,
    dir_SouthWest, dir_South, dir_SouthEast,
};

// ---- character and name tables ---------------------------------------------------

// Letters are folded to their upper-case codes before the look-up, so the
// rows 65-90 carry the letters and 97-122 stay empty.
static constexpr std::array<byte, 128> MakeCharTable(bool shifted)
{
    // Entries left at zero mean that the key yields no character; KeyDown then leaves LastASCII as
    // it was.
    std::array<byte, 128> t{};
    t[8] = 8; t[9] = 9; t[13] = 13; t[32] = ' ';
    const char *plain = "'*+,-./";
    const char *shift = "\"*+<_>?";
    const int codes[] = {39, 42, 43, 44, 45, 46, 47};
    for (int i = 0; i < 7; i++)
        t[codes[i]] = (byte)(shifted ? shift[i] : plain[i]);
    const char *digitsShifted = ")!@#$%^&*(";
    for (int i = 0; i < 10; i++)
        t[48 + i] = (byte)(shifted ? digitsShifted[i] : '0' + i);
    t[59] = shifted ? ':' : ';';
    t[61] = shifted ? '+' : '=';
    t[64] = shifted ? '~' : '`';
    for (int i = 0; i < 26; i++)
        t[65 + i] = (byte)((shifted ? 'A' : 'a') + i);
    t[91] = shifted ? '{' : '[';
    t[92] = shifted ? '|' : '\\';
    t[93] = shifted ? '}' : ']';
    return t;
}

constexpr std::array<byte, 128> ASCIINames = MakeCharTable(false);
constexpr std::array<byte, 128> ShiftNames = MakeCharTable(true);

// Names of the printable codes 33..126: each the character itself.
static constexpr std::array<char, 2 * 128> MakeCharNames()
{
    // Each name takes two chars, the character at 2 * c and the zero from the initialisation at 2
    // * c + 1, so a pointer to 2 * c is a complete string.
    std::array<char, 2 * 128> n{};
    for (int c = 33; c <= 126; c++)
        n[2 * c] = (char)c;
    // The percent sign, code 37, is the exception and shows as a question mark.
    n[2 * 37] = '?';
    return n;
}
static constexpr std::array<char, 2 * 128> charNames = MakeCharNames();

struct NamedKey
{
    int         code;
    const char *name;
};

static constexpr NamedKey namedKeys[] = {
    {8, "BkSp"},      {9, "Tab"},       {13, "Return"},   {19, "Pause"},
    {27, "Esc"},      {32, "Space"},    {271, "Enter"},   {273, "Up"},
    {274, "Down"},    {275, "Right"},   {276, "Left"},    {277, "Ins"},
    {278, "Home"},    {279, "End"},     {280, "PgUp"},    {281, "PgDn"},
    {282, "F1"},      {283, "F2"},      {284, "F3"},      {285, "F4"},
    {286, "F5"},      {287, "F6"},      {288, "F7"},      {289, "F8"},
    {290, "F9"},      {291, "F10"},     {292, "F11"},     {293, "F12"},
    {300, "NumLk"},   {301, "CapsLk"},  {302, "ScrlLk"},  {303, "RShft"},
    {304, "Shift"},   {305, "RCtrl"},   {306, "Ctrl"},    {307, "RAlt"},
    {308, "Alt"},     {316, "PrtSc"},
};

// The named keys are searched first, then the printable range: code 271 gives "Enter", code 65
// points at charNames[130], which is "A". The result points to static storage and is never null; a
// code in neither table gives "?".
const char *IN_GetScanName(int code)
{
    for (const NamedKey &k : namedKeys)
        if (k.code == code)
            return k.name;
    if (code >= 33 && code <= 126)
        return &charNames[2 * code];
    return "?";
}

// ---- events ---------------------------------------------------------------------------

// Both sides of Shift, Ctrl and Alt and the keypad Enter act as one key; the
// keypad arrows act as arrows while Num Lock is off. The modifier state is
// read only when a keypad arrow needs it.
static ScanCode FoldKey(ScanCode sym)
{
    switch (sym)
    {
    case SDLK_KP_ENTER: return sc_Return;
    case SDLK_RSHIFT:   return sc_LShift;
    case SDLK_RALT:     return sc_Alt;
    case SDLK_RCTRL:    return sc_Control;
    // With Num Lock on, the keypad key keeps its own code, so it does not register as an arrow.
    case SDLK_KP2: case SDLK_KP4: case SDLK_KP6: case SDLK_KP8:
        if (SDL_GetModState() & KMOD_NUM)
            return sym;
        switch (sym)
        {
        case SDLK_KP2: return sc_DownArrow;
        case SDLK_KP4: return sc_LeftArrow;
        case SDLK_KP6: return sc_RightArrow;
        default:       return sc_UpArrow;
        }
    default:
        return sym;
    }
}

static void ToggleGrab()
{
    GrabInput = !GrabInput;
    SDL_WM_GrabInput(GrabInput ? SDL_GRAB_ON : SDL_GRAB_OFF);
}

static void KeyDown(ScanCode sym)
{
    // The grab keys return before anything is recorded, so toggling the grab neither ends an
    // acknowledge wait nor shows up as a typed key.
    if (sym == sc_ScrollLock || sym == sc_F12)
    {
        ToggleGrab();
        return;
    }

    LastScan = sym;
    SDLMod mod = SDL_GetModState();
    // Keyboard[sc_Alt] stands for either Alt key, because FoldKey has already merged them when Alt
    // went down.
    if (Keyboard[sc_Alt] && LastScan == sc_F4)
        Quit(nullptr);

    // Folding comes before the character look-up and the table write, so the keypad Enter yields
    // character 13 and marks the Return entry.
    LastScan = FoldKey(LastScan);

    // Caps Lock shifts every key, digits and punctuation included.
    int c = LastScan;
    // SDL reports letter keys by their lower-case codes: 'a' is 97, less 32 gives 65, the row
    // where the tables hold the letter.
    if (c >= 'a' && c <= 'z')
        c -= 32;
    const std::array<byte, 128> &table =
        (mod & (KMOD_LSHIFT | KMOD_RSHIFT | KMOD_CAPS)) ? ShiftNames : ASCIINames;
    if (c >= 0 && c <= 127 && table[c])
        LastASCII = (char)table[c];

    // The table is indexed by the key code itself, so a code outside it must not be written;
    // LastScan still reports such a key.
    if (LastScan >= 0 && LastScan < NUM_KEY_CODES)
        Keyboard[LastScan] = true;
    // Paused is only ever set here, so whoever acts on the request has to clear it.
    if (LastScan == sc_Pause)
        Paused = true;
}

static void KeyUp(ScanCode sym)
{
    // The release is folded like the press; otherwise letting go of the right Shift would leave
    // the shared Shift entry held.
    ScanCode key = FoldKey(sym);
    if (key >= 0 && key < NUM_KEY_CODES)
        Keyboard[key] = false;
}

// A full-screen program that lost the display gets its latched pictures
// back when it regains it.
static void FocusChange(const SDL_ActiveEvent &active)
{
    // SDL_APPACTIVE concerns the window being minimised or restored; changes of mouse or keyboard
    // focus alone are ignored.
    if (!fullscreen || !(active.state & SDL_APPACTIVE))
        return;
    if (!active.gain)
        NeedRestore = true;
    else if (NeedRestore)
    {
        // The old latch memory is released before the pictures are loaded again. Clearing
        // NeedRestore afterwards makes a second gain without a loss in between do nothing.
        FreeLatchMem();
        LoadLatchMem();
        NeedRestore = false;
    }
}

void processEvent(SDL_Event *event)
{
    switch (event->type)
    {
    case SDL_QUIT:
        Quit(nullptr);
    case SDL_KEYDOWN:
        KeyDown((ScanCode)event->key.keysym.sym);
        break;
    case SDL_KEYUP:
        KeyUp((ScanCode)event->key.keysym.sym);
        break;
    case SDL_ACTIVEEVENT:
        FocusChange(event->active);
        break;
    default:
        break;
    }
}

void IN_ProcessEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
        processEvent(&event);
}

void IN_CheckQuit()
{
    // SDL_PeepEvents looks only at what is already queued, so the devices are pumped first. The
    // mask takes out quit events alone; key events stay queued for a later IN_ProcessEvents.
    SDL_PumpEvents();
    SDL_Event event;
    if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_QUITMASK) > 0)
        processEvent(&event);
}

void IN_Delay(uint32_t ms)
{
    // The longest sleep between two quit checks, in milliseconds. A delay of 120 sleeps about 50,
    // 50 and 20, so a quit request is noticed during a long wait.
    constexpr uint32_t SLICE = 50;
    const uint32_t start = SDL_GetTicks();
    for (;;)
    {
        IN_CheckQuit();
        // The unsigned difference stays right when the tick counter wraps. Since passed is below
        // ms after the test, ms - passed cannot underflow.
        const uint32_t passed = SDL_GetTicks() - start;
        if (passed >= ms)
            return;
        SDL_Delay(std::min(ms - passed, SLICE));
    }
}

static bool ScriptEventsLeft();

void IN_WaitAndProcessEvents()
{
    // A script that still has events would never be stepped by a blocking
    // wait; each wait is one of its frames instead.
    if (ScriptEventsLeft())
    {
        IN_StepEventScript();
        IN_ProcessEvents();
        return;
    }
    SDL_Event event;
    if (!SDL_WaitEvent(&event))
        return;
    // The first event ends the blocking wait; the rest of the queue is then drained so that the
    // caller sees the complete state.
    processEvent(&event);
    IN_ProcessEvents();
}

void IN_ClearKeysDown()
{
    // Only the recorded state is wiped: a key still physically down reads as released until
    // another key-down event arrives for it.
    LastScan = sc_None;
    LastASCII = 0;
    memset(Keyboard, 0, sizeof(Keyboard));
}

// ---- start-up ---------------------------------------------------------------------------

void IN_Startup()
{
    if (IN_Started)
        return;
    IN_ClearKeysDown();

    if (param_joystickindex >= 0 && param_joystickindex < SDL_NumJoysticks())
    {
        Joystick = SDL_JoystickOpen(param_joystickindex);
        if (Joystick)
        {
            // IN_JoyButtons packs the buttons into one int, so no more than 32 can be represented.
            JoyNumButtons = SDL_JoystickNumButtons(Joystick);
            if (JoyNumButtons > 32)
                JoyNumButtons = 32;
            JoyNumHats = SDL_JoystickNumHats(Joystick);
            // A hat index of -1 means that no hat is used. The range is checked here because
            // IN_GetJoyDelta passes the index straight to SDL.
            if (param_joystickhat < -1 || param_joystickhat >= JoyNumHats)
                Quit("The joystickhat param must be between 0 and %i!", JoyNumHats - 1);
        }
    }

    // Motion events are kept out of the queue, so moving the mouse does not wake a blocking wait;
    // SDL still tracks the motion for polling.
    SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);

    if (fullscreen || forcegrabmouse)
    {
        GrabInput = true;
        SDL_WM_GrabInput(SDL_GRAB_ON);
    }

    MousePresent = true;
    IN_Started = true;
}

void IN_Shutdown()
{
    if (!IN_Started)
        return;
    if (Joystick)
        SDL_JoystickClose(Joystick);
    // With the pointer cleared, the joystick readers go back to reporting nothing, and a later
    // IN_Startup can open the device afresh.
    Joystick = nullptr;
    JoyNumButtons = JoyNumHats = 0;
    IN_Started = false;
}

// ---- devices ------------------------------------------------------------------------------

int IN_MouseButtons()
{
    if (!MousePresent)
        return 0;
    // SDL reports the middle button in bit 1 and the right in bit 2.
    int sdl = SDL_GetMouseState(nullptr, nullptr);
    // Swaps bits 1 and 2 and keeps the others, so the right button comes before the middle one: a
    // right press arrives as 4 and leaves as 2.
    return (sdl & ~6) | ((sdl & 2) << 1) | ((sdl & 4) >> 1);
}

int IN_JoyButtons()
{
    if (!Joystick)
        return 0;
    SDL_JoystickUpdate();
    int bits = 0;
    for (int i = 0; i < JoyNumButtons && i < 32; i++)
        if (SDL_JoystickGetButton(Joystick, i))
            bits |= 1 << i;
    return bits;
}

bool IN_JoyPresent()
{
    return Joystick != nullptr;
}

void IN_GetJoyDelta(int *dx, int *dy)
{
    if (!Joystick)
    {
        *dx = *dy = 0;
        return;
    }
    SDL_JoystickUpdate();
    // The axis range -32768 to 32767 becomes -128 to 127; a half push of 16384 gives 64.
    int x = SDL_JoystickGetAxis(Joystick, 0) >> 8;
    int y = SDL_JoystickGetAxis(Joystick, 1) >> 8;

    if (param_joystickhat != -1)
    {
        Uint8 hat = SDL_JoystickGetHat(Joystick, param_joystickhat);
        if (hat & SDL_HAT_RIGHT)
            x += 127;
        else if (hat & SDL_HAT_LEFT)
            x -= 127;
        if (hat & SDL_HAT_DOWN)
            y += 127;
        else if (hat & SDL_HAT_UP)
            y -= 127;
        // Stick and hat add up, so the sum is clamped: 64 from the stick and 127 from the hat make
        // 191, which becomes 127.
        x = x < -128 ? -128 : (x > 127 ? 127 : x);
        y = y < -128 ? -128 : (y > 127 ? 127 : y);
    }
    *dx = x;
    *dy = y;
}

bool IN_IsInputGrabbed()
{
    return GrabInput;
}

void IN_CenterMouse()
{
    SDL_WarpMouse((Uint16)(screenWidth / 2), (Uint16)(screenHeight / 2));
}

void IN_ReadControl(int /*player*/, CursorInfo *info)
{
    IN_ProcessEvents();

    int mx = 0, my = 0;
    if (Keyboard[KbdDefs.upleft])         { mx = -1; my = -1; }
    else if (Keyboard[KbdDefs.upright])   { mx = 1;  my = -1; }
    else if (Keyboard[KbdDefs.downleft])  { mx = -1; my = 1; }
    else if (Keyboard[KbdDefs.downright]) { mx = 1;  my = 1; }

    // The straight arrows come after the diagonal keys and override them axis by axis: Home with
    // Right starts as -1, -1 and ends as 1, -1, north-east. Up wins over Down, and Left over
    // Right.
    if (Keyboard[KbdDefs.up])
        my = -1;
    else if (Keyboard[KbdDefs.down])
        my = 1;
    if (Keyboard[KbdDefs.left])
        mx = -1;
    else if (Keyboard[KbdDefs.right])
        mx = 1;

    int buttons = 0;
    if (Keyboard[KbdDefs.button0])
        buttons += 1;
    if (Keyboard[KbdDefs.button1])
        buttons += 2;

    info->x = (int16_t)(mx * 127);
    info->xmove = mx;
    info->y = (int16_t)(my * 127);
    info->ymove = my;
    info->button0 = (buttons & 1) != 0;
    info->button1 = (buttons & 2) != 0;
    // The keyboard supplies bits 0 and 1 alone, so button2 and button3 are always false here.
    info->button2 = (buttons & 4) != 0;
    info->button3 = (buttons & 8) != 0;
    // Both steps lie in -1 to 1, so the index stays within 0 to 8: mx 1 and my 0 give 5, dir_East.
    info->dir = DirTable[(my + 1) * 3 + (mx + 1)];
}

// ---- acknowledge waits ---------------------------------------------------------------------

// Mouse buttons in bits 0-3, joystick buttons from bit 4.
static int CombinedButtons()
{
    return IN_MouseButtons() | (IN_JoyButtons() << 4);
}

void IN_StartAck()
{
    // Pending events are drained before the clear, so a key pressed before the wait began cannot
    // acknowledge it.
    IN_ProcessEvents();
    IN_ClearKeysDown();
    memset(btnstate, 0, sizeof(btnstate));
    int buttons = CombinedButtons();
    for (int i = 0; i < ACK_BUTTON_BITS; i++)
        if (buttons & (1 << i))
            btnstate[i] = true;
}

bool IN_CheckAck()
{
    IN_ProcessEvents();
    // LastScan is left set, so the caller can still see which key acknowledged, and further calls
    // return true until it is cleared.
    if (LastScan)
        return true;

    int buttons = CombinedButtons();
    for (int i = 0; i < ACK_BUTTON_BITS; i++)
    {
        // Once released, a button that was held at the start is armed, and its next press counts.
        if (!(buttons & (1 << i)))
            btnstate[i] = false;
        else if (!btnstate[i])
        {
            // A fresh press: it counts once the button is let go again.
            while (CombinedButtons() & (1 << i))
            {
                // Events are still handled while the button is held, so a quit request gets
                // through this loop.
                SDL_Delay(5);
                IN_ProcessEvents();
            }
            return true;
        }
    }
    return false;
}

void IN_Ack()
{
    IN_StartAck();
    do
        IN_WaitAndProcessEvents();
    while (!IN_CheckAck());
}

bool IN_UserInput(unsigned delay)
{
    // Seven hundredths of a tick per millisecond make 70 units a second, so a delay of 70 waits
    // about one second.
    uint32_t start = SDL_GetTicks() * 7 / 100;
    IN_StartAck();
    do
    {
        IN_ProcessEvents();
        if (IN_CheckAck())
            return true;
        SDL_Delay(5);
    } while (SDL_GetTicks() * 7 / 100 - start < delay);
    return false;
}

ScanCode IN_WaitForKey()
{
    ScanCode result;
    // A key recorded before the call is returned at once. Taking it resets LastScan, but Keyboard
    // and LastASCII are left alone.
    while ((result = LastScan) == sc_None)
        IN_WaitAndProcessEvents();
    LastScan = sc_None;
    return result;
}

char IN_WaitForASCII()
{
    char result;
    while ((result = LastASCII) == 0)
        IN_WaitAndProcessEvents();
    LastASCII = 0;
    return result;
}

// ---- scripted input ---------------------------------------------------------------------

enum ScriptAction : uint8_t { script_down, script_up, script_quit };

struct ScriptEvent
{
    int32_t      frame;
    ScriptAction action;
    int32_t      key;
};

static ScriptEvent scriptEvents[MAX_SCRIPT_EVENTS];
// scriptNext is the next event to push and scriptCount the number loaded; the script is used up
// when they are equal.
static int         scriptCount, scriptNext;
static int32_t     scriptFrame;
static bool        scriptActive;

// Reads the whole script at start-up; a line that does not parse ends the
// program with its number.
void IN_LoadEventScript(const char *path)
{
    FILE *file = fopen(path, "r");
    if (!file)
        Quit("Can't open %s!\n", path);

    char    line[128];
    int     lineno = 0;
    int32_t lastframe = 0;
    scriptActive = false;
    scriptCount = scriptNext = 0;
    scriptFrame = 0;
    while (fgets(line, sizeof(line), file))
    {
        // Lines are counted before blank ones are skipped, so the number reported for a bad line
        // matches the file.
        lineno++;
        char *hash = strchr(line, '#');
        if (hash)
            *hash = 0;
        char    word[16] = "";
        int32_t frame = 0, key = 0;
        int     fields = sscanf(line, "%d %15s %d", &frame, word, &key);
        // A blank or comment-only line makes sscanf return EOF, and a line that does not begin
        // with a number gives 0; both are skipped.
        if (fields <= 0)
            continue;

        ScriptEvent ev = {frame, script_quit, 0};
        // Frames start at 1 and may repeat but not go back, because IN_StepEventScript walks the
        // array in order and stops at the first event still to come.
        bool ok = frame >= lastframe && frame > 0 && scriptCount < MAX_SCRIPT_EVENTS;
        if (ok && fields == 3 && !strcmp(word, "down"))
            ev.action = script_down;
        else if (ok && fields == 3 && !strcmp(word, "up"))
            ev.action = script_up;
        else if (!(ok && fields == 2 && !strcmp(word, "quit")))
        {
            fclose(file);
            Quit("Bad line %d in the event script %s!", lineno, path);
        }
        ev.key = key;
        scriptEvents[scriptCount++] = ev;
        lastframe = frame;
    }
    fclose(file);
    scriptActive = true;
}

void IN_StepEventScript()
{
    if (!scriptActive)
        return;
    scriptFrame++;
    // All events due on this frame go out together in script order: "10 down 13" and "10 up 13"
    // are both pushed on the tenth step.
    while (scriptNext < scriptCount && scriptEvents[scriptNext].frame <= scriptFrame)
    {
        const ScriptEvent &ev = scriptEvents[scriptNext++];
        SDL_Event event{};
        if (ev.action == script_quit)
            event.type = SDL_QUIT;
        else
        {
            bool down = ev.action == script_down;
            event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            event.key.keysym.sym = (SDLKey)ev.key;
        }
        // The event is only queued here; it takes effect when IN_ProcessEvents next drains the
        // queue.
        SDL_PushEvent(&event);
    }
}

static bool ScriptEventsLeft()
{
    return scriptActive && scriptNext < scriptCount;
}
