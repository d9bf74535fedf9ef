// kt_sd.h - the sound manager: recorded effects on mixer channels with a
// stereo position, FM effects and music through the emulated OPL2 chip, and
// the PC-speaker effect mode.
//
// Sound numbers 0..88 name an effect on every device. Game code requests an
// effect with SD_PlaySound, or PlaySoundLocGlobal for one that happens at a
// place in the world (an actor's position or a tile's centre).
#pragma once

#include "kt_def.h"

constexpr int NUMSOUNDS = 89;

enum SDMode  : int32_t { sdm_Off, sdm_PC, sdm_AdLib };           // effect device
enum SMMode  : int32_t { smm_Off, smm_AdLib };                    // music device
enum SDSMode : int32_t { sds_Off, sds_PC, sds_SoundBlaster };     // recorded sounds

extern bool    SD_Started;
extern bool    AdLibPresent;          // the FM synthesizer plays
extern bool    SoundBlasterPresent;   // recorded sounds play
extern SDMode  SoundMode;
extern SMMode  MusicMode;
extern SDSMode DigiMode;

// ---- front (start-up, devices, effects, music) -------------------------------

void SD_Startup();
void SD_Shutdown();
bool SD_SetSoundMode(SDMode mode);
bool SD_SetMusicMode(SMMode mode);
void SD_SetDigiDevice(SDSMode mode);

byte SD_PlaySound(int sound);
word SD_SoundPlaying();
void SD_StopSound();
void SD_WaitSoundDone();

void SD_MusicOn();
int  SD_MusicOff();
void SD_StartMusic(int chunk);
void SD_ContinueMusic(int chunk, int startoffs);
void SD_FadeOutMusic();
bool SD_MusicPlaying();

// ---- recorded sounds and positions ---------------------------------------------

void InitDigiMap();
void SD_StopDigitized();
void SD_PositionSound(int leftatten, int rightatten);

// Positioned play at a world position (16.16 fixed point).
void SetSoundLoc(fixed gx, fixed gy);
void PlaySoundLocGlobal(word sound, fixed gx, fixed gy);
void UpdateSoundLoc();
