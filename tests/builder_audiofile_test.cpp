// builder_audiofile_test.cpp - the audio writers: effect and song layouts, the header
// table with its end mark, and the chunk numbering of a data set.
#include "build/db_audiofile.h"
#include "build/db_write.h"
#include "data/kt_ca.h"
#include "frame/dr_start.h"
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <unistd.h>

namespace {

// Turns the game's quit into an exception, so a refused file reaches the catch block and the
// clean-up after it still runs.
void ThrowingQuit(const char *message) { throw std::runtime_error(message); }

TEST(BuilderAudio, EffectAndSongLayouts)
{
    // Every field gets its own recognisable value, so swapped fields or a wrong byte order cannot
    // pass.
    AdlibSound a;
    a.priority = 0x1234;
    for (int i = 0; i < 16; i++)
        a.instrument[i] = (uint8_t)(0x80 + i);
    a.octave = 5;
    a.notes = {0, 0x55, 0xFF};
    const Bytes chunk = DB_AdlibChunk(a);
    ASSERT_EQ(chunk.size(), (std::size_t)DB_ADLIBHEADER + 3);
    // The length counts the notes alone. The header before them takes 4 + 2 + 16 + 1 = 23 bytes:
    // length, priority, instrument and octave.
    EXPECT_EQ(DB_Get32(chunk, 0), 3u);
    EXPECT_EQ(DB_Get16(chunk, 4), 0x1234);
    EXPECT_EQ(chunk[6], 0x80);                  // mod20 first
    EXPECT_EQ(chunk[21], 0x8F);
    EXPECT_EQ(chunk[22], 5);
    EXPECT_EQ(Bytes(chunk.begin() + 23, chunk.end()), a.notes);

    // A four-byte length of 2, a two-byte priority of 7, then the data.
    const Bytes pc = DB_PcSoundChunk(PcSound{7, {9, 8}});
    EXPECT_EQ(pc, (Bytes{2, 0, 0, 0, 7, 0, 9, 8}));

    Song song;
    song.events = {{0xB1, 0x31, 700}, {0xA1, 0x44, 0}};
    // The first word counts bytes, not events: two events of 4 bytes give 8. The delay 700 is
    // 0x02BC, stored as BC 02.
    EXPECT_EQ(DB_SongChunk(song), (Bytes{8, 0, 0xB1, 0x31, 0xBC, 0x02, 0xA1, 0x44, 0, 0}));
    EXPECT_EQ(DB_SongChunk(Song{}), (Bytes{0, 0}));

    // Too long for the count word: a zero first word, then the events to the chunk's end.
    song.events.assign(16384, MusicEvent{0xB2, 0x20, 1});
    // 16384 events take 65536 bytes, one more than a 16-bit count can hold.
    const Bytes longsong = DB_SongChunk(song);
    ASSERT_EQ(longsong.size(), 4u + 16384 * 4);
    EXPECT_EQ(DB_Get32(longsong, 0), 0u);
    EXPECT_EQ(longsong[4], 0xB2);
}

TEST(BuilderAudio, HeaderTableAndChunkNumbers)
{
    // The set is left sparse on purpose: one filled entry of each kind, so a chunk stored under a
    // wrong number is noticed.
    DataSet ds;
    ds.pcsounds.resize(2);
    ds.pcsounds[1].data = {1, 2, 3};
    ds.adlibsounds.resize(DB_NUMSOUNDS);
    ds.adlibsounds[88].notes = {4};
    ds.songs.resize(DB_MAXSONGS);
    ds.songs[28].events = {{1, 2, 3}};
    const std::vector<Bytes> chunks = DB_AudioChunksOf(ds);
    ASSERT_EQ(chunks.size(), (std::size_t)DB_AUDIOCHUNKS);

    const DB_AudioFiles f = DB_BuildAudioFiles(chunks);
    // One four-byte position for each chunk and one more for the end mark.
    ASSERT_EQ(f.audiohed.size(), 4u * (DB_AUDIOCHUNKS + 1));

    // Through the audio set-up, from a fresh working directory.
    const std::string dir = MakeTempDir("builder-audio");
    DB_WriteFile(dir + "/audiohed.av4", f.audiohed);
    DB_WriteFile(dir + "/audiot.av4", f.audiot);
    char cwd[4096];
    const std::string old = getcwd(cwd, sizeof cwd) ? cwd : "/";
    ASSERT_EQ(chdir(dir.c_str()), 0);
    // The reader builds its file names from this global, so it must be set before the set-up call.
    std::strcpy(audioext, "av4");
    QuitHook = ThrowingQuit;
    try {
        CAL_SetupAudioFile();
        EXPECT_EQ(numaudiostarts, DB_AUDIOCHUNKS + 1);
        for (int n = 0; n < DB_AUDIOCHUNKS; n++) {
            SCOPED_TRACE(n);
            ASSERT_EQ(CA_CacheAudioChunk(n), (int32_t)chunks[n].size());
            if (!chunks[n].empty()) {
                EXPECT_TRUE(std::equal(chunks[n].begin(), chunks[n].end(), audiosegs[n]));
            }
        }
        // The loop above left raw chunks in these slots; they are freed and cleared so that the
        // effect loader starts from an empty slot.
        for (int n = DB_ADLIBSTART; n < DB_DIGISTART; n++) {
            free(audiosegs[n]);
            audiosegs[n] = nullptr;
            CA_CacheAdlibSoundChunk(n);
            const AdLibSound *a = (const AdLibSound *)audiosegs[n];
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->common.length, ds.adlibsounds[n - DB_ADLIBSTART].notes.size());
        }
        EXPECT_EQ(((const AdLibSound *)audiosegs[DB_ADLIBSTART + 88])->data[0], 4);
    } catch (const std::exception &e) {
        ADD_FAILURE() << e.what();
    }
    // Reached after a caught exception as well, so the files, the hook and the working directory
    // do not leak into the next test.
    CA_Shutdown();
    QuitHook = nullptr;
    EXPECT_EQ(chdir(old.c_str()), 0);

    EXPECT_EQ(chunks[1], DB_PcSoundChunk(ds.pcsounds[1]));
    EXPECT_TRUE(chunks[2].empty());             // missing effects are empty chunks
    // These numbers stay reserved though nothing is stored under them, which keeps the songs at
    // their fixed place.
    for (int n = DB_DIGISTART; n < DB_MUSICSTART; n++)
        EXPECT_TRUE(chunks[n].empty());
    // Song 28 lands on chunk 295, so songs start at chunk 267.
    EXPECT_EQ(chunks[295], DB_SongChunk(ds.songs[28]));

    // One song over the limit must be refused rather than dropped.
    ds.songs.resize(DB_MAXSONGS + 1);
    EXPECT_THROW(DB_AudioChunksOf(ds), DB_Error);
}

}  // namespace
