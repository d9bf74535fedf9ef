// The songs the floors play (those of the first episode in the game's song table): each
// lasts at least 90 s before it loops and is made of at least three sections that differ
// in their notes, so a floor does not hear one phrase over and over.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "audio/au_song.h"
#include "game/dr_play.h"

namespace {

constexpr double kMinSeconds = 90.0;
constexpr int kMinSections = 3;
constexpr double kMinDifference = 0.25;     // of the notes, for a section to count as another

const std::string kMusic = std::string(DROS_CONTENT_DIR) + "/music/";

std::string Read(const std::string &path)
{
    std::string text;
    EXPECT_TRUE(AU_ReadFile(path, text)) << path;
    return text;
}

AuBank SharedBank()
{
    AuBank bank;
    AuErrors errors;
    EXPECT_TRUE(AU_ParseBank(Read(kMusic + "patches.txt"), "patches.txt", bank, errors));
    return bank;
}

// One key-on: when, on which channel, at which pitch (block and frequency).
using KeyOn = std::tuple<uint32_t, int, int>;

std::multiset<KeyOn> KeyOns(const Song &s)
{
    std::multiset<KeyOn> out;
    int low[9] = {};
    uint32_t t = 0;
    for (const MusicEvent &e : s.events) {
        if (e.reg >= 0xA1 && e.reg <= 0xA8)
            low[e.reg - 0xA0] = e.val;
        if (e.reg >= 0xB1 && e.reg <= 0xB8 && (e.val & 0x20))
            out.insert({t, e.reg - 0xB0, (e.val & 0x1F) << 8 | low[e.reg - 0xB0]});
        t += e.delay;
    }
    return out;
}

// Share of the notes two sections do not have in common.
double Difference(const std::multiset<KeyOn> &a, const std::multiset<KeyOn> &b)
{
    std::vector<KeyOn> common;
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(common));
    std::size_t most = std::max(a.size(), b.size());
    return most ? 1.0 - (double)common.size() / (double)most : 0.0;
}

// The song's text with its order line replaced.
std::string WithOrder(const std::string &text, const std::string &order)
{
    std::istringstream in(text);
    std::string out, line;
    while (std::getline(in, line))
        out += (AU_Trim(line).starts_with("order:") ? "order: " + order : line) + "\n";
    return out;
}

struct Sections {
    double seconds = 0;
    std::vector<std::string> distinct;      // parts in playing order that differ from those before
};

Sections Measure(const std::string &text, const std::string &file, const AuBank &bank)
{
    Sections m;
    Song song;
    AuErrors errors;
    AuSongInfo info;
    EXPECT_TRUE(AU_CompileSong(text, file, bank, song, errors, &info)) << (errors.Empty() ? "" : errors.list[0]);
    m.seconds = info.ticks / (double)AU_TICKRATE;
    std::vector<std::multiset<KeyOn>> kept;
    for (const AuLine &l : AU_Lines(text)) {
        if (!l.text.starts_with("order:"))
            continue;
        for (std::string_view w : AU_Words(l.text.substr(6))) {
            std::string part(w.substr(0, w.find('*')));
            Song alone;
            AuErrors e;
            if (!AU_CompileSong(WithOrder(text, part), file, bank, alone, e))
                continue;
            std::multiset<KeyOn> notes = KeyOns(alone);
            if (std::all_of(kept.begin(), kept.end(),
                            [&](const std::multiset<KeyOn> &k) { return Difference(k, notes) >= kMinDifference; })) {
                kept.push_back(notes);
                m.distinct.push_back(part);
            }
        }
    }
    return m;
}

std::string Joined(const std::vector<std::string> &v)
{
    std::string s;
    for (const std::string &x : v)
        s += (s.empty() ? "" : " ") + x;
    return s;
}

TEST(FloorSongs, SectionsAreCountedByTheirNotes)
{
    const std::string head = "tempo: 120\nvoice a ch 1 patch brass\nvoice b ch 2 patch bass\n";
    const std::string a = "part a\n  a: c5/4 d5 e5 f5 | g5/1 |\n  b: c2/1 | g1/1 |\nend\n";
    const std::string a2 = "part a2\n  a: c5/4 d5 e5 f5 | g5/2 a5/2 |\n  b: c2/1 | g1/1 |\nend\n";
    const std::string b = "part b\n  a: e5/2 d5/2 | c5/1 |\n  b: f1/1 | g1/1 |\nend\n";
    const std::string c = "part c\n  a: g5/1 | e5/1 |\n  b: a1/1 | e1/1 |\nend\n";
    struct Case {
        const char *name;
        std::string body, order;
        std::vector<std::string> distinct;
    } cases[] = {
        {"one phrase over and over", a, "a*8", {"a"}},
        {"a copy with one note changed is the same section", a + a2 + b, "a a2 b a", {"a", "b"}},
        {"three sections", a + b + c, "a b a c", {"a", "b", "c"}},
    };
    AuBank bank = SharedBank();
    for (const Case &k : cases) {
        Sections m = Measure(head + k.body + "order: " + k.order + "\n", "x.song", bank);
        EXPECT_EQ(m.distinct, k.distinct) << k.name;
    }
}

TEST(FloorSongs, EachLastsNinetySecondsInThreeSectionsOrMore)
{
    std::map<int, std::string> names;
    const std::string index = Read(kMusic + "index.txt");
    for (const AuLine &l : AU_Lines(index)) {
        std::vector<std::string_view> w = AU_Words(l.text);
        int n = 0;
        if (w.size() == 2 && AU_Int(w[0], 0, 99, n))
            names[n] = std::string(w[1]);
    }
    std::set<int> floors(songs, songs + 10);        // the first episode's ten floors
    ASSERT_GE(floors.size(), 6u);
    AuBank bank = SharedBank();
    for (int n : floors) {
        ASSERT_TRUE(names.count(n)) << "song " << n << " is not in index.txt";
        std::string file = kMusic + names[n] + ".song";
        Sections m = Measure(Read(file), file, bank);
        EXPECT_GE(m.seconds, kMinSeconds) << file;
        EXPECT_GE((int)m.distinct.size(), kMinSections) << file << ": distinct sections " << Joined(m.distinct);
    }
}

} // namespace
