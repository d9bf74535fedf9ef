// builder_dataset_test.cpp - a whole data set written to a directory and read back by the
// game's own start-up of the page and cache managers: every page, map, chunk and sound.
#include "build/db_audiofile.h"
#include "build/db_grfile.h"
#include "build/db_pagefile.h"
#include "build/db_synthetic.h"
#include "build/db_write.h"
#include "data/kt_ca.h"
#include "data/kt_pm.h"
#include "frame/dr_start.h"
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace {

// A quit during start-up becomes an exception that the test can catch and report.
void ThrowingQuit(const char *message) { throw std::runtime_error(message); }

// Compares only as many bytes as are wanted: the buffer must hold at least that many, anything
// after them goes unchecked, and an empty chunk matches without the pointer being read.
bool SameBytes(const Bytes &want, const byte *got) { return std::equal(want.begin(), want.end(), got); }

TEST(BuilderDataSet, EveryPartReadsBackThroughStartup)
{
    const DataSet ds = DB_SyntheticDataSet();
    const std::string dir = MakeTempDir("builder-dataset");
    WriteDataSet(ds, dir, "av4");
    // Checked before start-up, so a missing file is reported by its name.
    for (const char *stem : {"vswap.", "maphead.", "gamemaps.", "vgahead.", "vgadict.",
                             "vgagraph.", "audiohed.", "audiot."})
        EXPECT_TRUE(std::ifstream(dir + "/" + stem + "av4").good()) << stem;

    char cwd[4096];
    const std::string old = getcwd(cwd, sizeof cwd) ? cwd : "/";
    // The managers open their files relative to the working directory, so this comes before both
    // start-up calls.
    ASSERT_EQ(chdir(dir.c_str()), 0);
    std::strcpy(extension, "av4");
    std::strcpy(graphext, "av4");
    std::strcpy(audioext, "av4");
    // The full "av4" set has no missing episodes; a value left from another test would change the
    // header size the reader expects.
    numEpisodesMissing = 0;
    QuitHook = ThrowingQuit;
    try {
        PM_Startup();
        CA_Startup();

        // Pages: walls and doors as stored, sprites compiled, recordings on their pages.
        EXPECT_EQ(PMSpriteStart, (int)(ds.walls.size() + ds.doors.size()));
        EXPECT_EQ(PMSoundStart, PMSpriteStart + (int)ds.sprites.size());
        for (std::size_t i = 0; i < ds.walls.size(); i++)
            EXPECT_TRUE(std::equal(ds.walls[i].begin(), ds.walls[i].end(), PM_GetTexture((int)i)));
        // Doors are found by counting back 8 pages from the first sprite, which needs exactly 8
        // door pages. With 10 walls the sprites start at page 18 and door 0 is page 10.
        for (std::size_t i = 0; i < ds.doors.size(); i++)
            EXPECT_TRUE(std::equal(ds.doors[i].begin(), ds.doors[i].end(),
                                   PM_GetTexture(PMSpriteStart - 8 + (int)i)));
        // Sprites are stored in compiled form, so the expected bytes are compiled again here.
        for (std::size_t s = 0; s < ds.sprites.size(); s++)
            EXPECT_TRUE(SameBytes(DB_CompileSprite(ds.sprites[s]), PM_GetSprite((int)s))) << s;
        // The last page is a table with 4 bytes for each recording, the first word being the
        // number PM_GetSound takes. The size is asserted first because the loop reads that far.
        const byte *info = PM_GetPage(ChunksInFile - 1);
        ASSERT_EQ(PM_GetPageSize(ChunksInFile - 1), 4 * (int)ds.recordings.size());
        for (std::size_t r = 0; r < ds.recordings.size(); r++) {
            const byte *p = info + 4 * r;
            const int first = READWORD(p);
            // The comparison runs on from the first page over the whole recording, so a long one
            // needs its pages to lie one after another in memory.
            EXPECT_TRUE(SameBytes(ds.recordings[r].samples, PM_GetSound(first))) << r;
        }

        // Maps.
        for (const Map &m : ds.maps) {
            // Each call fills the same mapsegs, so a map has to be compared before the next is
            // loaded.
            CA_CacheMap(m.number);
            for (int p = 0; p < MAPPLANES; p++)
                EXPECT_TRUE(std::equal(m.planes[p].begin(), m.planes[p].end(), mapsegs[p]));
        }

        // Graphics: the picture table and every chunk.
        for (std::size_t i = 0; i < ds.pictures.size(); i++) {
            EXPECT_EQ(pictable[i].width, ds.pictures[i].w);
            EXPECT_EQ(pictable[i].height, ds.pictures[i].h);
        }
        // The writer's input chunks serve as the expected result, absent ones included.
        const std::vector<Chunk> chunks = DB_GraphicsChunksOf(ds);
        for (int c = 0; c < DB_GRCHUNKS; c++) {
            CA_CacheGrChunk(c);
            // An absent chunk must leave a null pointer; stopping on a mismatch keeps the
            // comparison below from reading through one.
            ASSERT_EQ(grsegs[c] != nullptr, chunks[c].has_value()) << c;
            if (chunks[c]) {
                EXPECT_EQ((std::size_t)grsegsize[c], chunks[c]->size());
                EXPECT_TRUE(SameBytes(*chunks[c], grsegs[c])) << c;
            }
        }

        // Audio.
        const std::vector<Bytes> audio = DB_AudioChunksOf(ds);
        for (int n = 0; n < DB_AUDIOCHUNKS; n++) {
            ASSERT_EQ(CA_CacheAudioChunk(n), (int32_t)audio[n].size()) << n;
            EXPECT_TRUE(SameBytes(audio[n], audiosegs[n])) << n;
        }
    } catch (const std::exception &e) {
        // Exceptions from the quit hook end here, and the shutdown below still runs.
        ADD_FAILURE() << "start-up refused the data set: " << e.what();
    }
    CA_Shutdown();
    PM_Shutdown();
    QuitHook = nullptr;
    EXPECT_EQ(chdir(old.c_str()), 0);
}

TEST(BuilderDataSet, WriteFailuresAreReported)
{
    DataSet ds;
    // An empty data set has no page 0 to start the page data with.
    EXPECT_THROW(DB_PageFileOf(ds), DB_Error);
    // A single wall page is enough to supply page 0; all other parts may stay empty.
    ds.walls.resize(1);
    const std::string dir = MakeTempDir("builder-small");
    EXPECT_NO_THROW(WriteDataSet(ds, dir, "dr1"));
    EXPECT_TRUE(std::ifstream(dir + "/vgahead.dr1").good());
    EXPECT_THROW(WriteDataSet(ds, "/nonexistent-dir/for/sure", "av4"), DB_Error);
    // The directory has just been written to successfully, so only the unknown extension can be
    // the cause.
    EXPECT_THROW(WriteDataSet(ds, dir, "abc"), DB_Error);
}

}  // namespace
