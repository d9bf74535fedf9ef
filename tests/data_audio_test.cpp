// data_audio_test.cpp - the audio reader: raw and AdLib chunks, absent and
// damaged chunks, swapping the effect sets, and the whole-file helpers.
#include "data_fixture.h"
#include "build/db_audiofile.h"

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

using namespace data_fixture;

namespace {

// Builds sound chunks with known bytes, writes them as the header and data files, and checks what
// the reader makes of them. SampleChunks supplies the content, DB_BuildAudioFiles lays it out and
// WriteAudio stores it; CAL_SetupAudioFile has to run before a chunk can be cached. Tests that
// need damage change the chunks or the table before writing. The reader keeps its state in globals
// such as audiosegs, numaudiostarts and oldsoundmode, which the checks read directly.
Bytes Pattern(size_t n, int seed)
{
    Bytes b(n);
    for (size_t i = 0; i < n; i++)
        b[i] = (uint8_t)(i * 7 + seed);
    return b;
}

// Fills both effect sets and the first music chunk; the remaining chunks stay empty. Sizes and
// contents vary with the sound number, so reading a neighbour by mistake shows up.
std::vector<Bytes> SampleChunks()
{
    std::vector<Bytes> chunks(NUMSNDCHUNKS);
    for (int s = 0; s < NUMSOUNDS; s++)
    {
        chunks[STARTPCSOUNDS + s] = DB_PcSoundChunk({(uint16_t)s, Pattern(10 + s % 5, s)});
        AdlibSound a;
        a.priority = (uint16_t)(100 + s);
        for (int i = 0; i < 16; i++)
            a.instrument[i] = (uint8_t)(s + i);
        a.octave = (uint8_t)(s % 8);
        a.notes = Pattern(3 + s % 4, s);
        chunks[STARTADLIBSOUNDS + s] = DB_AdlibChunk(a);
    }
    chunks[STARTMUSIC] = Pattern(40, 9);
    return chunks;
}

void WriteAudio(const DB_AudioFiles &files)
{
    WriteFile("audiohed.av4", files.audiohed);
    WriteFile("audiot.av4", files.audiot);
}

// Reads position n from the table as a signed value, four bytes to an entry.
int32_t Entry(const Bytes &head, int n) { return (int32_t)DB_Get32(head, (size_t)n * 4); }

using AudioFile = DataDir;

TEST_F(AudioFile, RawChunksAreReadOnceAndReportTheirSize)
{
    const std::vector<Bytes> chunks = SampleChunks();
    DB_AudioFiles files = DB_BuildAudioFiles(chunks);
    WriteAudio(files);
    CAL_SetupAudioFile();
    // The table has one entry more than there are chunks, because a chunk ends where the next one
    // starts.
    EXPECT_EQ(numaudiostarts, NUMSNDCHUNKS + 1);

    for (int chunk : {0, 88, STARTMUSIC})
    {
        EXPECT_EQ(CA_CacheAudioChunk(chunk), (int32_t)chunks[chunk].size()) << chunk;
        ASSERT_NE(audiosegs[chunk], nullptr);
        EXPECT_EQ(0, memcmp(audiosegs[chunk], chunks[chunk].data(), chunks[chunk].size())) << chunk;
    }
    // Spoil the file: cached chunks are not read again, the size still comes back.
    byte *first = audiosegs[STARTMUSIC];
    // Keeps the file's length but turns each byte into 0xFF. A second read would then show in the
    // first byte, which the pattern makes 9.
    WriteFile("audiot.av4", Bytes(files.audiot.size(), 0xFF));
    EXPECT_EQ(CA_CacheAudioChunk(STARTMUSIC), 40);
    // The same pointer must come back, since callers may still hold it.
    EXPECT_EQ(audiosegs[STARTMUSIC], first);
    EXPECT_EQ(first[0], chunks[STARTMUSIC][0]);

    // An empty chunk is cached as a zeroed block that holds an effect header.
    EXPECT_EQ(CA_CacheAudioChunk(STARTDIGISOUNDS), 0);
    ASSERT_NE(audiosegs[STARTDIGISOUNDS], nullptr);
    EXPECT_EQ(audiosegsize[STARTDIGISOUNDS], 0);
}

TEST_F(AudioFile, AdlibChunksKeepTheirLayoutWithTheNoteCountClamped)
{
    std::vector<Bytes> chunks = SampleChunks();
    const int longcount = STARTADLIBSOUNDS + 5, tiny = STARTADLIBSOUNDS + 6;
    // Overwrites the note count stored at the start of the chunk.
    Poke32(chunks[longcount], 0, 1000);              // more notes than the chunk holds
    chunks[tiny] = {9, 0, 0, 0, 7};                  // shorter than the header
    WriteAudio(DB_BuildAudioFiles(chunks));
    CAL_SetupAudioFile();

    CA_CacheAdlibSoundChunk(STARTADLIBSOUNDS + 3);
    const AdLibSound *s = (const AdLibSound *)audiosegs[STARTADLIBSOUNDS + 3];
    ASSERT_NE(s, nullptr);
    // Sound 3 was built with 3 + 3 % 4 = 6 notes, priority 100 + 3 and instrument bytes counting
    // up from 3.
    EXPECT_EQ(s->common.length, 3u + 3);
    EXPECT_EQ(s->common.priority, 103);
    EXPECT_EQ(s->inst.mod20, 3);
    // The tenth instrument byte, 3 + 9 = 12, so a shift by one field would be noticed.
    EXPECT_EQ(s->inst.carE3, 3 + 9);
    EXPECT_EQ(s->block, 3);
    EXPECT_EQ(0, memcmp(s->data, Pattern(6, 3).data(), 6));

    CA_CacheAdlibSoundChunk(longcount);
    s = (const AdLibSound *)audiosegs[longcount];
    // The count of 1000 is cut to the bytes that follow the header, which keeps a player of the
    // sound inside the block.
    EXPECT_EQ(s->common.length, chunks[longcount].size() - ADLIBHEADERSIZE);

    CA_CacheAdlibSoundChunk(tiny);
    s = (const AdLibSound *)audiosegs[tiny];
    ASSERT_NE(s, nullptr);
    // The stored count of 9 is dropped as well: with no complete header the sound comes back
    // zeroed.
    EXPECT_EQ(s->common.length, 0u);
    EXPECT_EQ(s->block, 0);
}

TEST_F(AudioFile, ChunksTheTableDoesNotDescribeAreAbsent)
{
    DB_AudioFiles files = DB_BuildAudioFiles(SampleChunks());
    // A reference, so the changes below go into the files that are written.
    Bytes &head = files.audiohed;
    const int32_t end = (int32_t)files.audiot.size();
    Poke32(head, 10 * 4, (uint32_t)Entry(head, 12));           // chunk 10 runs backwards
    Poke32(head, 20 * 4, 0xFFFFFFFFu);                         // negative position
    Poke32(head, 31 * 4, (uint32_t)end + 50);                  // chunk 30 ends past the file
    head.resize(100 * 4 + 2);                                  // 100 entries: chunks 0-98
    WriteAudio(files);
    CAL_SetupAudioFile();
    ASSERT_EQ(numaudiostarts, 100);

    // Chunk 99 has a start in the shortened table but no entry 100 to end it, so it counts as
    // absent like the ones beyond it.
    for (int chunk : {10, 20, 30, 99, STARTMUSIC, NUMSNDCHUNKS - 1})
    {
        EXPECT_EQ(CA_CacheAudioChunk(chunk), 0) << chunk;
        // Both readers must leave the slot null.
        CA_CacheAdlibSoundChunk(chunk);
        EXPECT_EQ(audiosegs[chunk], nullptr) << chunk;
    }
    // The last chunk with both its entries, 98 and 99, still loads.
    EXPECT_GT(CA_CacheAudioChunk(98), 0);
}

// Which effect sets are cached: bit 0 the PC-speaker set, bit 1 the AdLib set.
int CachedSets()
{
    int pc = 0, adlib = 0;
    for (int s = 0; s < NUMSOUNDS; s++)
    {
        pc += audiosegs[STARTPCSOUNDS + s] != nullptr;
        adlib += audiosegs[STARTADLIBSOUNDS + s] != nullptr;
    }
    // A set is cached whole or not at all; a partial swap fails here and not in the returned bits.
    EXPECT_TRUE(pc == 0 || pc == NUMSOUNDS);
    EXPECT_TRUE(adlib == 0 || adlib == NUMSOUNDS);
    return (pc ? 1 : 0) | (adlib ? 2 : 0);
}

TEST_F(AudioFile, LoadAllSoundsSwapsTheEffectSets)
{
    WriteAudio(DB_BuildAudioFiles(SampleChunks()));
    CAL_SetupAudioFile();
    struct Step
    {
        SDMode mode;
        int sets;       // cached afterwards
    };
    // From off the AdLib set stays when PC speaker comes; the switch back
    // to AdLib frees the PC set and finds AdLib cached already.
    const std::vector<Step> steps = {
        {SD_MODE_ADLIB, 2}, {SD_MODE_PC, 1}, {SD_MODE_OFF, 2}, {SD_MODE_PC, 3}, {SD_MODE_ADLIB, 2},
    };
    byte *adlibfirst = nullptr;
    for (size_t i = 0; i < steps.size(); i++)
    {
        SoundMode = steps[i].mode;
        CA_LoadAllSounds();
        EXPECT_EQ(oldsoundmode, steps[i].mode) << i;
        EXPECT_EQ(CachedSets(), steps[i].sets) << i;
        // Taken after the step to off, when the AdLib set has just been loaded again. The last two
        // steps must leave that block in place.
        if (i == 2)
            adlibfirst = audiosegs[STARTADLIBSOUNDS];
    }
    EXPECT_EQ(audiosegs[STARTADLIBSOUNDS], adlibfirst);
}

TEST_F(AudioFile, MissingOrEmptyFilesEndWithAMessageNamingTheFile)
{
    EXPECT_EQ(QuitMessage(CAL_SetupAudioFile), "Can't open audiohed.av4!\n");
    WriteFile("audiohed.av4", {});
    EXPECT_EQ(QuitMessage(CAL_SetupAudioFile), "Can't open audiohed.av4!\n");
    // Eight bytes make a table of two entries, enough to get past the header file and on to the
    // missing data file.
    WriteFile("audiohed.av4", Bytes(8, 0));
    EXPECT_EQ(QuitMessage(CAL_SetupAudioFile), "Can't open audiot.av4!\n");
}

using WholeFile = DataDir;

TEST_F(WholeFile, LoadAndWriteWholeFiles)
{
    byte *buffer = nullptr;
    int32_t length = -1;
    EXPECT_FALSE(CA_LoadFile("none", &buffer, &length));
    // A failed load leaves the caller's pointer untouched.
    EXPECT_EQ(buffer, nullptr);
    WriteFile("empty", {});
    EXPECT_FALSE(CA_LoadFile("empty", &buffer, &length));

    // A shorter write leaves exactly its own bytes.
    ASSERT_TRUE(CA_WriteFile("DEMO0.av4", Pattern(100, 1).data(), 100));
    // If the old file were not cut off first, 93 bytes of the longer write would remain behind
    // these 7.
    ASSERT_TRUE(CA_WriteFile("DEMO0.av4", Pattern(7, 2).data(), 7));
    EXPECT_EQ(ReadFile("DEMO0.av4"), Pattern(7, 2));
    ASSERT_TRUE(CA_LoadFile("DEMO0.av4", &buffer, &length));
    EXPECT_EQ(length, 7);
    EXPECT_EQ(Bytes(buffer, buffer + 7), Pattern(7, 2));
    // The buffer belongs to the caller, who releases it with free.
    free(buffer);

    // Missing directories are not created; the write reports failure.
    EXPECT_FALSE(CA_WriteFile("missing/dir/file", "x", 1));
}

// In a child: no file may grow past 1000 bytes, as on a full disk.
void WriteDemoIntoAFullDisk(const Bytes &old)
{
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit = {1000, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &limit);
    const bool written = CA_WriteFile("DEMO0.av4", Pattern(5000, 3).data(), 5000);
    limit.rlim_cur = RLIM_INFINITY;
    setrlimit(RLIMIT_FSIZE, &limit);
    const bool kept = ReadFile("DEMO0.av4") == old;
    const bool noTemp = access("DEMO0.av4.tmp", F_OK) != 0;
    _exit(!written && kept && noTemp ? 0 : 1);
}

TEST_F(WholeFile, AFailedWriteKeepsTheOldFile)
{
    // The child must write into this test's directory: fork, no re-run.
    GTEST_FLAG_SET(death_test_style, "fast");
    const Bytes old = Pattern(100, 1);
    ASSERT_TRUE(CA_WriteFile("DEMO0.av4", old.data(), (int32_t)old.size()));
    EXPECT_EXIT(WriteDemoIntoAFullDisk(old), testing::ExitedWithCode(0), "");
}

} // namespace
