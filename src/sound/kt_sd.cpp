// kt_sd.cpp - the sound manager: the audio device, the effect and music
// devices, the FM effect player, the music player and the mixer's music hook
// that clocks both of them.
//
// The hook runs on SDL's audio thread with the audio lock held. The main
// thread changes the players' shared state and writes chip registers only
// inside the same lock (AudioLock below), and in the hand-over order the
// hook relies on: an effect's length, block and instrument before its notes
// pointer, a song's pointers, lengths and times before the active flag. The
// hook never blocks, allocates or touches a file; it reads only chunks that
// stay cached while it may use them.
#include "sound/kt_sd.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "data/kt_ca.h"
#include "frame/dr_start.h"
#include "input/kt_in.h"
#include "sound/kt_opl.h"

bool    SD_Started;
bool    AdLibPresent, SoundBlasterPresent;
SDMode  SoundMode = SD_MODE_OFF;
SMMode  MusicMode = SM_MODE_OFF;
SDSMode DigiMode = SDS_MODE_OFF;

int32_t sd_samplerate = 44100;
int32_t samplesPerMusicTick = 44100 / 700;

// Effect player, shared with the hook.
int32_t SoundNumber;
word    SoundPriority;

namespace {

constexpr int OPL_CLOCK = 3579545;

bool sd_mixeropen;                       // Mix_OpenAudio succeeded

// Holds SDL's audio lock while the mixer is open: the music hook cannot run
// meanwhile. Without a device there is no other thread and nothing to hold.
struct AudioLock
{
    bool held;
    AudioLock() : held(sd_mixeropen) { if (held) SDL_LockAudio(); }
    ~AudioLock() { if (held) SDL_UnlockAudio(); }
    AudioLock(const AudioLock &) = delete;
    AudioLock &operator=(const AudioLock &) = delete;
};

// ---- effect player (main thread hands over, the hook steps) ----
const byte *alSound;                     // notes of the requested effect, or null
byte        alBlock;
longword    alLengthLeft;
const byte *curAlSound, *curAlSoundPtr;  // the hook's own copy
longword    curAlLengthLeft;
int32_t     soundTimeCounter = 5;

const Instrument alZeroInst{};

// ---- music player ----
bool        sqActive;
const byte *sqHack, *sqHackPtr;
int32_t     sqHackLen, sqHackSeqLen;
longword    sqHackTime, alTimeCount;
int32_t     numreadysamples;
int32_t     musicchunk = -1;             // audio chunk sqHack points into, -1 none
int         sqReleasedPos;               // position of a song whose chunk went back

inline void alOut(int reg, int val) { YM3812Write(0, reg, val); }

// ---- AdLib effect operations (callers hold the audio lock) ----

void SDL_ALStopSound()
{
    alSound = nullptr;
    alOut(0xB0, 0);
}

void SDL_AlSetFXInst(const Instrument *inst)
{
    alOut(0x20, inst->mod20);
    alOut(0x40, inst->mod40);
    alOut(0x60, inst->mod60);
    alOut(0x80, inst->mod80);
    alOut(0xE0, inst->modE0);
    alOut(0x23, inst->car23);
    alOut(0x43, inst->car43);
    alOut(0x63, inst->car63);
    alOut(0x83, inst->car83);
    alOut(0xE3, inst->carE3);
    alOut(0xC0, 0);
}

void SDL_ALPlaySound(const AdLibSound *sound)
{
    SDL_ALStopSound();
    alLengthLeft = sound->common.length;
    alBlock = (byte)(0x20 | ((sound->block & 7) << 2));
    SDL_AlSetFXInst(&sound->inst);
    alSound = sound->data;               // last: this hands the effect over
}

void SDL_ShutAL()
{
    alSound = nullptr;
    alOut(0xBD, 0);
    alOut(0xB0, 0);
    SDL_AlSetFXInst(&alZeroInst);
}

void SDL_StartAL()
{
    alOut(0xBD, 0);
    SDL_AlSetFXInst(&alZeroInst);
}

void SDL_SoundFinished()
{
    SoundNumber = 0;
    SoundPriority = 0;
}

void SDL_ShutDevice()
{
    AudioLock lock;
    if (SoundMode == SD_MODE_ADLIB)
        SDL_ShutAL();
    SoundMode = SD_MODE_OFF;
}

void SDL_StartDevice()
{
    AudioLock lock;
    if (SoundMode == SD_MODE_ADLIB)
        SDL_StartAL();
    SDL_SoundFinished();
}

// One step of the effect player, every fifth tick.
void SDL_EffectStep()
{
    if (curAlSound != alSound)
    {
        curAlSound = curAlSoundPtr = alSound;
        curAlLengthLeft = alLengthLeft;
    }
    if (!curAlSound)
        return;
    const byte note = *curAlSoundPtr++;
    if (note)
    {
        alOut(0xA0, note);
        alOut(0xB0, alBlock);
    }
    else
        alOut(0xB0, 0);
    if (--curAlLengthLeft == 0)
    {
        alSound = curAlSound = nullptr;
        SoundNumber = 0;
        SoundPriority = 0;
        alOut(0xB0, 0);
    }
}

// One tick of the music player.
void SDL_MusicTick()
{
    if (!sqActive || !sqHack)
        return;
    while (sqHackTime <= alTimeCount)
    {
        const byte *e = sqHackPtr;
        sqHackTime = alTimeCount + (longword)(e[2] | (e[3] << 8));
        alOut(e[0], e[1]);
        sqHackPtr += 4;
        sqHackLen -= 4;
        if (sqHackLen <= 0)
            break;
    }
    alTimeCount++;
    if (sqHackLen <= 0)
    {
        sqHackPtr = sqHack;
        sqHackLen = sqHackSeqLen;
        sqHackTime = 0;
        alTimeCount = 0;
    }
}

// The event data of a cached song chunk: an optional byte count, then
// 4-byte events. The count never reaches past the chunk, and only whole
// events count; false when not one whole event is left.
bool SDL_SongEvents(int chunk, int32_t size, const byte **events, int32_t *length)
{
    const byte *p = audiosegs[chunk];
    if (!p || size <= 0)
        return false;
    const int32_t first = size >= 2 ? (p[0] | (p[1] << 8)) : 0;
    if (first)
    {
        *events = p + 2;
        *length = std::min(first, size - 2);
    }
    else
    {
        *events = p;
        *length = size;
    }
    *length &= ~3;
    return *length > 0;
}

void SDL_FreeAudioChunk(int chunk)
{
    if (chunk < 0 || chunk >= NUMSNDCHUNKS)
        return;
    free(audiosegs[chunk]);
    audiosegs[chunk] = nullptr;
    audiosegsize[chunk] = 0;
}

// Loads a song and points the player at it (paused); a song replaced here
// goes back to the cache. False when the chunk holds no whole event.
bool SDL_LoadSong(int chunk, const byte **events, int32_t *length)
{
    const int32_t size = CA_CacheAudioChunk(chunk);
    if (!SDL_SongEvents(chunk, size, events, length))
        return false;
    int old;
    {
        AudioLock lock;
        old = musicchunk;
        sqHack = sqHackPtr = *events;
        sqHackLen = sqHackSeqLen = *length;
        sqHackTime = 0;
        alTimeCount = 0;
        musicchunk = chunk;
    }
    if (old >= 0 && old != chunk)
        SDL_FreeAudioChunk(old);
    return true;
}

// With the music off a song asked for is not loaded, and the one the
// player held is let go: its position belongs to another song and must not
// be handed on as the new one's.
void SDL_DropSong()
{
    int old;
    {
        AudioLock lock;
        old = musicchunk;
        sqHack = sqHackPtr = nullptr;
        sqHackLen = sqHackSeqLen = 0;
        musicchunk = -1;
    }
    if (old >= 0)
        SDL_FreeAudioChunk(old);
}

} // namespace

// ---------------------------------------------------------------------------
// The music hook
// ---------------------------------------------------------------------------

namespace {

// The chip stage between the chip and the mixer: a DC block (a one-pole high-pass at
// 10 Hz: the half-sine waves and feedback of some patches sit off the centre line, which
// clicks when the music stops) and the chip's gain in the mix, saturating at full scale.
float chipdcin[2], chipdcout[2];

void SDL_ChipStage(int16_t *out, int32_t frames)
{
    const float r = 1.0f - 2.0f * 3.14159265f * 10.0f / (float)sd_samplerate;
    for (int32_t i = 0; i < frames * 2; i++)
    {
        const int side = i & 1;
        const float x = out[i];
        const float y = x - chipdcin[side] + r * chipdcout[side];
        chipdcin[side] = x;
        chipdcout[side] = y;
        out[i] = (int16_t)std::clamp(y * SD_CHIPGAIN, -32768.0f, 32767.0f);
    }
}

// Renders `frames` frames of the chip, clocking the players at their ticks.
void SDL_RenderChip(int16_t *out, int32_t frames)
{
    for (;;)
    {
        if (numreadysamples)
        {
            if (numreadysamples < frames)
            {
                YM3812UpdateOne(0, out, numreadysamples);
                out += numreadysamples * 2;
                frames -= numreadysamples;
            }
            else
            {
                YM3812UpdateOne(0, out, frames);
                numreadysamples -= frames;
                return;
            }
        }
        if (--soundTimeCounter <= 0)
        {
            soundTimeCounter = 5;
            SDL_EffectStep();
        }
        SDL_MusicTick();
        numreadysamples = samplesPerMusicTick;
    }
}

} // namespace

void SDL_IMFMusicPlayer(void * /*udata*/, byte *stream, int len)
{
    int16_t *out = (int16_t *)stream;
    SDL_RenderChip(out, len / 4);
    SDL_ChipStage(out, len / 4);
}

// ---------------------------------------------------------------------------
// Start-up and shutdown
// ---------------------------------------------------------------------------

void SDL_StartSynth(int32_t rate)
{
    sd_samplerate = rate;
    samplesPerMusicTick = std::max<int32_t>(1, rate / 700);

    alSound = curAlSound = curAlSoundPtr = nullptr;
    alLengthLeft = curAlLengthLeft = 0;
    soundTimeCounter = 5;
    SoundNumber = 0;
    SoundPriority = 0;
    sqActive = false;
    sqHack = sqHackPtr = nullptr;
    sqHackLen = sqHackSeqLen = 0;
    sqReleasedPos = 0;
    sqHackTime = 0;
    numreadysamples = 0;
    musicchunk = -1;
    chipdcin[0] = chipdcin[1] = chipdcout[0] = chipdcout[1] = 0;

    if (YM3812Init(1, OPL_CLOCK, rate))
    {
        printf("Unable to create virtual OPL!!\n");
        fflush(stdout);
    }
    for (int reg = 1; reg <= 0xF5; reg++)
        YM3812Write(0, reg, 0);
    YM3812Write(0, 1, 0x20);             // wave-select enable

    AdLibPresent = true;
    SoundBlasterPresent = true;
    alTimeCount = 0;

    SoundMode = SD_MODE_OFF;
    MusicMode = SM_MODE_OFF;
    DigiMode = SDS_MODE_OFF;
    SD_SetSoundMode(SD_MODE_OFF);
    SD_SetMusicMode(SM_MODE_OFF);
    SDL_SetupDigi();
    SD_Started = true;
}

// The mixer damages its heap with a buffer that is no power of two (the
// derived 2048 / (44100 / 8000) is 409, and any --audiobuffer may be): the
// device gets the largest power of two not above the size asked for. It
// holds at most a quarter second of sound, which every effect and the
// shutdown would otherwise wait for.
int32_t SDL_DeviceBufferSize(int32_t asked, int32_t rate)
{
    const int32_t most = std::max<int32_t>(1, std::min(asked, rate / 4));
    int32_t size = 1;
    while (size * 2 <= most)
        size *= 2;
    return size;
}

void SD_Startup()
{
    if (SD_Started)
        return;
    if (Mix_OpenAudio(param_samplerate, AUDIO_S16SYS, 2, SDL_DeviceBufferSize(param_audiobuffer, param_samplerate)) < 0)
    {
        printf("Unable to open audio: %s\n", Mix_GetError());
        fflush(stdout);
        return;
    }
    // The device may run at another rate than asked for; the chip and the
    // recordings follow the rate it really has.
    int rate = param_samplerate, channels = 2;
    Uint16 format = AUDIO_S16SYS;
    if (!Mix_QuerySpec(&rate, &format, &channels) || rate <= 0)
        rate = param_samplerate;

    Mix_AllocateChannels(SD_MIXCHANNELS);
    Mix_ReserveChannels(2);
    Mix_GroupChannels(2, SD_MIXCHANNELS - 1, SD_POOLGROUP);

    sd_mixeropen = false;                // the hook is not in yet
    SDL_StartSynth(rate);
    SD_Started = false;

    Mix_HookMusic(SDL_IMFMusicPlayer, nullptr);
    Mix_ChannelFinished(SD_ChannelFinished);
    sd_mixeropen = true;
    SD_Started = true;
}

void SD_Shutdown()
{
    if (!SD_Started)
        return;
    SD_MusicOff();
    SD_StopSound();

    // Nothing the hook reads may go before the hook itself.
    if (sd_mixeropen)
    {
        Mix_HookMusic(nullptr, nullptr);
        Mix_HaltChannel(-1);
        Mix_ChannelFinished(nullptr);
    }
    sqHack = sqHackPtr = nullptr;
    sqHackLen = sqHackSeqLen = 0;
    sqReleasedPos = 0;
    musicchunk = -1;
    alSound = curAlSound = curAlSoundPtr = nullptr;

    SDL_ShutdownDigi();
    SD_Started = false;
    if (sd_mixeropen)
    {
        sd_mixeropen = false;
        Mix_CloseAudio();
    }
    SoundMode = SD_MODE_OFF;
    MusicMode = SM_MODE_OFF;
    DigiMode = SDS_MODE_OFF;
    AdLibPresent = SoundBlasterPresent = false;
}

// ---------------------------------------------------------------------------
// Devices
// ---------------------------------------------------------------------------

bool SD_SetSoundMode(SDMode mode)
{
    SD_StopSound();
    if (mode == SD_MODE_ADLIB && !AdLibPresent)
        mode = SD_MODE_PC;

    bool result;
    switch (mode)
    {
    case SD_MODE_OFF:   result = true; break;
    case SD_MODE_PC:    result = true; break;
    case SD_MODE_ADLIB: result = AdLibPresent; break;
    default:
        Quit("SD_SetSoundMode: Invalid sound mode %i", (int)mode);
    }
    if (result && mode != SoundMode)
    {
        SDL_ShutDevice();
        SoundMode = mode;
        SDL_StartDevice();
    }
    return result;
}

bool SD_SetMusicMode(SMMode mode)
{
    SD_FadeOutMusic();
    while (SD_MusicPlaying())
        IN_Delay(5);

    bool result;
    switch (mode)
    {
    case SM_MODE_OFF:   result = true; break;
    case SM_MODE_ADLIB: result = AdLibPresent; break;
    default:            result = false; break;
    }
    if (result)
        MusicMode = mode;
    return result;
}

// ---------------------------------------------------------------------------
// Effects
// ---------------------------------------------------------------------------

byte SD_PlaySound(int sound)
{
    const bool ispos = nextsoundpos;
    const int lp = LeftPosition, rp = RightPosition;
    LeftPosition = RightPosition = 0;
    nextsoundpos = false;

    if (sound == -1 || (DigiMode == SDS_MODE_OFF && SoundMode == SD_MODE_OFF))
        return 0;
    if (sound < 0 || sound >= NUMSOUNDS)
        return 0;

    const int chunk = (SoundMode == SD_MODE_PC ? STARTPCSOUNDS : STARTADLIBSOUNDS) + sound;
    const SoundCommon *h = (const SoundCommon *)audiosegs[chunk];
    if (SoundMode != SD_MODE_OFF && !h)
    {
        if (!CA_AudioChunkPresent(chunk))
            return 0;                    // the file has no such effect
        Quit("SD_PlaySound() - Uncached sound");
    }

    if (DigiMode != SDS_MODE_OFF && DigiMap[sound] != -1)
    {
        if (DigiMode == SDS_MODE_PC && SoundMode == SD_MODE_PC)
            return 0;
        const int channel = SD_PlayDigitized((word)DigiMap[sound], lp, rp);
        SoundPositioned = ispos;
        DigiNumber = sound;
        DigiPriority = h ? h->priority : 0;
        return channel < 0 ? 0 : (byte)(channel + 1);
    }

    if (SoundMode == SD_MODE_OFF)
        return 0;
    if (!h->length)
        Quit("SD_PlaySound() - Zero length sound");

    bool badinstrument = false;
    {
        AudioLock lock;
        if (h->priority < SoundPriority)
            return 0;
        if (SoundMode == SD_MODE_ADLIB)
        {
            const AdLibSound *a = (const AdLibSound *)h;
            alSound = nullptr;
            curAlSound = nullptr;
            alOut(0xB0, 0);
            if (!a->inst.mod80 && !a->inst.car83)
                badinstrument = true;
            else
                SDL_ALPlaySound(a);
        }
        if (!badinstrument)
        {
            SoundNumber = sound;
            SoundPriority = h->priority;
        }
    }
    // Never end the program while the audio thread waits for the lock.
    if (badinstrument)
        Quit("SDL_ALPlaySound() - Bad instrument");
    return 0;
}

word SD_SoundPlaying()
{
    AudioLock lock;
    if (SoundMode == SD_MODE_ADLIB && alSound)
        return (word)SoundNumber;
    return 0;
}

void SD_StopSound()
{
    if (DigiPlaying)
        SD_StopDigitized();
    AudioLock lock;
    if (SoundMode == SD_MODE_ADLIB)
        SDL_ALStopSound();
    SoundPositioned = false;
    SDL_SoundFinished();
}

void SD_StopEffectPlayer()
{
    AudioLock lock;
    alSound = nullptr;
    curAlSound = curAlSoundPtr = nullptr;
    if (SoundMode == SD_MODE_ADLIB)
        alOut(0xB0, 0);
    SDL_SoundFinished();
}

void SD_WaitSoundDone()
{
    while (SD_SoundPlaying())
        IN_Delay(5);
}

// ---------------------------------------------------------------------------
// Music
// ---------------------------------------------------------------------------

void SD_MusicOn()
{
    AudioLock lock;
    sqActive = true;
}

int SD_MusicOff()
{
    AudioLock lock;
    sqActive = false;
    if (MusicMode == SM_MODE_ADLIB)
    {
        alOut(0xBD, 0);
        for (int reg = 0xB1; reg <= 0xBA; reg++)
            alOut(reg, 0);
    }
    return sqHack ? (int)((sqHackPtr - sqHack) / 2) : sqReleasedPos;
}

void SD_StartMusic(int chunk)
{
    SD_MusicOff();
    sqReleasedPos = 0;                   // another song from here, if any plays
    if (MusicMode != SM_MODE_ADLIB)
    {
        SDL_DropSong();
        return;
    }
    const byte *events;
    int32_t length;
    if (!SDL_LoadSong(chunk, &events, &length))
        return;
    SD_MusicOn();
}

void SD_ContinueMusic(int chunk, int startoffs)
{
    SD_MusicOff();
    sqReleasedPos = 0;
    if (MusicMode != SM_MODE_ADLIB)
    {
        SDL_DropSong();
        return;
    }
    const byte *events;
    int32_t length;
    if (!SDL_LoadSong(chunk, &events, &length))
        return;

    // The offset counts 16-bit words, two per event.
    if (startoffs < 0)
        startoffs = 0;
    if ((int64_t)startoffs * 2 >= length)
        Quit("SD_StartMusic: Illegal startoffs provided!");

    {
        // Replay the song up to the offset at once, with every key up.
        AudioLock lock;
        for (int i = 0; i < startoffs / 2; i++)
        {
            const int reg = sqHackPtr[0];
            int val = sqHackPtr[1];
            if (reg >= 0xB1 && reg <= 0xB8)
                val &= ~0x20;
            else if (reg == 0xBD)
                val &= ~0x1F;
            alOut(reg, val);
            sqHackPtr += 4;
            sqHackLen -= 4;
        }
        sqHackTime = 0;
        alTimeCount = 0;
    }
    SD_MusicOn();
}

void SD_FadeOutMusic()
{
    if (MusicMode == SM_MODE_ADLIB)
        SD_MusicOff();
}

bool SD_MusicPlaying()
{
    AudioLock lock;
    return MusicMode == SM_MODE_ADLIB && sqActive;
}

int32_t SD_SongLength(int chunk)
{
    if (chunk < STARTMUSIC || chunk >= NUMSNDCHUNKS)
        return 0;
    const bool cached = audiosegs[chunk] != nullptr;
    const byte *events;
    int32_t length;
    if (!SDL_SongEvents(chunk, CA_CacheAudioChunk(chunk), &events, &length))
        length = 0;
    // Only looked at: a chunk read for this goes back at once (the song the
    // player holds is always cached, so it is never the one freed here).
    if (!cached)
        SDL_FreeAudioChunk(chunk);
    return length;
}

void SD_ReleaseMusic(int chunk)
{
    if (chunk < STARTMUSIC || chunk >= NUMSNDCHUNKS)
        return;
    {
        AudioLock lock;
        if (chunk == musicchunk)
        {
            if (sqActive)
                return;                  // freed when the next song replaces it
            // The song is stopped where it stood; that position is still
            // the one to resume at.
            sqReleasedPos = (int)((sqHackPtr - sqHack) / 2);
            sqHack = sqHackPtr = nullptr;
            sqHackLen = sqHackSeqLen = 0;
            musicchunk = -1;
        }
    }
    SDL_FreeAudioChunk(chunk);
}
