// contactsheet.cpp - writes PNG contact sheets of the generated art: every wall and door
// texture, every sprite (rotation groups in rows of eight), every picture, both fonts and the
// window tiles, converted through the game palette.
//   contactsheet --out DIR [--scale N] [--content DIR]
#include "art/art.h"
#include "art/art_core.h"
#include "art/art_png.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

// Renders families of art into RGB canvases held in memory and saves each canvas as one PNG. The
// sheet builders lay out cells, fetch each item from the art library and draw it with a number
// label, and each returns whether its file was written. The drawing scale is file-wide state: main
// sets it from the options before any sheet is drawn, and the picture sheet changes it for a
// while. Main collects the results, so one failed sheet does not stop the others but still makes
// the exit status 1.
struct Sheet {
    int width, height;
    std::vector<uint8_t> rgb;
    // Three bytes per pixel, all starting at 40, a dark grey background. The cast comes first so
    // that the product is computed in size_t rather than int.
    Sheet(int w, int h) : width(w), height(h), rgb((std::size_t)w * h * 3, 40) {}
    void Put(int x, int y, uint8_t r, uint8_t g, uint8_t b)
    {
        // Pixels outside the sheet are dropped, so callers may draw past an edge without checking.
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        uint8_t *p = &rgb[((std::size_t)y * width + x) * 3];
        p[0] = r;
        p[1] = g;
        p[2] = b;
    }
    void PutIndex(int x, int y, uint8_t c)
    {
        // Scales palette components from 0-63 to 0-255: 63 becomes 255, and 32 becomes 8160 / 63 =
        // 129.
        Put(x, y, (uint8_t)(artPalette[c][0] * 255 / 63), (uint8_t)(artPalette[c][1] * 255 / 63),
            (uint8_t)(artPalette[c][2] * 255 / 63));
    }
};

static int scaleBy = 2;

static void DrawImage(Sheet &s, const ArtImage &img, int x, int y)
{
    for (int j = 0; j < img.height * scaleBy; j++)
        for (int i = 0; i < img.width * scaleBy; i++) {
            // Integer division repeats each source pixel as a square: at scale 2, i = 6 and i = 7
            // both read u = 3.
            int u = i / scaleBy, v = j / scaleBy;
            if (img.Opaque(u, v))
                s.PutIndex(x + i, y + j, img.At(u, v));
            else {
                // Transparent texels show a purple checkerboard with squares of 4 source pixels,
                // so they cannot be mistaken for a dark opaque colour.
                uint8_t c = ((u / 4 + v / 4) & 1) ? 70 : 90;
                s.Put(x + i, y + j, c, (uint8_t)(c / 2), c);
            }
        }
}

static void Label(Sheet &s, int x, int y, const std::string &text)
{
    // The text box is 7 pixels high and is copied at its own size, whatever the drawing scale. Its
    // copy makes no opacity test, so the box covers what lies beneath it.
    ArtImage img = ArtNewImage(ArtTinyWidth(text) + 2, 7, 0, false);
    ArtTinyText(img, 1, 1, text, 15);
    for (int j = 0; j < img.height; j++)
        for (int i = 0; i < img.width; i++)
            s.PutIndex(x + i, y + j, img.At(i, j));
}

static bool WritePng(const std::string &path, const Sheet &s)
{
    return ArtWritePng(path, s.width, s.height, s.rgb, false);
}

static bool SheetOfGrid(const std::string &path, int first, int count, int perRow,
                        ArtImage (*make)(int), int labelBase)
{
    // At scale 2 a cell is 138 pixels wide and rows are 140 apart: 8 for the label, 128 for the
    // image, the rest a gap.
    int cell = 64 * scaleBy + 10;
    // Rounds up so that a part-filled last row gets its space: 50 items at 8 per row give 57 / 8 =
    // 7 rows.
    int rows = (count + perRow - 1) / perRow;
    Sheet s(perRow * cell + 4, rows * (cell + 2) + 4);
    for (int i = 0; i < count; i++) {
        int x = 4 + (i % perRow) * cell, y = 4 + (i / perRow) * (cell + 2);
        DrawImage(s, make(first + i), x, y + 8);
        Label(s, x, y, std::to_string(labelBase + first + i));
    }
    return WritePng(path, s);
}

// Gives the door pages the plain function form that SheetOfGrid's pointer parameter takes.
static ArtImage DoorAsImage(int i) { return ArtDoorPage(i); }

static bool PictureSheet(const std::string &path)
{
    const int width = 980;
    // flow layout, measured first
    int x = 4, y = 4, rowh = 0;
    struct Place { int x, y; };
    std::vector<Place> places;
    std::vector<ArtImage> pics;
    for (int c = ART_FIRST_PICTURE; c <= ART_LAST_PICTURE; c++) {
        pics.push_back(ArtPicture(c));
        const ArtImage &p = pics.back();
        int w = p.width * scaleBy / 2 * 2 / 2 + 6, h = p.height + 12;
        // Starts a new row when the picture would cross the right edge; the row just finished is
        // as high as its tallest entry.
        if (x + w > width) {
            x = 4;
            y += rowh;
            rowh = 0;
        }
        places.push_back({x, y});
        // Narrow pictures still advance by 24 pixels, which leaves room for their number labels.
        x += std::max(w, 24);
        rowh = std::max(rowh, h);
    }
    // The sheet can be created only now, because its height depends on where the last row ended.
    Sheet s(width, y + rowh + 4);
    int save = scaleBy;
    // DrawImage reads the shared scale, so it is set to 1 for these pictures and must be restored
    // afterwards for later drawing.
    scaleBy = 1;
    for (std::size_t i = 0; i < pics.size(); i++) {
        Label(s, places[i].x, places[i].y, std::to_string(ART_FIRST_PICTURE + (int)i));
        DrawImage(s, pics[i], places[i].x, places[i].y + 8);
    }
    scaleBy = save;
    return WritePng(path, s);
}

static bool FontSheet(const std::string &path)
{
    Sheet s(16 * 40 + 8, 2 * (16 * 34) + 16);
    for (int f = 0; f < 2; f++) {
        ArtFont font = ArtFontMake(f);
        for (int c = 0; c < 256; c++) {
            // Each font is a 16 x 16 grid of 40 x 34 cells in character-code order; the second
            // grid starts 552 pixels below the first. Code 65 falls in column 1, row 4.
            int x = 4 + (c % 16) * 40, y = 4 + f * (16 * 34 + 8) + (c / 16) * 34;
            // A grey dot marks the corner of every cell, including codes whose glyph has width 0.
            s.Put(x, y, 80, 80, 80);
            for (int r = 0; r < font.height; r++)
                for (int i = 0; i < font.width[c]; i++) {
                    bool ink = font.glyph[c][(std::size_t)r * font.width[c] + i] != 0;
                    // Each font pixel becomes a 2 x 2 block, white for ink and dark blue for the
                    // glyph's background, which makes the glyph's width visible.
                    for (int a = 0; a < 2; a++)
                        for (int b = 0; b < 2; b++)
                            s.Put(x + 2 + i * 2 + a, y + 2 + r * 2 + b, ink ? 255 : 20, ink ? 255 : 20, ink ? 255 : 60);
                }
        }
    }
    // the window tiles, 8x8 each, enlarged
    return WritePng(path, s);
}

static bool TileSheet(const std::string &path)
{
    // Room for 9 rows of 8 tiles, each enlarged from 8 to 32 pixels, with a 4-pixel border: 264 x
    // 296.
    Sheet s(8 * 8 * 4 + 8, 9 * 8 * 4 + 8);
    for (int t = 0; t < ART_TILES; t++) {
        ArtImage img = ArtTile(t);
        for (int j = 0; j < 32; j++)
            for (int i = 0; i < 32; i++)
                s.PutIndex(4 + (t % 8) * 32 + i, 4 + (t / 8) * 32 + j, img.At(i / 4, j / 4));
    }
    return WritePng(path, s);
}

int main(int argc, char **argv)
{
    std::string out, content;
    std::string only;
    // The default last sprite of -1 makes the range empty until --sprites sets it.
    int spriteFirst = 0, spriteLast = -1;
    for (int i = 1; i < argc; i++) {
        if (!std::strcmp(argv[i], "--out") && i + 1 < argc)
            out = argv[++i];
        else if (!std::strcmp(argv[i], "--scale") && i + 1 < argc)
            scaleBy = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--content") && i + 1 < argc)
            content = argv[++i];
        else if (!std::strcmp(argv[i], "--only") && i + 1 < argc)
            only = argv[++i];
        else if (!std::strcmp(argv[i], "--sprites") && i + 2 < argc) {
            spriteFirst = std::atoi(argv[++i]);
            spriteLast = std::atoi(argv[++i]);
            // This name matches none of the regular sheet groups, so --sprites alone draws just
            // the requested range.
            only = "range";
        }
        else {
            std::fprintf(stderr, "usage: contactsheet --out DIR [--scale N] [--content DIR] [--only walls|sprites|pictures|fonts] [--sprites FIRST LAST]\n");
            return 1;
        }
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: contactsheet --out DIR [--scale N] [--content DIR]\n");
        return 1;
    }
    std::error_code ec;
    // The error_code form reports failure through ec instead of throwing; a directory that already
    // exists is no error.
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "contactsheet: cannot create %s: %s\n", out.c_str(), ec.message().c_str());
        return 1;
    }
    if (!content.empty())
        ArtLoadSources(content);     // sheets of a modder's own art sources
    bool ok = true;
    auto want = [&](const char *what) { return only.empty() || only == what; };
    if (want("walls")) {
        // &= does not short-circuit, so later sheets are still drawn after a failure.
        ok &= SheetOfGrid(out + "/walls.png", 0, ART_WALL_PAGES, 8, ArtWallPage, 0);
        ok &= SheetOfGrid(out + "/doors.png", 0, ART_DOOR_PAGES, 8, DoorAsImage, 0);
    }
    if (want("sprites"))
    {
        // one sheet per family, so every rotation group starts a row
        static constexpr int starts[] = {0, 50, 99, 138, 187, 238, 288, 360, ART_SPRITES};
        // Each sheet runs from one start up to just before the next, so sprites_0.png holds
        // sprites 0-49; the final entry serves only as the end.
        for (int i = 0; i + 1 < (int)std::size(starts); i++)
            ok &= SheetOfGrid(out + "/sprites_" + std::to_string(starts[i]) + ".png", starts[i],
                              starts[i + 1] - starts[i], 8, ArtSprite, 0);
    }
    // The bounds are tested before drawing, so ArtSprite gets only numbers from 0 to ART_SPRITES -
    // 1 and the count is at least 1.
    if (only == "range" && spriteFirst >= 0 && spriteLast < ART_SPRITES && spriteFirst <= spriteLast)
        ok &= SheetOfGrid(out + "/range.png", spriteFirst, spriteLast - spriteFirst + 1, 8, ArtSprite, 0);
    if (want("pictures"))
        ok &= PictureSheet(out + "/pictures.png");
    if (want("fonts")) {
        ok &= FontSheet(out + "/fonts.png");
        ok &= TileSheet(out + "/tiles.png");
    }
    if (!ok) {
        std::fprintf(stderr, "contactsheet: cannot write into %s\n", out.c_str());
        return 1;
    }
    return 0;
}
