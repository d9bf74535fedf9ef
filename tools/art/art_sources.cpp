// art_sources.cpp - reads the art's parameter files (content/art/*.txt) with a small strict
// parser: one record per line, '#' starts a comment, every key must be known and every
// number in its range, so a typing slip stops the build with the file and line instead of
// quietly changing the art.
#include "art/art_sources.h"

#include "frame/dr_start.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

// ---- lines and errors --------------------------------------------------------------------

struct Where {
    // A reference, not a copy, so a Where is valid only while the caller's file name lives.
    // ForLines makes a fresh one for each record, and it is gone once the callback returns.
    const std::string &file;
    int line;
};

// Declared noreturn, so functions that return a value, such as Choice and KindOf, may end in a
// Fail call without a return statement. The code after a failed check also relies on this: it goes
// on to dereference iterators and index lists without testing them again.
[[noreturn]] void Fail(const Where &w, const std::string &msg)
{
    // The message goes in as an argument of "%s" and not as the format, because it often quotes
    // text from the file, which may hold a '%'.
    Quit("%s:%d: %s", w.file.c_str(), w.line, msg.c_str());
}

std::string_view Trim(std::string_view s)
{
    // '\r' counts as white space because ReadFile keeps the bytes as they are, so lines with CRLF
    // endings still carry it here. '\n' is not needed, since ForLines has already split on it.
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Calls fn(where, content) for every line that is not blank or a comment.
template <class Fn>
void ForLines(std::string_view text, const std::string &file, Fn fn)
{
    // Counted for blank and comment lines too, so that the number in a message matches what an
    // editor shows, starting from 1.
    int number = 0;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack a newline: find then gives npos, substr took all that was left,
        // and the empty view ends the loop. Adding 1 to npos would wrap to 0 and read the same
        // line for ever.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        number++;
        // A '#' anywhere cuts the line, even inside a value, so no text or sign can contain one.
        // With no '#' the npos makes substr keep the whole line.
        std::size_t hash = line.find('#');
        line = Trim(line.substr(0, hash));
        if (!line.empty())
            fn(Where{file, number}, line);
    }
}

// The words are views into the text behind s, not copies, and must not outlive it. Trimming before
// each word swallows runs of blanks, so no word is ever empty, and a line from ForLines gives at
// least one; the callers use words[0] without a check for that reason.
std::vector<std::string_view> Words(std::string_view s)
{
    std::vector<std::string_view> out;
    while (!(s = Trim(s)).empty()) {
        std::size_t end = s.find_first_of(" \t");
        out.push_back(s.substr(0, end));
        s = end == std::string_view::npos ? std::string_view{} : s.substr(end);
    }
    return out;
}

// Makes a string of its own because a view has no terminating zero and could not be handed on as a
// C string.
std::string Quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

// ---- numbers -----------------------------------------------------------------------------

long Integer(const Where &w, std::string_view s, long lo, long hi, const char *what)
{
    // strtol needs a zero-terminated string, and a view into the file would let it read on into
    // the next word.
    std::string t(s);
    char *end = nullptr;
    // strtol reports overflow only through errno and never clears it, so a value left by an
    // earlier call would make a good number fail.
    errno = 0;
    long v = t.empty() ? 0 : std::strtol(t.c_str(), &end, 10);
    // The test for empty text comes first because end is still null then. A non-zero *end means
    // characters were left over: "12a" stops at 'a', and "abc" stops at its first letter, so both
    // fail. Both limits are allowed values.
    if (t.empty() || *end || errno || v < lo || v > hi)
        Fail(w, std::string(what) + " " + Quoted(s) + " is not a whole number from " +
                    std::to_string(lo) + " to " + std::to_string(hi));
    return v;
}

// Works like Integer, but needs no errno: an overflow comes back as infinity, which isfinite
// refuses together with the "nan" and "inf" that strtof accepts. A NaN would otherwise slip past
// both limit tests, as every comparison with it is false.
float Real(const Where &w, std::string_view s, float lo, float hi, const char *what)
{
    std::string t(s);
    char *end = nullptr;
    float v = t.empty() ? 0 : std::strtof(t.c_str(), &end);
    if (t.empty() || *end || !std::isfinite(v) || v < lo || v > hi) {
        // A stream prints the limits briefly, 0.5 as "0.5", where std::to_string would write
        // "0.500000".
        std::ostringstream msg;
        msg << what << " " << Quoted(s) << " is not a number from " << lo << " to " << hi;
        Fail(w, msg.str());
    }
    return v;
}

// "A..B" -> the two halves; a single value gives first == second.
std::pair<std::string_view, std::string_view> Range(std::string_view s)
{
    // Splits at the first "..", so "0.2..0.6" gives "0.2" and "0.6" although both halves have a
    // point of their own. A missing half, as in "3..", comes out empty and is refused later by
    // Integer or Real. The order of the halves is left to the callers: the palette allows falling
    // ranges, shades and rows do not.
    std::size_t dots = s.find("..");
    if (dots == std::string_view::npos)
        return {s, s};
    return {s.substr(0, dots), s.substr(dots + 2)};
}

// ---- palette names -----------------------------------------------------------------------

struct BuiltinRamp {
    const char *name;
    const ArtRamp *ramp;
};
// These names are reserved: ArtParsePalette refuses a list that has one of them, so a name never
// has two meanings and the order of the lookups in RampOf does not matter.
const BuiltinRamp builtinRamps[] = {
    {"grey", &RAMP_GREY},   {"red", &RAMP_RED},         {"orange", &RAMP_ORANGE},
    {"brown", &RAMP_BROWN}, {"yellow", &RAMP_YELLOW},   {"olive", &RAMP_OLIVE},
    {"green", &RAMP_GREEN}, {"cyan", &RAMP_CYAN},       {"blue", &RAMP_BLUE},
    {"sky", &RAMP_SKY},     {"purple", &RAMP_PURPLE},   {"magenta", &RAMP_MAGENTA},
    {"teal", &RAMP_TEAL},   {"pink", &RAMP_PINK},       {"lime", &RAMP_LIME},
};

// Gives null for a name that is not built in, which callers take as a cue to look in the palette's
// own lists or, in ArtParsePalette, as proof that the name is free.
const ArtRamp *Builtin(std::string_view name)
{
    for (const BuiltinRamp &b : builtinRamps)
        if (name == b.name)
            return b.ramp;
    return nullptr;
}

// The first character must be a letter because ColourOf takes anything that starts with a digit
// for a palette index; a list called "3red" could never be reached there.
bool ValidName(std::string_view s)
{
    // The casts matter: the ctype functions are undefined for negative values, which a plain char
    // can have for bytes above 127.
    if (s.empty() || !(std::islower((unsigned char)s[0])))
        return false;
    for (char c : s)
        if (!std::islower((unsigned char)c) && !std::isdigit((unsigned char)c) && c != '_')
            return false;
    return true;
}

// The ramp of a palette list may point into src.named, so it is good only as long as src itself.
// The lookup by string_view builds no temporary string, thanks to the map's std::less<>.
ArtRamp RampOf(const Where &w, const ArtSources &src, std::string_view name)
{
    if (const ArtRamp *b = Builtin(name))
        return *b;
    auto it = src.named.find(name);
    if (it == src.named.end())
        Fail(w, "unknown ramp " + Quoted(name));
    return ArtRamp(it->second);
}

// A colour: a palette index or the name of a one-colour list.
uint8_t ColourOf(const Where &w, const ArtSources &src, std::string_view s)
{
    // The digit decides the case: "17" is index 17, while "rust" must be a list in palette.txt.
    // Built-in ramps are not searched, so "red" fails here as an unknown colour.
    if (!s.empty() && std::isdigit((unsigned char)s[0]))
        return (uint8_t)Integer(w, s, 0, 255, "colour");
    auto it = src.named.find(s);
    if (it == src.named.end())
        Fail(w, "unknown colour " + Quoted(s));
    // A ramp has no single colour to choose, so only a list of exactly one entry passes. That also
    // makes the [0] below valid.
    if (it->second.size() != 1)
        Fail(w, Quoted(s) + " is a ramp of " + std::to_string(it->second.size()) + " colours, not one colour");
    return it->second[0];
}

// "ramp:lo..hi": a stretch of a ramp, the fractions from light (0) to dark (1).
ArtMat MatOf(const Where &w, const ArtSources &src, std::string_view s)
{
    std::size_t colon = s.find(':');
    if (colon == std::string_view::npos)
        Fail(w, "material " + Quoted(s) + " is not ramp:light..dark");
    ArtMat m;
    m.ramp = RampOf(w, src, s.substr(0, colon));
    // One number gives both ends, so "grey:0.4" has lo and hi at 0.4, a single shade. In
    // "grey:0.2..0.7" they are 0.2 and 0.7. Equal ends pass the order test below, falling ones do
    // not.
    auto [a, b] = Range(s.substr(colon + 1));
    m.lo = Real(w, a, 0, 1, "shade");
    m.hi = Real(w, b, 0, 1, "shade");
    if (m.lo > m.hi)
        Fail(w, "shade " + Quoted(s.substr(colon + 1)) + " runs from dark to light");
    return m;
}

// ---- key=value records -------------------------------------------------------------------

class Record {
public:
    // Splits the words from index first onwards; the ones before it, such as the wall code, belong
    // to the caller. The record keeps a reference to w and views into the line, so it must stay
    // inside the callback that ForLines runs.
    Record(const Where &w, const std::vector<std::string_view> &words, std::size_t first) : w_(w)
    {
        for (std::size_t i = first; i < words.size(); i++) {
            // Splits at the first '=', so a value may hold more of them: "text=A=B" gives the key
            // "text" and the value "A=B". Empty keys and empty values are refused, which lets an
            // empty view stand for "key absent" in Opt and Need.
            std::size_t eq = words[i].find('=');
            if (eq == std::string_view::npos || eq == 0 || eq + 1 == words[i].size())
                Fail(w, Quoted(words[i]) + " is not key=value");
            std::string_view key = words[i].substr(0, eq);
            for (const Item &it : items_)
                if (it.key == key)
                    Fail(w, "key " + Quoted(key) + " given twice");
            items_.push_back({key, words[i].substr(eq + 1), false});
        }
    }

    // The value of an optional key, or an empty view.
    std::string_view Opt(std::string_view key)
    {
        for (Item &it : items_)
            if (it.key == key) {
                // Asking for a key is what makes it known. Done reports the keys nobody asked for,
                // so there is no separate list of legal keys to keep in step with the parsers.
                it.used = true;
                return it.value;
            }
        return {};
    }

    // Relies on the constructor refusing empty values: an empty result can only mean that the key
    // is not there. forWhat names the kind of record in the message.
    std::string_view Need(std::string_view key, std::string_view forWhat)
    {
        std::string_view v = Opt(key);
        if (v.empty())
            Fail(w_, std::string(forWhat) + " needs " + Quoted(key));
        return v;
    }

    // Every key must have been asked for by the record's kind.
    void Done(std::string_view kind) const
    {
        for (const Item &it : items_)
            if (!it.used)
                Fail(w_, "unknown key " + Quoted(it.key) + " for " + std::string(kind));
    }

private:
    struct Item {
        std::string_view key, value;
        bool used;
    };
    const Where &w_;
    std::vector<Item> items_;
};

// The table's length is deduced from the array, so new rows need no count. Names must match
// exactly, including case, and the first match wins.
template <class E, std::size_t N>
E Choice(const Where &w, std::string_view s, const std::pair<const char *, E> (&names)[N], const char *what)
{
    for (const auto &[name, value] : names)
        if (s == name)
            return value;
    Fail(w, "unknown " + std::string(what) + " " + Quoted(s));
}

// ---- walls -------------------------------------------------------------------------------

// Which keys a surface or feature takes: each letter one key.
//   r ramp+shade, b block size, m mortar, s seed, g grain
//   R framp, Q framp2, C fcolour, S fseed, A amount, Y style, W rows, T text
struct WallKind {
    // The kind is a plain uint8_t so that one struct serves both the surface and the feature
    // table; the parsers cast it back to the enum that belongs to the table.
    const char *name;
    uint8_t kind;
    const char *keys;
};

// A letter in keys makes the key required, except 'g', whose grain may be left out. A key without
// its letter is never asked for, so giving it fails in Done: surface=rock has "rs" and does not
// accept mortar.
constexpr WallKind baseKinds[] = {
    {"none", BASE_NONE, ""},        {"blocks", BASE_BLOCKS, "rbmsg"}, {"planks", BASE_PLANKS, "rbs"},
    {"plates", BASE_PLATES, "rbs"}, {"tiles", BASE_TILES, "rbms"},    {"rock", BASE_ROCK, "rs"},
    {"marble", BASE_MARBLE, "rs"},  {"plaster", BASE_PLASTER, "rs"},  {"grating", BASE_GRATING, ""},
    {"checker", BASE_CHECKER, ""},
};

constexpr WallKind featureKinds[] = {
    {"none", FEAT_NONE, ""},         {"moss", FEAT_MOSS, "SA"},        {"banner", FEAT_BANNER, "RCY"},
    {"shield", FEAT_SHIELD, "RQ"},   {"bars", FEAT_BARS, ""},          {"skeleton", FEAT_SKELETON, ""},
    {"lamp", FEAT_LAMP, ""},         {"sign", FEAT_SIGN, "T"},         {"painting", FEAT_PAINTING, "RY"},
    {"carving", FEAT_CARVING, "R"},  {"stripes", FEAT_STRIPES, "W"},   {"vent", FEAT_VENT, ""},
    {"switch", FEAT_SWITCH, ""},     {"switch_used", FEAT_SWITCH_USED, ""}, {"gems", FEAT_GEMS, ""},
    {"pipes", FEAT_PIPES, ""},       {"books", FEAT_BOOKS, "S"},       {"bottles", FEAT_BOTTLES, "S"},
    {"window", FEAT_WINDOW, ""},     {"crack", FEAT_CRACK, "S"},       {"pillar", FEAT_PILLAR, "R"},
    {"wainscot", FEAT_WAINSCOT, ""}, {"torch", FEAT_TORCH, "Y"},       {"screen", FEAT_SCREEN, "Y"},
    {"water", FEAT_WATER, "Y"},      {"rail", FEAT_RAIL, ""},          {"ivy", FEAT_IVY, "S"},
    {"tapestry", FEAT_TAPESTRY, ""},
};

// The result refers to a row of a constant table, so it stays valid after the call.
template <std::size_t N>
const WallKind &KindOf(const Where &w, std::string_view s, const WallKind (&kinds)[N], const char *what)
{
    for (const WallKind &k : kinds)
        if (s == k.name)
            return k;
    Fail(w, "unknown " + std::string(what) + " " + Quoted(s));
}

bool Has(const WallKind &k, char key) { return std::string_view(k.keys).find(key) != std::string_view::npos; }

// The sides that pass are 2, 4, 8, 16, 32 and 64. 24 is in range but leaves 16 over in 64, so the
// pattern would break where the wall repeats.
int BlockSide(const Where &w, std::string_view s)
{
    int v = (int)Integer(w, s, 2, 64, "block size");
    if (64 % v)
        Fail(w, "block size " + Quoted(s) + " does not divide 64, the wall would not tile");
    return v;
}

void ParseWallBase(const Where &w, const ArtSources &src, Record &rec, const WallKind &k, ArtWallSource &out)
{
    out.base = (ArtBaseKind)k.kind;
    std::string what = std::string("surface ") + k.name;
    if (Has(k, 'r')) {
        // Joins the two keys into the "ramp:light..dark" form to reuse MatOf and its checks. The
        // joined string dies at the end of this statement, which is fine as the result holds the
        // ramp and two numbers, no views of the text.
        ArtMat m = MatOf(w, src, std::string(rec.Need("ramp", what)) + ":" + std::string(rec.Need("shade", what)));
        out.ramp = m.ramp;
        out.lo = m.lo;
        out.hi = m.hi;
    }
    if (Has(k, 'b')) {
        std::string_view v = rec.Need("block", what);
        // "32x16" gives a width of 32 and a height of 16, and a plain "16" a square of 16 by 16.
        std::size_t x = v.find('x');
        out.bw = BlockSide(w, v.substr(0, x));
        out.bh = x == std::string_view::npos ? out.bw : BlockSide(w, v.substr(x + 1));
    }
    if (Has(k, 'm'))
        out.mortar = ColourOf(w, src, rec.Need("mortar", what));
    // The upper limit is the largest value that fits a 32-bit long, so the check in Integer works
    // the same on platforms where long is that small.
    if (Has(k, 's'))
        out.seed = (uint32_t)Integer(w, rec.Need("seed", what), 0, 0x7FFFFFFF, "seed");
    if (Has(k, 'g')) {
        std::string_view g = rec.Opt("grain");
        // Without the key the default from ArtWallSource stays, 0.25.
        if (!g.empty())
            out.grain = Real(w, g, 0, 1, "grain");
    }
}

// Fills only the fields whose letters the feature has; the others keep the defaults the caller has
// just reset. The names differ from the surface's keys, seed and fseed for example, because both
// sets stand in one record.
void ParseWallFeature(const Where &w, const ArtSources &src, Record &rec, const WallKind &k, ArtWallSource &out)
{
    out.feature = (ArtFeatureKind)k.kind;
    std::string what = std::string("feature ") + k.name;
    if (Has(k, 'R'))
        out.framp = RampOf(w, src, rec.Need("framp", what));
    if (Has(k, 'Q'))
        out.framp2 = RampOf(w, src, rec.Need("framp2", what));
    if (Has(k, 'C'))
        out.fcolour = ColourOf(w, src, rec.Need("fcolour", what));
    if (Has(k, 'S'))
        out.fseed = (uint32_t)Integer(w, rec.Need("fseed", what), 0, 0x7FFFFFFF, "seed");
    if (Has(k, 'A'))
        out.amount = Real(w, rec.Need("amount", what), 0, 1, "amount");
    if (Has(k, 'Y'))
        out.style = (int)Integer(w, rec.Need("style", what), 0, 7, "style");
    if (Has(k, 'W')) {
        auto [a, b] = Range(rec.Need("rows", what));
        out.rowFirst = (int)Integer(w, a, 0, 63, "row");
        int last = (int)Integer(w, b, 0, 63, "row");
        if (last < out.rowFirst)
            Fail(w, "rows run upwards");
        // Both ends count: rows 8..11 are 4 rows, and a single 8 is 1 row.
        out.rowCount = last - out.rowFirst + 1;
    }
    if (Has(k, 'T')) {
        std::string_view t = rec.Need("text", what);
        if (ArtTextWidth(t) > 40)
            Fail(w, "sign text " + Quoted(t) + " is wider than the sign");
        // Space is excluded too, though Words would already have ended the value there. Where char
        // is signed, bytes above 127 are negative and fail the lower limit; where it is unsigned,
        // they fail the upper one.
        for (char c : t)
            if (c < 33 || c > 126)
                Fail(w, "sign text " + Quoted(t) + " has a character the font lacks");
        out.text = std::string(t);
    }
}

// ---- figures -----------------------------------------------------------------------------

constexpr std::pair<const char *, ArtFigureKind> figureNames[] = {
    {"guard", FIG_GUARD},     {"elite", FIG_ELITE},         {"mutant", FIG_MUTANT},
    {"officer", FIG_OFFICER}, {"commandant", FIG_COMMANDANT}, {"morbek", FIG_MORBEK},
    {"double", FIG_DOUBLE},   {"armour", FIG_ARMOUR},       {"vordran", FIG_VORDRAN},
    {"gift", FIG_GIFT},       {"ostra", FIG_OSTRA},         {"fat", FIG_FAT},
    {"hero", FIG_HERO},
};

constexpr std::pair<const char *, ArtHat> headNames[] = {
    {"none", HAT_NONE}, {"helmet", HAT_HELMET}, {"cap", HAT_CAP},           {"hood", HAT_HOOD},
    {"bald", HAT_BALD}, {"hair", HAT_HAIR},     {"long_hair", HAT_LONGHAIR},
};

constexpr std::pair<const char *, ArtGun> gunNames[] = {
    {"none", GUN_NONE},           {"pistol", GUN_PISTOL},           {"rifle", GUN_RIFLE},
    {"twin_chain", GUN_TWIN_CHAIN}, {"syringe", GUN_SYRINGE},       {"launcher", GUN_LAUNCHER},
    {"chest", GUN_CHEST},         {"twin_pistol", GUN_TWIN_PISTOL}, {"launcher_and_gun", GUN_LAUNCHER_AND_GUN},
    {"quad", GUN_QUAD},
};

// Used only between traitNames and the switch in ParseTraits, which turns each one into its own
// flag of the look. A new trait needs a row in the table and a case in the switch.
enum Trait : uint8_t { TR_COAT, TR_CAPE, TR_ARMOUR, TR_MUTANT, TR_GLASSES, TR_MOUSTACHE, TR_BARE_ARMS };
constexpr std::pair<const char *, Trait> traitNames[] = {
    {"coat", TR_COAT},       {"cape", TR_CAPE},           {"armour", TR_ARMOUR},
    {"mutant", TR_MUTANT},   {"glasses", TR_GLASSES},     {"moustache", TR_MOUSTACHE},
    {"bare_arms", TR_BARE_ARMS},
};

// Reads "coat+glasses" as two traits and sets their flags; a repeated trait has no further effect.
// "none" counts only when it stands alone, since it is not in the table: "none+coat" fails as an
// unknown trait.
void ParseTraits(const Where &w, std::string_view s, ArtLook &l)
{
    if (s == "none")
        return;
    while (!s.empty()) {
        std::size_t plus = s.find('+');
        std::string_view t = s.substr(0, plus);
        s = plus == std::string_view::npos ? std::string_view{} : s.substr(plus + 1);
        switch (Choice(w, t, traitNames, "trait")) {
        case TR_COAT: l.coat = true; break;
        case TR_CAPE: l.cape = true; break;
        case TR_ARMOUR: l.armour = true; break;
        case TR_MUTANT: l.mutant = true; break;
        case TR_GLASSES: l.glasses = true; break;
        case TR_MOUSTACHE: l.moustache = true; break;
        case TR_BARE_ARMS: l.bareArms = true; break;
        }
        // After "coat+" nothing is left, so the loop would end without noticing the stray sign. An
        // empty trait elsewhere, as in "coat++cape", is caught by Choice.
        if (plus != std::string_view::npos && s.empty())
            Fail(w, "traits end in '+'");
    }
}

// ---- static objects' materials -----------------------------------------------------------

constexpr std::pair<const char *, ArtStaticMat> materialNames[] = {
    {"wood", MAT_WOOD}, {"dark_wood", MAT_DARK_WOOD}, {"stone", MAT_STONE}, {"iron", MAT_IRON},
    {"steel", MAT_STEEL}, {"bone", MAT_BONE},        {"gold", MAT_GOLD},   {"leaf", MAT_LEAF},
};

// ---- texts -------------------------------------------------------------------------------

// The key before ':' and the text after it.
std::pair<std::string_view, std::string_view> Labelled(const Where &w, std::string_view line)
{
    // Only the first ':' divides, so the text may contain more of them. Either part can come out
    // empty: an empty key matches nothing, and Lettering refuses an empty text.
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        Fail(w, "line is not key: text");
    return {Trim(line.substr(0, colon)), Trim(line.substr(colon + 1))};
}

// Zero is free to serve as a marker because real scales start at 1.
constexpr int TINY = 0;      // scale of the 3x5 label letters

// Text for the built-in lettering within `width` pixels at `scale` (TINY: the label letters,
// which have capitals, digits and a few signs only).
std::string Lettering(const Where &w, std::string_view s, int scale, int width)
{
    // Never returning an empty string is what lets ArtParseCredits and ArtCheckComplete read an
    // empty title or footer as "not given".
    if (s.empty())
        Fail(w, "text is empty");
    constexpr std::string_view tinySigns = " .:-!/";
    for (char c : s)
        if (c < 32 || c > 126 ||
            (scale == TINY && !std::isalnum((unsigned char)c) && tinySigns.find(c) == std::string_view::npos))
            Fail(w, "text " + Quoted(s) + " has a character the font lacks");
    // The characters are checked first, so the width functions see only those that passed. The
    // limit itself still fits: 316 pixels in a space of 316 is accepted.
    int wide = scale == TINY ? ArtTinyWidth(s) : ArtTextWidth(s, scale);
    if (wide > width)
        Fail(w, "text " + Quoted(s) + " is " + std::to_string(wide) + " pixels wide, more than the " +
                    std::to_string(width) + " it has");
    return std::string(s);
}

struct ScreenKey {
    const char *key;
    int scale, width;
};
// Row t belongs to the ArtScreenText value t, because ArtParseScreens stores the text under the
// row's index. The fixed size makes an extra row a compile error, but a forgotten one would leave
// a null key at the end, so add to the enum and the table together.
constexpr ScreenKey screenKeys[TXT_COUNT] = {
    {"title_name", 5, 316},  {"title_number", 4, 316}, {"paused", 1, 58},
    {"get_ready", 2, 216},   {"new_floor", 1, 216},    {"options", 2, 232},
    {"control", 2, 232},     {"customize", 2, 232},    {"load_game", 2, 232},
    {"save_game", 2, 232},   {"high_scores", 2, 232},  {"sound_effects", 1, 120},
    {"recorded_sound", 1, 120}, {"music", 1, 120},   {"heading_floor", 1, 40},
    {"heading_name", 1, 40}, {"heading_score", 1, 40}, {"hint_move", TINY, 94},
    {"hint_keys", TINY, 94}, {"article_footer", 1, 184}, {"bar_floor", TINY, 27},
    {"bar_score", TINY, 43}, {"bar_lives", TINY, 23}, {"bar_health", TINY, 35},
    {"bar_ammo", TINY, 23},
};

constexpr int CREDIT_WIDTH = 184;     // between the figures on either side

std::string ReadFile(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    if (!f)
        Quit("Can't open %s!", path.c_str());
    // An empty file gives an empty string and no error here; the records it lacks are reported
    // later by ArtCheckComplete.
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// The set that ArtSrc hands out. Another ArtLoadSources destroys it, so references from ArtSrc,
// and ramps that point into its lists, must not be kept across such a call.
std::unique_ptr<ArtSources> loaded;

} // namespace

// ---- the parsers -------------------------------------------------------------------------

void ArtParsePalette(std::string_view text, const std::string &file, ArtSources &src)
{
    ForLines(text, file, [&](const Where &w, std::string_view line) {
        // A name must stand before its use by the other files, but lists do not refer to each
        // other, so their order within the palette does not matter.
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            Fail(w, "line is not name = colours");
        std::string_view name = Trim(line.substr(0, eq));
        if (!ValidName(name))
            Fail(w, "name " + Quoted(name) + " is not lower-case letters, digits and '_'");
        if (Builtin(name) || src.named.count(name))
            Fail(w, Quoted(name) + " is already defined");
        std::vector<uint8_t> list;
        for (std::string_view item : Words(line.substr(eq + 1))) {
            auto [a, b] = Range(item);
            int first = (int)Integer(w, a, 0, 255, "colour");
            int last = (int)Integer(w, b, 0, 255, "colour");
            // Runs in either direction, both ends included: 20..23 gives 20, 21, 22, 23 and 23..20
            // the reverse, so a ramp can be listed from light to dark whichever way the palette
            // runs. The counter is an int because it must step past the end, to 256 after 255 or
            // to -1 after 0; a uint8_t would wrap and never stop.
            for (int c = first; first <= last ? c <= last : c >= last; c += first <= last ? 1 : -1)
                list.push_back((uint8_t)c);
        }
        if (list.empty())
            Fail(w, Quoted(name) + " lists no colours");
        src.named.emplace(std::string(name), std::move(list));
    });
}

void ArtParseWalls(std::string_view text, const std::string &file, ArtSources &src)
{
    ForLines(text, file, [&](const Where &w, std::string_view line) {
        std::vector<std::string_view> words = Words(line);
        // The range keeps the index inside the 64 entries and leaves entry 0 unused.
        int code = (int)Integer(w, words[0], 1, 63, "wall code");
        ArtWallSource &out = src.walls[code];
        if (out.defined)
            Fail(w, "wall " + std::to_string(code) + " is defined twice");
        // Starts from the defaults, so that keys this wall does not take have known values.
        out = ArtWallSource{};
        Record rec(w, words, 1);
        const WallKind &base = KindOf(w, rec.Need("surface", "a wall"), baseKinds, "surface");
        std::string_view f = rec.Opt("feature");
        // The feature is optional. Leaving it out is the same as feature=none, which takes no
        // keys.
        const WallKind &feature = KindOf(w, f.empty() ? "none" : f, featureKinds, "feature");
        // Without a surface the wall would have nothing behind its feature, except for the two
        // switch kinds.
        if (base.kind == BASE_NONE && feature.kind != FEAT_SWITCH && feature.kind != FEAT_SWITCH_USED)
            Fail(w, "only a switch brings its own surface");
        ParseWallBase(w, src, rec, base, out);
        ParseWallFeature(w, src, rec, feature, out);
        // Checked once, after both parsers, since surface and feature share one record; after the
        // first alone, the feature's keys would look unknown.
        rec.Done(std::string("surface ") + base.name + " and feature " + feature.name);
        out.defined = true;
    });
}

void ArtParseFigures(std::string_view text, const std::string &file, ArtSources &src)
{
    ForLines(text, file, [&](const Where &w, std::string_view line) {
        std::vector<std::string_view> words = Words(line);
        ArtFigureKind kind = Choice(w, words[0], figureNames, "figure");
        if (src.figureDefined[kind])
            Fail(w, "figure " + Quoted(words[0]) + " is defined twice");
        Record rec(w, words, 1);
        // Filled as a local and stored only when the whole record has passed. Each key is required
        // whatever the others say: a figure with head=none still has to give a helmet material.
        ArtLook l;
        const char *what = "a figure";
        l.skin = MatOf(w, src, rec.Need("skin", what));
        // The keys in the file are not always the field names: trousers fills pants, and helmet
        // fills hat.
        l.shirt = MatOf(w, src, rec.Need("shirt", what));
        l.pants = MatOf(w, src, rec.Need("trousers", what));
        l.boots = MatOf(w, src, rec.Need("boots", what));
        l.hat = MatOf(w, src, rec.Need("helmet", what));
        l.belt = MatOf(w, src, rec.Need("belt", what));
        l.hair = MatOf(w, src, rec.Need("hair", what));
        l.gear = MatOf(w, src, rec.Need("gear", what));
        l.hatKind = Choice(w, rec.Need("head", what), headNames, "head");
        l.gun = Choice(w, rec.Need("gun", what), gunNames, "gun");
        l.width = Real(w, rec.Need("width", what), 0.5f, 2.0f, "width");
        l.height = Real(w, rec.Need("height", what), 0.5f, 1.5f, "height");
        l.belly = Real(w, rec.Need("belly", what), 0.0f, 1.0f, "belly");
        ParseTraits(w, rec.Need("traits", what), l);
        rec.Done("a figure");
        src.figures[kind] = l;
        src.figureDefined[kind] = true;
    });
}

void ArtParseStatics(std::string_view text, const std::string &file, ArtSources &src)
{
    ForLines(text, file, [&](const Where &w, std::string_view line) {
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            Fail(w, "line is not material = ramp:light..dark");
        std::string_view name = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
        ArtStaticMat m = Choice(w, name, materialNames, "material");
        if (src.materialDefined[m])
            Fail(w, "material " + Quoted(name) + " is defined twice");
        // Stops stray words here, with a message about the form of the line; otherwise they would
        // end up inside the ramp name or the shade number.
        if (value.find_first_of(" \t") != std::string_view::npos)
            Fail(w, "material " + Quoted(name) + " takes one ramp:light..dark");
        src.materials[m] = MatOf(w, src, value);
        src.materialDefined[m] = true;
    });
}

void ArtParseCredits(std::string_view text, const std::string &file, ArtSources &src)
{
    ForLines(text, file, [&](const Where &w, std::string_view line) {
        auto [key, value] = Labelled(w, line);
        if (key == "title" || key == "footer") {
            std::string &out = key == "title" ? src.creditsTitle : src.creditsFooter;
            if (!out.empty())
                Fail(w, Quoted(key) + " given twice");
            out = Lettering(w, value, key == "title" ? 3 : 1, 316);
        } else if (key == "credit") {
            std::size_t bar = value.find('|');
            if (bar == std::string_view::npos)
                Fail(w, "credit is not role | label");
            // Tested before adding, so six credits pass and the seventh fails.
            if ((int)src.credits.size() == ART_MAX_CREDITS)
                Fail(w, "more than " + std::to_string(ART_MAX_CREDITS) + " credits do not fit the screen");
            src.credits.push_back({Lettering(w, Trim(value.substr(0, bar)), 1, CREDIT_WIDTH),
                                   Lettering(w, Trim(value.substr(bar + 1)), 1, CREDIT_WIDTH)});
        } else {
            Fail(w, "unknown key " + Quoted(key));
        }
    });
}

void ArtParseScreens(std::string_view text, const std::string &file, ArtSources &src)
{
    ForLines(text, file, [&](const Where &w, std::string_view line) {
        auto [key, value] = Labelled(w, line);
        for (int t = 0; t < TXT_COUNT; t++)
            if (key == screenKeys[t].key) {
                if (src.textDefined[t])
                    Fail(w, Quoted(key) + " given twice");
                src.texts[t] = Lettering(w, value, screenKeys[t].scale, screenKeys[t].width);
                src.textDefined[t] = true;
                // Leaves only the callback, that is, this line of the file; ForLines goes on with
                // the next. The Fail below is reached only when no key matched.
                return;
            }
        Fail(w, "unknown key " + Quoted(key));
    });
}

// Run it after all files are parsed. The parsers catch bad and repeated records, but only this can
// see absent ones. The palette is not checked, because a name that is needed but missing already
// fails where it is used.
void ArtCheckComplete(const ArtSources &src)
{
    for (int code = 1; code < 64; code++)
        if (!src.walls[code].defined)
            Quit("walls.txt: wall %d is missing", code);
    for (int f = 0; f < FIG_COUNT; f++)
        if (!src.figureDefined[f])
            Quit("figures.txt: figure '%s' is missing", figureNames[f].first);
    for (int m = 0; m < MAT_COUNT; m++)
        if (!src.materialDefined[m])
            Quit("statics.txt: material '%s' is missing", materialNames[m].first);
    for (int t = 0; t < TXT_COUNT; t++)
        if (!src.textDefined[t])
            Quit("screens.txt: '%s' is missing", screenKeys[t].key);
    if (src.creditsTitle.empty() || src.creditsFooter.empty() || src.credits.empty())
        Quit("credits.txt: needs a title, a footer and at least one credit");
}

void ArtLoadSources(const std::string &contentDir)
{
    auto src = std::make_unique<ArtSources>();
    const std::string dir = contentDir + "/art/";
    struct File {
        const char *name;
        void (*parse)(std::string_view, const std::string &, ArtSources &);
    };
    // The palette must stay first: the walls, figures and statics look up its names while they are
    // parsed. The order of the rest is free.
    static constexpr File files[] = {
        {"palette.txt", ArtParsePalette}, {"walls.txt", ArtParseWalls}, {"figures.txt", ArtParseFigures},
        {"statics.txt", ArtParseStatics},         {"credits.txt", ArtParseCredits}, {"screens.txt", ArtParseScreens},
    };
    // The text is a temporary that lives just until its parser returns, so parsers must copy what
    // they keep into strings and numbers, never store views of it.
    for (const File &f : files)
        f.parse(ReadFile(dir + f.name), dir + f.name, *src);
    ArtCheckComplete(*src);
    // The new set replaces the old one only when it is complete. Moving the pointer leaves the
    // ArtSources object where it is, so ramps pointing into its lists stay valid.
    loaded = std::move(src);
}

const ArtSources &ArtSrc()
{
    // Loads on first use, so a caller that wants another directory must call ArtLoadSources before
    // anything takes a reference from here.
    if (!loaded)
        ArtLoadSources(DROS_CONTENT_DIR);
    return *loaded;
}
