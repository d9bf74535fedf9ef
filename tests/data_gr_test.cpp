// data_gr_test.cpp - the graphics reader: the Huffman walk, the header entry
// count, chunk caching with absent and damaged chunks, the tiles without a
// length field, and full-screen pictures drawn into the screen buffer.
#include "data_fixture.h"
#include "build/db_grfile.h"
#include "video/kt_vl.h"

#include <cstring>

using namespace data_fixture;

namespace {

// Ends the video side once, after the last test of the program: the screen that GraphicsScreen
// opens is shared by its tests and no fixture closes it, so VL_Shutdown comes here, before SDL
// itself goes.
struct SdlEnvironment : testing::Environment
{
    void TearDown() override
    {
        VL_Shutdown();
        SDL_Quit();
    }
};
// Initialising this variable registers the environment before main runs. GoogleTest takes
// ownership of the object and deletes it, so nothing here may.
testing::Environment *const sdlEnvironment = testing::AddGlobalTestEnvironment(new SdlEnvironment);

// root 254: 0 -> 'A', 1 -> node 253; node 253: 0 -> 'B', 1 -> 'C'.
// Bits are taken from the lowest upward, so "ABCA" is 0,10,11,0 = 0x1A.
const huffnode *TinyDictionary()
{
    // Static, so the 253 nodes not set below are zero. The walk starts at node 254, the last of
    // the 255.
    static huffnode dict[255];
    // In a link, a value below 256 is an output byte and 256 + n leads to node n; the first link
    // is taken on a 0 bit, the second on a 1 bit.
    dict[254] = {'A', 256 + 253};
    dict[253] = {'B', 'C'};
    return dict;
}

// The walk must stop at whichever comes first, the wanted length or the last source bit. This is a
// plain TEST without the DataDir fixture, so it sets and clears QuitHook itself.
TEST(HuffExpand, StopsAfterTheLengthOrAtTheEndOfTheSource)
{
    const byte source[] = {0x1A};
    struct Case
    {
        int32_t length;
        std::string expected;     // then '.' marks bytes left alone
    };
    // 0x1A gives the bits 0,1,0,1,1,0,0,0 from the lowest up: A, B, C, then three more zeros for A
    // A A. Length 4 stops after ABCA with two bits unread, and length 12 runs out of bits after
    // six bytes.
    for (const Case &c : std::vector<Case>{{4, "ABCA."}, {2, "AB.."}, {12, "ABCAAA......"}})
    {
        // The buffer starts as all dots and is as long as the expected text, so a byte written
        // past the stopping point shows up as a missing dot.
        std::string out(c.expected.size(), '.');
        CAL_HuffExpand(source, 1, (byte *)out.data(), c.length, TinyDictionary());
        EXPECT_EQ(out, c.expected) << c.length;
    }

    QuitHook = ThrowingQuit;
    byte one;
    EXPECT_EQ(QuitMessage([&] { CAL_HuffExpand(source, 1, &one, 0, TinyDictionary()); }),
              "length or dest is null!");
    EXPECT_EQ(QuitMessage([&] { CAL_HuffExpand(source, 1, nullptr, 4, TinyDictionary()); }),
              "length or dest is null!");
    QuitHook = nullptr;
}

// A slow ramp in which neighbouring bytes can repeat: seed 1 gives 1, 1, 2, 2, 3, 3, 4, 5. Sums
// above 255 wrap to a byte.
Bytes Pattern(size_t n, int seed)
{
    Bytes b(n);
    for (size_t i = 0; i < n; i++)
        b[i] = (uint8_t)((i * (seed + 3)) / 7 + seed);
    return b;
}

// Chunks of a small set: the picture table, a few pictures with absent ones
// between them, the tiles and a text.
std::vector<Chunk> SampleChunks()
{
    // Entries left unset are absent chunks; the tests rely on 2, 3 and 5 being absent and on 143
    // being the last one present.
    std::vector<Chunk> chunks(NUMCHUNKS);
    // The table must agree with the chunks below: entry 1 is 16x2, the 32 bytes of chunk 4, and
    // entry 3 is 8x8, the 64 bytes of chunk 6.
    std::vector<Image> pictures(4);
    pictures[1] = {16, 2, Bytes(32, 9)};
    pictures[3] = {8, 8, Bytes(64, 4)};
    chunks[0] = DB_PictureTable(pictures);
    chunks[1] = Pattern(700, 1);
    chunks[4] = Bytes(32, 9);
    chunks[6] = Bytes(64, 4);
    chunks[10] = Pattern(5000, 2);     // more than the shared buffer holds
    chunks[STARTTILE8] = Pattern(TILE8SIZE, 3);
    chunks[143] = Pattern(90, 4);
    return chunks;
}

void WriteGraphics(const DB_GraphicsFiles &files)
{
    WriteFile("vgadict.av4", files.vgadict);
    WriteFile("vgahead.av4", files.vgahead);
    WriteFile("vgagraph.av4", files.vgagraph);
}

// Header entries are three bytes each, lowest byte first, so chunk 4 has its position at bytes 12
// to 14.
size_t HeaderEntry(int chunk) { return (size_t)chunk * 3; }

// Stores the low 24 bits of pos. The value 0xFFFFFF marks a chunk as absent, so 0xFFFFFE is the
// highest real position.
void PokeHeader(Bytes &head, int chunk, uint32_t pos)
{
    head[HeaderEntry(chunk)] = (uint8_t)pos;
    head[HeaderEntry(chunk) + 1] = (uint8_t)(pos >> 8);
    head[HeaderEntry(chunk) + 2] = (uint8_t)(pos >> 16);
}

uint32_t HeaderPos(const Bytes &head, int chunk)
{
    return head[HeaderEntry(chunk)] | head[HeaderEntry(chunk) + 1] << 8 | head[HeaderEntry(chunk) + 2] << 16;
}

using GraphicsFile = DataDir;

TEST_F(GraphicsFile, CachesEveryChunkTheBuilderWrites)
{
    const std::vector<Chunk> chunks = SampleChunks();
    WriteGraphics(DB_BuildGraphicsFiles(chunks, NUMGRSTARTS));
    CAL_SetupGrFile();

    // Chunk 10 is read through a block of its own, the others through the
    // shared buffer.
    ASSERT_GT(grstarts[STARTTILE8] - grstarts[10], BUFFERSIZE);

    ASSERT_NE(pictable, nullptr);
    EXPECT_EQ(pictable[1].width, 16);
    EXPECT_EQ(pictable[1].height, 2);
    EXPECT_EQ(pictable[3].width, 8);
    EXPECT_EQ(pictable[0].width, 0);

    // Starts at 1 because chunk 0 is the picture table, which the set-up has already turned into
    // pictable.
    for (int chunk = 1; chunk < NUMCHUNKS; chunk++)
    {
        CA_CacheGrChunk(chunk);
        if (!chunks[chunk])
        {
            EXPECT_EQ(grsegs[chunk], nullptr) << chunk;
            continue;
        }
        ASSERT_NE(grsegs[chunk], nullptr) << chunk;
        ASSERT_EQ(grsegsize[chunk], (int32_t)chunks[chunk]->size()) << chunk;
        EXPECT_EQ(0, memcmp(grsegs[chunk], chunks[chunk]->data(), chunks[chunk]->size())) << chunk;
    }
    // Uncaching has to clear the size along with the pointer, or the two arrays would disagree
    // about the chunk.
    UNCACHEGRCHUNK(10);
    EXPECT_EQ(grsegs[10], nullptr);
    EXPECT_EQ(grsegsize[10], 0);
}

TEST_F(GraphicsFile, ACachedChunkIsNotReadAgain)
{
    DB_GraphicsFiles files = DB_BuildGraphicsFiles(SampleChunks(), NUMGRSTARTS);
    WriteGraphics(files);
    CAL_SetupGrFile();
    CA_CacheGrChunk(1);
    byte *first = grsegs[1];
    const Bytes before(first, first + grsegsize[1]);

    // Spoil the chunk on disk: a second cache call must not notice.
    Bytes spoilt = files.vgagraph;
    // Chunks 2 and 3 are absent, so chunk 1 runs up to the start of chunk 4. The + 4 leaves its
    // length field intact and spoils only the coded bytes; the XOR changes every one of them.
    for (uint32_t i = HeaderPos(files.vgahead, 1) + 4; i < HeaderPos(files.vgahead, 4); i++)
        spoilt[i] ^= 0x5A;
    WriteFile("vgagraph.av4", spoilt);
    CA_CacheGrChunk(1);
    // The same pointer shows that the block was not freed and read anew; the comparison after it
    // shows that its content was not overwritten in place.
    EXPECT_EQ(grsegs[1], first);
    EXPECT_EQ(Bytes(grsegs[1], grsegs[1] + grsegsize[1]), before);
}

TEST_F(GraphicsFile, MeasuresAChunkUpToTheNextPresentOne)
{
    const DB_GraphicsFiles files = DB_BuildGraphicsFiles(SampleChunks(), NUMGRSTARTS);
    WriteGraphics(files);
    CAL_SetupGrFile();

    // Chunk 5 is absent, so chunk 4 runs up to chunk 6; the file is left
    // right after the length field.
    const int32_t pos4 = (int32_t)HeaderPos(files.vgahead, 4), pos6 = (int32_t)HeaderPos(files.vgahead, 6);
    // The 4 is the length field, which does not count as coded data.
    EXPECT_EQ(CAL_GetGrChunkLength(4), pos6 - pos4 - 4);
    EXPECT_EQ(chunkcomplen, pos6 - pos4 - 4);
    EXPECT_EQ(chunkexplen, 32);
    // A seek by 0 from the current place only reports the position: the caller can go on reading
    // coded bytes from here.
    EXPECT_EQ(lseek(grhandle, 0, SEEK_CUR), pos4 + 4);

    // An absent chunk must also reset chunkexplen, which still holds the 32 of chunk 4.
    EXPECT_EQ(CAL_GetGrChunkLength(5), 0);
    EXPECT_EQ(chunkexplen, 0);
}

TEST_F(GraphicsFile, HeaderEntryCountMustMatchTheDataSet)
{
    const Bytes head = DB_BuildGraphicsFiles(SampleChunks(), NUMGRSTARTS).vgahead;
    struct Case
    {
        int missing;            // numEpisodesMissing
        size_t size;            // header bytes
        bool ignore;            // --ignorenumchunks
        bool accepted;
    };
    // The full set needs 150 entries, 450 bytes, and each missing episode takes one off: 3 missing
    // gives 147 entries, 441 bytes. One or two spare bytes are dropped by the division by 3, so
    // 452 still counts as 150 while 453 is 151 and 449 is 149. With the count ignored, 100 or 200
    // entries pass as well.
    const std::vector<Case> cases = {
        {0, 450, false, true},  {0, 451, false, true},  {0, 452, false, true},
        {0, 449, false, false}, {0, 453, false, false},
        {3, 441, false, true},  {3, 443, false, true},  {3, 440, false, false}, {3, 444, false, false},
        {5, 435, false, true},  {5, 437, false, true},  {5, 434, false, false}, {5, 438, false, false},
        {0, 300, true, true},   {0, 600, true, true},
        // No entries at all: not even the picture table is there.
        {0, 0, true, false},
    };
    DB_GraphicsFiles files = DB_BuildGraphicsFiles(SampleChunks(), NUMGRSTARTS);
    for (const Case &c : cases)
    {
        Bytes h = head;
        // Cuts the header or lengthens it with 0xFF, so that any whole entry added is an absent
        // one.
        h.resize(c.size, 0xFF);
        files.vgahead = h;
        WriteGraphics(files);
        numEpisodesMissing = c.missing;
        param_ignorenumchunks = c.ignore;
        const std::string message = QuitMessage(CAL_SetupGrFile);
        EXPECT_EQ(message.empty(), c.accepted) << c.size << " " << message;
        if (c.accepted)
        {
            // Entries the file does not hold are absent.
            for (int i = 0; i < NUMGRSTARTS; i++)
            {
                // Entry i ends at byte (i + 1) * 3. With 300 bytes entry 99 is the last one held,
                // and entries from 100 on must read as absent.
                if ((size_t)(i + 1) * 3 > c.size)
                {
                    ASSERT_EQ(grstarts[i], -1) << c.size << " entry " << i;
                }
            }
        }
        // Done after refused headers too, so that each case sets up from a clean state.
        CA_Shutdown();
    }

    numEpisodesMissing = 0;
    param_ignorenumchunks = false;
    files.vgahead = head;
    // 449 bytes hold 149 whole entries, the number the message must quote.
    files.vgahead.resize(449);
    WriteGraphics(files);
    EXPECT_EQ(QuitMessage(CAL_SetupGrFile),
              "Dros4SDL was not compiled for these data files:\nvgahead.av4 contains a wrong number of "
              "offsets (149 instead of 150)!\n\nPlease check whether you are using the right "
              "executable!\n(For mod developers: perhaps you forgot to update NUMCHUNKS?)");
}

// Damage confined to one chunk must not stop the start-up; only the caching of that chunk gives
// up, leaving its pointer null.
TEST_F(GraphicsFile, DamagedChunksStayUncached)
{
    const DB_GraphicsFiles good = DB_BuildGraphicsFiles(SampleChunks(), NUMGRSTARTS);
    struct Case
    {
        const char *what;
        int chunk;
        std::function<void(DB_GraphicsFiles &)> damage;
    };
    // A coded byte yields at most eight expanded ones, since a code takes at least one bit; that
    // bounds the believable length. Chunk 143 is the last one present, so it ends at entry 149,
    // and marking that absent leaves it without an end. A start 3 bytes before chunk 6 cannot even
    // hold the 4-byte length. The tiles have no length field: 10 bytes give at most 80 of the 4608
    // needed.
    const std::vector<Case> cases = {
        {"negative expanded length", 1, [](DB_GraphicsFiles &f) { Poke32(f.vgagraph, HeaderPos(f.vgahead, 1), 0xFFFFFF00u); }},
        {"length its bits cannot hold", 1, [](DB_GraphicsFiles &f) { Poke32(f.vgagraph, HeaderPos(f.vgahead, 1), 0x7FFFFFFF); }},
        {"position after the next chunk", 4, [](DB_GraphicsFiles &f) { PokeHeader(f.vgahead, 4, HeaderPos(f.vgahead, 6) + 1); }},
        {"no present chunk after it", 143, [](DB_GraphicsFiles &f) { PokeHeader(f.vgahead, 149, 0xFFFFFF); }},
        {"shorter than its length field", 4, [](DB_GraphicsFiles &f) { PokeHeader(f.vgahead, 4, HeaderPos(f.vgahead, 6) - 3); }},
        {"tiles too short for 4608 bytes", STARTTILE8, [](DB_GraphicsFiles &f) { PokeHeader(f.vgahead, STARTTILE8, HeaderPos(f.vgahead, 143) - 10); }},
    };
    for (const Case &c : cases)
    {
        // A fresh copy for each case, so that damage does not add up.
        DB_GraphicsFiles files = good;
        c.damage(files);
        WriteGraphics(files);
        CAL_SetupGrFile();
        CA_CacheGrChunk(c.chunk);
        EXPECT_EQ(grsegs[c.chunk], nullptr) << c.what;
        CA_Shutdown();
    }

    // A stored length of 0 is the expander's own error.
    DB_GraphicsFiles files = good;
    Poke32(files.vgagraph, HeaderPos(files.vgahead, 1), 0);
    WriteGraphics(files);
    CAL_SetupGrFile();
    EXPECT_EQ(QuitMessage([] { CA_CacheGrChunk(1); }), "length or dest is null!");
}

// A data file cut short, anywhere, or a header naming bytes it does not hold:
// the pictures, fonts and texts past the cut would all be missing, so the
// start-up refuses the file. Absent chunks stay absent.
TEST_F(GraphicsFile, DataPastTheEndOfTheFileEndsTheStartUp)
{
    const DB_GraphicsFiles good = DB_BuildGraphicsFiles(SampleChunks(), NUMGRSTARTS);
    const size_t size = good.vgagraph.size();
    for (int percent : {1, 10, 50, 90, 99})
    {
        DB_GraphicsFiles files = good;
        // The last header entry is the end of the data, equal to the file size, so even the 99%
        // cut leaves it pointing past the end.
        files.vgagraph.resize(size * percent / 100);
        WriteGraphics(files);
        EXPECT_EQ(QuitMessage(CAL_SetupGrFile), "vgagraph.av4 is damaged!") << percent << "%";
        CA_Shutdown();
    }
    struct Case
    {
        const char *what;
        int entry;
        uint32_t pos;
    };
    // The first case moves only the end mark, by one byte. The last uses the highest position that
    // does not mean absent, so it has to be taken as a real place in the file.
    const Case cases[] = {
        {"one byte short", NUMGRSTARTS - 1, (uint32_t)size + 1},
        {"a chunk starting past the end", 143, (uint32_t)size + 100},
        {"the picture table past the end", 0, 0xFFFFFE},
    };
    for (const Case &c : cases)
    {
        DB_GraphicsFiles files = good;
        PokeHeader(files.vgahead, c.entry, c.pos);
        WriteGraphics(files);
        EXPECT_EQ(QuitMessage(CAL_SetupGrFile), "vgagraph.av4 is damaged!") << c.what;
        CA_Shutdown();
    }

    // Trailing bytes after the end mark do no harm.
    DB_GraphicsFiles longer = good;
    // Positions may not pass the end of the file, but the file need not stop at the last of them.
    longer.vgagraph.resize(size + 10, 0);
    WriteGraphics(longer);
    EXPECT_EQ(QuitMessage(CAL_SetupGrFile), "");
    CA_Shutdown();
}

TEST_F(GraphicsFile, DamagedOrMissingFilesEndWithAMessageNamingTheFile)
{
    const DB_GraphicsFiles good = DB_BuildGraphicsFiles(SampleChunks(), NUMGRSTARTS);
    DB_GraphicsFiles files = good;
    // A node is two 16-bit links, so this is the second link of node 17. It names node 255, one
    // past the last node of the tree.
    Poke16(files.vgadict, 4 * 17 + 2, 256 + 255);
    WriteGraphics(files);
    EXPECT_EQ(QuitMessage(CAL_SetupGrFile), "vgadict.av4 is damaged!");

    files = good;
    // One byte less than the 255 nodes of 4 bytes each, 1020 in all.
    files.vgadict.resize(1019);
    WriteGraphics(files);
    EXPECT_EQ(QuitMessage(CAL_SetupGrFile), "vgadict.av4 is damaged!");

    for (const char *name : {"vgagraph.av4", "vgahead.av4", "vgadict.av4"})
    {
        // Writes all three again, since the round before removed one.
        WriteGraphics(good);
        std::remove(name);
        EXPECT_EQ(QuitMessage(CAL_SetupGrFile), std::string("Can't open ") + name + "!\n");
        CA_Shutdown();
    }
}

// Without its whole picture table a graphics file cannot place a single
// picture, font or status bar: start-up ends with a message naming it.
TEST_F(GraphicsFile, MissingOrShortPictureTableEndsTheStartUp)
{
    const DB_GraphicsFiles good = DB_BuildGraphicsFiles(SampleChunks(), NUMGRSTARTS);
    const uint32_t table = HeaderPos(good.vgahead, 0);
    struct Case
    {
        const char *what;
        std::function<void(DB_GraphicsFiles &)> damage;
    };
    // The table is chunk 0 and ends where chunk 1 starts, so moving chunk 1 shortens it. At table
    // + 4 no coded bytes remain; at table + 24 there are 20, which expand to 160 bytes at the
    // most.
    const std::vector<Case> cases = {
        {"absent", [](DB_GraphicsFiles &f) { PokeHeader(f.vgahead, 0, 0xFFFFFF); }},
        {"only its length field", [&](DB_GraphicsFiles &f) { PokeHeader(f.vgahead, 1, table + 4); }},
        {"coded bytes for part of it", [&](DB_GraphicsFiles &f) { PokeHeader(f.vgahead, 1, table + 4 + 20); }},
    };
    for (const Case &c : cases)
    {
        DB_GraphicsFiles files = good;
        c.damage(files);
        WriteGraphics(files);
        EXPECT_EQ(QuitMessage(CAL_SetupGrFile), "The picture table in vgagraph.av4 is missing or too short!")
            << c.what;
        // A refused table must not leave a partly filled pictable behind.
        EXPECT_EQ(pictable, nullptr) << c.what;
        CA_Shutdown();
    }
    // The whole set loads after the refused ones, so a failed start leaves nothing that spoils the
    // next.
    WriteGraphics(good);
    EXPECT_EQ(QuitMessage(CAL_SetupGrFile), "");
    EXPECT_NE(pictable, nullptr);
    CA_Shutdown();
}

// Full-screen pictures go straight to the screen buffer, scaled.
class GraphicsScreen : public DataDir
{
protected:
    void SetUp() override
    {
        DataDir::SetUp();
        // Twice 320x200 in both directions, which gives the scale factor of 2 that the pixel
        // checks count on.
        screenWidth = 640;
        screenHeight = 400;
        screenBits = 8;
        fullscreen = false;
        // SDL stays up from one test to the next until SdlEnvironment ends it, so only the first
        // test starts it.
        if (!SDL_WasInit(SDL_INIT_VIDEO))
        {
            ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        }
        VL_SetVGAPlaneMode();
        ASSERT_EQ(scaleFactor, 2u);
    }

    // Takes physical coordinates and one byte per pixel. Rows are pitch bytes apart, which may be
    // more than the width.
    static byte Pixel(int x, int y) { return ((byte *)screenBuffer->pixels)[y * screenBuffer->pitch + x]; }

    static void FillScreen(byte colour)
    {
        for (int y = 0; y < screenBuffer->h; y++)
            memset((byte *)screenBuffer->pixels + y * screenBuffer->pitch, colour, screenBuffer->w);
    }
};

// Logical pixel (x, y) of the test picture.
byte ScreenColour(int x, int y) { return (byte)(1 + (x * 3 + y * 5) % 200); }

TEST_F(GraphicsScreen, DrawsThePlanarPictureScaledAndSkipsAbsentOnes)
{
    Image title{320, 200, Bytes(64000)};
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++)
            title.px[y * 320 + x] = ScreenColour(x, y);
    std::vector<Chunk> chunks = SampleChunks();
    // The picture is stored as four planes of 16000 bytes, plane p holding the columns with x & 3
    // equal to p.
    chunks[TITLEPIC] = DB_PlanarPicture(title);
    DB_GraphicsFiles files = DB_BuildGraphicsFiles(chunks, NUMGRSTARTS);

    // Stored lengths past the 64000-byte block are clipped to it; a short
    // one leaves the unexpanded planes 0.
    for (uint32_t stored : {64000u, 90000u, 32000u})
    {
        // Changes only the length field; the coded data stays complete. With 32000 just planes 0
        // and 1 are expanded, so columns 2 and 3 of every four must come out 0.
        Poke32(files.vgagraph, HeaderPos(files.vgahead, TITLEPIC), stored);
        WriteGraphics(files);
        CAL_SetupGrFile();
        // 0xEE is 238, while ScreenColour gives 1 to 200 and an unexpanded plane gives 0, so a
        // pixel that was never drawn cannot pass for either.
        FillScreen(0xEE);
        CA_CacheScreen(TITLEPIC);
        // The picture goes to the screen without staying in the cache.
        EXPECT_EQ(grsegs[TITLEPIC], nullptr);
        // Steps of 3 across go through all four values of x & 3 (0, 3, 2, 1), so each plane is
        // checked without visiting every pixel.
        for (int y = 0; y < 200; y += 7)
            for (int x = 0; x < 320; x += 3)
            {
                const byte want = (stored < 64000 && (x & 3) >= 2) ? 0 : ScreenColour(x, y);
                // One logical pixel fills a 2x2 block: (3, 7) covers 6 to 7 across and 14 to 15
                // down.
                for (int dy = 0; dy < 2; dy++)
                    for (int dx = 0; dx < 2; dx++)
                        ASSERT_EQ(Pixel(x * 2 + dx, y * 2 + dy), want) << stored << " " << x << "," << y;
            }
        CA_Shutdown();
    }

    WriteGraphics(files);
    CAL_SetupGrFile();
    FillScreen(0xEE);
    CA_CacheScreen(CREDITSPIC);     // absent: the screen keeps its content
    // The first and last physical pixels still hold the fill colour.
    EXPECT_EQ(Pixel(0, 0), 0xEE);
    EXPECT_EQ(Pixel(639, 399), 0xEE);
}

} // namespace
