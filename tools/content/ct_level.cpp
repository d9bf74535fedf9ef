// ct_level.cpp - the level source parser: legend lines, header fields and the character
// grid, and the flood fill that gives every floor region between doors its area.
#include "content/ct_level.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "kt_def.h"

namespace {

// Named static objects: entry of the static table (info code = 23 + entry).
struct CtNamed { const char *name; int entry; };
// The entry numbers only have to match the info codes, so the rows may stand in whatever order
// reads best: "food" has entry 24 and becomes info code 23 + 24 = 47.
constexpr CtNamed ctStaticNames[] = {
    {"snack", 6},        {"key1", 20},          {"key2", 21},          {"food", 24},
    {"firstaid", 25},    {"clip", 26},          {"machinegun", 27},    {"chaingun", 28},
    {"treasure100", 29}, {"treasure500", 30},   {"treasure1000", 31},  {"treasure5000", 32},
    {"extralife", 33},   {"gibs", 34},          {"gibs2", 38},
};

// Bosses and other single codes.
constexpr CtNamed ctSingleNames[] = {
    {"deadguard", 124},  {"fakevordran", 160},  {"vordran", 178},      {"fat", 179},
    {"morbek", 196},     {"ostra", 197},        {"boss", 214},         {"gift", 215},
    {"ghost1", 224},     {"ghost2", 225},       {"ghost3", 226},       {"ghost4", 227},
    {"finalboss", 350},  {"exittile", 99},
};

// Ordinary enemies: stand and patrol base codes (0 = no such form) and the tier step.
struct CtEnemy { const char *name; int stand, patrol, tier; };
// A 0 in the stand or patrol column makes ParsePart reject that form, so "dog stand east" fails
// with "dog cannot stand". The tier step is added once for medium and twice for hard.
constexpr CtEnemy ctEnemies[] = {
    {"guard", 108, 112, 36}, {"officer", 116, 120, 36}, {"ss", 126, 130, 36},
    {"dog", 0, 138, 36},     {"mutant", 216, 220, 18},
};

// The position in this list is added to an enemy's base code, so reordering the names would turn
// enemies around in the finished maps.
constexpr const char *ctDir4[] = {"east", "north", "west", "south"};
// The position is added to CT_FIRST_ARROW: "south" is at 6 and gives info code 96.
constexpr const char *ctDir8[] = {"east", "northeast", "north", "northwest",
                                  "west", "southwest", "south", "southeast"};

// Splits at whitespace; a blank string gives an empty vector, which callers must test before they
// look at the first word.
std::vector<std::string> Words(const std::string &s)
{
    std::vector<std::string> w;
    std::istringstream in(s);
    for (std::string t; in >> t;)
        w.push_back(t);
    return w;
}

// Carriage returns count as blanks here, so sources with CRLF line ends parse like those with
// plain line feeds.
std::string Trim(const std::string &s)
{
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos)
        return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Returns the position of the name, which callers use as a code offset, or -1 when the word is not
// in the list.
int IndexOf(const char *const *names, int count, const std::string &w)
{
    for (int i = 0; i < count; i++)
        if (w == names[i])
            return i;
    return -1;
}

// Accepts plain decimal digits only, so signs are refused. The limit of five characters keeps the
// value at 99999 or less, which atoi can hold. `out` is written even when the range test then
// fails, so it counts only after a true result.
bool Number(const std::string &w, int lo, int hi, int &out)
{
    if (w.empty() || w.size() > 5 || w.find_first_not_of("0123456789") != std::string::npos)
        return false;
    out = std::atoi(w.c_str());
    return out >= lo && out <= hi;
}

// One part of a legend value; sets the tile or the info code of the symbol.
bool ParsePart(const std::vector<std::string> &w, CtSymbol &sym, bool &tileSet, std::string &err)
{
    // ParseLegendLine has already refused parts without words, so w[0] exists.
    const std::string &k = w[0];
    // The separate flag is needed because a symbol starts out as Floor: the tile kind alone cannot
    // tell an explicit "floor" from nothing said yet.
    auto setTile = [&](CtTile t, uint16_t code) {
        if (tileSet) { err = "two tile kinds in one symbol"; return false; }
        sym.tile = t; sym.wall = code; tileSet = true;
        return true;
    };
    // Info code 0 means that nothing stands on the tile, so a nonzero value doubles as the mark
    // that an object is already set. This holds because the callers below pass only nonzero codes.
    auto setInfo = [&](int code) {
        if (sym.info) { err = "two objects in one symbol"; return false; }
        sym.info = (uint16_t)code;
        return true;
    };
    // A keyword with the wrong number of words matches none of the tests below and ends as an
    // unknown legend word, as a bare "wall" does.
    int n = 0;
    if (k == "floor" && w.size() == 1)
        return setTile(CtTile::Floor, 0);
    if (k == "ambush" && w.size() == 1)
        return setTile(CtTile::Ambush, 0);
    if ((k == "wall" || k == "pushwall") && w.size() == 2) {
        if (!Number(w[1], 1, 63, n)) { err = "wall codes run from 1 to 63"; return false; }
        if (k == "wall")
            return setTile(CtTile::Wall, (uint16_t)n);
        // A push wall fills both planes: its wall code and the marker in the info plane. A second
        // object in the same symbol, such as "pushwall 5, gift", is therefore refused.
        return setTile(CtTile::PushWall, (uint16_t)n) && setInfo(CT_PUSHWALL);
    }
    if (k == "switch" && w.size() <= 2) {
        if (w.size() == 2 && w[1] != "secret") { err = "switch takes only 'secret'"; return false; }
        return setTile(w.size() == 2 ? CtTile::SecretSwitch : CtTile::Switch, CT_SWITCH);
    }
    if (k == "door" && w.size() <= 2) {
        // The lock becomes part of the door code in CT_ParseLevel, where each lock takes two
        // codes, one per orientation.
        uint16_t lock = 0;
        if (w.size() == 2) {
            if (w[1] == "key1") lock = 1;
            else if (w[1] == "key2") lock = 2;
            else if (w[1] == "exit") lock = 5;
            else { err = "a door is plain, key1, key2 or exit"; return false; }
        }
        return setTile(CtTile::Door, lock);
    }
    if (k == "start" && w.size() == 2) {
        // The start facings count clockwise from north, unlike ctDir4, which begins at east.
        // "start west" is 19 + 3 = 22.
        static constexpr const char *order[] = {"north", "east", "south", "west"};
        int d = IndexOf(order, 4, w[1]);
        if (d < 0) { err = "start faces north, east, south or west"; return false; }
        return setInfo(19 + d);
    }
    if (k == "arrow" && w.size() == 2) {
        int d = IndexOf(ctDir8, 8, w[1]);
        if (d < 0) { err = "unknown arrow direction '" + w[1] + "'"; return false; }
        return setInfo(CT_FIRST_ARROW + d);
    }
    if (k == "prop" && w.size() == 2) {
        // The upper limit makes the highest info code a prop can have 23 + 47 = 70.
        if (!Number(w[1], 0, 47, n)) { err = "prop numbers run from 0 to 47"; return false; }
        return setInfo(CT_FIRST_STATIC + n);
    }
    // Raw way in for info codes that have no name in the tables. Code 98 passes here, but
    // ParseLegendLine refuses it unless the tile is a push wall.
    if (k == "code" && w.size() == 2) {
        if (!Number(w[1], 1, 65535, n)) { err = "bad info code"; return false; }
        return setInfo(n);
    }
    // Names from the two tables stand alone; with a further word, as in "snack 2", they fall
    // through to the unknown-word error.
    if (w.size() == 1) {
        for (const CtNamed &s : ctStaticNames)
            if (k == s.name)
                return setInfo(CT_FIRST_STATIC + s.entry);
        for (const CtNamed &s : ctSingleNames)
            if (k == s.name)
                return setInfo(s.entry);
    }
    for (const CtEnemy &e : ctEnemies) {
        if (k != e.name)
            continue;
        if (w.size() < 3 || w.size() > 4) { err = k + " needs stand|patrol and a facing"; return false; }
        // An unknown stance gives -1 and a form the enemy lacks gives 0, so the one test below
        // catches both.
        int base = w[1] == "stand" ? e.stand : w[1] == "patrol" ? e.patrol : -1;
        if (base <= 0) { err = k + " cannot " + w[1]; return false; }
        int d = IndexOf(ctDir4, 4, w[2]);
        if (d < 0) { err = "facing is east, north, west or south"; return false; }
        int tier = 0;
        if (w.size() == 4) {
            if (w[3] == "medium") tier = 1;
            else if (w[3] == "hard") tier = 2;
            else { err = "difficulty tier is medium or hard"; return false; }
        }
        // Codes are laid out as base, then tier, then facing. "mutant stand west hard" gives 216 +
        // 2 * 18 + 2 = 254, and "guard patrol north medium" gives 112 + 36 + 1 = 149.
        return setInfo(base + tier * e.tier + d);
    }
    err = "unknown legend word '" + k + "'";
    return false;
}

// "c = part, part": returns false with a message for a bad line.
bool ParseLegendLine(const std::string &line, CtLegend &legend, std::string &err)
{
    // The search starts at the second character so that '=' can itself be a key, as in "= = wall
    // 3".
    size_t eq = line.find('=', 1);
    if (eq == std::string::npos) { err = "legend line without '='"; return false; }
    std::string key = Trim(line.substr(0, eq));
    // Without the unsigned cast a byte above 127 could turn negative; with it, such a byte fails
    // the range test below. That test also keeps `c` inside the 128 entries of the legend.
    int c = key == "space" ? ' ' : key.size() == 1 ? (unsigned char)key[0] : -1;
    if (c < 32 || c > 126) { err = "a legend key is one printable character or 'space'"; return false; }
    CtSymbol sym;
    bool tileSet = false;
    std::string value = line.substr(eq + 1);
    // A semicolon after the '=' starts a comment that runs to the end of the line.
    size_t semi = value.find(';');
    if (semi != std::string::npos)
        value.resize(semi);
    std::stringstream parts(value);
    for (std::string part; std::getline(parts, part, ',');) {
        std::vector<std::string> w = Words(part);
        if (w.empty()) { err = "empty legend part"; return false; }
        if (!ParsePart(w, sym, tileSet, err))
            return false;
    }
    // Reached with nothing set when the value is empty, for example because the comment begins
    // right after the '='.
    if (!tileSet && !sym.info) { err = "legend entry without meaning"; return false; }
    // This catches "code 98", which would put the push wall marker on a tile that has no push wall
    // code.
    if (sym.info == CT_PUSHWALL && sym.tile != CtTile::PushWall) {
        err = "a push wall is written 'pushwall N'";
        return false;
    }
    sym.defined = true;
    // The entry is stored only once the whole line has parsed, so a bad line leaves the previous
    // meaning in place. A later line for the same character replaces the earlier one.
    legend[c] = sym;
    return true;
}

// Push walls are not open here although the flood fill passes through them: they carry no area
// code and do not count as the open side of a door or switch.
bool IsOpen(CtTile t) { return t == CtTile::Floor || t == CtTile::Ambush; }

} // namespace

std::string CT_FormatProblem(const std::string &source, const CtProblem &p)
{
    std::string s = source;
    if (p.line > 0)
        s += ":" + std::to_string(p.line);
    s += ": ";
    if (p.x >= 0)
        s += "tile (" + std::to_string(p.x) + ", " + std::to_string(p.y) + "): ";
    return s + p.message;
}

// Goes on after a bad line so that one run collects the problems of the whole text; lines that
// parsed are in the legend even when the result is false.
bool CT_ParseLegend(const std::string &text, CtLegend &legend, std::vector<CtProblem> &problems,
                    bool wholeFileIsLegend)
{
    std::istringstream in(text);
    bool inLegend = wholeFileIsLegend, ok = true;
    int lineNo = 0;
    for (std::string raw; std::getline(in, raw);) {
        lineNo++;
        std::string line = Trim(raw);
        // Since a leading ';' marks a comment, the semicolon cannot serve as a legend key.
        if (line.empty() || line[0] == ';')
            continue;
        // In a level source a line ending in a colon is a section heading, and one other than
        // "legend:" switches legend reading off. This is what keeps the grid rows after "grid:"
        // from being parsed as legend lines.
        if (!wholeFileIsLegend && line.back() == ':') {
            inLegend = line == "legend:";
            continue;
        }
        if (!inLegend)
            continue;
        std::string err;
        if (!ParseLegendLine(line, legend, err)) {
            problems.push_back({-1, -1, lineNo, err});
            ok = false;
        }
    }
    return ok;
}

// Works in stages and returns after a stage that found problems, because the later ones index
// tables that the earlier ones have checked. `out` may be partly filled when the result is false.
bool CT_ParseLevel(const std::string &text, const CtLegend &base, CtLevel &out,
                   std::vector<CtProblem> &problems)
{
    // The caller's list may already hold findings, so success means that it has not grown, not
    // that it is empty.
    const size_t before = problems.size();
    // Working on a copy lets a level redefine characters without changing the shared legend for
    // the other levels.
    CtLegend legend = base;
    // The return value is not needed: bad legend lines lengthen `problems`, and the size test
    // after the header pass sees that.
    CT_ParseLegend(text, legend, problems, false);

    // Header fields and the grid.
    std::vector<std::string> grid;
    // Source line of each grid row, kept in step with `grid`, so that a finding about a row can
    // point into the file.
    std::vector<int> gridLines;
    std::istringstream in(text);
    std::string section;
    int lineNo = 0;
    for (std::string raw; std::getline(in, raw);) {
        lineNo++;
        // Only the carriage return goes. Spaces must stay because a space in a grid row is a tile
        // of its own.
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        // Inside the grid blank lines and lines starting with ';' are rows like the others; only a
        // line reading "end" closes it.
        if (section == "grid:") {
            if (Trim(raw) == "end")
                section.clear();
            else {
                grid.push_back(raw);
                gridLines.push_back(lineNo);
            }
            continue;
        }
        std::string line = Trim(raw);
        if (line.empty() || line[0] == ';')
            continue;
        if (line == "legend:" || line == "grid:") {
            section = line;
            continue;
        }
        // CT_ParseLegend has read these lines already. The section lasts until "grid:", so header
        // fields belong before the legend or after the grid's "end".
        if (section == "legend:")
            continue;
        size_t colon = line.find(':');
        std::string key = Trim(line.substr(0, colon)), value = colon == std::string::npos ? "" : Trim(line.substr(colon + 1));
        if (colon == std::string::npos)
            problems.push_back({-1, -1, lineNo, "expected 'field: value', 'legend:' or 'grid:'"});
        else if (key == "name")
            out.name = value;
        else if (key == "exit" && (value == "switch" || value == "victory"))
            out.exit = value == "switch" ? CtExit::Switch : CtExit::Victory;
        else if (key == "secret" && (value == "yes" || value == "no"))
            out.secretExit = value == "yes";
        else
            problems.push_back({-1, -1, lineNo, "unknown field or value '" + line + "'"});
    }
    if (grid.empty())
        problems.push_back({-1, -1, 0, "no grid"});
    // Index 64 is the first row too many, so the message points at the line where the surplus
    // starts.
    if (grid.size() > (size_t)CT_MAPSIZE)
        problems.push_back({-1, -1, gridLines[CT_MAPSIZE], "the grid has more than 64 rows"});
    // Cells beyond the grid take this symbol, so it is required even if no row contains a space.
    if (!legend[' '].defined)
        problems.push_back({-1, -1, 0, "the legend does not define 'space' (the fill outside the grid)"});
    if (problems.size() != before)
        return false;

    // Symbols of every tile; cells outside the grid take the space symbol.
    std::array<CtSymbol, CT_MAPSIZE * CT_MAPSIZE> tiles;
    for (int y = 0; y < CT_MAPSIZE; y++)
        for (int x = 0; x < CT_MAPSIZE; x++) {
            // Short rows and missing rows are filled up with the space symbol.
            int c = ' ';
            if (y < (int)grid.size() && x < (int)grid[y].size())
                c = (unsigned char)grid[y][x];
            // The range test must come first, since the legend has only 128 entries. The row
            // number in the message is valid because a cell outside the grid is a space, and that
            // is known to be defined by now.
            if (c > 127 || !legend[c].defined) {
                problems.push_back({x, y, gridLines[y], std::string("character '") + (char)c + "' is not in the legend"});
                continue;
            }
            tiles[y * CT_MAPSIZE + x] = legend[c];
        }
    for (int y = 0; y < (int)grid.size(); y++)
        if (grid[y].size() > (size_t)CT_MAPSIZE)
            problems.push_back({-1, -1, gridLines[y], "the row is longer than 64 columns"});
    if (problems.size() != before)
        return false;

    // Neighbours beyond the map edge read as wall, so the door and switch tests below can look
    // past the border without checks of their own.
    auto at = [&](int x, int y) -> const CtSymbol & {
        static const CtSymbol solid{CtTile::Wall, 1, 0, true};
        return CtPlanes::Inside(x, y) ? tiles[y * CT_MAPSIZE + x] : solid;
    };

    // Regions: open tiles joined through open tiles and push walls; doors and walls part them.
    std::array<int, CT_MAPSIZE * CT_MAPSIZE> region;
    region.fill(-1);
    std::vector<int> stack;
    int regions = 0;
    for (int i = 0; i < CT_MAPSIZE * CT_MAPSIZE; i++) {
        CtTile t = tiles[i].tile;
        // Push walls join regions because moving one connects the rooms on both sides: two rooms
        // parted only by a push wall get the same area number.
        if (region[i] >= 0 || !(IsOpen(t) || t == CtTile::PushWall))
            continue;
        stack.push_back(i);
        // A tile is marked when it is pushed, not when it is popped, so it enters the stack only
        // once.
        region[i] = regions;
        while (!stack.empty()) {
            int j = stack.back();
            stack.pop_back();
            int jx = j % CT_MAPSIZE, jy = j / CT_MAPSIZE;
            const int dx[] = {1, 0, -1, 0}, dy[] = {0, -1, 0, 1};
            for (int d = 0; d < 4; d++) {
                int nx = jx + dx[d], ny = jy + dy[d];
                if (!CtPlanes::Inside(nx, ny))
                    continue;
                int k = ny * CT_MAPSIZE + nx;
                CtTile nt = tiles[k].tile;
                if (region[k] < 0 && (IsOpen(nt) || nt == CtTile::PushWall)) {
                    region[k] = regions;
                    stack.push_back(k);
                }
            }
        }
        regions++;
    }

    // Area numbers: the region in front of the secret switch gets 0.
    std::vector<int> area(regions, -1);
    int secretRegion = -1;
    for (int y = 0; y < CT_MAPSIZE; y++)
        for (int x = 0; x < CT_MAPSIZE; x++) {
            if (at(x, y).tile != CtTile::SecretSwitch)
                continue;
            // Only the tiles east and west of a secret switch count; an open tile to the north or
            // south does not make its region area 0.
            for (int dx : {-1, 1}) {
                if (!IsOpen(at(x + dx, y).tile))
                    continue;
                int r = region[y * CT_MAPSIZE + x + dx];
                if (secretRegion >= 0 && secretRegion != r)
                    problems.push_back({x, y, 0, "secret switches face two different regions"});
                secretRegion = r;
                area[r] = 0;
            }
        }
    // Number 0 stays reserved even in a level without a secret switch, so ordinary regions start
    // at 1 in each level.
    int next = 1;
    for (int i = 0; i < CT_MAPSIZE * CT_MAPSIZE; i++) {
        int r = region[i];
        // Only open tiles claim a number, so a region made of push walls alone uses none up.
        if (r >= 0 && area[r] < 0 && IsOpen(tiles[i].tile))
            area[r] = next++;
    }
    // `next` is one past the highest number given: 36 ordinary regions leave it at 37, which fits,
    // while 37 regions make it 38.
    if (next > CT_AREAS)
        problems.push_back({-1, -1, 0, "the level has " + std::to_string(next - 1) +
                            " floor regions between doors; 36 fit besides the secret-exit area"});

    // Planes.
    CtPlanes &p = out.planes;
    for (int y = 0; y < CT_MAPSIZE; y++)
        for (int x = 0; x < CT_MAPSIZE; x++) {
            const CtSymbol &s = at(x, y);
            uint16_t code = 0;
            switch (s.tile) {
            case CtTile::Floor: {
                int a = area[region[y * CT_MAPSIZE + x]];
                // The cap keeps the code within the floor range of 107 to 143 when there are too
                // many regions; the level is reported as bad in that case anyway. Area 5 becomes
                // 112.
                code = (uint16_t)(CT_FIRST_AREA + (a < CT_AREAS ? a : CT_AREAS - 1));
                break;
            }
            case CtTile::Ambush: code = CT_AMBUSH; break;
            case CtTile::Wall:
            case CtTile::PushWall: code = s.wall; break;
            case CtTile::Switch:
            case CtTile::SecretSwitch: code = CT_SWITCH; break;
            case CtTile::Door: {
                // The passage runs between the two open sides; a door open north and south
                // is horizontal.
                bool horizontal = IsOpen(at(x, y - 1).tile) && IsOpen(at(x, y + 1).tile) &&
                                  !(IsOpen(at(x - 1, y).tile) && IsOpen(at(x + 1, y).tile));
                // Each lock has an even code for vertical and the next odd one for horizontal:
                // key1 in a horizontal door gives 90 + 2 + 1 = 93, and the exit lock reaches the
                // last code, 90 + 10 + 1 = 101. A door with all four sides open, or none, counts
                // as vertical.
                code = (uint16_t)(CT_FIRST_DOOR + 2 * s.wall + (horizontal ? 1 : 0));
                break;
            }
            }
            p.SetWall(x, y, code);
            p.SetInfo(x, y, s.info);
        }
    return problems.size() == before;
}

// Binary mode leaves line ends as they are in the file; the parsers strip the carriage returns. An
// empty file gives an empty text and true.
bool CT_ReadText(const std::string &path, std::string &text)
{
    std::ifstream f(path, std::ios::binary);
    if (!f)
        return false;
    std::ostringstream s;
    s << f.rdbuf();
    text = s.str();
    return true;
}

// Reports only the first problem of the first source that fails, since Quit ends the run there.
std::vector<CtLevel> CT_LoadLevels(const std::string &contentDir)
{
    std::string legendPath = contentDir + "/levels/legend.txt", text;
    if (!CT_ReadText(legendPath, text))
        Quit("Can't open %s!", legendPath.c_str());
    CtLegend legend{};
    // Shared by the legend and all levels. It is still empty when a level starts to parse, because
    // an earlier finding would have ended the run, so front() belongs to the file named in the
    // message.
    std::vector<CtProblem> problems;
    if (!CT_ParseLegend(text, legend, problems, true))
        Quit("%s", CT_FormatProblem(legendPath, problems.front()).c_str());

    std::vector<CtLevel> levels(CT_MAPS);
    for (int m = 0; m < CT_MAPS; m++) {
        char name[32];
        std::snprintf(name, sizeof name, "/levels/map%02d.lvl", m);
        std::string path = contentDir + name;
        if (!CT_ReadText(path, text))
            Quit("Can't open %s!", path.c_str());
        if (!CT_ParseLevel(text, legend, levels[m], problems))
            Quit("%s", CT_FormatProblem(path, problems.front()).c_str());
    }
    return levels;
}
