// data_set_test.cpp - a whole data set written by the builder and read back
// through the start-up paths of both managers, for each data-set extension.
#include "data_fixture.h"
#include "build/db_audiofile.h"
#include "build/db_dataset.h"
#include "build/db_grfile.h"
#include "build/db_synthetic.h"

#include <cstring>

using namespace data_fixture;

namespace {

// The tests share one data set and differ in where and under which extension they write it, and in
// whether the managers here or the game as a separate program read it.
class DataSetFiles : public DataDir
{
protected:
    static const DataSet &Set()
    {
        // Built on the first call and then kept, so the cost is paid once; it is const because a
        // change by one test would reach the others.
        static const DataSet ds = DB_SyntheticDataSet();
        return ds;
    }
};

TEST_F(DataSetFiles, EveryPageMapChunkAndSoundReadsBackAsWritten)
{
    const DataSet &ds = Set();
    WriteDataSet(ds, ".", "av4");
    PM_Startup();
    CA_Startup();
    EXPECT_EQ(mapon, -1);

    const int walls = (int)(ds.walls.size() + ds.doors.size());
    // Pages lie in the order walls, doors, sprites, sounds, so each start is the count of the
    // pages before it.
    EXPECT_EQ(PMSpriteStart, walls);
    EXPECT_EQ(PMSoundStart, walls + (int)ds.sprites.size());
    for (size_t i = 0; i < ds.walls.size(); i++)
    {
        // A page may be longer than its 4096 bytes of texture; a shorter one stops the test before
        // memcmp could read past it.
        ASSERT_GE(PM_GetPageSize((int)i), 4096);
        ASSERT_EQ(0, memcmp(PM_GetTexture((int)i), ds.walls[i].data(), 4096)) << i;
    }
    for (int s = 0; s < (int)ds.sprites.size(); s++)
        ASSERT_EQ((PM_GetSprite(s) - PMPageData) % 2, 0) << s;
    EXPECT_EQ((PM_GetPage(ChunksInFile - 1) - PMPageData) % 2, 0);
    EXPECT_EQ(PM_GetEnd(), PMPageData + PMPageDataSize);

    for (const Map &m : ds.maps)
    {
        // mapsegs is reused for each map, so its planes must be compared before the next map is
        // cached.
        CA_CacheMap(m.number);
        for (int plane = 0; plane < MAPPLANES; plane++)
            ASSERT_TRUE(std::equal(m.planes[plane].begin(), m.planes[plane].end(), mapsegs[plane]))
                << m.number << " plane " << plane;
    }

    const std::vector<Chunk> chunks = DB_GraphicsChunksOf(ds);
    for (int i = 0; i < NUMPICS; i++)
        EXPECT_EQ(pictable[i].width, ds.pictures[i].w) << i;
    for (int chunk = 1; chunk < NUMCHUNKS; chunk++)
    {
        CA_CacheGrChunk(chunk);
        if (!chunks[chunk])
        {
            EXPECT_EQ(grsegs[chunk], nullptr) << chunk;
            continue;
        }
        ASSERT_EQ(grsegsize[chunk], (int32_t)chunks[chunk]->size()) << chunk;
        ASSERT_EQ(0, memcmp(grsegs[chunk], chunks[chunk]->data(), chunks[chunk]->size())) << chunk;
    }

    const std::vector<Bytes> sounds = DB_AudioChunksOf(ds);
    for (int chunk = 0; chunk < NUMSNDCHUNKS; chunk++)
        ASSERT_EQ(CA_CacheAudioChunk(chunk), (int32_t)sounds[chunk].size()) << chunk;
}

TEST_F(DataSetFiles, BaseSetHeadersLeaveTheLastChunksAbsent)
{
    struct Case
    {
        const char *ext;
        int missing;
        // The two numbers add up to 149 in both cases: 3 missing leaves 146 as the first absent
        // chunk, 5 leaves 144.
        int firstabsent;
    };
    for (const Case &c : std::vector<Case>{{"dr3", 3, 146}, {"dr1", 5, 144}})
    {
        snprintf(graphext, sizeof(graphext), "%s", c.ext);
        numEpisodesMissing = c.missing;
        WriteDataSet(Set(), ".", c.ext);
        CAL_SetupGrFile();
        // Starting two below the limit covers both sides of it: for dr3, 144 and 145 must load and
        // 146 onwards must be null.
        for (int chunk = c.firstabsent - 2; chunk < NUMCHUNKS; chunk++)
        {
            CA_CacheGrChunk(chunk);
            EXPECT_EQ(grsegs[chunk] != nullptr, chunk < c.firstabsent) << c.ext << " " << chunk;
        }
        CA_Shutdown();
    }
}

// The game itself, started on a set with one damaged or missing file, ends
// with the message that names it and a failure status.
TEST_F(DataSetFiles, TheGameStopsOnADamagedFileWithItsName)
{
    struct Case
    {
        const char *file;
        bool remove;            // else cut to 5 bytes
        const char *message;
    };
    const std::vector<Case> cases = {
        {"vswap.av4", false, "vswap.av4 is damaged!"},
        {"gamemaps.av4", true, "Can't open gamemaps.av4!"},
        {"vgadict.av4", false, "vgadict.av4 is damaged!"},
        {"audiohed.av4", true, "Can't open audiohed.av4!"},
    };
    for (const Case &c : cases)
    {
        // Each case damages a fresh copy, so only the named file is at fault when the game runs.
        const std::string dir = MakeTempDir("dataset");
        WriteDataSet(Set(), dir, "av4");
        const std::string path = dir + "/" + c.file;
        if (c.remove)
            std::remove(path.c_str());
        else
            std::filesystem::resize_file(path, 5);
        ProgramResult r = RunGame({"--nowait"}, dir);
        EXPECT_EQ(r.status, 1) << c.file;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.file << ": " << r.out;
        // With an error_code, remove_all reports a failure there instead of throwing, so a
        // leftover directory can't fail the test.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
}

} // namespace
