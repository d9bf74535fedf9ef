// kt_sd.h - the sound manager: recorded effects on mixer channels with a
// stereo position, FM effects and music through the emulated OPL2 chip, and
// the PC-speaker effect mode.
//
// Sound numbers 0..88 name an effect on every device. Game code requests an
// effect with SD_PlaySound, or PlaySoundLocGlobal for one that happens at a
// place in the world (an actor's position or a tile's centre).
//
// Two threads meet here: the mixer's music hook (SDL_IMFMusicPlayer) renders
// the FM chip on SDL's audio thread and steps the effect and music players;
// everything else runs on the main thread, which changes the players' state
// and writes chip registers only while it holds the audio lock.
#pragma once

#include <atomic>

#include "kt_def.h"

constexpr int NUMSOUNDS = 89;

enum SDMode  : int32_t { SD_MODE_OFF, SD_MODE_PC, SD_MODE_ADLIB };           // effect device
enum SMMode  : int32_t { SM_MODE_OFF, SM_MODE_ADLIB };                      // music device
enum SDSMode : int32_t { SDS_MODE_OFF, SDS_MODE_PC, SDS_MODE_SOUNDBLASTER }; // recorded sounds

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
// Bytes of whole events in a song chunk, 0 when the file holds none: a
// position handed to SD_ContinueMusic must stay below half of it.
int32_t SD_SongLength(int chunk);

// Gives a song chunk back to the audio cache. The chunk of the song the
// player holds stays cached until that song is replaced or stopped for good;
// any other is freed at once.
void SD_ReleaseMusic(int chunk);

// Stops the FM effect player so that the effect chunks may be freed (the
// audio cache calls this before it swaps the effect set).
void SD_StopEffectPlayer();

// ---- recorded sounds and positions ---------------------------------------------

void InitDigiMap();
int  SD_PlayDigitized(word which, int leftatten, int rightatten);
void SD_SetPosition(int channel, int leftatten, int rightatten);
void SD_StopDigitized();
void SD_PositionSound(int leftatten, int rightatten);

// Positioned play at a world position (16.16 fixed point); these use the
// view of the last 3D refresh.
void SetSoundLoc(fixed gx, fixed gy);
void PlaySoundLocGlobal(word sound, fixed gx, fixed gy);
void UpdateSoundLoc();

// ---- the sound layer's own state and helpers ---------------------------------------
//
// Exposed for the tests and benchmarks, which drive the callback without an
// audio device; game code does not touch them.

// The chip's gain in the mix (the music and the FM effects; 2 = +6 dB): one channel of the
// chip alone, as an FM effect plays, peaks at -18 dB of full scale, so effects stand at the
// recordings' level and the songs are brought down to theirs by the data set's builder.
constexpr float SD_CHIPGAIN = 2.0f;
constexpr int SD_MIXCHANNELS = 8;        // 0 and 1 reserved, 2..7 the pool (group 1)
constexpr int SD_POOLGROUP   = 1;

struct digiinfo
{
    longword firstpage;                  // counted from PMSoundStart
    longword length;                     // bytes of 8-bit samples
};

struct channelsoundpos
{
    std::atomic<int32_t> valid;
    fixed soundx, soundy;
};

extern digiinfo        *DigiList;
extern word             NumDigi;
extern int32_t          DigiMap[NUMSOUNDS];
extern int32_t          DigiChannel[NUMSOUNDS];
extern byte            *SoundBuffers[NUMSOUNDS];
extern bool             DigiPlaying;
extern int32_t          DigiNumber;
extern word             DigiPriority;
extern bool             SoundPositioned;
extern channelsoundpos  channelSoundPos[SD_MIXCHANNELS];
extern int32_t          leftchannel, rightchannel;
extern int32_t          LeftPosition, RightPosition;
extern bool             nextsoundpos;
extern const byte       lefttable[15][30], righttable[15][30];

extern int32_t  SoundNumber;
extern word     SoundPriority;
extern int32_t  samplesPerMusicTick;
extern int32_t  sd_samplerate;           // the rate the mixer runs at

void SDL_SetupDigi();
void SDL_ShutdownDigi();                 // frees the recordings and their list
void SD_PrepareSound(int which);
void SD_ChannelFinished(int channel);
int  SD_GetChannelForDigi(int which);

// Converts 8-bit unsigned samples at 7042 Hz to `outlength` signed 16-bit
// samples (the three-point interpolation used for every recording).
int32_t SDL_ConvertedLength(longword length, int32_t rate);
int16_t SDL_GetSample(float p, const byte *samples, int32_t length);

// The buffer size SD_Startup gives the mixer for the one asked for: the
// largest power of two not above it nor above a quarter second at `rate`.
int32_t SDL_DeviceBufferSize(int32_t asked, int32_t rate);

// The mixer's music hook: renders the FM chip and runs the 700 Hz clock.
void SDL_IMFMusicPlayer(void *udata, byte *stream, int len);

// Brings the players and the FM chip up for `rate` without an audio device,
// as SD_Startup does after opening the mixer (tests and benchmarks drive the
// callback themselves). SD_Shutdown takes it down again.
void SDL_StartSynth(int32_t rate);
