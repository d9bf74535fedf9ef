// kt_ca.h - cache manager: the map files with their two-layer expansion, the
// Huffman-coded graphics file and the audio file.
//
// Headers, the dictionary and the map planes belong to this layer for the
// whole run; graphics and audio chunks are cached on demand and freed by
// their users (UNCACHEGRCHUNK, or free + null for audio chunks).
#pragma once

#include "kt_def.h"
#include "sound/kt_sd.h"

// ---------------------------------------------------------------------------
// Little-endian reads that advance the pointer
// ---------------------------------------------------------------------------

inline word READWORD(const byte *&ptr)
{
    word value = (word)(ptr[0] | (ptr[1] << 8));
    ptr += 2;
    return value;
}

inline int32_t READLONGWORD(const byte *&ptr)
{
    uint32_t value = (uint32_t)ptr[0] | ((uint32_t)ptr[1] << 8) |
                     ((uint32_t)ptr[2] << 16) | ((uint32_t)ptr[3] << 24);
    ptr += 4;
    return (int32_t)value;
}

inline word READWORD(byte *&ptr)
{
    const byte *p = ptr;
    word value = READWORD(p);
    ptr += 2;
    return value;
}

inline int32_t READLONGWORD(byte *&ptr)
{
    const byte *p = ptr;
    int32_t value = READLONGWORD(p);
    ptr += 4;
    return value;
}

// ---------------------------------------------------------------------------
// Frame
// ---------------------------------------------------------------------------

constexpr int32_t BUFFERSIZE = 4096;
extern byte bufferseg[BUFFERSIZE];      // scratch for compressed data that fits

void CA_Startup();
void CA_Shutdown();

// Whole-file helpers. CA_LoadFile allocates *buffer with malloc (the caller
// frees it); *length, when given, receives the size read.
bool CA_LoadFile(const char *filename, byte **buffer, int32_t *length = nullptr);
bool CA_WriteFile(const char *filename, const void *data, int32_t length);
[[noreturn]] void CA_CannotOpen(const char *name);

// ---------------------------------------------------------------------------
// Map files
// ---------------------------------------------------------------------------

constexpr int32_t NUMMAPS     = 10;
constexpr int32_t MAPPLANES   = 2;           // planes loaded (wall, info)
constexpr int32_t MAPAREA     = MAPSIZE * MAPSIZE;
constexpr int32_t MAPPLANEBYTES = MAPAREA * 2;

#pragma pack(push, 1)
struct maptype
{
    int32_t planestart[3];
    word    planelength[3];
    word    width, height;
    char    name[16];
};
#pragma pack(pop)
static_assert(sizeof(maptype) == 38, "map header is 38 bytes in the file");

extern word     RLEWtag;
extern int      maphandle;                   // -1 when not open
extern maptype *mapheaderseg[NUMMAPS];       // null for an absent map
extern word    *mapsegs[MAPPLANES];          // 64x64 words each, [y * 64 + x]
extern int32_t  mapon;                       // map last loaded, -1 at start

void CAL_SetupMapFile();
void CA_CacheMap(int32_t mapnum);

// Expanders. Each produces length / 2 words into destination, reads at most
// sourcelength bytes of source and never writes past the destination;
// output they cannot produce keeps its previous contents.
void CAL_TesselExpand(const byte *source, int32_t sourcelength,
                      word *destination, int32_t length);
void CA_RLEWexpand(const word *source, int32_t sourcelength,
                   word *destination, int32_t length, word rlewtag);

// ---------------------------------------------------------------------------
// Graphics file
// ---------------------------------------------------------------------------

constexpr int32_t NUMCHUNKS    = 149;        // chunks 0 .. 148
constexpr int32_t NUMGRSTARTS  = NUMCHUNKS + 1;
constexpr int32_t NUMPICS      = 132;
constexpr int32_t STARTFONT    = 1;
constexpr int32_t STARTPICS    = 3;
constexpr int32_t STATUSBARPIC = 86;
constexpr int32_t TITLEPIC     = 87;
constexpr int32_t CREDITSPIC   = 89;
constexpr int32_t LATCHPICS_LUMP_START = 91;
constexpr int32_t LATCHPICS_LUMP_END   = 134;
constexpr int32_t STARTTILE8   = 135;
constexpr int32_t NUMTILE8     = 72;
constexpr int32_t TILE8SIZE    = NUMTILE8 * 64;   // 4608, no length field
constexpr int32_t STARTDEMOS   = 139;
constexpr int32_t STARTTEXTS   = 143;
constexpr int32_t SCREENBYTES  = 64000;           // one 320x200 picture

struct huffnode
{
    word bit0, bit1;         // below 256: a leaf byte; else node (value - 256)
};

struct pictabletype
{
    int16_t width, height;
};

extern huffnode      grhuffman[255];
extern int32_t       grstarts[NUMGRSTARTS];  // -1 for an absent chunk
extern int           grhandle;               // -1 when not open
extern byte         *grsegs[NUMCHUNKS];      // null when not cached
extern int32_t       grsegsize[NUMCHUNKS];   // expanded bytes of each cached chunk
extern pictabletype *pictable;               // NUMPICS entries, null until set up
extern int32_t       chunkcomplen, chunkexplen;
extern int32_t       endextern;              // first end-text article - 5

void    CAL_SetupGrFile();
int32_t GRFILEPOS(int32_t chunk);
int32_t CAL_GetGrChunkLength(int32_t chunk);
// Returns the bytes stored: length, or fewer when the source ends first.
int32_t CAL_HuffExpand(const byte *source, int32_t sourcelength,
                       byte *destination, int32_t length, const huffnode *dictionary);
void    CA_CacheGrChunk(int32_t chunk);
void    CAL_ExpandGrChunk(int32_t chunk, const byte *source, int32_t sourcelength);
void    CA_CacheScreen(int32_t chunk);

// Frees a cached chunk (its user calls this once done with it).
void UNCACHEGRCHUNK(int32_t chunk);

// ---------------------------------------------------------------------------
// Audio file
// ---------------------------------------------------------------------------

constexpr int32_t STARTPCSOUNDS    = 0;
constexpr int32_t STARTADLIBSOUNDS = 89;
constexpr int32_t STARTDIGISOUNDS  = 178;
constexpr int32_t STARTMUSIC       = 267;
constexpr int32_t NUMSNDCHUNKS     = 296;

// The effect device (SoundMode) and NUMSOUNDS are the sound manager's.

#pragma pack(push, 1)
struct Instrument
{
    byte mod20, car23, mod40, car43, mod60, car63, mod80, car83, modE0, carE3;
    byte unused[6];
};

struct SoundCommon
{
    longword length;
    word     priority;
};

struct AdLibSound
{
    SoundCommon common;
    Instrument  inst;
    byte        block;        // octave
    byte        data[1];      // notes, common.length of them
};
#pragma pack(pop)
static_assert(sizeof(Instrument) == 16, "instrument is 16 bytes");
static_assert(sizeof(AdLibSound) == 24, "AdLib effect header is 23 bytes + notes");
constexpr int32_t ADLIBHEADERSIZE = 23;

extern int32_t *audiostarts;                 // positions, numaudiostarts of them
extern int32_t  numaudiostarts;
extern int      audiohandle;                 // -1 when not open
extern byte    *audiosegs[NUMSNDCHUNKS];     // null when not cached
extern int32_t  audiosegsize[NUMSNDCHUNKS];  // bytes of each cached chunk
extern int32_t  oldsoundmode;

void    CAL_SetupAudioFile();
int32_t CA_CacheAudioChunk(int32_t chunk);
bool    CA_AudioChunkPresent(int32_t chunk);   // the file holds bytes for it
void    CA_CacheAdlibSoundChunk(int32_t chunk);
void    CA_LoadAllSounds();
