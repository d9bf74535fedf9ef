// art_sources.h - the art's editable parameters, read from the text files of content/art/:
//   palette.txt  named colours and ramps (lists of palette indices)
//   walls.txt    one line per wall code: its surface and the feature painted on it
//   figures.txt  one line per kind of person: colours, build, head and gun
//   statics.txt  the materials of the static objects (wood, stone, iron, gold ...)
//   credits.txt  the lines of the credits screen
//   screens.txt  the words on the title screen, menu titles and other pictures
// Every file is one record per line with '#' comments; a bad line, an unknown key or a missing
// record ends the build with a message naming the file and the line.
#pragma once

#include "art/art_figures.h"

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

enum ArtBaseKind : uint8_t {
    BASE_NONE, BASE_BLOCKS, BASE_PLANKS, BASE_PLATES, BASE_TILES, BASE_ROCK, BASE_MARBLE,
    BASE_PLASTER, BASE_GRATING, BASE_CHECKER
};

enum ArtFeatureKind : uint8_t {
    FEAT_NONE, FEAT_MOSS, FEAT_BANNER, FEAT_SHIELD, FEAT_BARS, FEAT_SKELETON, FEAT_LAMP,
    FEAT_SIGN, FEAT_PAINTING, FEAT_CARVING, FEAT_STRIPES, FEAT_VENT, FEAT_SWITCH,
    FEAT_SWITCH_USED, FEAT_GEMS, FEAT_PIPES, FEAT_BOOKS, FEAT_BOTTLES, FEAT_WINDOW, FEAT_CRACK,
    FEAT_PILLAR, FEAT_WAINSCOT, FEAT_TORCH, FEAT_SCREEN, FEAT_WATER, FEAT_RAIL, FEAT_IVY,
    FEAT_TAPESTRY
};

struct ArtWallSource {
    bool defined = false;
    ArtBaseKind base = BASE_NONE;
    ArtRamp ramp;                   // the surface's ramp and the stretch of it used
    float lo = 0, hi = 1;
    int bw = 16, bh = 16;           // block, plank, plate or tile size
    uint8_t mortar = 0;             // mortar or grout colour
    uint32_t seed = 0;
    float grain = 0.25f;
    ArtFeatureKind feature = FEAT_NONE;
    ArtRamp framp, framp2;          // the feature's main and second ramp
    uint8_t fcolour = 0;            // the feature's trim colour
    uint32_t fseed = 0;
    float amount = 0;               // how much moss
    int style = 0;                  // emblem, scene or animation frame
    int rowFirst = 0, rowCount = 0; // rows of a stripe band
    std::string text;               // a sign's word
};

enum ArtFigureKind : uint8_t {
    FIG_GUARD, FIG_ELITE, FIG_MUTANT, FIG_OFFICER, FIG_COMMANDANT, FIG_MORBEK, FIG_DOUBLE,
    FIG_ARMOUR, FIG_VORDRAN, FIG_GIFT, FIG_OSTRA, FIG_FAT, FIG_HERO, FIG_COUNT
};

enum ArtScreenText : uint8_t {
    TXT_TITLE_NAME, TXT_TITLE_NUMBER, TXT_PAUSED, TXT_GET_READY, TXT_NEW_FLOOR, TXT_OPTIONS,
    TXT_CONTROL, TXT_CUSTOMIZE, TXT_LOAD_GAME, TXT_SAVE_GAME, TXT_HIGH_SCORES,
    TXT_SOUND_EFFECTS, TXT_RECORDED_SOUND, TXT_MUSIC, TXT_HEADING_FLOOR, TXT_HEADING_NAME,
    TXT_HEADING_SCORE, TXT_HINT_MOVE, TXT_HINT_KEYS, TXT_ARTICLE_FOOTER, TXT_BAR_FLOOR,
    TXT_BAR_SCORE, TXT_BAR_LIVES, TXT_BAR_HEALTH, TXT_BAR_AMMO, TXT_COUNT
};

enum ArtStaticMat : uint8_t {
    MAT_WOOD, MAT_DARK_WOOD, MAT_STONE, MAT_IRON, MAT_STEEL, MAT_BONE, MAT_GOLD, MAT_LEAF, MAT_COUNT
};

constexpr int ART_MAX_CREDITS = 6;

struct ArtCredit {
    std::string role, label;
};

struct ArtSources {
    // palette.txt's lists by name; map nodes never move, so ramps may point into them
    std::map<std::string, std::vector<uint8_t>, std::less<>> named;
    std::array<ArtWallSource, 64> walls{};              // by wall code 1-63
    std::array<ArtLook, FIG_COUNT> figures{};
    std::array<bool, FIG_COUNT> figureDefined{};
    std::array<ArtMat, MAT_COUNT> materials{};
    std::array<bool, MAT_COUNT> materialDefined{};
    std::string creditsTitle, creditsFooter;
    std::vector<ArtCredit> credits;
    std::array<std::string, TXT_COUNT> texts;
    std::array<bool, TXT_COUNT> textDefined{};

    ArtSources() = default;
    ArtSources(const ArtSources &) = delete;
    ArtSources &operator=(const ArtSources &) = delete;
};

// Parse one file's text into `src`; `file` names it in error messages. The palette comes
// first, since the other files use its names.
void ArtParsePalette(std::string_view text, const std::string &file, ArtSources &src);
void ArtParseWalls(std::string_view text, const std::string &file, ArtSources &src);
void ArtParseFigures(std::string_view text, const std::string &file, ArtSources &src);
void ArtParseStatics(std::string_view text, const std::string &file, ArtSources &src);
void ArtParseCredits(std::string_view text, const std::string &file, ArtSources &src);
void ArtParseScreens(std::string_view text, const std::string &file, ArtSources &src);
// Quits naming the file of the first wall, figure, material, text or credits line missing.
void ArtCheckComplete(const ArtSources &src);

// The sources in use (see ArtLoadSources in art.h): the project's own content directory
// unless ArtLoadSources chose another.
const ArtSources &ArtSrc();
