// kt_ca.cpp - cache manager (interface in place; reading lands next).
#include "data/kt_ca.h"

#include <cstdlib>

byte bufferseg[BUFFERSIZE];

word     RLEWtag = 0;
int      maphandle = -1;
maptype *mapheaderseg[NUMMAPS];
word    *mapsegs[MAPPLANES];
int32_t  mapon = -1;

huffnode      grhuffman[255];
int32_t       grstarts[NUMGRSTARTS];
int           grhandle = -1;
byte         *grsegs[NUMCHUNKS];
int32_t       grsegsize[NUMCHUNKS];
pictabletype *pictable = nullptr;
int32_t       chunkcomplen = 0, chunkexplen = 0;
int32_t       endextern = 143;

SDMode   SoundMode = sdm_Off;
int32_t *audiostarts = nullptr;
int32_t  numaudiostarts = 0;
int      audiohandle = -1;
byte    *audiosegs[NUMSNDCHUNKS];
int32_t  audiosegsize[NUMSNDCHUNKS];
int32_t  oldsoundmode = 0;

void CA_Startup() {}
void CA_Shutdown() {}
bool CA_LoadFile(const char *, byte **, int32_t *) { return false; }
bool CA_WriteFile(const char *, const void *, int32_t) { return false; }
void CA_CannotOpen(const char *name) { Quit("Can't open %s!\n", name); }

void CAL_SetupMapFile() {}
void CA_CacheMap(int32_t mapnum) { mapon = mapnum; }
void CAL_TesselExpand(const byte *, int32_t, word *, int32_t) {}
void CA_RLEWexpand(const word *, int32_t, word *, int32_t, word) {}

void    CAL_SetupGrFile() {}
int32_t GRFILEPOS(int32_t chunk)
{
    DR_CHECK(chunk >= 0 && chunk < NUMGRSTARTS, "kt_ca", "idx < lengthof(grstarts)");
    return grstarts[chunk];
}
int32_t CAL_GetGrChunkLength(int32_t) { return 0; }
void    CAL_HuffExpand(const byte *, int32_t, byte *, int32_t, const huffnode *) {}
void    CA_CacheGrChunk(int32_t) {}
void    CAL_ExpandGrChunk(int32_t, const byte *, int32_t) {}
void    CA_CacheScreen(int32_t) {}
void    UNCACHEGRCHUNK(int32_t chunk)
{
    DR_CHECK(chunk >= 0 && chunk < NUMCHUNKS, "kt_ca", "UNCACHEGRCHUNK: illegal chunk");
    free(grsegs[chunk]);
    grsegs[chunk] = nullptr;
    grsegsize[chunk] = 0;
}

void    CAL_SetupAudioFile() {}
int32_t CA_CacheAudioChunk(int32_t) { return 0; }
void    CA_CacheAdlibSoundChunk(int32_t) {}
void    CA_LoadAllSounds() {}
