// dr_start.h - command-line options, data-set detection, start-up, Quit and shutdown.
#pragma once

#include "kt_def.h"

// ---- options (set by CheckParameters) ----
extern bool     param_debugmode;
extern int32_t  param_difficulty;
extern int32_t  param_keplevel;
extern bool     param_nowait;
extern bool     fullscreen;
extern bool     forcegrabmouse;
extern uint32_t screenWidth, screenHeight;
extern uint32_t screenBits;
extern bool     usedoublebuffering;
extern int32_t  extravbls;
extern int32_t  param_joystickindex;
extern int32_t  param_joystickhat;
extern int32_t  param_samplerate;
extern int32_t  param_audiobuffer;
extern int32_t  param_mission;
extern bool     param_gladwick;
extern bool     param_ignorenumchunks;
extern char     configdir[256];

// ---- data set (set by CheckForEpisodes) ----
extern char     extension[5];
extern char     graphext[5];
extern char     audioext[5];
extern int32_t  numEpisodesMissing;
extern char     configname[16];
extern char     SaveName[13];
extern char     demoname[13];

// Hook for tests and fuzz harnesses: when set, Quit formats its message and
// hands it here before anything else happens. A hook that throws turns Quit
// into a clean return to the harness; one that returns lets Quit go on.
extern void (*QuitHook)(const char *message);

void CheckParameters(int argc, char *argv[]);
void CheckForEpisodes();
void InitGame();
void ShutdownId();
int  SDL_main(int argc, char *argv[]);
