// kt_pm.cpp - page manager: reads the page file into one block at start-up.
//
// Layout of the file: three 16-bit counts, ChunksInFile 32-bit page offsets
// (0 = absent page), ChunksInFile 16-bit lengths, then the page data. A page
// runs to the next page's offset; only when the next page is absent does its
// stored length count, and the last page runs to the end of the file.
//
// Sprite pages and the sound information page are placed at even distances
// from the block start (a zero byte is put in front when needed) so their
// 16-bit fields can be read in place. The file is trusted for nothing: the
// header, every offset and every size are checked against the file before a
// byte lands in the block, and the block is sized from the pages' own sizes,
// so pages out of order or overlapping are read as they are.
#include "data/kt_pm.h"
#include "data/kt_ca.h"
#include "data/kt_df.h"
#include "frame/dr_start.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

int32_t ChunksInFile = 0;
int32_t PMSpriteStart = 0;
int32_t PMSoundStart = 0;
bool    PMSoundInfoPagePadded = false;
byte   *PMPageData = nullptr;
int32_t PMPageDataSize = 0;
byte  **PMPages = nullptr;

namespace {

// One byte per sprite page: 1 when its compiled shape lies wholly inside
// its page, and the unpacked pictures (PM_CheckSprites).
byte        *pmspriteok = nullptr;
SpriteImage *pmspriteimages = nullptr;

char pmfilename[16];

// Closes the page file on every way out of the start-up, Quit included.
struct PML_File
{
    int fd = -1;
    ~PML_File() { DF_Close(fd); }
};

[[noreturn]] void PML_Damaged()
{
    Quit("%s is damaged!", pmfilename);
}

// Reads exactly size bytes at pos; anything less means a damaged file.
void PML_ReadAt(int fd, int64_t pos, void *buffer, size_t size)
{
    if (!DF_ReadAt(fd, pos, buffer, (int64_t)size))
        PML_Damaged();
}

// Sprite pages and the last page start at an even distance from the block.
bool PML_IsPaddedPage(int32_t page, int32_t spritestart, int32_t soundstart, int32_t chunks)
{
    return (page >= spritestart && page < soundstart) || page == chunks - 1;
}

} // namespace

void PM_Startup()
{
    PM_Shutdown();
    snprintf(pmfilename, sizeof(pmfilename), "vswap.%s", extension);

    PML_File file;
    file.fd = DF_Open(pmfilename);
    if (file.fd < 0)
        CA_CannotOpen(pmfilename);

    const int64_t end = DF_Size(file.fd);
    if (end < 0)
        PML_Damaged();
    // Offsets are 32-bit, so a larger file cannot be addressed anyway.
    if ((uint64_t)end > 0xFFFFFFFFu)
        PML_Damaged();
    const uint32_t filesize = (uint32_t)end;

    byte header[6];
    if (filesize < sizeof(header))
        PML_Damaged();
    PML_ReadAt(file.fd, 0, header, sizeof(header));
    const byte *hp = header;
    int32_t chunks      = READWORD(hp);
    int32_t spritestart = READWORD(hp);
    int32_t soundstart  = READWORD(hp);

    if (chunks < 1 || spritestart > soundstart || soundstart > chunks - 1
        || 6 + 6 * (int64_t)chunks > (int64_t)filesize)
        PML_Damaged();

    // Offsets with one spare entry (the file size) and the stored lengths.
    std::vector<byte> tables((size_t)chunks * 6);
    PML_ReadAt(file.fd, 6, tables.data(), tables.size());
    std::vector<uint32_t> offset((size_t)chunks + 1);
    std::vector<uint32_t> size((size_t)chunks);
    const byte *tp = tables.data();
    for (int32_t i = 0; i < chunks; i++)
        offset[i] = (uint32_t)READLONGWORD(tp);
    for (int32_t i = 0; i < chunks; i++)
        size[i] = READWORD(tp);
    offset[chunks] = filesize;

    const uint32_t datastart = offset[0];
    const uint32_t headerend = 6 + 6 * (uint32_t)chunks;
    for (int32_t i = 0; i < chunks; i++)
    {
        if (offset[i] && (offset[i] < datastart || offset[i] >= filesize || offset[i] < headerend))
            Quit("Illegal page offset for page %i: %u (filesize: %u)", i, offset[i], filesize);
    }

    // Each present page's size: up to the next page when that one is present
    // and lies after it, else the stored length (the last page runs to the
    // end of the file). Pages may lie in any order and may share bytes; the
    // block is sized from these sizes, so all that matters is that every
    // page ends inside the file.
    for (int32_t i = 0; i < chunks; i++)
    {
        if (!offset[i])
        {
            size[i] = 0;
            continue;
        }
        if (offset[i + 1] && offset[i + 1] >= offset[i])
            size[i] = offset[i + 1] - offset[i];
        if ((uint64_t)offset[i] + size[i] > filesize)
            Quit("Illegal page offset for page %i: %u (filesize: %u)", i, offset[i], filesize);
    }

    // The block: every page in order, with the padding bytes that keep the
    // sprite pages and the sound information page at even positions.
    uint64_t blocksize = 0;
    for (int32_t i = 0; i < chunks; i++)
    {
        if (PML_IsPaddedPage(i, spritestart, soundstart, chunks) && (blocksize & 1))
            blocksize++;
        blocksize += size[i];
    }
    if (blocksize > 0x7FFFFFFF - (uint64_t)PMGuardBytes)
        PML_Damaged();

    PMPageDataSize = (int32_t)blocksize;
    PMPageData = (byte *)calloc((size_t)PMPageDataSize + PMGuardBytes, 1);
    if (!PMPageData)
        DR_OUT_OF_MEMORY("kt_pm");
    PMPages = (byte **)calloc((size_t)chunks + 1, sizeof(byte *));
    if (!PMPages)
        DR_OUT_OF_MEMORY("kt_pm");

    byte *cursor = PMPageData;
    for (int32_t i = 0; i < chunks; i++)
    {
        if (PML_IsPaddedPage(i, spritestart, soundstart, chunks) && ((cursor - PMPageData) & 1))
        {
            *cursor++ = 0;
            if (i == chunks - 1)
                PMSoundInfoPagePadded = true;
        }
        PMPages[i] = cursor;
        if (!offset[i] || !size[i])
            continue;
        PML_ReadAt(file.fd, offset[i], cursor, size[i]);
        cursor += size[i];
    }
    PMPages[chunks] = cursor;

    // Published last: a start-up that ends early leaves no page to reach.
    ChunksInFile  = chunks;
    PMSpriteStart = spritestart;
    PMSoundStart  = soundstart;

    pmspriteok = (byte *)calloc((size_t)(soundstart - spritestart) + 1, 1);
    pmspriteimages = (SpriteImage *)aligned_alloc(alignof(SpriteImage),
                                                  sizeof(SpriteImage) * ((size_t)(soundstart - spritestart) + 1));
    if (!pmspriteok || !pmspriteimages)
        DR_OUT_OF_MEMORY("kt_pm");
    PM_CheckSprites();
}

bool PM_SpriteIsValid(const byte *page, int32_t size)
{
    if (size < 4)
        return false;
    const int first = PM_SpriteWord(page, 0), last = PM_SpriteWord(page, 2);
    if (first > last || last > 63 || 4 + 2 * (last - first + 1) > size)
        return false;

    for (int i = first; i <= last; i++)
    {
        int32_t post = PM_SpriteWord(page, 4 + 2 * (i - first));
        for (;;)
        {
            if (post + 2 > size)
                return false;
            const int end = PM_SpriteWord(page, post) >> 1;
            if (end == 0)
                break;
            if (post + 6 > size)
                return false;
            const int32_t source = (int16_t)PM_SpriteWord(page, post + 2);
            const int start = PM_SpriteWord(page, post + 4) >> 1;
            if (end > 64 || start > end)
                return false;
            if (start < end && (source + start < 0 || source + end > size))
                return false;
            post += 6;
        }
    }
    return true;
}

namespace {

// Applies the posts of a valid sprite page to its picture, in their order.
void PML_UnpackSprite(const byte *page, SpriteImage &image)
{
    memset(&image, 0, sizeof image);
    const int first = PM_SpriteWord(page, 0), last = PM_SpriteWord(page, 2);
    // A column's posts end where the check stopped: at an end row of 0 (a word of 0 or 1).
    for (int x = first; x <= last; x++)
        for (int32_t post = PM_SpriteWord(page, 4 + 2 * (x - first)); PM_SpriteWord(page, post) >> 1; post += 6)
        {
            const int end = PM_SpriteWord(page, post) >> 1;
            const int32_t source = (int16_t)PM_SpriteWord(page, post + 2);
            for (int y = PM_SpriteWord(page, post + 4) >> 1; y < end; y++)
            {
                image.texels[y][x] = page[source + y];
                image.opaque[y][x] = 0xFF;
            }
        }
}

} // namespace

void PM_CheckSprites()
{
    if (!pmspriteok)
        return;
    for (int32_t shape = 0; shape < PMSoundStart - PMSpriteStart; shape++)
    {
        const byte *page = PMPages[PMSpriteStart + shape];
        pmspriteok[shape] = PM_SpriteIsValid(page, PM_GetPageSize(PMSpriteStart + shape));
        if (pmspriteok[shape])
            PML_UnpackSprite(page, pmspriteimages[shape]);
    }
}

const SpriteImage *PM_GetSpriteImage(int32_t shape)
{
    return PM_GetValidSprite(shape) ? &pmspriteimages[shape] : nullptr;
}

const byte *PM_GetValidSprite(int32_t shape)
{
    if (shape < 0 || shape >= PMSoundStart - PMSpriteStart || !pmspriteok[shape])
        return nullptr;
    return PMPages[PMSpriteStart + shape];
}

void PM_Shutdown()
{
    free(pmspriteok);
    pmspriteok = nullptr;
    free(pmspriteimages);
    pmspriteimages = nullptr;
    free(PMPages);
    PMPages = nullptr;
    free(PMPageData);
    PMPageData = nullptr;
    PMPageDataSize = 0;
    ChunksInFile = 0;
    PMSpriteStart = 0;
    PMSoundStart = 0;
    PMSoundInfoPagePadded = false;
}

byte *PM_GetPage(int32_t page)
{
    if (page < 0 || page >= ChunksInFile)
        Quit("PM_GetPage: Tried to access illegal page: %i", page);
    return PMPages[page];
}

int32_t PM_GetPageSize(int32_t page)
{
    if (page < 0 || page >= ChunksInFile)
        Quit("PM_GetPageSize: Tried to access illegal page: %i", page);
    return (int32_t)(PMPages[page + 1] - PMPages[page]);
}
