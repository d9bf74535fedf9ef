// kt_sd.cpp - the sound manager. For now every call is accepted and nothing
// sounds; the mixer, the FM chip and the recorded sounds come in here.
#include "sound/kt_sd.h"

bool    SD_Started;
bool    AdLibPresent;
bool    SoundBlasterPresent;
SDMode  SoundMode;
SMMode  MusicMode;
SDSMode DigiMode;

void SD_Startup() {}
void SD_Shutdown() {}
bool SD_SetSoundMode(SDMode mode) { SoundMode = mode; return true; }
bool SD_SetMusicMode(SMMode mode) { MusicMode = mode; return true; }
void SD_SetDigiDevice(SDSMode mode) { DigiMode = mode; }

byte SD_PlaySound(int) { return 0; }
word SD_SoundPlaying() { return 0; }
void SD_StopSound() {}
void SD_WaitSoundDone() {}

void SD_MusicOn() {}
int  SD_MusicOff() { return 0; }
void SD_StartMusic(int) {}
void SD_ContinueMusic(int, int) {}
void SD_FadeOutMusic() {}
bool SD_MusicPlaying() { return false; }

void InitDigiMap() {}
void SD_StopDigitized() {}
void SD_PositionSound(int, int) {}
void SetSoundLoc(fixed, fixed) {}
void PlaySoundLocGlobal(word, fixed, fixed) {}
void UpdateSoundLoc() {}
