// db_dataset.h - the whole data set in memory: what the content generators fill and what
// WriteDataSet stores as the eight data files. Plain values only; every member has a safe
// empty default, and a writer turns an empty member into an absent page or chunk.
//
// Layout rules the writers apply (so the generators need not know file details):
//   page file   pages 0..walls-1 = walls, then the 8 doors, then the sprites
//               (PMSpriteStart = walls + doors), then the recordings, then the
//               sound-information page;
//   maps        map number = index in the map header table (0-9 for the game);
//   graphics    chunk 0 picture table, 1-2 fonts, 3-134 pictures, 135 tiles, 136-148
//               from `grchunks` (texts, demos); chunks beyond the header's entry
//               count of the chosen extension are not written;
//   audio       chunk s PC-speaker effect s, 89 + s AdLib effect s, 178-266 empty,
//               267 + m song m, 296 chunks in all.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// ---- page file ----

constexpr int DB_TEXSIZE = 64;                        // textures and sprites are 64 x 64
constexpr int DB_TEXBYTES = DB_TEXSIZE * DB_TEXSIZE;  // 4096

// A wall or door texture exactly as its page stores it: column by column, 64 bytes per
// column, top texel first. Texel (x, y) is at index x * 64 + y (DB_TexelIndex).
using Texture = std::array<uint8_t, DB_TEXBYTES>;

constexpr std::size_t DB_TexelIndex(int x, int y) { return (std::size_t)x * DB_TEXSIZE + y; }

// A 64 x 64 sprite before compiling, column-major like a texture (index x * 64 + y).
// A texel holds a palette index 0-255, or DB_CLEAR (-1) where the sprite is transparent;
// every palette index, 255 included, is an ordinary opaque colour. A default sprite is
// wholly transparent.
constexpr int16_t DB_CLEAR = -1;

struct Sprite {
    std::array<int16_t, DB_TEXBYTES> texel;

    Sprite() { texel.fill(DB_CLEAR); }
    int16_t At(int x, int y) const { return texel[DB_TexelIndex(x, y)]; }
    void Set(int x, int y, int colour) { texel[DB_TexelIndex(x, y)] = (int16_t)colour; }
};

// A recorded sound: 8-bit unsigned mono samples at 7042 Hz. Its position in
// DataSet::recordings is its recording number (the sound layer maps sound numbers to
// recording numbers with its own table). `sound` is the sound number it is made for,
// for documentation and checks only; the writers do not store it.
struct Recording {
    std::vector<uint8_t> samples;
    int sound = -1;
};

// ---- map files ----

constexpr int DB_MAPSIZE = 64;
constexpr int DB_MAPWORDS = DB_MAPSIZE * DB_MAPSIZE;  // 4096 words per plane

// One level: three planes of 64 x 64 words, row by row (word of column x, row y at
// index y * 64 + x): plane 0 walls, plane 1 objects, plane 2 unused by the game (zeros).
struct Map {
    int number = 0;                                   // position in the map header table
    std::string name;                                 // up to 15 characters are stored
    std::array<std::array<uint16_t, DB_MAPWORDS>, 3> planes{};
};

// ---- graphics file ----

// A row-major picture of palette indices: pixel (x, y) at px[y * w + x]. Pictures are
// opaque everywhere; w must be a multiple of 4 (the file keeps four planes of columns).
// A picture with w or h of 0 is written as an absent chunk.
struct Image {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
};

// A proportional font: one glyph per character code, `height` rows of width[c] bytes,
// row-major, non-zero = ink. A width of 0 means no glyph. Widths are at most 127.
struct Font {
    int height = 0;
    std::array<uint8_t, 256> width{};
    std::array<std::vector<uint8_t>, 256> glyph;
};

constexpr int DB_NUMFONTS = 2;            // chunks 1 and 2
constexpr int DB_FIRSTPICTURE = 3;        // picture i is chunk 3 + i
constexpr int DB_NUMPICTURES = 132;       // chunks 3-134
constexpr int DB_TILECHUNK = 135;
constexpr int DB_NUMTILES = 72;           // 8 x 8 tiles of chunk 135
constexpr int DB_GRCHUNKS = 149;          // chunks 0-148 of the full (av4) header

// ---- audio file ----

constexpr int DB_NUMSOUNDS = 89;          // sound numbers 0-88
constexpr int DB_PCSTART = 0;
constexpr int DB_ADLIBSTART = 89;
constexpr int DB_DIGISTART = 178;         // 89 unused chunks, written empty
constexpr int DB_MUSICSTART = 267;
constexpr int DB_AUDIOCHUNKS = 296;       // chunks 0-295; the header adds an end mark
constexpr int DB_MAXSONGS = DB_AUDIOCHUNKS - DB_MUSICSTART;   // 29

// A PC-speaker effect: stored as u32 length (= data size), u16 priority, data.
struct PcSound {
    uint16_t priority = 0;
    std::vector<uint8_t> data;
};

// An AdLib effect, stored in the 23-byte header layout followed by the notes.
// instrument: mod20, car23, mod40, car43, mod60, car63, mod80, car83, modE0, carE3,
// then 6 bytes the player ignores.
struct AdlibSound {
    uint16_t priority = 0;
    std::array<uint8_t, 16> instrument{};
    uint8_t octave = 0;                   // bits 0-2 are used
    std::vector<uint8_t> notes;           // low byte of the F-number per step, 0 = rest
};

// One event of a song: write val to OPL register reg, then wait delay ticks of 700 Hz.
struct MusicEvent {
    uint8_t reg = 0, val = 0;
    uint16_t delay = 0;
};

// A song, stored as a u16 byte count followed by the 4-byte events.
struct Song {
    std::vector<MusicEvent> events;
};

// ---- the whole set ----

struct DataSet {
    // page file
    std::vector<Texture> walls;           // wall page i (wall code c uses pages 2c-2, 2c-1)
    std::vector<Texture> doors;           // the 8 door pages just before the first sprite
    std::vector<Sprite> sprites;          // sprite number = index
    std::vector<Recording> recordings;    // recording number = index

    // map files
    uint16_t rlewtag = 0xABCD;
    std::vector<Map> maps;                // any order; numbers must be distinct

    // graphics file
    std::array<Font, DB_NUMFONTS> fonts;          // a font of height 0 is absent
    std::vector<Image> pictures;                  // picture i = chunk 3 + i, up to 132
    std::vector<Image> tiles;                     // 8 x 8 each, up to 72; none = absent
    std::map<int, std::vector<uint8_t>> grchunks; // raw chunks 136-148 by number (texts
                                                  // 138, 143-148, demos 139-142); an
                                                  // empty vector is an absent chunk

    // audio file (index = sound or song number; missing entries are written empty)
    std::vector<PcSound> pcsounds;        // up to 89
    std::vector<AdlibSound> adlibsounds;  // up to 89
    std::vector<Song> songs;              // up to 29
};

// Writes the eight data files "vswap.", "maphead.", "gamemaps.", "vgahead.", "vgadict.",
// "vgagraph.", "audiohed.", "audiot." + extension into the directory `dir` (which must
// exist). extension is "av4", "dr3" or "dr1"; it fixes the graphics header's entry count.
// Throws std::runtime_error with a message naming the fault when the content cannot be
// stored or a file cannot be written.
void WriteDataSet(const DataSet &ds, const std::string &dir, const std::string &extension);
