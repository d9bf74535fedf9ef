// data_files_test.cpp - the data-file layer: a file held in memory reads exactly as the
// same bytes on disk (whole, in part, at and past its end), shadows a disk file of its
// name, and the readers start on a whole data set held in memory as they do from disk.
#include "data_fixture.h"
#include "build/db_synthetic.h"
#include "build/db_write.h"
#include "data/kt_df.h"

using namespace data_fixture;

namespace {

class DataFiles : public DataDir
{
protected:
    void TearDown() override
    {
        DF_ClearMemoryFiles();
        DataDir::TearDown();
    }
};

TEST_F(DataFiles, MemoryFileReadsLikeTheSameBytesOnDisk)
{
    const Bytes bytes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    WriteFile("disk.av4", bytes);
    DF_SetMemoryFile("memory.av4", bytes);
    int disk = DF_Open("disk.av4"), memory = DF_Open("memory.av4");
    ASSERT_GE(disk, 0);
    ASSERT_GE(memory, 0);
    EXPECT_EQ(DF_Size(memory), DF_Size(disk));
    struct Read
    {
        int64_t pos, size;
    } reads[] = {{0, 10}, {3, 4}, {10, 0}, {9, 2}, {11, 0}, {-1, 2}, {0, -1}, {0, 11}, {INT64_MAX, 1}};
    for (const Read &r : reads)
    {
        byte a[16] = {}, b[16] = {};
        const int64_t n = r.size > 0 && r.size <= 16 ? r.size : 0;
        const bool fromdisk = DF_ReadAt(disk, r.pos, a, r.size > 16 ? 16 : r.size);
        const bool frommemory = DF_ReadAt(memory, r.pos, b, r.size > 16 ? 16 : r.size);
        EXPECT_EQ(frommemory, fromdisk) << r.pos << "+" << r.size;
        if (fromdisk)
        {
            EXPECT_EQ(memcmp(a, b, (size_t)n), 0) << r.pos << "+" << r.size;
        }
    }
    DF_Close(disk);
    DF_Close(memory);
    EXPECT_EQ(memory, -1);

    // Under a disk file's name the memory bytes are read; cleared, the disk file again.
    DF_SetMemoryFile("disk.av4", std::span<const byte>(bytes.data(), 4));
    int shadowed = DF_Open("disk.av4");
    EXPECT_EQ(DF_Size(shadowed), 4);
    DF_Close(shadowed);
    DF_ClearMemoryFiles();
    int plain = DF_Open("disk.av4");
    EXPECT_EQ(DF_Size(plain), 10);
    DF_Close(plain);
    EXPECT_LT(DF_Open("memory.av4"), 0);
}

TEST_F(DataFiles, ReadersStartOnADataSetInMemory)
{
    const DB_DataFiles files = DB_BuildDataFiles(DB_SyntheticDataSet(), "av4");
    DB_ServeDataFiles(files, "av4");
    PM_Startup();
    CA_Startup();
    const int32_t pages = ChunksInFile;
    CA_CacheMap(0);
    const std::vector<word> walls(mapsegs[0], mapsegs[0] + MAPSIZE * MAPSIZE);
    CA_CacheGrChunk(STARTFONT);
    ASSERT_NE(grsegs[STARTFONT], nullptr);
    const Bytes font(grsegs[STARTFONT], grsegs[STARTFONT] + grsegsize[STARTFONT]);
    PM_Shutdown();
    CA_Shutdown();

    // The same set from disk.
    DF_ClearMemoryFiles();
    WriteDataSet(DB_SyntheticDataSet(), ".", "av4");
    PM_Startup();
    CA_Startup();
    EXPECT_EQ(ChunksInFile, pages);
    CA_CacheMap(0);
    EXPECT_EQ(std::vector<word>(mapsegs[0], mapsegs[0] + MAPSIZE * MAPSIZE), walls);
    CA_CacheGrChunk(STARTFONT);
    ASSERT_NE(grsegs[STARTFONT], nullptr);
    EXPECT_EQ(Bytes(grsegs[STARTFONT], grsegs[STARTFONT] + grsegsize[STARTFONT]), font);
    EXPECT_FALSE(font.empty());
}

} // namespace
