// dr_play.cpp - the play loop (being filled in).
#include "game/dr_play.h"

bool    buttonstate[NUMBUTTONS];
bool    buttonheld[NUMBUTTONS];
int32_t controlx, controly;
int32_t buttonscan[NUMBUTTONS];
int32_t buttonmouse[NUM_MOUSE_BINDINGS];
int32_t buttonjoy[NUM_JOY_BINDINGS];
int32_t dirscan[4];
bool    mouseenabled, joystickenabled;
int32_t mouseadjustment;
int32_t playstate;
bool    madenoise;
objstruct *obj;
int32_t singlestep;
bool    DebugOk;
int32_t gootics;
bool    demorecord, demoplayback;
byte   *demoptr, *lastdemoptr;
const int songs[NUM_SONG_ENTRIES] = {};
int32_t lastmusicchunk;
SDL_Color redshifts[NUMREDSHIFTS][256];
SDL_Color whiteshifts[NUMWHITESHIFTS][256];
int32_t damagecount, bonuscount;
bool    palshifted;

void PlayLoop() {}
void DoActor(objstruct *) {}
void PollControls() {}
void PollKeyboardButtons() {}
void PollMouseButtons() {}
void PollJoystickButtons() {}
void PollKeyboardMove() {}
void PollMouseMove() {}
void PollJoystickMove() {}
void CheckKeys() {}
void CenterWindow(word, word) {}
void StartMusic() {}
void ContinueMusic(int) {}
int  StopMusic() { return 0; }
void InitRedShifts() {}
void ClearPaletteShifts() {}
void StartBonusFlash() {}
void StartDamageFlash(int) {}
void UpdatePaletteShifts() {}
void FinishPaletteShifts() {}
