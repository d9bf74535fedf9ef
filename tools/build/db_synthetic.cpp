// db_synthetic.cpp - the made-up data set: patterns from the item's number, no randomness.
#include "build/db_synthetic.h"

#include <string>

namespace {

// Makes a complete data set from formulas on each item's number, so repeated runs give the same
// content. Small generators each build one wall, sprite, recording, map, font, picture, tile, demo
// or text, and the function at the end calls them in slot order and adds the sounds and songs
// inline. Some numbers get special treatment to reach cases such as an empty sprite or a recording
// that spans several pages.
constexpr int SYN_WALLS = 126, SYN_DOORS = 8, SYN_SPRITES = 438, SYN_RECORDINGS = 48;

Texture Bricks(int number)
{
    Texture t;
    // The remainder applies to number * 7 alone, so the base stays within 16 to 215: number 30
    // gives 210 % 200 + 16 = 26. Doors use numbers from 200 on, and 200 * 7 is a multiple of 200,
    // so door i looks like wall i.
    const uint8_t base = (uint8_t)(16 + number * 7 % 200), mortar = 25;
    for (int x = 0; x < DB_TEXSIZE; x++)
        for (int y = 0; y < DB_TEXSIZE; y++) {
            // Bricks are 32 texels wide and 16 high, and odd rows are shifted by half a brick.
            const int row = y / 16, shift = row % 2 ? 16 : 0;
            const bool joint = y % 16 == 0 || (x + shift) % 32 == 0;
            t[DB_TexelIndex(x, y)] = joint ? mortar : (uint8_t)(base + (x + y) / 16 % 4);
        }
    return t;
}

Sprite Figure(int number)
{
    Sprite s;
    if (number == 1)
        return s;                         // the one sprite nothing shows: left transparent
    // The half width is at most 27, which keeps the figure within columns 5 to 58 and rows 9 to
    // 63, resting on the bottom row.
    const int half = number == 0 ? 4 : 8 + number % 20;
    const int colour = 32 + number * 5 % 200;
    for (int x = 32 - half; x < 32 + half; x++)
        for (int y = 63 - 2 * half; y < 64; y++)
            if ((x + y) % 7 != 0)         // a few holes, so columns have several posts
                s.Set(x, y, (y - (63 - 2 * half)) < 2 ? 0 : colour);
    return s;
}

Recording Beep(int number)
{
    Recording r;
    // One recording longer than a sound page, so the set exercises split recordings.
    const int length = number == 15 ? 9000 : 600 + number * 40;
    r.samples.resize((std::size_t)length);
    // A square wave of 8 to 23 samples around the middle value 128. With an odd period the low
    // part is one sample longer: 4 high and 5 low for a period of 9.
    const int period = 8 + number % 16;
    for (int i = 0; i < length; i++)
        r.samples[(std::size_t)i] = (uint8_t)(i % period < period / 2 ? 160 : 96);
    return r;
}

Map Level(int number)
{
    Map m;
    m.number = number;
    m.name = "Level " + std::to_string(number + 1);
    auto &wall = m.planes[0];
    auto &info = m.planes[1];
    auto at = [](int x, int y) { return (std::size_t)y * DB_MAPSIZE + x; };
    for (int y = 0; y < DB_MAPSIZE; y++)
        for (int x = 0; x < DB_MAPSIZE; x++) {
            const bool border = x == 0 || y == 0 || x == DB_MAPSIZE - 1 || y == DB_MAPSIZE - 1;
            wall[at(x, y)] = border ? 1 : x < 40 ? 108 : 109;   // areas 1 and 2
        }
    for (int y = 1; y < DB_MAPSIZE - 1; y++)
        wall[at(40, y)] = 3;              // a wall between the two areas
    // This and the switch further down replace a cell of a wall already drawn, so they must come
    // after the loops that draw those walls.
    wall[at(40, 30)] = 90;                // with a plain door, passage east-west
    for (int y = 20; y <= 40; y++)
        wall[at(20, y)] = 2;
    if (number != 8)
        wall[at(20, 30)] = 21;            // exit switch, used from the east
    else
        info[at(24, 34)] = 99;            // the last level ends on the exit tile
    // The player shares row 30 with the switch at column 20, the door at column 40 and the guard
    // at column 50, so a straight walk reaches each of them.
    info[at(30, 30)] = 22;                // player start, facing west
    info[at(32, 34)] = 49;                // a clip of ammunition
    info[at(50, 30)] = 108;               // a standing guard, facing east
    return m;
}

Font MakeFont(int which)
{
    Font f;
    f.height = which == 0 ? 8 : 10;
    const int w = which == 0 ? 5 : 7;
    // Draws a box with bits of the character code down its middle column, one bit per row. The top
    // and bottom rows and the last column stay blank and so separate neighbouring glyphs.
    auto glyph = [&](int c, int width, bool filled) {
        f.width[c] = (uint8_t)width;
        f.glyph[c].assign((std::size_t)width * f.height, 0);
        for (int y = 1; y < f.height - 1; y++)
            for (int x = 0; x < width - 1; x++) {
                const bool edge = y == 1 || y == f.height - 2 || x == 0 || x == width - 2;
                const bool mark = (c >> (y % 7)) & 1;
                if (filled || edge || (mark && x == width / 2))
                    f.glyph[c][(std::size_t)y * width + x] = 1;
            }
    };
    f.width[' '] = 4;
    f.glyph[' '].assign(4 * (std::size_t)f.height, 0);
    for (int c = 33; c < 127; c++)
        glyph(c, w, false);
    glyph(128, 3, true);                  // the line-input cursor
    if (which == 0)
        for (int d = 0; d < 10; d++)
            glyph(129 + d, w, false);     // the second set of digits
    return f;
}

Image Picture(int chunk)
{
    // The size for chunks that the table does not list. The widths here and in the table are
    // multiples of 4, as the planar layout requires; a new entry must keep to that.
    int w = 16, h = 16;
    struct Size { int first, last, w, h; };
    static constexpr Size sizes[] = {
        {6, 6, 320, 8},    {7, 8, 8, 192},    {9, 9, 304, 24},  {10, 10, 160, 32},
        {44, 44, 8, 16},   {82, 83, 8, 16},   {43, 43, 96, 96}, {84, 84, 96, 96},
        {86, 86, 320, 40}, {87, 87, 320, 200}, {89, 89, 320, 200}, {90, 90, 224, 48},
        {91, 94, 48, 24},  {98, 108, 8, 16},  {109, 132, 24, 32}, {133, 133, 64, 32},
        {134, 134, 224, 48},
    };
    for (const Size &s : sizes)
        if (chunk >= s.first && chunk <= s.last) {
            w = s.w;
            h = s.h;
        }
    Image img{w, h, std::vector<uint8_t>((std::size_t)w * h)};
    // The check pattern adds 0 or 1 to this in 8 bits, so chunk 85, with colour 255, alternates
    // between 255 and 0.
    const uint8_t colour = (uint8_t)(chunk * 3 % 256);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            img.px[(std::size_t)y * w + x] = edge ? 15 : (uint8_t)(colour + (x / 4 + y / 4) % 2);
        }
    return img;
}

Image Tile(int t)
{
    Image img{8, 8, std::vector<uint8_t>(64, 15)};
    // Tiles from 8 on stay solid. The diagonal stripes repeat every three tiles, so tiles 0, 3 and
    // 6 are alike.
    if (t < 8)
        for (int i = 0; i < 64; i++)
            if ((i / 8 + i % 8 + t) % 3 == 0)
                img.px[(std::size_t)i] = 0;
    return img;
}

std::vector<uint8_t> Demo(int number)
{
    const int frames = 20;
    std::vector<uint8_t> d{(uint8_t)number, 0, 0, 0};
    // The length counts the 4 header bytes too: 4 + 3 * 20 = 64, stored low byte first in bytes 1
    // and 2.
    const unsigned length = 4 + 3 * frames;
    d[1] = (uint8_t)length;
    d[2] = (uint8_t)(length >> 8);
    for (int i = 0; i < frames; i++) {
        d.push_back(0);                   // no buttons
        d.push_back((uint8_t)(int8_t)(number % 2 ? 10 : -10));   // turn
        d.push_back((uint8_t)(int8_t)-20);                          // forward
    }
    return d;
}

std::vector<uint8_t> Article(const char *title)
{
    std::string text = std::string("^P\n") + title + "\n\nThe story goes on.\n^E\n";
    return std::vector<uint8_t>(text.begin(), text.end());
}

}  // namespace

DataSet DB_SyntheticDataSet()
{
    DataSet ds;
    for (int i = 0; i < SYN_WALLS; i++)
        ds.walls.push_back(Bricks(i));
    for (int i = 0; i < SYN_DOORS; i++)
        ds.doors.push_back(Bricks(200 + i));
    for (int i = 0; i < SYN_SPRITES; i++)
        ds.sprites.push_back(Figure(i));
    for (int i = 0; i < SYN_RECORDINGS; i++)
        ds.recordings.push_back(Beep(i));

    for (int i = 0; i < 10; i++)
        ds.maps.push_back(Level(i));

    for (int f = 0; f < DB_NUMFONTS; f++)
        ds.fonts[f] = MakeFont(f);
    for (int i = 0; i < DB_NUMPICTURES; i++)
        ds.pictures.push_back(Picture(DB_FIRSTPICTURE + i));
    for (int t = 0; t < DB_NUMTILES; t++)
        ds.tiles.push_back(Tile(t));
    // Demos fill chunks 139 to 142, between the help text at 138 and the articles from 143 on.
    for (int d = 0; d < 4; d++)
        ds.grchunks[139 + d] = Demo(d);
    ds.grchunks[138] = Article("Help");
    for (int a = 143; a <= 148; a++)
        ds.grchunks[a] = Article(a == 148 ? "The end" : "Between floors");

    for (int s = 0; s < DB_NUMSOUNDS; s++) {
        const uint16_t priority = s == 9 ? 100 : 10;
        ds.pcsounds.push_back(PcSound{priority, {0x40, 0x30, 0x20, 0}});
        AdlibSound a;
        a.priority = priority;
        a.instrument = {0x01, 0x01, 0x10, 0x00, 0xF0, 0xF0, 0x77, 0x77, 0, 0};
        a.octave = 4;
        // Notes rise in steps of 8 from 0x40 + s, so each sound starts one value above the one
        // before.
        for (int n = 0; n < 14; n++)
            a.notes.push_back((uint8_t)(0x40 + s + n * 8));
        ds.adlibsounds.push_back(a);
    }
    for (int m = 0; m < DB_MAXSONGS; m++) {
        Song song;
        // Songs differ only in the second value of the 0xA1 event, which is 0x80 plus the song
        // number.
        song.events = {{0x21, 0x01, 0}, {0x41, 0x10, 0}, {0x61, 0xF0, 0}, {0x81, 0x77, 0},
                       {0xA1, (uint8_t)(0x80 + m), 0}, {0xB1, 0x31, 140}, {0xB1, 0x11, 140}};
        ds.songs.push_back(song);
    }
    return ds;
}
