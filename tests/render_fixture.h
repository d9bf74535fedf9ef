// render_fixture.h - small data sets for the level-setup and renderer tests,
// and the golden-frame harness.
//
// A level is drawn as rows of characters placed at the map's top-left
// corner; every tile outside the drawing is wall code 1.
//   'A'-'Z'  wall code 1-26            '.'      floor of area 0 (code 107)
//   'a'-'j'  floor of area 0-9         ' '      code 0 (walkable, no area)
//   '|'      plain vertical door (90)  '-'      plain horizontal door (91)
//   '!'      locked vertical door (92) '='      exit horizontal door (101)
//   '*'      ambush floor (106)        '~'      animated wall (50)
// Info-plane codes are placed separately.
//
// The data set is written with the builder library into a fresh directory
// and read back with the engine's own readers, so the whole path from the
// files to the screen buffer is exercised.
//
// Golden frames: each view's 8-bit buffer is hashed and compared with
// tests/golden/<set>.txt; a PNG of every view is kept beside it. Run a test
// program with DROS_UPDATE_GOLDEN=1 to rewrite the references after an
// intended change of the picture (never done automatically).
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "build/db_dataset.h"
#include "data/kt_ca.h"
#include "data/kt_pm.h"
#include "frame/dr_start.h"
#include "game/dr_act1.h"
#include "game/dr_act2.h"
#include "game/dr_def.h"
#include "game/dr_draw.h"
#include "game/dr_game.h"
#include "game/dr_main.h"
#include "video/kt_vl.h"
#include "harness/harness.h"

namespace render_fixture {

inline void ThrowingQuit(const char *message)
{
    throw std::runtime_error(message ? message : "");
}

// ---- the screen ------------------------------------------------------------------

// Opens a windowed 8-bit mode of the given size (dummy driver), builds the
// tables and sets the view size.
inline void SetMode(uint32_t width, uint32_t height, int size)
{
    QuitHook = ThrowingQuit;
    HarnessOpenScreen(width, height);
    BuildTables();
    SetupWalls();
    NewViewSize(size);
}

// ---- the data set ------------------------------------------------------------------

struct InfoMark
{
    int  x, y;
    word code;
};

inline word WallCode(char c)
{
    if (c >= 'A' && c <= 'Z') return (word)(c - 'A' + 1);
    if (c >= 'a' && c <= 'j') return (word)(FIRST_AREA_CODE + (c - 'a'));
    switch (c)
    {
    case '.': return FIRST_AREA_CODE;
    case ' ': return 0;
    case '|': return 90;
    case '-': return 91;
    case '!': return 92;
    case '=': return 101;
    case '*': return AMBUSH_CODE;
    case '~': return 50;
    default:  return 1;
    }
}

// A recognisable texture: a base colour per page, a checker of 16-texel
// squares, a dark top row and a light left column, and a ramp down each
// column, so that a wrong page, column or row changes the picture.
inline Texture MakeTexture(int page)
{
    Texture t{};
    const int base = 32 + (page * 23) % 160;
    for (int x = 0; x < 64; x++)
        for (int y = 0; y < 64; y++)
        {
            int c = base + (((x >> 4) + (y >> 4)) & 1) * 8 + (y >> 3);
            if (y == 0) c = 0;
            if (x == 0) c = 15;
            t[DB_TexelIndex(x, y)] = (uint8_t)c;
        }
    return t;
}

// Level setup refuses a map without a player start. A map drawn without one
// gets it (facing north) on its first walkable tile without an info code,
// else on the bottom-right corner, outside every drawing; tests that place
// the player themselves never notice it.
inline void AddPlayerStart(Map &m)
{
    for (word code : m.planes[1])
        if (code >= 19 && code <= 22)
            return;
    for (int i = 0; i < MAPAREA; i++)
    {
        const word wall = m.planes[0][i];
        if ((wall == 0 || wall >= AMBUSH_CODE) && m.planes[1][i] == 0)
        {
            m.planes[1][i] = 19;
            return;
        }
    }
    m.planes[1][MAPAREA - 1] = 19;
}

// Map number `number` of the data set drawn from the rows; up to 26 wall
// codes (52 wall pages) are given textures.
inline Map MakeMap(int number, const std::vector<std::string> &rows,
                   const std::vector<InfoMark> &info = {})
{
    Map m;
    m.number = number;
    m.name = "fixture";
    m.planes[0].fill(1);
    for (size_t y = 0; y < rows.size(); y++)
        for (size_t x = 0; x < rows[y].size(); x++)
            m.planes[0][y * MAPSIZE + x] = WallCode(rows[y][x]);
    for (const InfoMark &i : info)
        m.planes[1][i.y * MAPSIZE + i.x] = i.code;
    AddPlayerStart(m);
    return m;
}

inline DataSet MakeDataSet(std::vector<Map> maps)
{
    DataSet ds;
    for (int page = 0; page < 2 * 55; page++)
        ds.walls.push_back(MakeTexture(page));
    for (int page = 0; page < 8; page++)
        ds.doors.push_back(MakeTexture(200 + page * 3));
    ds.sprites.resize(1);
    ds.maps = std::move(maps);
    return ds;
}

// Writes the data set into a fresh directory, makes it the working
// directory and starts the page and cache managers on it.
inline void LoadDataSet(const DataSet &ds)
{
    QuitHook = ThrowingQuit;
    HarnessStageDataSet(ds, "render");
}

// Sets level `level` of episode 0 up at the given difficulty.
inline void SetupLevel(int level, int difficulty = 3)
{
    NewGame(difficulty, 0);
    gamestate.mapon = (int16_t)level;
    loadedgame = false;
    SetupGameLevel();
}

// Puts the player (the eye's owner) at a position in tiles, facing angle.
inline void PlacePlayer(double x, double y, int angle)
{
    player->x = (fixed)(x * 65536.0);
    player->y = (fixed)(y * 65536.0);
    player->tilex = (uint16_t)(player->x >> 16);
    player->tiley = (uint16_t)(player->y >> 16);
    player->angle = (int16_t)angle;
}

// Starts the push wall moving from (x, y) in direction dir (0 north, 1 east,
// 2 south, 3 west), pos 64ths into its tile.
inline void SetPushWall(int x, int y, int dir, int pos)
{
    static const int d[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    pwalltile = tilemap[x][y];
    pwallx = (word)x;
    pwally = (word)y;
    pwalldir = (byte)dir;
    pwallpos = (word)pos;
    pwallstate = (word)(pos * 2 + 1);
    tilemap[x][y] = PUSHWALL_TILE;
    tilemap[x + d[dir][0]][y + d[dir][1]] = PUSHWALL_TILE;
}

// ---- golden frames ------------------------------------------------------------------

inline uint64_t HashScreen()
{
    const byte *p = (const byte *)screenBuffer->pixels;
    uint64_t h = 1469598103934665603ull;
    for (uint32_t y = 0; y < screenHeight; y++)
        for (uint32_t x = 0; x < screenWidth; x++)
        {
            h ^= p[(size_t)y * bufferPitch + x];
            h *= 1099511628211ull;
        }
    return h;
}

inline std::string GoldenDir()
{
    return std::string(DROS_SOURCE_DIR) + "/tests/golden";
}

inline bool UpdatingGolden()
{
    const char *v = getenv("DROS_UPDATE_GOLDEN");
    return v && v[0] == '1';
}

inline void WritePng(const std::string &path)
{
    FILE *f = fopen(path.c_str(), "wb");
    if (!f)
        throw std::runtime_error("cannot write " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        fclose(f);
        throw std::runtime_error("png error " + path);
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, screenWidth, screenHeight, 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color pal[256];
    for (int i = 0; i < 256; i++)
        pal[i] = png_color{gamepal[i].r, gamepal[i].g, gamepal[i].b};
    png_set_PLTE(png, info, pal, 256);
    png_write_info(png, info);
    for (uint32_t y = 0; y < screenHeight; y++)
        png_write_row(png, (png_const_bytep)screenBuffer->pixels + (size_t)y * bufferPitch);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    fclose(f);
}

// The reference hashes of one golden set: lines "name hash" (hex).
class GoldenSet
{
public:
    explicit GoldenSet(std::string name) : name_(std::move(name))
    {
        std::ifstream in(GoldenDir() + "/" + name_ + ".txt");
        std::string key, hash;
        while (in >> key >> hash)
            refs_[key] = std::stoull(hash, nullptr, 16);
    }

    ~GoldenSet()
    {
        if (!UpdatingGolden() || seen_.empty())
            return;
        for (const auto &[key, hash] : seen_)
            refs_[key] = hash;
        std::ofstream out(GoldenDir() + "/" + name_ + ".txt");
        for (const auto &[key, hash] : refs_)
        {
            char line[64];
            snprintf(line, sizeof line, "%016llx", (unsigned long long)hash);
            out << key << " " << line << "\n";
        }
    }

    // Compares the screen buffer with the reference of `view` (a name that
    // includes the screen size); in update mode stores it and its PNG.
    void Check(const std::string &view)
    {
        const uint64_t h = HashScreen();
        seen_[view] = h;
        if (UpdatingGolden())
        {
            WritePng(GoldenDir() + "/" + name_ + "_" + view + ".png");
            return;
        }
        auto it = refs_.find(view);
        ASSERT_NE(it, refs_.end()) << "no reference for " << view
                                   << " (regenerate with DROS_UPDATE_GOLDEN=1)";
        EXPECT_EQ(it->second, h) << "frame " << view << " differs from "
                                 << name_ << "_" << view << ".png";
    }

private:
    std::string name_;
    std::map<std::string, uint64_t> refs_, seen_;
};

} // namespace render_fixture
