// builder_grfile_test.cpp - the graphics writers against the graphics reader's rules: the
// Huffman dictionary and its codes, chunk positions with absent chunks, the tile chunk
// without a length, the header size per extension, planar pictures, fonts, the table.
#include "build/db_grfile.h"
#include "build/db_huffman.h"
#include "build/db_write.h"
#include "data/kt_ca.h"
#include "frame/dr_start.h"
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <stdexcept>
#include <unistd.h>

namespace {

// Lets a test expect a refusal by the reader, as the chunk of length 0 below does, instead of
// ending the process.
void ThrowingQuit(const char *message) { throw std::runtime_error(message); }

// The game's expansion with a dictionary file's nodes.
Bytes HuffExpand(const Bytes &dict, const Bytes &coded, std::size_t length)
{
    // A node is two words, one for each value of the next bit, so node 2 sits at bytes 8 to 11 of
    // the dictionary.
    huffnode nodes[DB_HUFFNODES];
    for (int n = 0; n < DB_HUFFNODES; n++)
        nodes[n] = {DB_Get16(dict, 4 * n), DB_Get16(dict, 4 * n + 2)};
    // The filler makes bytes that the expansion never wrote show up as a mismatch.
    Bytes out(length, 0xEE);
    CAL_HuffExpand(coded.data(), (int32_t)coded.size(), out.data(), (int32_t)length, nodes);
    return out;
}

// Chunk positions as the header gives them.
std::vector<int32_t> Starts(const Bytes &head)
{
    std::vector<int32_t> s;
    for (std::size_t i = 0; i + 3 <= head.size(); i += 3) {
        // Three bytes, lowest first: 10 27 00 is position 10000. The value 0xFFFFFF marks an
        // absent chunk and becomes -1.
        const int32_t v = head[i] | head[i + 1] << 8 | head[i + 2] << 16;
        s.push_back(v == 0xFFFFFF ? -1 : v);
    }
    return s;
}

// The graphics files written into a fresh working directory and set up by the cache
// manager for the extension.
struct GraphicsDir {
    std::string old;
    GraphicsDir(const DB_GraphicsFiles &files, const char *ext, int missing)
    {
        const std::string dir = MakeTempDir("builder-graphics");
        DB_WriteFile(dir + "/vgadict." + ext, files.vgadict);
        DB_WriteFile(dir + "/vgahead." + ext, files.vgahead);
        DB_WriteFile(dir + "/vgagraph." + ext, files.vgagraph);
        char cwd[4096];
        old = getcwd(cwd, sizeof cwd) ? cwd : "/";
        EXPECT_EQ(chdir(dir.c_str()), 0);
        std::strcpy(graphext, ext);
        // This must agree with the extension, since the shorter sets have fewer header entries.
        numEpisodesMissing = missing;
        QuitHook = ThrowingQuit;
    }
    // Undoing the global state in the destructor covers the early returns of failed assertions
    // too, and gives each extension in the loop below a fresh start.
    ~GraphicsDir()
    {
        CA_Shutdown();
        QuitHook = nullptr;
        numEpisodesMissing = 0;
        EXPECT_EQ(chdir(old.c_str()), 0);
    }
};

TEST(BuilderGraphics, HuffmanTreeIsFullAndCodesDecode)
{
    std::mt19937 rng(5);
    // Three shapes of input: mostly zeros, evenly spread bytes, and one value only, where the
    // other 255 values never occur but still need a place in the tree.
    Bytes skewed, uniform, single(1000, 0x42);
    for (int i = 0; i < 5000; i++) {
        skewed.push_back((uint8_t)(rng() % 100 < 90 ? 0 : rng() % 8));
        uniform.push_back((uint8_t)rng());
    }
    for (const Bytes *data : {&skewed, &uniform, &single}) {
        std::array<uint64_t, 256> freq{};
        DB_CountBytes(*data, freq);
        const DB_Huffman huff = DB_BuildHuffman(freq);
        const Bytes dict = DB_HuffDictionary(huff);
        // A full binary tree with 256 leaves has 255 inner nodes, and 255 * 4 is 1020.
        ASSERT_EQ(dict.size(), 1020u);
        // Every byte value is reached exactly once from the root.
        std::vector<int> leaves(256, 0), seen(DB_HUFFNODES, 0);
        // The nodes still to visit are kept on a stack, starting from the root.
        std::vector<unsigned> todo{DB_HUFFROOT};
        while (!todo.empty()) {
            const unsigned n = todo.back();
            todo.pop_back();
            ASSERT_LT(n, (unsigned)DB_HUFFNODES);
            // The old count must be 0: a second visit means a shared node or a loop, and a loop
            // would keep this walk going for ever.
            ASSERT_EQ(seen[n]++, 0);
            for (int bit = 0; bit < 2; bit++) {
                // Values below 256 are finished bytes, larger ones are node numbers plus 256: 65
                // is the byte 65, 300 leads to node 44.
                const unsigned b = DB_Get16(dict, n * 4 + 2 * bit);
                if (b < 256)
                    leaves[b]++;
                else
                    todo.push_back(b - 256);
            }
        }
        EXPECT_EQ(std::count(leaves.begin(), leaves.end(), 1), 256);
        const Bytes coded = DB_HuffEncode(huff, *data);
        EXPECT_EQ(HuffExpand(dict, coded, data->size()), *data);
        // Evenly spread bytes need about 8 bits each and hardly shrink. The single value gets a
        // one-bit code, so its 1000 bytes fit in about 125.
        if (data != &uniform) {
            EXPECT_LT(coded.size() * 2, data->size());
        }
    }
}

TEST(BuilderGraphics, ChunksPositionsAndHeaderSizes)
{
    std::vector<Chunk> chunks(DB_GRCHUNKS);
    // This chunk doubles as the picture table, so its filler of 3s must come back as a width of
    // 0x0303 below.
    chunks[0] = Bytes(528, 3);
    chunks[1] = Bytes{1, 2, 3};
    chunks[2] = Bytes{};                        // present and empty: length 0, no bits
    chunks[5] = Bytes(10000, 0xA7);             // followed by absent chunks 6 .. 134
    chunks[DB_TILECHUNK] = Bytes(DB_TILECHUNKSIZE, 15);
    chunks[148] = Bytes{'^', 'E'};              // the last chunk of the full header

    // Entries and missing always add up to 150. The entries include the end mark, so "av4" holds
    // chunks 0 to 148 and "dr1" only 0 to 143.
    const struct { const char *ext; int entries, missing; } sets[] = {
        {"av4", 150, 0}, {"dr3", 147, 3}, {"dr1", 145, 5}};
    for (const auto &set : sets) {
        SCOPED_TRACE(set.ext);
        ASSERT_EQ(DB_GraphicsEntries(set.ext), set.entries);
        const DB_GraphicsFiles f = DB_BuildGraphicsFiles(chunks, set.entries);
        EXPECT_EQ(f.vgahead.size(), 3u * set.entries);
        GraphicsDir dir(f, set.ext, set.missing);
        try {
            CAL_SetupGrFile();
        } catch (const std::exception &e) {
            FAIL() << e.what();
        }
        EXPECT_EQ(pictable[0].width, 0x0303);
        for (int c = 0; c < DB_GRCHUNKS; c++) {
            SCOPED_TRACE(c);
            // Chunk 148 is present in the input but falls outside the shorter headers, where it
            // must read as absent.
            const bool written = c < set.entries - 1 && chunks[c];
            if (written && chunks[c]->empty()) {
                // A stored length of 0 is refused by the reader, as the format says.
                EXPECT_THROW(CA_CacheGrChunk(c), std::runtime_error);
                continue;
            }
            CA_CacheGrChunk(c);
            ASSERT_EQ(grsegs[c] != nullptr, written);
            if (written) {
                ASSERT_EQ((std::size_t)grsegsize[c], chunks[c]->size());
                EXPECT_TRUE(std::equal(chunks[c]->begin(), chunks[c]->end(), grsegs[c]));
            }
        }
        // The tile chunk starts straight with coded bits, the others with their length.
        const std::vector<int32_t> s = Starts(f.vgahead);
        // The last entry is the file's size, which gives the last stored chunk an end.
        EXPECT_EQ(s.back(), (int32_t)f.vgagraph.size()) << "end mark";
        EXPECT_EQ(DB_Get32(f.vgagraph, s[5]), 10000u);
        EXPECT_NE(DB_Get32(f.vgagraph, s[DB_TILECHUNK]), (uint32_t)DB_TILECHUNKSIZE);
    }
    EXPECT_THROW(DB_GraphicsEntries("xyz"), DB_Error);
    // With no length in the file, a tile chunk of another size could not be told apart by the
    // reader, so the writer must refuse it.
    chunks[DB_TILECHUNK] = Bytes(100, 0);
    EXPECT_THROW(DB_BuildGraphicsFiles(chunks, 150), DB_Error);
}

TEST(BuilderGraphics, PlanarPicturesAndTiles)
{
    Image pic{12, 3, {}};
    // Each pixel holds its own index, so any misplaced byte is noticed.
    for (int i = 0; i < 36; i++)
        pic.px.push_back((uint8_t)i);
    const Bytes planar = DB_PlanarPicture(pic);
    // Each plane holds every fourth column, all rows together. Pixel (5, 1) has the value 17 and
    // belongs to plane 1, at 3 * (1 + 3 * 1) + 1 = 13.
    for (int y = 0; y < pic.h; y++)
        for (int x = 0; x < pic.w; x++)
            EXPECT_EQ(planar[(pic.w / 4) * (y + pic.h * (x % 4)) + x / 4], pic.px[y * pic.w + x]);
    // A width of 6 does not divide into four planes, and 7 bytes are too few for 4 by 2 pixels.
    EXPECT_THROW(DB_PlanarPicture(Image{6, 2, Bytes(12)}), DB_Error);
    EXPECT_THROW(DB_PlanarPicture(Image{4, 2, Bytes(7)}), DB_Error);

    std::vector<Image> tiles(2, Image{8, 8, Bytes(64, 0)});
    tiles[1].px[8 * 2 + 5] = 9;                 // (5, 2) of tile 1
    const Bytes chunk = DB_TileChunk(tiles);
    ASSERT_EQ(chunk.size(), 4608u);
    // Tile 1 starts at byte 64; column 5 is plane 1, second byte of its row, so the pixel lands at
    // 64 + 20 + 1 = 85.
    EXPECT_EQ(chunk[64 + 2 * (2 + 8 * 1) + 1], 9);
    EXPECT_EQ(std::count(chunk.begin(), chunk.end(), 0), 4607);
}

TEST(BuilderGraphics, FontAndPictureTable)
{
    Font font;
    font.height = 3;
    font.width['A'] = 2;
    font.glyph['A'] = {1, 0, 0, 1, 1, 1};
    // A character above 127 checks that the tables are indexed without a sign.
    font.width[200] = 1;
    font.glyph[200] = {5, 6, 7};
    const Bytes chunk = DB_FontChunk(font);
    EXPECT_EQ((int16_t)DB_Get16(chunk, 0), 3);
    for (int c : {int('A'), 200}) {
        // After the height come 256 offset words, so the widths start at 2 + 512 = 514. For 'A'
        // the offset is at byte 132 and the width at 579; offsets count from the start of the
        // chunk.
        const int location = (int16_t)DB_Get16(chunk, 2 + 2 * c);
        const int width = (int8_t)chunk[514 + c];
        ASSERT_EQ(width, font.width[c]);
        for (int r = 0; r < font.height; r++)
            for (int col = 0; col < width; col++)
                EXPECT_EQ(chunk.at(location + r * width + col), font.glyph[c][r * width + col]);
    }
    // Leaves 5 bytes where a glyph 2 wide and 3 high needs 6.
    font.glyph['A'].pop_back();
    EXPECT_THROW(DB_FontChunk(font), DB_Error);

    std::vector<Image> pictures(3);
    pictures[0] = Image{320, 200, Bytes(64000)};
    pictures[2] = Image{8, 1, Bytes(8)};
    const Bytes table = DB_PictureTable(pictures);
    // The table has its full size of 132 entries of 4 bytes, though only three pictures are given.
    ASSERT_EQ(table.size(), 528u);
    EXPECT_EQ(DB_Get16(table, 0), 320);
    EXPECT_EQ(DB_Get16(table, 2), 200);
    EXPECT_EQ(DB_Get32(table, 4), 0u);          // absent picture
    EXPECT_EQ(DB_Get16(table, 8), 8);

    // Data-set chunks: empty pictures and empty raw chunks are absent.
    DataSet ds;
    ds.pictures = pictures;
    ds.grchunks[139] = {0, 4, 0, 0};
    ds.grchunks[143] = {};
    // Picture i becomes chunk i + 3, so pictures 0 and 2 appear as chunks 3 and 5.
    const std::vector<Chunk> chunks = DB_GraphicsChunksOf(ds);
    EXPECT_TRUE(chunks[3] && chunks[5]);
    EXPECT_FALSE(chunks[4]);
    EXPECT_FALSE(chunks[1] || chunks[DB_TILECHUNK] || chunks[143]);
    EXPECT_EQ(chunks[139], (Bytes{0, 4, 0, 0}));
    // Number 50 lies in the range of the pictures, so a raw chunk there would clash with one and
    // is refused.
    ds.grchunks[50] = {1};
    EXPECT_THROW(DB_GraphicsChunksOf(ds), DB_Error);
}

}  // namespace
