// db_grfile.cpp - the graphics writers.
#include "build/db_grfile.h"

#include <algorithm>
#include <array>

#include "build/db_huffman.h"

// Turns pictures, fonts and tiles into raw chunks, then compresses the chunks with one shared
// Huffman code into a dictionary, a table of 24-bit positions and a data file. DB_GraphicsChunksOf
// builds the numbered chunk list from a data set, and DB_BuildGraphicsFiles packs it. The entry
// count picked by extension includes the end mark, so 150 entries leave room for chunks 0 to 148.
// Content that breaks a format limit throws DB_Error.
int DB_GraphicsEntries(const std::string &extension)
{
    if (extension == "av4")
        return 150;
    if (extension == "dr3")
        return 147;
    if (extension == "dr1")
        return 145;
    throw DB_Error("unknown data-set extension \"" + extension + "\" (av4, dr3 or dr1)");
}

Bytes DB_PlanarPicture(const Image &picture)
{
    const int w = picture.w, h = picture.h;
    if (w < 0 || h < 0 || w % 4 != 0)
        throw DB_Error("picture of " + std::to_string(w) + " x " + std::to_string(h) +
                       ": the width must be a multiple of 4");
    if (picture.px.size() != (std::size_t)w * h)
        throw DB_Error("picture of " + std::to_string(w) + " x " + std::to_string(h) +
                       " holds " + std::to_string(picture.px.size()) + " pixels");
    Bytes out((std::size_t)w * h);
    const std::size_t quarter = (std::size_t)w / 4;
    // Plane x % 4 holds every fourth column, and the planes follow one another, each h rows of w /
    // 4 bytes. In an 8 x 8 picture, pixel (5, 2) goes to plane 1, at 2 * (2 + 8 * 1) + 1 = 21.
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            out[quarter * ((std::size_t)y + (std::size_t)h * (x % 4)) + (std::size_t)x / 4] =
                picture.px[(std::size_t)y * w + x];
    return out;
}

Bytes DB_PictureTable(std::span<const Image> pictures)
{
    if (pictures.size() > DB_NUMPICTURES)
        throw DB_Error(std::to_string(pictures.size()) + " pictures (at most 132)");
    Bytes out;
    // The table has all 132 entries whatever the number of pictures, so an entry's place depends
    // on its index alone; absent pictures are stored as 0 x 0.
    for (int i = 0; i < DB_NUMPICTURES; i++) {
        const bool present = i < (int)pictures.size() && pictures[i].w > 0 && pictures[i].h > 0;
        if (present && (pictures[i].w > 0x7FFF || pictures[i].h > 0x7FFF))
            throw DB_Error("picture " + std::to_string(i) + " is too large");
        DB_Put16(out, present ? (unsigned)pictures[i].w : 0);
        DB_Put16(out, present ? (unsigned)pictures[i].h : 0);
    }
    return out;
}

Bytes DB_FontChunk(const Font &font)
{
    if (font.height < 0 || font.height > 0x7FFF)
        throw DB_Error("font height " + std::to_string(font.height) + " out of range");
    // The header is the height, 256 glyph offsets of 16 bits and 256 width bytes, 770 bytes in
    // all, so the first glyph starts at offset 770.
    Bytes out(2 + 2 * 256 + 256, 0);
    DB_Poke16(out, 0, (unsigned)font.height);
    for (int c = 0; c < 256; c++) {
        const unsigned width = font.width[c];
        const std::size_t size = (std::size_t)width * font.height;
        if (width > 127)
            throw DB_Error("font glyph " + std::to_string(c) + " wider than 127");
        if (font.glyph[c].size() != size)
            throw DB_Error("font glyph " + std::to_string(c) + " holds " +
                           std::to_string(font.glyph[c].size()) + " bytes, not width * height");
        // The size so far is this glyph's offset, which is why it is tested before the glyph is
        // appended. A glyph of width 0 adds no bytes and shares its offset with the next one.
        if (out.size() > 0x7FFF)
            throw DB_Error("font chunk longer than 32767 bytes");
        DB_Poke16(out, 2 + 2 * (std::size_t)c, (unsigned)out.size());
        out[2 + 512 + c] = (uint8_t)width;
        out.insert(out.end(), font.glyph[c].begin(), font.glyph[c].end());
    }
    return out;
}

Bytes DB_TileChunk(std::span<const Image> tiles)
{
    if (tiles.size() > DB_NUMTILES)
        throw DB_Error(std::to_string(tiles.size()) + " tiles (at most 72)");
    // The chunk has its full size from the start, so tiles that are not supplied stay zero.
    Bytes out(DB_TILECHUNKSIZE, 0);
    for (std::size_t t = 0; t < tiles.size(); t++) {
        if (tiles[t].w != 8 || tiles[t].h != 8)
            throw DB_Error("tile " + std::to_string(t) + " is not 8 x 8");
        const Bytes planar = DB_PlanarPicture(tiles[t]);
        std::copy(planar.begin(), planar.end(), out.begin() + (std::ptrdiff_t)(t * DB_TILEBYTES));
    }
    return out;
}

DB_GraphicsFiles DB_BuildGraphicsFiles(std::span<const Chunk> chunks, int entries)
{
    if (entries < 1)
        throw DB_Error("graphics header needs at least the end mark");
    // The last entry is the end mark, so at most entries - 1 chunks are written and any beyond
    // that are dropped.
    const std::size_t count = std::min<std::size_t>(chunks.size(), (std::size_t)entries - 1);

    // Only chunks that will be written are counted, so dropped ones do not affect the code. The
    // counting must be finished before the first chunk is encoded, since all share one dictionary.
    std::array<uint64_t, 256> frequency{};
    for (std::size_t c = 0; c < count; c++)
        if (chunks[c])
            DB_CountBytes(*chunks[c], frequency);
    const DB_Huffman huff = DB_BuildHuffman(frequency);

    DB_GraphicsFiles files;
    files.vgadict = DB_HuffDictionary(huff);
    for (std::size_t c = 0; c < (std::size_t)entries - 1; c++) {
        // 0xFFFFFF marks an absent chunk, so a real position has to stay below it; hence the >= in
        // the size checks.
        if (c >= count || !chunks[c]) {
            DB_Put24(files.vgahead, 0xFFFFFF);
            continue;
        }
        if (files.vgagraph.size() >= 0xFFFFFF)
            throw DB_Error("graphics file too large for 24-bit positions");
        DB_Put24(files.vgahead, (uint32_t)files.vgagraph.size());
        const Bytes &data = *chunks[c];
        // The tile chunk is stored without the 32-bit unpacked length the others carry, so its
        // size must be exactly the fixed one.
        if (c == DB_TILECHUNK) {
            if (data.size() != DB_TILECHUNKSIZE)
                throw DB_Error("tile chunk must hold 4608 bytes");
        } else {
            if (data.size() > 0x7FFFFFFF)
                throw DB_Error("graphics chunk " + std::to_string(c) + " too large");
            DB_Put32(files.vgagraph, (uint32_t)data.size());
        }
        DB_Append(files.vgagraph, DB_HuffEncode(huff, data));
    }
    if (files.vgagraph.size() >= 0xFFFFFF)
        throw DB_Error("graphics file too large for 24-bit positions");
    // The end mark is the total data size, the position where the last stored chunk ends.
    DB_Put24(files.vgahead, (uint32_t)files.vgagraph.size());
    return files;
}

std::vector<Chunk> DB_GraphicsChunksOf(const DataSet &ds)
{
    std::vector<Chunk> chunks(DB_GRCHUNKS);
    // This call also rejects more than 132 pictures, so the picture loop below reaches chunk 134
    // at most and cannot run into the tile chunk.
    chunks[0] = DB_PictureTable(ds.pictures);
    for (int f = 0; f < DB_NUMFONTS; f++)
        if (ds.fonts[f].height > 0)
            chunks[1 + f] = DB_FontChunk(ds.fonts[f]);
    for (std::size_t i = 0; i < ds.pictures.size(); i++)
        if (ds.pictures[i].w > 0 && ds.pictures[i].h > 0)
            chunks[DB_FIRSTPICTURE + i] = DB_PlanarPicture(ds.pictures[i]);
    if (!ds.tiles.empty())
        chunks[DB_TILECHUNK] = DB_TileChunk(ds.tiles);
    for (const auto &[number, data] : ds.grchunks) {
        // Raw chunks may not replace the ones built above, which occupy numbers 0 to 135.
        if (number <= DB_TILECHUNK || number >= DB_GRCHUNKS)
            throw DB_Error("raw graphics chunk " + std::to_string(number) +
                           " (raw chunks are 136 to 148)");
        if (!data.empty())
            chunks[number] = data;
    }
    return chunks;
}
