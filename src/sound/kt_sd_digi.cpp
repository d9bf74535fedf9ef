// kt_sd_digi.cpp - recorded sounds: the list of recordings in the page file,
// their conversion into wave images at the mixer's rate (once, at start-up),
// the choice of mixer channel and the stereo balance.
//
// Channels 0 and 1 are reserved for the player's guns and one enemy gun, so
// a new shot cuts the last one off; every other recording takes a free
// channel of the pool (2..7) or the one that has played longest.
#include "sound/kt_sd.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/kt_pm.h"

digiinfo       *DigiList;
word            NumDigi;
int32_t         DigiMap[NUMSOUNDS];
int32_t         DigiChannel[NUMSOUNDS];
byte           *SoundBuffers[NUMSOUNDS];
bool            DigiPlaying;
int32_t         DigiNumber;
word            DigiPriority;
bool            SoundPositioned;
channelsoundpos channelSoundPos[SD_MIXCHANNELS];
int32_t         LeftPosition, RightPosition;
bool            nextsoundpos;

namespace {

// No sound has a recording until the list says so.
void SDL_ClearDigiMap()
{
    for (int i = 0; i < NUMSOUNDS; i++)
    {
        DigiMap[i] = -1;
        DigiChannel[i] = -1;
    }
}
const bool digimapcleared = (SDL_ClearDigiMap(), true);

constexpr int32_t ORIGSAMPLERATE = 7042;
constexpr int32_t WAVEHEADER = 44;

Mix_Chunk *SoundChunks[NUMSOUNDS];

// Which sounds have a recording: sound number, recording, fixed channel
// (-1 = any channel of the pool). Two sounds share recording 13.
struct digimapentry
{
    int16_t sound, recording, channel;
};

constexpr digimapentry drosdigimap[] = {
    {21, 0, -1},  {41, 1, -1},  {19, 2, -1},  {18, 3, -1},  {26, 4, 0},   {24, 5, 0},
    {11, 6, 0},   {51, 7, -1},  {55, 8, -1},  {50, 9, -1},  {59, 10, 1},  {60, 11, -1},
    {29, 12, -1}, {22, 13, -1}, {25, 13, -1}, {16, 14, -1}, {46, 15, -1}, {56, 20, -1},
    {58, 21, -1}, {61, 22, -1}, {72, 32, -1}, {10, 16, -1}, {52, 17, -1}, {53, 18, -1},
    {54, 19, -1}, {62, 23, -1}, {63, 24, -1}, {64, 25, -1}, {65, 26, -1}, {66, 27, -1},
    {67, 28, -1}, {68, 29, -1}, {40, 30, -1}, {70, 31, -1}, {57, 33, -1}, {73, 34, -1},
    {74, 35, -1}, {79, 36, -1}, {80, 37, -1}, {81, 38, -1}, {75, 39, -1}, {76, 40, -1},
    {77, 41, -1}, {78, 42, -1}, {82, 43, -1}, {83, 44, -1}, {84, 45, -1}, {87, 46, -1},
    {88, 47, -1}, {NUMSOUNDS, 0, 0},
};

inline word PageWord(const byte *page, int32_t index)
{
    return (word)(page[index * 2] | (page[index * 2 + 1] << 8));
}

inline void Put16(byte *&p, uint32_t v) { *p++ = (byte)v; *p++ = (byte)(v >> 8); }
inline void Put32(byte *&p, uint32_t v) { Put16(p, v & 0xFFFF); Put16(p, v >> 16); }
inline void PutTag(byte *&p, const char *tag) { memcpy(p, tag, 4); p += 4; }

} // namespace

// ---------------------------------------------------------------------------
// The list of recordings
// ---------------------------------------------------------------------------

void SDL_SetupDigi()
{
    free(DigiList);
    DigiList = nullptr;
    NumDigi = 0;
    SDL_ClearDigiMap();

    const int32_t infopage = ChunksInFile - 1;
    const int32_t pagesize = PMPages && infopage >= 0 ? PM_GetPageSize(infopage) : 0;
    const word entries = (word)(pagesize / 4);
    DigiList = (digiinfo *)malloc(sizeof(digiinfo) * (entries ? entries : 1));
    if (!DigiList)
        DR_OUT_OF_MEMORY("kt_sd");
    if (!entries)
        return;

    const byte *info = PM_GetPage(infopage);
    NumDigi = entries;
    for (word i = 0; i < NumDigi; i++)
    {
        const longword first = PageWord(info, i * 2);
        // A start at or past the information page ends the list.
        if (first >= (longword)infopage || PMSoundStart + (int64_t)first >= infopage)
        {
            NumDigi = i;
            break;
        }

        int32_t lastpage = infopage;
        if (i < NumDigi - 1)
        {
            const longword next = PageWord(info, (i + 1) * 2);
            if (next != 0 && PMSoundStart + (int64_t)next <= infopage)
                lastpage = PMSoundStart + (int32_t)next;
        }

        int64_t size = 0;
        for (int32_t page = PMSoundStart + (int32_t)first; page < lastpage; page++)
            size += PM_GetPageSize(page);
        if (lastpage == infopage && PMSoundInfoPagePadded && size > 0)
            size--;

        // The stored length keeps only the low 16 bits; the pages give the rest.
        const word low = PageWord(info, i * 2 + 1);
        if (size > 0xFFFF && (size & 0xFFFF) < low)
            size -= 0x10000;
        size = (size & ~(int64_t)0xFFFF) | low;

        DigiList[i].firstpage = first;
        DigiList[i].length = (longword)size;
    }
}

void SDL_ShutdownDigi()
{
    for (int i = 0; i < NUMSOUNDS; i++)
    {
        if (SoundChunks[i])
            Mix_FreeChunk(SoundChunks[i]);
        SoundChunks[i] = nullptr;
        free(SoundBuffers[i]);
        SoundBuffers[i] = nullptr;
    }
    free(DigiList);
    DigiList = nullptr;
    NumDigi = 0;
    SDL_ClearDigiMap();
    for (auto &pos : channelSoundPos)
        pos.valid.store(0, std::memory_order_release);
    DigiPlaying = false;
    DigiNumber = 0;
    DigiPriority = 0;
    SoundPositioned = false;
}

// ---------------------------------------------------------------------------
// Conversion
// ---------------------------------------------------------------------------

int32_t SDL_ConvertedLength(longword length, int32_t rate)
{
    return (int32_t)((double)length * rate / ORIGSAMPLERATE);
}

namespace {

// The three-point interpolation at source position p (quadratic Lagrange
// around the sample at p's integer part, in 32-bit floats).
inline int16_t InterpolateAt(float p, const byte *samples, int32_t length)
{
    int32_t k = (int32_t)p;
    if (k >= length)                     // a rounded position never leaves the recording
        k = length - 1;
    const float f = p - (float)k;
    const float s0 = k - 1 >= 0 ? (float)(samples[k - 1] - 128) : 0.0f;
    const float s1 = (float)(samples[k] - 128);
    const float s2 = k + 1 < length ? (float)(samples[k + 1] - 128) : 0.0f;
    const float v = s0 * f * (f - 1) / 2 - s1 * (f * f - 1) + s2 * (f + 1) * f / 2;
    const float scaled = v * 256;
    if (scaled >= 32767.0f)
        return 32767;
    if (scaled <= -32768.0f)
        return -32768;
    return (int16_t)scaled;
}

} // namespace

int16_t SDL_GetSample(float p, const byte *samples, int32_t length)
{
    return InterpolateAt(p, samples, length);
}

namespace {

// The samples of one recording at the output rate. Source and destination
// never overlap; saying so lets the loop keep the source in registers.
void SDL_ConvertSamples(const byte *__restrict src, int32_t length, int16_t *__restrict dst, int32_t n)
{
    for (int32_t i = 0; i < n; i++)
    {
        const float pos = (float)((double)length * i / n);
        dst[i] = (int16_t)SDL_SwapLE16((Uint16)InterpolateAt(pos, src, length));
    }
}

} // namespace

void SD_PrepareSound(int which)
{
    if (!DigiList)
        Quit("SD_PrepareSound(%i): DigiList not initialized!\n", which);
    if (which < 0 || which >= NumDigi)
        return;

    const longword length = DigiList[which].length;
    const byte *orig = PM_GetSound((int32_t)DigiList[which].firstpage);
    const byte *end = PM_GetEnd();
    if (!end || orig >= end || (size_t)(end - orig) <= length)
        Quit("SD_PrepareSound(%i): Sound reaches out of page file!\n", which);

    const int32_t rate = sd_samplerate;
    const int32_t n = SDL_ConvertedLength(length, rate);
    const size_t bytes = WAVEHEADER + (size_t)n * 2;
    byte *wave = (byte *)malloc(bytes);
    if (!wave)
        Quit("Unable to allocate wave buffer for sound %i!\n", which);

    byte *p = wave;
    PutTag(p, "RIFF");
    Put32(p, 36 + 2 * (uint32_t)n);
    PutTag(p, "WAVE");
    PutTag(p, "fmt ");
    Put32(p, 16);
    Put16(p, 1);                         // PCM
    Put16(p, 1);                         // mono
    Put32(p, (uint32_t)rate);
    Put32(p, 2 * (uint32_t)rate);
    Put16(p, 2);
    Put16(p, 16);
    PutTag(p, "data");
    Put32(p, 2 * (uint32_t)n);
    SDL_ConvertSamples(orig, (int32_t)length, (int16_t *)p, n);

    free(SoundBuffers[which]);
    SoundBuffers[which] = wave;
    if (SoundChunks[which])
        Mix_FreeChunk(SoundChunks[which]);
    SoundChunks[which] = Mix_LoadWAV_RW(SDL_RWFromMem(wave, (int)bytes), 1);
}

void InitDigiMap()
{
    // Without a sound manager there is no list of recordings to prepare.
    if (!SD_Started)
        return;
    for (const digimapentry *e = drosdigimap; e->sound != NUMSOUNDS; e++)
    {
        if (e->recording >= NumDigi)
            continue;                    // the synthesized version plays
        DigiMap[e->sound] = e->recording;
        DigiChannel[e->recording] = e->channel;
        if (!SoundBuffers[e->recording])
            SD_PrepareSound(e->recording);
    }
}

// ---------------------------------------------------------------------------
// Playing
// ---------------------------------------------------------------------------

void SD_ChannelFinished(int channel)
{
    if (channel >= 0 && channel < SD_MIXCHANNELS)
        channelSoundPos[channel].valid.store(0, std::memory_order_release);
}

int SD_GetChannelForDigi(int which)
{
    if (which >= 0 && which < NUMSOUNDS && DigiChannel[which] != -1)
        return DigiChannel[which];
    int channel = Mix_GroupAvailable(SD_POOLGROUP);
    if (channel == -1)
        channel = Mix_GroupOldest(SD_POOLGROUP);
    if (channel == -1)
        channel = Mix_GroupAvailable(SD_POOLGROUP);
    return channel;
}

void SD_SetPosition(int channel, int leftatten, int rightatten)
{
    if (leftatten < 0 || leftatten > 15 || rightatten < 0 || rightatten > 15 ||
        (leftatten == 15 && rightatten == 15))
        Quit("SD_SetPosition: Illegal position");
    if (DigiMode == SDS_MODE_SOUNDBLASTER && channel >= 0)
        Mix_SetPanning(channel, (Uint8)((15 - leftatten) * 16 + 15),
                       (Uint8)((15 - rightatten) * 16 + 15));
}

int SD_PlayDigitized(word which, int leftatten, int rightatten)
{
    if (DigiMode == SDS_MODE_OFF)
        return -1;
    if (which >= NumDigi)
        Quit("SD_PlayDigitized: bad sound number %i", which);

    const int channel = SD_GetChannelForDigi(which);
    SD_SetPosition(channel, leftatten, rightatten);
    DigiPlaying = true;

    Mix_Chunk *sample = SoundChunks[which];
    if (!sample)
    {
        printf("SoundChunks[%i] is NULL!\n", which);
        fflush(stdout);
        return -1;
    }
    const int played = Mix_PlayChannelTimed(channel, sample, 0, -1);
    if (played == -1)
    {
        printf("Unable to play sound: %s\n", Mix_GetError());
        fflush(stdout);
        return -1;
    }
    return played;
}

void SD_StopDigitized()
{
    DigiPlaying = false;
    DigiNumber = 0;
    DigiPriority = 0;
    SoundPositioned = false;
    if (DigiMode == SDS_MODE_PC && SoundMode == SD_MODE_PC)
        SD_StopEffectPlayer();
    // No lock around the halt: each halted channel reports back through
    // SD_ChannelFinished on this thread.
    if (DigiMode == SDS_MODE_SOUNDBLASTER && SD_Started)
        Mix_HaltChannel(-1);
}

void SD_SetDigiDevice(SDSMode mode)
{
    if (mode == DigiMode)
        return;
    SD_StopDigitized();
    if (mode != SDS_MODE_OFF && mode != SDS_MODE_PC && mode != SDS_MODE_SOUNDBLASTER)
        return;
    if (mode == SDS_MODE_SOUNDBLASTER && !SoundBlasterPresent)
        return;
    DigiMode = mode;
}

void SD_PositionSound(int leftatten, int rightatten)
{
    LeftPosition = leftatten;
    RightPosition = rightatten;
    nextsoundpos = true;
}
