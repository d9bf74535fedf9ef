// The free data set as the game reads it: built from the content sources, written to a
// directory and opened with the engine's own readers. Every page, chunk and
// sound slot the game uses must be present and well formed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>

#include "audio/au_effects.h"
#include "audio/au_song.h"
#include "build/db_audiofile.h"
#include "build/db_dataset.h"
#include "content/ct_check.h"
#include "content/ct_dataset.h"
#include "content/ct_demo.h"
#include "content/ct_level.h"
#include "content/ct_sound.h"
#include "content/ct_texts.h"
#include "data/kt_ca.h"
#include "data/kt_pm.h"
#include "frame/dr_start.h"
#include "video/kt_vh.h"

namespace {

void ThrowingQuit(const char *message) { throw std::runtime_error(message ? message : ""); }

uint16_t Word(const byte *p) { return (uint16_t)(p[0] | p[1] << 8); }

// Building the set takes long in sanitized builds, and every test runs in a process of its
// own. So the first process writes the set into a directory named after this program's
// build and the content sources, and the others (in turn, under a file lock) find it there.
std::string SharedSetDirectory()
{
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> sources{"/proc/self/exe"};
    for (const auto &e : fs::recursive_directory_iterator(DROS_CONTENT_DIR, ec))
        if (e.is_regular_file())
            sources.push_back(e.path());
    std::sort(sources.begin() + 1, sources.end());
    std::string key;
    for (const fs::path &p : sources)
        key += p.string() + ":" + std::to_string(fs::last_write_time(p, ec).time_since_epoch().count()) +
               ":" + std::to_string(fs::file_size(p, ec)) + ";";
    char name[64];
    std::snprintf(name, sizeof name, "content-set-%016zx", std::hash<std::string>{}(key));
    fs::path base = fs::path(DROS_BINARY_DIR) / "tests", dir = base / name;

    int lock = open((base / "content-set.lock").c_str(), O_CREAT | O_RDWR, 0644);
    if (lock >= 0)
        flock(lock, LOCK_EX);
    if (!fs::exists(dir / "vswap.av4")) {
        for (const auto &e : fs::directory_iterator(base, ec))
            if (e.path().filename().string().rfind("content-set-", 0) == 0)
                fs::remove_all(e.path(), ec);
        fs::path scratch = dir;
        scratch += ".tmp";
        fs::create_directories(scratch);
        WriteDataSet(BuildFreeDataSet(DROS_CONTENT_DIR), scratch.string(), "av4");
        fs::rename(scratch, dir);
    }
    if (lock >= 0) {
        flock(lock, LOCK_UN);
        close(lock);
    }
    return dir.string();
}

class ContentDataSet : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        QuitHook = ThrowingQuit;
        dir_ = SharedSetDirectory();
        levels_ = CT_LoadLevels(DROS_CONTENT_DIR);
        QuitHook = nullptr;
    }

    void SetUp() override
    {
        QuitHook = ThrowingQuit;
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        oldcwd_ = cwd;
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        std::snprintf(extension, sizeof extension, "av4");
        std::snprintf(graphext, sizeof graphext, "av4");
        std::snprintf(audioext, sizeof audioext, "av4");
        numEpisodesMissing = 0;
        param_ignorenumchunks = false;
        SoundMode = SD_MODE_OFF;
    }
    void TearDown() override
    {
        PM_Shutdown();
        CA_Shutdown();
        QuitHook = nullptr;
        ASSERT_EQ(chdir(oldcwd_.c_str()), 0);
    }

    static std::string dir_;
    static std::vector<CtLevel> levels_;
    std::string oldcwd_;
};

std::string ContentDataSet::dir_;
std::vector<CtLevel> ContentDataSet::levels_;

TEST_F(ContentDataSet, PageFileHoldsWallsDoorsSpritesAndRecordings)
{
    PM_Startup();
    EXPECT_EQ(PMSpriteStart, 134);
    EXPECT_EQ(PMSoundStart - PMSpriteStart, 438);
    for (int page = 0; page < PMSpriteStart; page++)
        EXPECT_EQ(PM_GetPageSize(page), 4096) << "texture page " << page;

    // Every sprite page is a compiled sprite whose posts stay inside the page.
    for (int shape = 0; shape < 438; shape++) {
        const byte *s = PM_GetSprite(shape);
        int size = PM_GetPageSize(PMSpriteStart + shape);
        ASSERT_GE(size, 4) << "sprite " << shape;
        int first = Word(s), last = Word(s + 2);
        ASSERT_TRUE(first <= last && last < 64) << "sprite " << shape;
        ASSERT_LE(4 + 2 * (last - first + 1), size) << "sprite " << shape;
        for (int col = first; col <= last; col++) {
            int at = Word(s + 4 + 2 * (col - first));
            for (;;) {
                ASSERT_LE(at + 2, size) << "sprite " << shape << " column " << col;
                int end = Word(s + at);
                if (end == 0)
                    break;
                ASSERT_LE(at + 6, size) << "sprite " << shape << " column " << col;
                int source = (int16_t)Word(s + at + 2), top = Word(s + at + 4);
                ASSERT_TRUE(top < end && end <= 128 && end % 2 == 0 && top % 2 == 0) << "sprite " << shape;
                ASSERT_GE(source + top / 2, 0) << "sprite " << shape;
                ASSERT_LE(source + end / 2, size) << "sprite " << shape;
                at += 6;
            }
        }
    }

    // The sound-information page lists at least the 48 recordings, in page order.
    int info = ChunksInFile - 1;
    int entries = PM_GetPageSize(info) / 4;
    ASSERT_GE(entries, 48);
    const byte *e = PM_GetPage(info);
    for (int i = 0; i < 48; i++) {
        int startPage = Word(e + 4 * i), length = Word(e + 4 * i + 2);
        EXPECT_LT(PMSoundStart + startPage, info) << "recording " << i;
        EXPECT_GT(length, 0) << "recording " << i;
        if (i > 0) {
            EXPECT_GT(startPage, Word(e + 4 * (i - 1))) << "recording " << i;
        }
    }
}

TEST_F(ContentDataSet, GraphicsChunksFontsArticlesAndDemos)
{
    CA_Startup();
    for (int chunk = 0; chunk <= 148; chunk++) {
        if (chunk == 136 || chunk == 137)
            continue;
        CA_CacheGrChunk(chunk);
        EXPECT_NE(grsegs[chunk], nullptr) << "chunk " << chunk;
    }
    // Pictures: planar, so widths are multiples of 4; some sizes are fixed by the screens.
    auto size = [](int chunk) { return std::make_pair((int)pictable[chunk - 3].width, (int)pictable[chunk - 3].height); };
    for (int chunk = 3; chunk <= 134; chunk++) {
        EXPECT_GT(size(chunk).first, 0) << chunk;
        EXPECT_EQ(size(chunk).first % 4, 0) << chunk;
    }
    // Fonts: printable ASCII and the line-input cursor in both, the second digits in font 0.
    for (int font = 0; font < 2; font++) {
        const fontstruct *f = (const fontstruct *)grsegs[1 + font];
        ASSERT_GT(f->height, 0);
        for (int c = 32; c <= 128; c++)
            if (c != 127) {
                EXPECT_GT(f->width[c], 0) << "font " << font << " char " << c;
            }
        for (int c = 129; c <= 138 && font == 0; c++)
            EXPECT_GT(f->width[c], 0) << "font 0 char " << c;
        const byte *space = grsegs[1 + font] + f->location[' '];
        for (int i = 0; i < f->width[' '] * f->height; i++)
            ASSERT_EQ(space[i], 0) << "font " << font << ": space has ink";
    }

    // Articles lay out without faults with the real pictures and font.
    CtArticleGraphics g;
    for (int chunk = 3; chunk <= 134; chunk++)
        g.pictureSize[chunk] = {size(chunk).first, size(chunk).second};
    const fontstruct *f0 = (const fontstruct *)grsegs[1];
    for (int c = 0; c < 256; c++)
        g.fontWidth[c] = (uint8_t)f0->width[c];
    for (const CtArticleFile &a : ctArticles) {
        std::string text((const char *)grsegs[a.chunk], (size_t)grsegsize[a.chunk]);
        std::string found;
        for (const CtProblem &p : CT_CheckArticle(text, g))
            found += CT_FormatProblem(a.file, p) + "\n";
        EXPECT_TRUE(found.empty()) << found;
    }

    // Demos: a map the file holds, a length on a frame boundary, within the record buffer.
    for (int d = 0; d < CT_DEMOS; d++) {
        int chunk = CT_DEMO_FIRSTCHUNK + d;
        const byte *demo = grsegs[chunk];
        int length = Word(demo + 1);
        EXPECT_LE(demo[0], 9) << "demo " << d;
        EXPECT_EQ(length, grsegsize[chunk]) << "demo " << d;
        EXPECT_EQ((length - 4) % 3, 0) << "demo " << d;
        EXPECT_GT(length, 4 + 3 * 60) << "demo " << d;
        EXPECT_LE(length, 8192) << "demo " << d;
        EXPECT_EQ(demo[3], 0) << "demo " << d;
        for (int i = 4; i + 2 < length; i += 3) {
            EXPECT_LE(std::abs((int8_t)demo[i + 1]), 100) << "demo " << d;
            EXPECT_LE(std::abs((int8_t)demo[i + 2]), 100) << "demo " << d;
        }
    }
}

TEST_F(ContentDataSet, PicturesHaveTheSizesTheScreensNeed)
{
    CA_Startup();
    auto size = [](int chunk) { return std::make_pair((int)pictable[chunk - 3].width, (int)pictable[chunk - 3].height); };
    bool standIns = true;
    for (int chunk = 4; chunk <= 134; chunk++)
        standIns = standIns && size(chunk) == size(3);
    if (standIns)
        GTEST_SKIP() << "the art generators still give stand-in pictures of one size";
    EXPECT_EQ(size(86), std::make_pair(320, 40));
    EXPECT_EQ(size(87), std::make_pair(320, 200));
    EXPECT_EQ(size(89), std::make_pair(320, 200));
    EXPECT_EQ(size(134), std::make_pair(224, 48));
    for (int digit = 98; digit <= 108; digit++)
        EXPECT_EQ(size(digit), size(98)) << digit;
    EXPECT_EQ(size(98).first, 8);
    for (int face = 109; face <= 132; face++)
        EXPECT_EQ(size(face), size(109)) << face;
}

TEST_F(ContentDataSet, AudioFileHoldsEveryEffectAndSong)
{
    CA_Startup();
    EXPECT_EQ(numaudiostarts, 297);
    for (int s = 0; s < NUMSOUNDS; s++) {
        int32_t pcsize = CA_CacheAudioChunk(STARTPCSOUNDS + s);
        ASSERT_GE(pcsize, 6) << "PC effect " << s;
        EXPECT_GT(((const SoundCommon *)audiosegs[STARTPCSOUNDS + s])->length, 0u) << "PC effect " << s;

        int chunk = STARTADLIBSOUNDS + s;
        CA_CacheAdlibSoundChunk(chunk);
        const AdLibSound *a = (const AdLibSound *)audiosegs[chunk];
        ASSERT_NE(a, nullptr) << "AdLib effect " << s;
        int32_t size = audiostarts[chunk + 1] - audiostarts[chunk];
        EXPECT_GE(size, 24) << "AdLib effect " << s;
        EXPECT_GE(a->common.length, 1u) << "AdLib effect " << s;
        EXPECT_LE((int32_t)a->common.length, size - ADLIBHEADERSIZE) << "AdLib effect " << s;
        EXPECT_TRUE(a->inst.mod80 || a->inst.car83) << "AdLib effect " << s;
    }
    // Waited-for effects stay short; the player's death outranks every other effect.
    auto adlib = [](int s) { return (const AdLibSound *)audiosegs[STARTADLIBSOUNDS + s]; };
    EXPECT_LE(adlib(42)->common.length, 20u);
    for (int s = 0; s < NUMSOUNDS; s++)
        if (s != 9) {
            EXPECT_GT(adlib(9)->common.priority, adlib(s)->common.priority) << s;
        }

    // Songs: every slot from song 0 to the end of the table, each with whole events.
    for (int song = 0; song < NUMSNDCHUNKS - STARTMUSIC; song++) {
        int32_t size = CA_CacheAudioChunk(STARTMUSIC + song);
        ASSERT_GE(size, 6) << "song " << song;
        int length = Word(audiosegs[STARTMUSIC + song]);
        EXPECT_LE(length, size - 2) << "song " << song;
        EXPECT_EQ(length % 4, 0) << "song " << song;
        EXPECT_GT(length, 0) << "song " << song;
        // Channel 0 belongs to the effects and register 1 keeps its wave-select bit.
        for (int i = 0; i < length; i += 4) {
            int reg = audiosegs[STARTMUSIC + song][2 + i];
            EXPECT_NE(reg, 1) << "song " << song;
            EXPECT_TRUE(reg != 0xA0 && reg != 0xB0 && reg != 0xC0) << "song " << song;
        }
    }
}

TEST_F(ContentDataSet, MapsReadBackAndPassTheLevelCheck)
{
    CA_Startup();
    ASSERT_EQ(levels_.size(), 10u);
    for (int m = 0; m < NUMMAPS; m++) {
        ASSERT_NE(mapheaderseg[m], nullptr) << "map " << m;
        CA_CacheMap(m);
        CtPlanes planes;
        std::memcpy(planes.wall.data(), mapsegs[0], MAPPLANEBYTES);
        std::memcpy(planes.info.data(), mapsegs[1], MAPPLANEBYTES);
        EXPECT_EQ(planes.wall, levels_[m].planes.wall) << "map " << m;
        EXPECT_EQ(planes.info, levels_[m].planes.info) << "map " << m;
        std::string found;
        for (const CtProblem &p : CT_CheckLevel(planes, CT_RulesOf(levels_[m])))
            found += CT_FormatProblem("map " + std::to_string(m), p) + "\n";
        EXPECT_TRUE(found.empty()) << found;
    }
}

TEST_F(ContentDataSet, SoundsReadBackAsTheEngineNeedsThem)
{
    CA_Startup();
    PM_Startup();
    // Effects: the header as the effect player reads it, under the engine's rules; the
    // PC-speaker rendition as long as the FM one, with the same priority.
    std::array<AdlibSound, DB_NUMSOUNDS> fx{};
    for (int s = 0; s < NUMSOUNDS; s++) {
        CA_CacheAdlibSoundChunk(STARTADLIBSOUNDS + s);
        const AdLibSound *a = (const AdLibSound *)audiosegs[STARTADLIBSOUNDS + s];
        ASSERT_NE(a, nullptr) << s;
        fx[(std::size_t)s].priority = a->common.priority;
        std::memcpy(fx[(std::size_t)s].instrument.data(), &a->inst, 16);
        fx[(std::size_t)s].octave = a->block;
        fx[(std::size_t)s].notes.assign(a->data, a->data + a->common.length);
        CA_CacheAudioChunk(STARTPCSOUNDS + s);
        const SoundCommon *pc = (const SoundCommon *)audiosegs[STARTPCSOUNDS + s];
        EXPECT_EQ(pc->length, a->common.length) << s;
        EXPECT_EQ(pc->priority, a->common.priority) << s;
    }
    std::string broken;
    for (const std::string &e : AU_CheckEffects(fx))
        broken += e + "\n";
    EXPECT_EQ(broken, "");

    // Songs the game plays: at least 45 s before the loop, several voices, only channels
    // 1-8, and every key-on after a frequency for its channel.
    for (int m : ctPlayedSongs) {
        int32_t size = CA_CacheAudioChunk(STARTMUSIC + m);
        const byte *c = audiosegs[STARTMUSIC + m];
        int length = Word(c);
        ASSERT_GT(length, 0) << "song " << m;
        ASSERT_LE(length, size - 2) << "song " << m;
        Song song;
        for (int i = 2; i + 3 < 2 + length; i += 4)
            song.events.push_back({c[i], c[i + 1], (uint16_t)Word(c + i + 2)});
        EXPECT_GE(AU_SongTicks(song), (uint32_t)(CT_MIN_SONG_SECONDS * 700)) << "song " << m;
        unsigned channels = AU_SongChannels(song);
        EXPECT_EQ(channels & 1u, 0u) << "song " << m;
        EXPECT_GE(__builtin_popcount(channels), 4) << "song " << m;
        bool freq[9] = {};
        for (const MusicEvent &e : song.events) {
            if (e.reg >= 0xA1 && e.reg <= 0xA8)
                freq[e.reg - 0xA0] = true;
            if (e.reg >= 0xB1 && e.reg <= 0xB8 && (e.val & 0x20)) {
                EXPECT_TRUE(freq[e.reg - 0xB0]) << "song " << m;
            }
        }
    }

    // Recordings: the 48 of the list, each between a tenth of a second and four seconds.
    const byte *info = PM_GetPage(ChunksInFile - 1);
    for (int r = 0; r < CT_RECORDINGS; r++) {
        int start = PMSoundStart + Word(info + 4 * r);
        int end = r + 1 < PM_GetPageSize(ChunksInFile - 1) / 4 ? PMSoundStart + Word(info + 4 * r + 4) : ChunksInFile - 1;
        int bytes = 0;
        for (int page = start; page < end; page++)
            bytes += PM_GetPageSize(page);
        EXPECT_GE(bytes, 704) << ctRecordings[r].name;
        EXPECT_LE(bytes, 4 * 7042 + 1) << ctRecordings[r].name;
    }
}

TEST_F(ContentDataSet, SoundsBuildTheSameBytesAgain)
{
    // The shared set was built by another process; a fresh build of the sounds gives the
    // same audio file, byte for byte, and the same recording samples.
    QuitHook = ThrowingQuit;
    DataSet ds;
    CT_MakeEffects(ds, DROS_CONTENT_DIR);
    CT_MakeRecordings(ds, DROS_CONTENT_DIR);
    CT_MakeSongs(ds, DROS_CONTENT_DIR);
    DB_AudioFiles files = DB_BuildAudioFiles(DB_AudioChunksOf(ds));
    auto read = [](const char *name) {
        std::ifstream f(name, std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    };
    EXPECT_TRUE(read("audiohed.av4") == files.audiohed);
    EXPECT_TRUE(read("audiot.av4") == files.audiot);
    PM_Startup();
    const byte *first = PM_GetPage(PMSoundStart);
    std::size_t at = 0;
    for (const Recording &r : ds.recordings) {
        ASSERT_EQ(std::memcmp(first + at, r.samples.data(), r.samples.size()), 0);
        at += r.samples.size();
    }
}

} // namespace
