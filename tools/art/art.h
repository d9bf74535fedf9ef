// art.h - generators of the data set's original art: wall and door textures, sprites,
// pictures, the two proportional fonts and the 8x8 window tiles. Every generator is a pure
// function of its number and the parameter files of content/art/ (fixed seeds, no clock), so
// the same sources give the same bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct DataSet;

// A row-major picture of palette indices. `mask` marks the opaque pixels of a sprite
// (1 = opaque); it is empty for textures and pictures, which are opaque everywhere.
struct ArtImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> mask;

    uint8_t At(int x, int y) const { return pixels[(std::size_t)y * width + x]; }
    bool Opaque(int x, int y) const { return mask.empty() || mask[(std::size_t)y * width + x]; }
};

// A proportional font: one glyph of `height` rows by width[c] columns per character,
// row-major, non-zero = ink. A width of 0 means the character has no glyph.
struct ArtFont {
    int height = 0;
    std::array<uint8_t, 256> width{};
    std::array<std::vector<uint8_t>, 256> glyph;
};

constexpr int ART_WALL_PAGES = 126;     // wall codes 1-63, two faces each
constexpr int ART_DOOR_PAGES = 8;       // plain, frame, exit, locked; two faces each
constexpr int ART_SPRITES = 438;        // sprites 0-437
constexpr int ART_FIRST_PICTURE = 3;    // graphics chunks 3-134 are pictures
constexpr int ART_LAST_PICTURE = 134;
constexpr int ART_TILES = 72;           // 8x8 window tiles of chunk 135

// The game's fixed palette as 6-bit levels (red, green, blue), taken from the
// engine's own table so the art and the game can never disagree.
extern const std::array<std::array<uint8_t, 3>, 256> artPalette;

ArtImage ArtWallPage(int page);         // 64x64, page 0-125 (wall code page/2 + 1)
ArtImage ArtDoorPage(int door);         // 64x64, 0-7 = pages PMSpriteStart-8 .. -1
ArtImage ArtSprite(int shape);          // 64x64 with mask, 0-437; feet on row 63
ArtImage ArtPicture(int chunk);         // 3-134 at its fixed size
ArtFont ArtFontMake(int font);          // 0 (small) or 1 (menu)
ArtImage ArtTile(int tile);             // 8x8, 0-71
ArtImage ArtIcon();                     // 32x32 with mask: the program's icon (the hero's face)

// Read the art's parameters from contentDir/art/ (palette, walls, figures, credits, screen
// texts); the generators use them from then on. Without a call they come from the
// project's own content directory. Quits naming the file and line of a bad line.
void ArtLoadSources(const std::string &contentDir);

// Fill the data set's art members from the generators above.
void ArtMakeWalls(DataSet &ds);
void ArtMakeDoors(DataSet &ds);
void ArtMakeSprites(DataSet &ds);
void ArtMakePictures(DataSet &ds);
void ArtMakeFonts(DataSet &ds);
void ArtMakeTiles(DataSet &ds);
