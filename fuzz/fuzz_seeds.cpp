// fuzz_seeds.cpp - writes small, valid seed inputs for the reader fuzzers,
// made with the data-set writers, into <dir>/<fuzzer>/.
#include "fuzz_common.h"

#include "build/db_audiofile.h"
#include "build/db_grfile.h"
#include "build/db_mapfile.h"
#include "build/db_pagefile.h"
#include "audio/au_wav.h"
#include "content/ct_level.h"
#include "content/ct_texts.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Set by main before the first seed function runs; Seed and WavSeeds build their paths from it.
std::string outdir;

// The file name comes from the fuzzer name and n alone, so callers must not use a number twice for
// the same fuzzer.
void Seed(const char *fuzzer, int n, const Bytes &bytes)
{
    const std::string dir = outdir + "/" + fuzzer;
    std::filesystem::create_directories(dir);
    fuzz::WriteFile((dir + "/seed" + std::to_string(n)).c_str(), bytes);
}

// Depends on n and seed only, so each run produces the same seeds. The product is divided before
// seed is added and the cast keeps the low 8 bits: seed 1 starts 1, 1, 1, 2, 2, 3. A larger seed
// climbs faster.
Bytes Pattern(size_t n, int seed)
{
    Bytes b(n);
    for (size_t i = 0; i < n; i++)
        b[i] = (uint8_t)(i * (seed + 1) / 5 + seed);
    return b;
}

void PageSeeds()
{
    Sprite sprite;
    // The step differs by column, so the sprite has both solid and broken columns: x = 21 sets
    // each row from 30 to 63, x = 22 every second row and x = 20 every third.
    for (int x = 20; x < 40; x++)
        for (int y = 30; y < 64; y += (x % 3) + 1)
            sprite.Set(x, y, x + y);
    std::vector<Page> pages = {Pattern(64, 1), Pattern(33, 2), DB_CompileSprite(sprite), DB_CompileSprite(Sprite())};
    std::vector<Recording> recordings(2);
    recordings[0].samples = Pattern(300, 3);
    recordings[1].samples = Pattern(90, 4);
    const Bytes info = DB_SplitRecordings(recordings, pages, 128);
    // The information page goes in last, after the split has been handed the page list. In the
    // build call, 2 is the index of the first sprite page and 4 the index just past the sprites.
    pages.push_back(info);
    Seed("pagefile", 0, DB_BuildPageFile(pages, 2, 4));

    // The second entry holds no page at all, which gives the reader a table with a gap.
    std::vector<Page> few = {Pattern(5, 5), std::nullopt, Pattern(7, 6), Pattern(4, 7)};
    Seed("pagefile", 1, DB_BuildPageFile(few, 1, 3));
}

Map LevelMap(int number)
{
    Map m;
    m.number = number;
    m.name = "Seed";
    for (int i = 0; i < DB_MAPWORDS; i++)
    {
        // Words are stored row by row, so word 130 is x = 2, y = 2.
        const int x = i % 64, y = i / 64;
        const bool edge = x == 0 || y == 0 || x == 63 || y == 63;
        // The inside is 16x16 blocks of one value from 107 to 110, which gives the packers long
        // runs. With number 0, the tile (20, 40) gets 107 + (1 + 2) % 4 = 110.
        m.planes[0][i] = edge ? 1 : (uint16_t)(107 + (x / 16 + y / 16 + number) % 4);
        // The high byte 0xA7 is the near tag of CAL_TesselExpand, so these literals only survive
        // if the packer escapes them. x stays below 64 and never carries into the tag.
        m.planes[1][i] = (x * y + number) % 53 == 0 ? (uint16_t)(0xA700 + x) : 0;
        // Comes second so that it wins over the line above. The value equals the run tag given to
        // DB_BuildMapFiles in MapSeeds; a plain word of that value has to be stored as a run, and
        // changing one constant without the other loses this case.
        if ((x + y) % 31 == 0)
            m.planes[1][i] = 0xABCD;
    }
    return m;
}

void MapSeeds()
{
    // Numbers 0, 4 and 9 leave gaps between the maps, the case in which CAL_SetupMapFile finds no
    // position and skips the entry.
    const std::vector<std::vector<Map>> sets = {{LevelMap(0)}, {LevelMap(0), LevelMap(4), LevelMap(9)}};
    for (size_t i = 0; i < sets.size(); i++)
    {
        const DB_MapFiles files = DB_BuildMapFiles(sets[i], 0xABCD);
        Seed("mapfile", (int)i, fuzz::Join({files.maphead, files.gamemaps}));
    }
}

void GraphicsSeeds()
{
    std::vector<Chunk> chunks(149);
    std::vector<Image> pictures(3);
    // The pixel count has to be width times height: 8 * 4 = 32 here, 16 * 8 = 128 below. Picture i
    // is stored in chunk 3 + i; picture 1 stays empty and chunk 4 is not filled.
    pictures[0] = {8, 4, Pattern(32, 1)};
    pictures[2] = {16, 8, Pattern(128, 2)};
    chunks[0] = DB_PictureTable(pictures);
    chunks[1] = Pattern(300, 3);
    chunks[3] = DB_PlanarPicture(pictures[0]);
    chunks[5] = DB_PlanarPicture(pictures[2]);
    Image title{320, 40, Bytes(320 * 40, 7)};
    for (size_t i = 0; i < title.px.size(); i += 97)
        title.px[i] = (uint8_t)i;
    chunks[87] = DB_PlanarPicture(title);     // a strip: the rest stays 0
    chunks[135] = Pattern(4608, 4);
    chunks[143] = Pattern(50, 5);
    struct Variant
    {
        int entries;
        uint8_t flags;
    };
    int n = 0;
    // Both header lengths reach past chunk 143, the highest one filled above, so no filled chunk
    // is cut off.
    for (Variant v : {Variant{150, 0}, Variant{147, 1}})
    {
        const DB_GraphicsFiles files = DB_BuildGraphicsFiles(chunks, v.entries);
        // The flag is put in by hand, ahead of the joined files, so that it is byte 0 of the
        // input.
        Bytes input = {v.flags};
        const Bytes rest = fuzz::Join({files.vgadict, files.vgahead, files.vgagraph});
        input.insert(input.end(), rest.begin(), rest.end());
        Seed("grfile", n++, input);
    }
}

void AudioSeeds()
{
    std::vector<Bytes> chunks(296);
    // Every fourth sound is filled, 0 to 88, and the rest stay empty. Sound s has its speaker form
    // in chunk s and its AdLib form in chunk 89 + s, so the last pair is 88 and 177.
    for (int s = 0; s < 89; s += 4)
    {
        chunks[s] = DB_PcSoundChunk({(uint16_t)s, Pattern(6, s)});
        AdlibSound a;
        a.priority = (uint16_t)s;
        a.octave = 3;
        a.notes = Pattern(5, s);
        chunks[89 + s] = DB_AdlibChunk(a);
    }
    Song song;
    song.events = {{0x20, 1, 3}, {0xB0, 0x22, 7}};
    chunks[267] = DB_SongChunk(song);
    const DB_AudioFiles files = DB_BuildAudioFiles(chunks);
    Seed("audiofile", 0, fuzz::Join({files.audiohed, files.audiot}));
}

// A record as the game writes it with the built-in settings, and one with
// every value at the edge of its range.
void ConfigSeeds()
{
    auto record = [](int32_t view, int32_t sens, int32_t device) {
        Bytes b(724, 0);
        // Low byte first whatever the host: 10000 is stored as 0x10, 0x27, 0, 0, and -1 as four
        // 0xFF bytes.
        auto put32 = [&](size_t at, int32_t v) {
            for (int i = 0; i < 4; i++)
                b[at + i] = (uint8_t)((uint32_t)v >> (8 * i));
        };
        b[0] = 0xFA;
        b[1] = 0xFE;
        // Seven entries of 66 bytes start at 2 and end at 464, exactly where the next field
        // begins. Each has a one-letter name, with the zero fill ending it.
        for (int i = 0; i < 7; i++)
        {
            b[2 + 66 * i] = (uint8_t)('A' + i);
            put32(2 + 66 * i + 58, 10000);
            b[2 + 66 * i + 62] = 1;
        }
        put32(464, device);
        put32(468, device & 1);
        put32(472, device);
        b[476] = 1;
        const int32_t dirs[4] = {273, 275, 274, 276};
        for (int i = 0; i < 4; i++)
            put32(484 + 4 * i, dirs[i]);
        const int32_t keys[8] = {306, 308, 304, 32, 49, 50, 51, 52};
        for (int i = 0; i < 8; i++)
            put32(500 + 4 * i, keys[i]);
        for (int i = 0; i < 4; i++)
            put32(572 + 4 * i, i < 3 ? i : -1);
        // The 32 values fill 588 to 715, right up to the view field; slots without a button hold
        // -1.
        for (int i = 0; i < 32; i++)
            put32(588 + 4 * i, i < 10 ? i : -1);
        put32(716, view);
        put32(720, sens);
        return b;
    };
    Seed("config", 0, record(19, 5, 2));
    Seed("config", 1, record(21, 9, 0));
    Seed("config", 2, record(4, 0, 1));
}

// Games as the saved-game loader reads them (the bytes after the slot
// name), on the fuzzer's own two-room level: the player, a guard walking
// towards the door, two statics, the door; the second with the door half
// open, the push wall moving and the player firing.
void SaveGameSeeds()
{
    for (int n = 0; n < 2; n++)
    {
        Bytes b;
        // Appends the low bytes of v, lowest first. Fields have no padding between them, so a
        // changed width shifts everything after it and breaks the fixed lengths used for the
        // checksum.
        auto put = [&](uint32_t v, int bytes) {
            for (int i = 0; i < bytes; i++)
                b.push_back((uint8_t)(v >> (8 * i)));
        };
        // Game state: difficulty, level, scores, lives, health, ammo, keys,
        // three weapons, face, attack, picture, episode, counters, time.
        put(1, 2); put(0, 2); put(0, 4); put(1200, 4); put(40000, 4);
        put(3, 2); put(100, 2); put(8, 2); put(0, 2);
        put(1, 4); put(1, 4); put(1, 4);
        put(0, 2); put(0, 2); put(0, 2); put(0, 2); put(0, 2);
        put(n, 2); put(0, 2); put(0, 2); put(1, 2); put(2, 2); put(2, 2);
        // These four bring the game state to 71 bytes, the length of the first checksum block.
        put(350, 4); put(0, 4); put(0, 4); put(0, 1);
        b.resize(b.size() + 144, 0);                     // level ratios
        // One byte per tile, indexed x * 64 + y, unlike the row order of LevelMap.
        const size_t tiles = b.size();
        b.resize(tiles + 4096, 0);
        b[tiles + 6 * 64 + 4] = 0x80;                    // door 0 at (6, 4)
        // Tiles (1, 8) and (1, 7); they have to agree with the push wall record below, which is
        // put at x = 1, y = 8.
        if (n)
            b[tiles + 1 * 64 + 8] = b[tiles + 1 * 64 + 7] = 64;   // the moving wall's two tiles
        const size_t actorat = b.size();
        b.resize(actorat + 8192, 0);
        // Two bytes per tile, low byte first, so the cell reads 0x8001. Its place (8, 3) must
        // match the guard's record below.
        b[actorat + 2 * (8 * 64 + 3)] = 1;               // the guard, list position 1
        b[actorat + 2 * (8 * 64 + 3) + 1] = 0x80;
        // 1369 is 37 * 37. Neither this table nor the actor records enter the checksum.
        b.resize(b.size() + 1369 + 37, 0);
        b[b.size() - 37] = 1;                            // the player's area

        // Writes one 73-byte record. Positions are 16.16 fixed point at the middle of the tile: x
        // = 2 gives 0x28000.
        auto actor = [&](uint32_t kind, int32_t state, int x, int y, int angle, int hp, int speed) {
            put(1, 4); put(0, 2); put(kind, 4); put((uint32_t)state, 4); put(1, 4); put(0, 4);
            put(0, 4); put((uint32_t)(x << 16) + 0x8000, 4); put((uint32_t)(y << 16) + 0x8000, 4);
            put(x, 2); put(y, 2); put(0, 1); put(0, 2); put(0, 2); put(0, 4); put(0, 4);
            put(angle, 2); put(hp, 2); put(speed, 4); put(0, 2); put(0, 2); put(0, 2);
            put(0, 4); put(0, 4);
        };
        actor(1, n ? 17 : 0, 2, 2, 90, 100, 0);         // the second player fires
        actor(3, 17, 8, 3, 0, 25, 512);
        const size_t last = b.size() - 73;
        put(0xFFFFFFFF, 4);
        b.insert(b.end(), b.begin() + last + 4, b.begin() + last + 73);

        put(2, 2);                                       // two statics in use
        // All 600 slots are written, 13 bytes each, because the loader's layout is fixed; unused
        // ones are zero. The 4-byte field is the tile index, 3 * 64 + 5 = 197 for the first.
        for (int i = 0; i < 600; i++)
        {
            const int x = i == 0 ? 3 : 4, y = i == 0 ? 5 : 7;
            if (i < 2)
            {
                put(x, 1); put(y, 1); put(i ? 10 : 4, 2); put(x * 64 + y, 4); put(0, 4); put(0, 1);
            }
            else
                b.resize(b.size() + 13, 0);
        }
        for (int i = 0; i < 64; i++)
            put(i == 0 && n ? 0x8000 : 0, 2);            // door positions
        // Each door takes 10 bytes, used or not. Door 0 repeats the place (6, 4) marked in the
        // tile table.
        for (int i = 0; i < 64; i++)
        {
            if (i == 0)
            {
                put(6, 1); put(4, 1); put(1, 1); put(0, 1); put(n ? 2 : 1, 4); put(0, 2);
            }
            else
                b.resize(b.size() + 10, 0);
        }
        // Push wall: state, tile, x, y, direction, position.
        put(n ? 9 : 0, 2); put(5, 1); put(1, 2); put(8, 2); put(0, 1); put(n ? 4 : 0, 2);

        // The checksum over the summed blocks (the layout of the loader).
        uint32_t sum = 0;
        // Adds the XOR of each neighbouring pair inside the block: bytes 1, 2, 4 give 3 + 6 = 9.
        // Pairs across a border are left out and a one-byte block adds nothing, so where the
        // blocks are split changes the sum.
        auto block = [&](size_t at, size_t len) {
            for (size_t i = at; i + 1 < at + len; i++)
                sum += b[i] ^ b[i + 1];
        };
        block(0, 71);
        block(71, 144);
        block(tiles, 4096);
        for (int i = 0; i < 4096; i++)
            block(actorat + 2 * i, 2);
        // Counted back from the end, so it must be worked out before the sum is appended. The
        // parts are the statics count, statics, door positions, doors and push wall, which puts
        // them at offsets 0, 2, 7802, 7930 and 8570.
        const size_t tail = b.size() - (2 + 7800 + 128 + 640 + 10);
        block(tail, 2);
        for (int i = 0; i < 600; i++)
            block(tail + 2 + 13 * i, 13);
        block(tail + 7802, 128);
        block(tail + 7930, 640);
        const size_t pw = tail + 8570;
        // The field widths of the push wall record in the order written, 10 bytes in all.
        const int sizes[6] = {2, 1, 2, 2, 1, 2};
        size_t at = pw;
        for (int s : sizes)
        {
            block(at, (size_t)s);
            at += (size_t)s;
        }
        put(sum, 4);
        put(n ? 64 : 0, 4);                              // song position
        Seed("savegame", n, b);
    }
}

// The sound sources: the project's own song and effect files (reader byte 0 and 1), and a
// small type-0 MIDI file (reader byte 2).
void SoundSourceSeeds()
{
    auto file = [](const std::string &path, uint8_t reader) {
        std::ifstream in(path, std::ios::binary);
        // Braces make a vector of one element, the reader byte; parentheses would make that many
        // zero bytes. If the file can't be opened, this byte is the whole seed.
        Bytes b{reader};
        b.insert(b.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return b;
    };
    const std::string content = DROS_CONTENT_DIR;
    Seed("soundsource", 0, file(content + "/music/menu.song", 0));
    Seed("soundsource", 1, file(content + "/music/vaults.song", 0));
    Seed("soundsource", 2, file(content + "/sounds/effects.txt", 1));
    // After the reader byte, the track length 15 must equal the bytes behind it: program change 3,
    // note on 4, note off 4, end of track 4. The note lasts 96 ticks, one quarter at the header's
    // division of 96.
    const Bytes midi = {2, 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k', 0, 0, 0, 15,
                        0, 0xC0, 5, 0, 0x90, 60, 100, 96, 0x80, 60, 0, 0, 0xFF, 0x2F, 0};
    Seed("soundsource", 3, midi);
}

// Gives an empty result when the file can't be opened.
Bytes ReadBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes TextBytes(uint8_t first, const std::string &path)
{
    Bytes b{first};
    const Bytes text = ReadBytes(path);
    b.insert(b.end(), text.begin(), text.end());
    return b;
}

// The sound information page of a small page file with three recordings, one of them
// longer than a page, for the recorded-sound set-up.
void DigiSeeds()
{
    std::vector<Page> pages = {Pattern(64, 1), DB_CompileSprite(Sprite())};
    std::vector<Recording> recordings(3);
    recordings[0].samples = Pattern(5000, 3);
    recordings[1].samples = Pattern(90, 4);
    recordings[2].samples = Pattern(700, 5);
    const Bytes info = DB_SplitRecordings(recordings, pages, 2);
    pages.push_back(info);
    // Page 0 is plain and page 1 the sprite, hence 1 for the first sprite and 2 for the first page
    // after it.
    Seed("digi", 0, DB_BuildPageFile(pages, 1, 2));
}

// The stored demos, cut to the frames the demo target plays, and the project's own
// articles, patches, level sources and art files.
void ContentSeeds()
{
    const std::string content = DROS_CONTENT_DIR;
    for (int d = 0; d < 4; d++)
    {
        Bytes demo = ReadBytes(content + "/demos/demo" + std::to_string(d) + ".dem");
        // Only longer demos are resized; doing it to a short one would pad it with zeros.
        if (demo.size() > 724)
            demo.resize(724);
        Seed("demo", d, demo);
    }
    int n = 0;
    for (const auto &[chunk, text] : CT_LoadArticles(content))
        Seed("article", n++, Bytes(text.begin(), text.end()));
    Seed("bank", 0, ReadBytes(content + "/music/patches.txt"));
    for (int m : {0, 4, 9})
    {
        char name[32];
        snprintf(name, sizeof name, "/levels/map%02d.lvl", m);
        Seed("level", m, fuzz::Join({Bytes(), ReadBytes(content + name)}));
    }
    // The position in this list is both the seed number and the first byte of the input, so
    // reordering the names changes the byte each file is paired with.
    const char *art[] = {"palette.txt", "walls.txt", "figures.txt", "statics.txt", "credits.txt", "screens.txt"};
    for (int i = 0; i < 6; i++)
        Seed("art", i, TextBytes((uint8_t)i, content + "/art/" + art[i]));
}

// Small WAV files in the forms the import reads: 8-bit mono and 16-bit stereo.
void WavSeeds()
{
    // The writers take a path and create the file themselves, so this bypasses Seed and has to
    // make the folder first.
    const std::string dir = outdir + "/wav";
    std::filesystem::create_directories(dir);
    AU_WriteWav8(dir + "/seed0", Pattern(400, 1), 11025);
    std::vector<int16_t> frames(600);
    // The product passes 32767 from i = 338 on, where 32786 wraps to -32750, so the samples cover
    // both signs. In stereo the 600 values are 300 left and right pairs.
    for (size_t i = 0; i < frames.size(); i++)
        frames[i] = (int16_t)(i * 97);
    AU_WriteWav16(dir + "/seed1", frames, 22050);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: fuzz_seeds <directory>\n");
        return 1;
    }
    // Must come before the calls below; among themselves they share no other state and can run in
    // any order.
    outdir = argv[1];
    PageSeeds();
    MapSeeds();
    GraphicsSeeds();
    AudioSeeds();
    ConfigSeeds();
    SaveGameSeeds();
    SoundSourceSeeds();
    DigiSeeds();
    ContentSeeds();
    WavSeeds();
    return 0;
}
