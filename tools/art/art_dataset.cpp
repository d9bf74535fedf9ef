// art_dataset.cpp - hands the generated art to the data set being assembled: textures and
// sprites turned column-major as their pages store them, pictures, fonts and tiles as they are.
#include "art/art.h"
#include "build/db_dataset.h"

// Runs the art generators and copies each result into the DataSet passed in, where a page's number
// decides its slot. Walls and doors go through ToTexture, pictures and tiles through ToImage, and
// sprites and fonts are filled in place. Each Make function touches only its own member of ds.
static Texture ToTexture(const ArtImage &img)
{
    Texture t{};
    for (int x = 0; x < DB_TEXSIZE; x++)
        for (int y = 0; y < DB_TEXSIZE; y++)
            t[DB_TexelIndex(x, y)] = img.At(x, y);
    return t;
}

static Image ToImage(const ArtImage &img)
{
    return Image{img.width, img.height, img.pixels};
}

void ArtMakeWalls(DataSet &ds)
{
    // Emptying the list first means a second call replaces the pages instead of appending to them.
    ds.walls.clear();
    for (int p = 0; p < ART_WALL_PAGES; p++)
        ds.walls.push_back(ToTexture(ArtWallPage(p)));
}

void ArtMakeDoors(DataSet &ds)
{
    ds.doors.clear();
    for (int d = 0; d < ART_DOOR_PAGES; d++)
        ds.doors.push_back(ToTexture(ArtDoorPage(d)));
}

void ArtMakeSprites(DataSet &ds)
{
    ds.sprites.assign(ART_SPRITES, Sprite{});
    for (int s = 0; s < ART_SPRITES; s++) {
        ArtImage img = ArtSprite(s);
        // Masked pixels are skipped, so they stay as the blank Sprite left them.
        for (int x = 0; x < DB_TEXSIZE; x++)
            for (int y = 0; y < DB_TEXSIZE; y++)
                if (img.Opaque(x, y))
                    ds.sprites[s].Set(x, y, img.At(x, y));
    }
}

void ArtMakePictures(DataSet &ds)
{
    ds.pictures.clear();
    // Picture c lands at index c - ART_FIRST_PICTURE.
    for (int c = ART_FIRST_PICTURE; c <= ART_LAST_PICTURE; c++)
        ds.pictures.push_back(ToImage(ArtPicture(c)));
}

void ArtMakeFonts(DataSet &ds)
{
    for (int f = 0; f < DB_NUMFONTS; f++) {
        ArtFont a = ArtFontMake(f);
        ds.fonts[f].height = a.height;
        ds.fonts[f].width = a.width;
        ds.fonts[f].glyph = a.glyph;
    }
}

void ArtMakeTiles(DataSet &ds)
{
    ds.tiles.clear();
    for (int t = 0; t < ART_TILES; t++)
        ds.tiles.push_back(ToImage(ArtTile(t)));
}
