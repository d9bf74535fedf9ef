// kt_in.cpp - input devices (being filled in).
#include "input/kt_in.h"

bool         Keyboard[NUM_KEY_CODES];
bool         Paused;
ScanCode     LastScan;
char         LastASCII;
bool         MousePresent;
bool         GrabInput;
bool         NeedRestore;
bool         IN_Started;
SDL_Joystick *Joystick;
int32_t      JoyNumButtons;
int32_t      JoyNumHats;
bool         btnstate[ACK_BUTTON_BITS];

void IN_Startup() {}
void IN_Shutdown() {}
void IN_ProcessEvents() {}
void IN_WaitAndProcessEvents() {}
void processEvent(SDL_Event *) {}
void IN_ClearKeysDown() {}
void IN_ReadControl(int, CursorInfo *info) { *info = {}; info->dir = dir_None; }
int  IN_MouseButtons() { return 0; }
int  IN_JoyButtons() { return 0; }
bool IN_JoyPresent() { return false; }
void IN_GetJoyDelta(int *dx, int *dy) { *dx = *dy = 0; }
bool IN_IsInputGrabbed() { return GrabInput; }
void IN_CenterMouse() {}
const char *IN_GetScanName(int) { return "?"; }
void IN_StartAck() {}
bool IN_CheckAck() { return true; }
void IN_Ack() {}
bool IN_UserInput(unsigned) { return false; }
ScanCode IN_WaitForKey() { return 0; }
char IN_WaitForASCII() { return 0; }
