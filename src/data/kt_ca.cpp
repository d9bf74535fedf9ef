// kt_ca.cpp - cache manager: map, graphics and audio files.
//
// Every number that comes from a file is checked against the buffer it
// addresses before it is used: a damaged header ends the program at
// start-up with a message naming the file, a damaged chunk stays uncached
// (its users skip it), and the expanders never read past their source nor
// write past their destination.
#include "data/kt_ca.h"
#include "data/kt_df.h"
#include "frame/dr_files.h"
#include "frame/dr_start.h"
#include "video/kt_vl.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#ifndef O_BINARY
#define O_BINARY 0      // POSIX files have no text mode
#endif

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

int32_t *audiostarts = nullptr;
int32_t  numaudiostarts = 0;
int      audiohandle = -1;
byte    *audiosegs[NUMSNDCHUNKS];
int32_t  audiosegsize[NUMSNDCHUNKS];
int32_t  oldsoundmode = 0;

namespace {

char    mapheadname[16], gamemapsname[16];
char    vgadictname[16], vgaheadname[16], vgagraphname[16];
char    audiohedname[16], audiotname[16];
int64_t gamemapssize, vgagraphsize, audiotsize;

// A block from malloc, freed when it goes out of scope (Quit included).
struct CAL_Block
{
    byte *p = nullptr;
    CAL_Block() = default;
    CAL_Block(const CAL_Block &) = delete;
    CAL_Block &operator=(const CAL_Block &) = delete;
    ~CAL_Block() { free(p); }
    byte *release() { byte *r = p; p = nullptr; return r; }
};

// Zero-filled allocation that ends the program when memory runs out.
byte *CAL_Alloc(int64_t size, int line)
{
    if (size < 1)
        size = 1;
    void *p = (uint64_t)size <= SIZE_MAX ? calloc((size_t)size, 1) : nullptr;
    if (!p)
        Quit("Out of memory at %s:%i", "kt_ca", line);
    return (byte *)p;
}

// Compressed bytes: the shared buffer when they fit, else a fresh block.
byte *CAL_Scratch(CAL_Block &block, int64_t size, int line)
{
    if (size <= BUFFERSIZE)
        return bufferseg;
    block.p = CAL_Alloc(size, line);
    return block.p;
}

void CAL_FileName(char (&name)[16], const char *stem, const char *ext)
{
    snprintf(name, sizeof(name), "%s%s", stem, ext);
}

// The files are read through the data-file layer (from disk, or from memory
// when a program has put a file's bytes there).
constexpr auto CAL_Open = DF_Open;
constexpr auto CAL_FileSize = DF_Size;
constexpr auto CAL_ReadAt = DF_ReadAt;
constexpr auto CAL_Close = DF_Close;

// A data file the game cannot run without: opened, or the program ends.
int CAL_OpenOrQuit(const char *name)
{
    int fd = CAL_Open(name);
    if (fd < 0)
        CA_CannotOpen(name);
    return fd;
}

// Closes a file that is only needed during one set-up step.
struct CAL_File
{
    int fd = -1;
    ~CAL_File() { CAL_Close(fd); }
};

[[noreturn]] void CAL_Damaged(const char *name)
{
    Quit("%s is damaged!", name);
}

inline int32_t CAL_Get32(const byte *p)
{
    return (int32_t)((uint32_t)p[0] | ((uint32_t)p[1] << 8) |
                     ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24));
}

} // namespace

// ===========================================================================
// Frame
// ===========================================================================

void CA_CannotOpen(const char *name)
{
    Quit("Can't open %s!\n", name);
}

bool CA_LoadFile(const char *filename, byte **buffer, int32_t *length)
{
    *buffer = nullptr;
    if (length)
        *length = 0;
    CAL_File file;
    file.fd = CAL_Open(filename);
    if (file.fd < 0)
        return false;
    int64_t size = CAL_FileSize(file.fd);
    if (size <= 0 || size > 0x7FFFFFFF)
        return false;
    CAL_Block block;
    block.p = CAL_Alloc(size, __LINE__);
    if (!CAL_ReadAt(file.fd, 0, block.p, size))
        return false;
    *buffer = block.release();
    if (length)
        *length = (int32_t)size;
    return true;
}

bool CA_WriteFile(const char *filename, const void *data, int32_t length)
{
    // Through a temporary file and a rename: a failed write (a full disk)
    // leaves the old file as it was, and the new one holds exactly these bytes.
    if (length <= 0)
        return false;
    ReplaceFile file(filename);
    return file.Write(data, (size_t)length) && file.Commit();
}

void CA_Startup()
{
    CAL_SetupMapFile();
    CAL_SetupGrFile();
    CAL_SetupAudioFile();
    mapon = -1;
}

void CA_Shutdown()
{
    CAL_Close(maphandle);
    CAL_Close(grhandle);
    CAL_Close(audiohandle);

    for (int32_t i = 0; i < NUMCHUNKS; i++)
    {
        free(grsegs[i]);
        grsegs[i] = nullptr;
        grsegsize[i] = 0;
    }
    free(pictable);
    pictable = nullptr;

    // The effect set of the current device, and whatever song is still
    // cached (the sound layer has stopped by now).
    for (int32_t i = 0; i < NUMSNDCHUNKS; i++)
    {
        free(audiosegs[i]);
        audiosegs[i] = nullptr;
        audiosegsize[i] = 0;
    }
    oldsoundmode = 0;
    free(audiostarts);
    audiostarts = nullptr;
    numaudiostarts = 0;

    for (int32_t i = 0; i < NUMMAPS; i++)
    {
        free(mapheaderseg[i]);
        mapheaderseg[i] = nullptr;
    }
    for (int32_t i = 0; i < MAPPLANES; i++)
    {
        free(mapsegs[i]);
        mapsegs[i] = nullptr;
    }
    mapon = -1;
}

// ===========================================================================
// Map files
// ===========================================================================

void CAL_SetupMapFile()
{
    CAL_FileName(mapheadname, "maphead.", extension);
    CAL_FileName(gamemapsname, "gamemaps.", extension);

    byte head[2 + 4 * NUMMAPS];
    {
        CAL_File file;
        file.fd = CAL_OpenOrQuit(mapheadname);
        if (!CAL_ReadAt(file.fd, 0, head, sizeof(head)))
            CAL_Damaged(mapheadname);
    }
    const byte *hp = head;
    RLEWtag = READWORD(hp);

    CAL_Close(maphandle);
    maphandle = CAL_OpenOrQuit(gamemapsname);
    gamemapssize = CAL_FileSize(maphandle);

    for (int32_t i = 0; i < NUMMAPS; i++)
    {
        int32_t pos = READLONGWORD(hp);
        free(mapheaderseg[i]);
        mapheaderseg[i] = nullptr;
        if (pos < 0)
            continue;

        byte raw[sizeof(maptype)];
        if (!CAL_ReadAt(maphandle, pos, raw, sizeof(raw)))
            CAL_Damaged(gamemapsname);
        maptype *map = (maptype *)CAL_Alloc(sizeof(maptype), __LINE__);
        mapheaderseg[i] = map;
        const byte *rp = raw;
        for (int32_t p = 0; p < 3; p++)
            map->planestart[p] = READLONGWORD(rp);
        for (int32_t p = 0; p < 3; p++)
            map->planelength[p] = READWORD(rp);
        map->width = READWORD(rp);
        map->height = READWORD(rp);
        memcpy(map->name, rp, sizeof(map->name));

        // The two planes the game loads must lie inside the file and hold
        // at least their size word.
        for (int32_t p = 0; p < MAPPLANES; p++)
        {
            if (map->planestart[p] < 0 || map->planelength[p] < 2
                || (int64_t)map->planestart[p] + map->planelength[p] > gamemapssize)
                CAL_Damaged(gamemapsname);
        }
    }

    for (int32_t p = 0; p < MAPPLANES; p++)
    {
        if (!mapsegs[p])
            mapsegs[p] = (word *)CAL_Alloc(MAPPLANEBYTES, __LINE__);
    }
}

void CAL_TesselExpand(const byte *source, int32_t sourcelength,
                      word *destination, int32_t length)
{
    constexpr word NEARTAG = 0xA7, FARTAG = 0xA8;
    int32_t count = length / 2;
    int32_t in = 0, out = 0;

    while (count > 0)
    {
        if (in + 2 > sourcelength)
            return;
        word w = (word)(source[in] | (source[in + 1] << 8));
        in += 2;
        word tag = w >> 8;
        int32_t n = w & 0xFF;

        if (tag != NEARTAG && tag != FARTAG)
        {
            destination[out++] = w;
            count--;
            continue;
        }
        if (n == 0)
        {
            // Escaped literal whose high byte is the tag itself.
            if (in + 1 > sourcelength)
                return;
            destination[out++] = (word)((tag << 8) | source[in++]);
            count--;
            continue;
        }

        int32_t start;
        if (tag == NEARTAG)
        {
            if (in + 1 > sourcelength)
                return;
            start = out - source[in++];
        }
        else
        {
            if (in + 2 > sourcelength)
                return;
            start = source[in] | (source[in + 1] << 8);
            in += 2;
        }
        // A reference must point at words already written.
        if (start < 0 || start >= out)
            return;
        count -= n;
        if (count < 0)
            return;
        // Word by word, so an overlapping copy repeats the pattern.
        while (n--)
            destination[out++] = destination[start++];
    }
}

void CA_RLEWexpand(const word *source, int32_t sourcelength,
                   word *destination, int32_t length, word rlewtag)
{
    const int32_t end = length / 2;
    const int32_t words = sourcelength / 2;
    int32_t in = 0, out = 0;

    while (out < end)
    {
        if (in >= words)
            return;
        word value = source[in++];
        if (value != rlewtag)
        {
            destination[out++] = value;
            continue;
        }
        if (in + 2 > words)
            return;
        int32_t count = source[in++];
        value = source[in++];
        count = std::min(count, end - out);
        std::fill_n(destination + out, count, value);
        out += count;
    }
}

void CA_CacheMap(int32_t mapnum)
{
    if (mapnum < 0 || mapnum >= NUMMAPS || !mapheaderseg[mapnum])
        Quit("CA_CacheMap: map %i is not in the map file!", mapnum);
    mapon = mapnum;

    for (int32_t plane = 0; plane < MAPPLANES; plane++)
    {
        const int32_t pos = mapheaderseg[mapnum]->planestart[plane];
        const int32_t compressed = mapheaderseg[mapnum]->planelength[plane];

        CAL_Block compblock;
        byte *source = CAL_Scratch(compblock, compressed, __LINE__);
        if (compressed < 2 || !CAL_ReadAt(maphandle, pos, source, compressed))
            CAL_Damaged(gamemapsname);

        // The outer size comes first; the expanded words then start with
        // the inner size, which is skipped (a plane is always 64x64).
        const byte *sp = source;
        const int32_t expanded = READWORD(sp);
        const int32_t expwords = expanded / 2;
        CAL_Block expblock;
        expblock.p = CAL_Alloc((int64_t)std::max(expwords, 1) * 2, __LINE__);
        word *words = (word *)expblock.p;
        CAL_TesselExpand(sp, compressed - 2, words, expanded);

        word *dest = mapsegs[plane];
        memset(dest, 0, MAPPLANEBYTES);
        if (expwords > 1)
            CA_RLEWexpand(words + 1, (expwords - 1) * 2, dest, MAPPLANEBYTES, RLEWtag);
    }
}

// ===========================================================================
// Graphics file
// ===========================================================================

namespace {

// Position and compressed size of a chunk: it runs up to the next present
// chunk. False when the chunk is absent, has no present successor, or its
// bytes do not lie inside the data file in order.
bool CAL_GrChunkSpan(int32_t chunk, int32_t *pos, int32_t *size)
{
    const int32_t start = GRFILEPOS(chunk);
    if (start < 0)
        return false;
    int32_t next = chunk + 1;
    while (next < NUMGRSTARTS && GRFILEPOS(next) == -1)
        next++;
    if (next >= NUMGRSTARTS)
        return false;
    const int32_t stop = GRFILEPOS(next);
    if (stop <= start || stop > vgagraphsize)
        return false;
    *pos = start;
    *size = stop - start;
    return true;
}

// Reads a chunk's compressed bytes (into bufferseg when they fit).
const byte *CAL_ReadGrChunk(int32_t pos, int32_t size, CAL_Block &block)
{
    byte *source = CAL_Scratch(block, size, __LINE__);
    if (!CAL_ReadAt(grhandle, pos, source, size))
        CAL_Damaged(vgagraphname);
    return source;
}

// An expanded length that its coded bytes cannot produce (every byte costs
// at least one bit) marks a damaged chunk; this also keeps a corrupt length
// from asking for gigabytes.
bool CAL_PlausibleLength(int64_t explen, int64_t codedbytes)
{
    return explen > 0 && explen <= codedbytes * 8;
}

} // namespace

int32_t GRFILEPOS(int32_t chunk)
{
    DR_CHECK(chunk >= 0 && chunk < NUMGRSTARTS, "kt_ca", "idx < lengthof(grstarts)");
    return grstarts[chunk];
}

int32_t CAL_GetGrChunkLength(int32_t chunk)
{
    int32_t pos, size;
    chunkexplen = 0;
    chunkcomplen = 0;
    if (!CAL_GrChunkSpan(chunk, &pos, &size) || size < 4)
        return 0;
    byte raw[4];
    if (!CAL_ReadAt(grhandle, pos, raw, 4))
        CAL_Damaged(vgagraphname);
    chunkexplen = CAL_Get32(raw);
    chunkcomplen = size - 4;
    return chunkcomplen;
}

void CAL_SetupGrFile()
{
    CAL_FileName(vgadictname, "vgadict.", graphext);
    CAL_FileName(vgaheadname, "vgahead.", graphext);
    CAL_FileName(vgagraphname, "vgagraph.", graphext);

    // The dictionary: 255 nodes, root at 254; a branch must be a byte or
    // one of the 255 nodes.
    {
        byte raw[255 * 4];
        CAL_File file;
        file.fd = CAL_OpenOrQuit(vgadictname);
        if (!CAL_ReadAt(file.fd, 0, raw, sizeof(raw)))
            CAL_Damaged(vgadictname);
        const byte *rp = raw;
        for (huffnode &node : grhuffman)
        {
            node.bit0 = READWORD(rp);
            node.bit1 = READWORD(rp);
            if (node.bit0 >= 256 + 255 || node.bit1 >= 256 + 255)
                CAL_Damaged(vgadictname);
        }
    }

    // The header: 3-byte positions, 0xFFFFFF for an absent chunk. Entries
    // the file does not hold are absent too.
    {
        CAL_File file;
        file.fd = CAL_OpenOrQuit(vgaheadname);
        const int64_t size = CAL_FileSize(file.fd);
        if (size < 0)
            CAL_Damaged(vgaheadname);
        const int32_t expected = NUMGRSTARTS - numEpisodesMissing;
        const int64_t entries = size / 3;
        if (!param_ignorenumchunks && entries != expected)
            Quit("Dros4SDL was not compiled for these data files:\n%s contains a wrong number of offsets (%i instead of %i)!\n\nPlease check whether you are using the right executable!\n(For mod developers: perhaps you forgot to update NUMCHUNKS?)",
                 vgaheadname, (int)std::min<int64_t>(entries, 0x7FFFFFFF), expected);

        byte raw[NUMGRSTARTS * 3];
        const int64_t have = std::min<int64_t>(size, sizeof(raw));
        if (!CAL_ReadAt(file.fd, 0, raw, have))
            CAL_Damaged(vgaheadname);
        for (int32_t i = 0; i < NUMGRSTARTS; i++)
        {
            if ((i + 1) * 3 > have)
            {
                grstarts[i] = -1;
                continue;
            }
            int32_t value = raw[i * 3] | (raw[i * 3 + 1] << 8) | (raw[i * 3 + 2] << 16);
            grstarts[i] = value == 0xFFFFFF ? -1 : value;
        }
    }

    CAL_Close(grhandle);
    grhandle = CAL_OpenOrQuit(vgagraphname);
    vgagraphsize = CAL_FileSize(grhandle);

    // A position past the end means the file was cut short (or the header
    // belongs to another one): what lies beyond, pictures, fonts and texts,
    // would all be missing. Positions out of order only make their chunk
    // absent.
    if (vgagraphsize < 0)
        CAL_Damaged(vgagraphname);
    for (int32_t i = 0; i < NUMGRSTARTS; i++)
        if (grstarts[i] > vgagraphsize)
            CAL_Damaged(vgagraphname);

    // The picture table. Without the whole of it no picture, font or status
    // bar can be placed, so the data set cannot be used.
    byte raw[NUMPICS * 4] = {};
    int32_t pos, size, got = 0;
    if (CAL_GrChunkSpan(0, &pos, &size) && size > 4)
    {
        CAL_Block block;
        const byte *source = CAL_ReadGrChunk(pos, size, block);
        got = CAL_HuffExpand(source + 4, size - 4, raw, sizeof(raw), grhuffman);
    }
    if (got < (int32_t)sizeof(raw))
        Quit("The picture table in %s is missing or too short!", vgagraphname);

    byte *table = CAL_Alloc(NUMPICS * sizeof(pictabletype), __LINE__);
    free(pictable);
    pictable = (pictabletype *)table;
    const byte *p = raw;
    for (int32_t i = 0; i < NUMPICS; i++)
    {
        pictable[i].width = (int16_t)READWORD(p);
        pictable[i].height = (int16_t)READWORD(p);
    }
}

int32_t CAL_HuffExpand(const byte *source, int32_t sourcelength,
                       byte *destination, int32_t length, const huffnode *dictionary)
{
    if (length <= 0 || !destination)
        Quit("length or dest is null!");
    if (sourcelength <= 0)
        return 0;

    const huffnode *root = dictionary + 254;
    const huffnode *node = root;
    const byte *end = source + sourcelength;
    byte *out = destination;
    byte *outend = destination + length;
    byte current = *source++;
    byte mask = 1;

    for (;;)
    {
        word branch = (current & mask) ? node->bit1 : node->bit0;
        if (mask == 0x80)
        {
            // The walk ends with the coded bytes even if output is missing.
            if (source == end)
            {
                if (branch < 256)
                    *out++ = (byte)branch;
                return (int32_t)(out - destination);
            }
            current = *source++;
            mask = 1;
        }
        else
            mask <<= 1;

        if (branch < 256)
        {
            *out++ = (byte)branch;
            if (out == outend)
                return length;
            node = root;
        }
        else
        {
            branch -= 256;
            if (branch >= 255)
                return (int32_t)(out - destination);
            node = dictionary + branch;
        }
    }
}

void CAL_ExpandGrChunk(int32_t chunk, const byte *source, int32_t sourcelength)
{
    DR_CHECK(chunk >= 0 && chunk < NUMCHUNKS, "kt_ca", "idx < lengthof(grsegs)");
    int32_t explen;
    if (chunk == STARTTILE8)
        explen = TILE8SIZE;         // the tiles carry no length field
    else
    {
        if (sourcelength < 4)
            return;
        explen = CAL_Get32(source);
        source += 4;
        sourcelength -= 4;
        if (explen == 0)
            Quit("length or dest is null!");
    }
    if (!CAL_PlausibleLength(explen, sourcelength))
        return;

    CAL_Block block;
    block.p = CAL_Alloc(explen, __LINE__);
    CAL_HuffExpand(source, sourcelength, block.p, explen, grhuffman);
    grsegs[chunk] = block.release();
    grsegsize[chunk] = explen;
}

void CA_CacheGrChunk(int32_t chunk)
{
    GRFILEPOS(chunk);
    DR_CHECK(chunk < NUMCHUNKS, "kt_ca", "idx < lengthof(grsegs)");
    if (grsegs[chunk])
        return;
    int32_t pos, size;
    if (!CAL_GrChunkSpan(chunk, &pos, &size))
        return;
    CAL_Block block;
    const byte *source = CAL_ReadGrChunk(pos, size, block);
    CAL_ExpandGrChunk(chunk, source, size);
}

void UNCACHEGRCHUNK(int32_t chunk)
{
    DR_CHECK(chunk >= 0 && chunk < NUMCHUNKS, "kt_ca", "idx < lengthof(grsegs)");
    free(grsegs[chunk]);
    grsegs[chunk] = nullptr;
    grsegsize[chunk] = 0;
}

void CA_CacheScreen(int32_t chunk)
{
    int32_t pos, size;
    if (!CAL_GrChunkSpan(chunk, &pos, &size) || size < 4)
        return;
    CAL_Block compblock;
    const byte *source = CAL_ReadGrChunk(pos, size, compblock);
    const int32_t explen = CAL_Get32(source);
    if (explen <= 0)
        return;

    CAL_Block picblock;
    picblock.p = CAL_Alloc(SCREENBYTES, __LINE__);
    CAL_HuffExpand(source + 4, size - 4, picblock.p, std::min(explen, SCREENBYTES), grhuffman);

    if (!screenBuffer)
        return;
    byte *dest = VL_LockSurface(screenBuffer);
    if (!dest)
        return;
    // The video layer picks the scale so that the picture fits the buffer.
    const int32_t scale = (int32_t)scaleFactor;
    DR_CHECK(scale >= 1 && screenBuffer->w >= 320 * scale && screenBuffer->h >= 200 * scale,
             "kt_ca", "CA_CacheScreen: Picture does not fit the screen buffer!");
    const int32_t pitch = screenBuffer->pitch;
    const byte *pic = picblock.p;
    for (int32_t y = 0; y < 200; y++)
    {
        // One scaled row from the four planes, then its copies below it.
        byte *row = dest + y * scale * pitch;
        const byte *src = pic + y * 80;
        for (int32_t plane = 0; plane < 4; plane++)
        {
            const byte *in = src + plane * 16000;
            byte *out = row + plane * scale;
            if (scale == 1)
                for (int32_t i = 0; i < 80; i++)
                    out[i * 4] = in[i];
            else
                for (int32_t i = 0; i < 80; i++)
                    memset(out + i * 4 * scale, in[i], scale);
        }
        for (int32_t i = 1; i < scale; i++)
            memcpy(row + i * pitch, row, 320 * scale);
    }
    VL_UnlockSurface(screenBuffer);
}

// ===========================================================================
// Audio file
// ===========================================================================

namespace {

// Position and size of an audio chunk; false when the table does not hold
// it or its entries do not describe bytes of the data file.
bool CAL_AudioChunkSpan(int32_t chunk, int32_t *pos, int32_t *size)
{
    DR_CHECK(chunk >= 0 && chunk < NUMSNDCHUNKS, "kt_ca", "idx < lengthof(audiosegs)");
    if (chunk + 1 >= numaudiostarts)
        return false;
    const int32_t start = audiostarts[chunk], stop = audiostarts[chunk + 1];
    if (start < 0 || stop < start || stop > audiotsize)
        return false;
    *pos = start;
    *size = stop - start;
    return true;
}

// PC-speaker effects read a 6-byte header: a block never ends before it.
constexpr int32_t MINAUDIOBLOCK = 6;

} // namespace

void CAL_SetupAudioFile()
{
    CAL_FileName(audiohedname, "audiohed.", audioext);
    CAL_FileName(audiotname, "audiot.", audioext);

    byte *raw;
    int32_t length;
    if (!CA_LoadFile(audiohedname, &raw, &length))
        CA_CannotOpen(audiohedname);
    free(audiostarts);
    audiostarts = (int32_t *)raw;
    numaudiostarts = length / 4;
    const byte *rp = raw;
    for (int32_t i = 0; i < numaudiostarts; i++)
        audiostarts[i] = READLONGWORD(rp);

    CAL_Close(audiohandle);
    audiohandle = CAL_OpenOrQuit(audiotname);
    audiotsize = CAL_FileSize(audiohandle);
}

bool CA_AudioChunkPresent(int32_t chunk)
{
    int32_t pos, size;
    return chunk >= 0 && chunk < NUMSNDCHUNKS && CAL_AudioChunkSpan(chunk, &pos, &size);
}

int32_t CA_CacheAudioChunk(int32_t chunk)
{
    int32_t pos, size;
    if (!CAL_AudioChunkSpan(chunk, &pos, &size))
        return 0;
    if (audiosegs[chunk])
        return size;

    CAL_Block block;
    block.p = CAL_Alloc(std::max(size, MINAUDIOBLOCK), __LINE__);
    if (!CAL_ReadAt(audiohandle, pos, block.p, size))
        CAL_Damaged(audiotname);
    audiosegs[chunk] = block.release();
    audiosegsize[chunk] = size;
    return size;
}

void CA_CacheAdlibSoundChunk(int32_t chunk)
{
    int32_t pos, size;
    if (!CAL_AudioChunkSpan(chunk, &pos, &size) || audiosegs[chunk])
        return;

    CAL_Block block;
    block.p = CAL_Alloc(std::max<int32_t>(size, sizeof(AdLibSound)), __LINE__);
    if (!CAL_ReadAt(audiohandle, pos, block.p, size))
        CAL_Damaged(audiotname);

    // The header field by field (the bytes are little-endian); the note
    // count never runs past the chunk.
    AdLibSound *sound = (AdLibSound *)block.p;
    const byte *p = block.p;
    longword notes = (longword)READLONGWORD(p);
    word priority = READWORD(p);
    const longword room = size > ADLIBHEADERSIZE ? (longword)(size - ADLIBHEADERSIZE) : 0;
    sound->common.length = std::min(notes, room);
    sound->common.priority = priority;

    audiosegs[chunk] = block.release();
    audiosegsize[chunk] = size;
}

void CA_LoadAllSounds()
{
    int32_t start = -1;
    if (oldsoundmode == SD_MODE_PC)
        start = STARTPCSOUNDS;
    else if (oldsoundmode == SD_MODE_ADLIB)
        start = STARTADLIBSOUNDS;
    if (start >= 0)
    {
        // The effect player may still be reading notes of the old set.
        SD_StopEffectPlayer();
        for (int32_t i = 0; i < NUMSOUNDS; i++)
        {
            free(audiosegs[start + i]);
            audiosegs[start + i] = nullptr;
            audiosegsize[start + i] = 0;
        }
    }

    oldsoundmode = SoundMode;
    if (SoundMode == SD_MODE_PC)
    {
        for (int32_t i = 0; i < NUMSOUNDS; i++)
            CA_CacheAudioChunk(STARTPCSOUNDS + i);
    }
    else
    {
        // With effects off the AdLib headers still give recorded sounds
        // their priorities, so that set is loaded all the same.
        for (int32_t i = 0; i < NUMSOUNDS; i++)
            CA_CacheAdlibSoundChunk(STARTADLIBSOUNDS + i);
    }
}
