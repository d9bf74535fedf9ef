// db_grfile.h - the graphics writers: planar pictures, the picture table, fonts, the tile
// chunk, and the dictionary, header and data files of Huffman-coded chunks.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "build/db_bytes.h"
#include "build/db_dataset.h"

using Chunk = std::optional<Bytes>;     // no value = absent chunk

constexpr int DB_TILEBYTES = 64;
constexpr int DB_TILECHUNKSIZE = DB_NUMTILES * DB_TILEBYTES;   // 4608

// Entries of the graphics header for a data-set extension (chunks + end mark):
// 150 for "av4", 147 for "dr3", 145 for "dr1". Throws DB_Error for any other.
int DB_GraphicsEntries(const std::string &extension);

// The four-plane layout of a row-major picture: plane p holds the columns x with
// x mod 4 = p, row by row. Throws DB_Error unless w is a multiple of 4 and px holds w * h.
Bytes DB_PlanarPicture(const Image &picture);

// Chunk 0: per picture slot s16 width, s16 height (0, 0 for an absent picture).
Bytes DB_PictureTable(std::span<const Image> pictures);

// A font chunk: s16 height, 256 s16 glyph offsets, 256 s8 widths, the glyphs.
Bytes DB_FontChunk(const Font &font);

// Chunk 135: up to 72 tiles of 8 x 8 (missing ones blank), 64 planar bytes each.
Bytes DB_TileChunk(std::span<const Image> tiles);

struct DB_GraphicsFiles {
    Bytes vgadict, vgahead, vgagraph;
};

// Codes the chunks (expanded bytes, chunk number = index) with one Huffman code made from
// the byte frequencies of all of them. Each chunk is its s32 expanded length and the coded
// bytes, except chunk 135, stored without the length. The header holds `entries` 3-byte
// positions: chunks 0 to entries - 2 (0xFFFFFF for an absent one; chunks past the count are
// dropped) and the end of the data.
DB_GraphicsFiles DB_BuildGraphicsFiles(std::span<const Chunk> chunks, int entries);

// The expanded chunks of a data set's graphics, 0 to 148.
std::vector<Chunk> DB_GraphicsChunksOf(const DataSet &ds);
