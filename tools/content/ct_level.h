// ct_level.h - levels of the free data set: the two map planes, the text source a level
// designer edits (a character grid with a legend), and the parser that turns one into the other.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr int CT_MAPSIZE = 64;
constexpr int CT_MAPS = 10;

// Wall-plane codes.
constexpr uint16_t CT_SWITCH = 21;          // exit switch wall
constexpr uint16_t CT_FIRST_DOOR = 90;      // 90-101: doors, even vertical, odd horizontal
constexpr uint16_t CT_LAST_DOOR = 101;
constexpr uint16_t CT_AMBUSH = 106;
constexpr uint16_t CT_FIRST_AREA = 107;     // 107-143: floor of area 0-36
constexpr int CT_AREAS = 37;

// Info-plane codes.
constexpr uint16_t CT_FIRST_STATIC = 23;    // 23-72: static objects, entry = code - 23
constexpr uint16_t CT_FIRST_ARROW = 90;     // 90-97: patrol arrows
constexpr uint16_t CT_PUSHWALL = 98;
constexpr uint16_t CT_EXITTILE = 99;
constexpr uint16_t CT_FINALBOSS = 350;

// The two planes of one 64 x 64 map, row by row (tile (x, y) at y * 64 + x).
struct CtPlanes {
    std::array<uint16_t, CT_MAPSIZE * CT_MAPSIZE> wall{};
    std::array<uint16_t, CT_MAPSIZE * CT_MAPSIZE> info{};

    static bool Inside(int x, int y) { return x >= 0 && y >= 0 && x < CT_MAPSIZE && y < CT_MAPSIZE; }
    // Outside the map reads as solid wall 1 with nothing on it.
    uint16_t Wall(int x, int y) const { return Inside(x, y) ? wall[y * CT_MAPSIZE + x] : 1; }
    uint16_t Info(int x, int y) const { return Inside(x, y) ? info[y * CT_MAPSIZE + x] : 0; }
    void SetWall(int x, int y, uint16_t v) { if (Inside(x, y)) wall[y * CT_MAPSIZE + x] = v; }
    void SetInfo(int x, int y, uint16_t v) { if (Inside(x, y)) info[y * CT_MAPSIZE + x] = v; }
};

// How a level is meant to end; the level check holds each level to its role.
enum class CtExit { Any, Switch, Victory };

struct CtLevel {
    std::string name;               // shown nowhere in the game; 15 characters fit the map header
    CtExit exit = CtExit::Any;
    bool secretExit = false;        // holds the exit switch that leads to the secret level
    CtPlanes planes;
};

// One finding of the parser or the level check: where and what. x, y are -1 when the
// finding is not about one tile (line is then the source line, or 0).
struct CtProblem {
    int x = -1, y = -1;
    int line = 0;
    std::string message;
};

std::string CT_FormatProblem(const std::string &source, const CtProblem &p);

// The meaning of one legend character, already in plane codes: a tile kind for the wall
// plane (areas are assigned later) and an optional info-plane code.
enum class CtTile { Floor, Wall, Door, Ambush, PushWall, Switch, SecretSwitch };
struct CtSymbol {
    CtTile tile = CtTile::Floor;
    uint16_t wall = 0;      // wall code for Wall / PushWall, lock (0, 1, 2, 5) for Door
    uint16_t info = 0;
    bool defined = false;
};
using CtLegend = std::array<CtSymbol, 128>;

// Parses legend lines ("c = part, part ...") into the legend; returns false and adds
// problems for bad lines. `text` may hold other sections; only the legend lines are read
// when `wholeFileIsLegend` is true every non-comment line must be a legend line.
bool CT_ParseLegend(const std::string &text, CtLegend &legend, std::vector<CtProblem> &problems,
                    bool wholeFileIsLegend);

// Parses a level source with the shared legend as a base; fills `out` and returns true, or
// returns false with the problems found. Floor regions between doors become areas: the
// region in front of a secret switch is area 0, the others 1 upwards in reading order.
bool CT_ParseLevel(const std::string &text, const CtLegend &base, CtLevel &out,
                   std::vector<CtProblem> &problems);

// Reads a whole text file; false if it cannot be opened.
bool CT_ReadText(const std::string &path, std::string &text);

// The levels of a content directory: levels/legend.txt and levels/mapNN.lvl, NN = 00-09.
// Quits with the problems found when a source does not parse.
std::vector<CtLevel> CT_LoadLevels(const std::string &contentDir);
