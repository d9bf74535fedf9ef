// The sound sources' languages: the music notation compiled to register events (timing,
// chords, holds, repeats, the loop), its faults each named with file and line, the patch
// text, and the effect source with the rules the engine puts on effects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "audio/au_effects.h"
#include "audio/au_opl.h"
#include "audio/au_song.h"

namespace {

const char *kPatch = "mod(m1 l20 a15 d2 s4 r6 hold) car(m1 l0 a15 d2 s2 r6 hold) fb3 fm";

// Two names for one sound: the songs below can use "lead" and "bass", while a name such as
// "nothing" is sure to be absent.
AuBank Bank()
{
    AuBank bank;
    AuErrors errors;
    EXPECT_TRUE(AU_ParseBank(std::string("lead = ") + kPatch + "\nbass = " + kPatch + "\n", "bank", bank, errors));
    return bank;
}

// Key-on writes (register 0xB1-0xB8 with bit 0x20) with the tick they happen at.
std::vector<std::pair<uint32_t, int>> KeyOns(const Song &s)
{
    // A delay is the wait after its event, so the tick is recorded before the delay is added.
    // Notes of a chord can therefore share one tick. Each pair is the tick and the channel, 1 to
    // 8.
    std::vector<std::pair<uint32_t, int>> out;
    uint32_t t = 0;
    for (const MusicEvent &e : s.events) {
        if (e.reg >= 0xB1 && e.reg <= 0xB8 && (e.val & 0x20))
            out.push_back({t, e.reg - 0xB0});
        t += e.delay;
    }
    return out;
}

// Puts each body into a one-part song, then compares its length, its number of key-ons and the
// tick of the last one.
TEST(MusicNotation, CompilesTimingChordsHoldsAndRepeats)
{
    // 120 beats per minute: a quarter note is 350 ticks.
    struct Case {
        // A note without a length takes the one before it. A dotted half is 1050 ticks, so the d
        // after it starts there. Three triplet eighths fill one quarter, so f starts at 350 and
        // '~' holds it without a new key-on. In (c4/8 g3)*4 the eighth note starts at 7 x 175 =
        // 1225. A second line for the same voice carries on where the first stopped, at 1400.
        const char *body;
        uint32_t ticks;                 // one pass
        int keyOns;
        uint32_t lastOn;                // tick of the last key on
    } cases[] = {
        {"a: c4/4 d e f |", 1400, 4, 1050},
        {"a: c4/2. d/4 |", 1400, 2, 1050},
        {"a: c4/8t d e f/4 ~/4 r/4 |", 1400, 4, 350},            // triplets, then a held note
        {"a: (c4/8 g3)*4 |", 1400, 8, 1225},
        {"a: c4+e4+g4/1 |", 1400, 3, 0},                        // a chord on three channels
        {"a: c4/4 r r r |\na: d4/1 |", 2800, 2, 1400},          // a voice over two lines
    };
    for (const Case &c : cases) {
        // Voice a owns three channels so that the three-note chord fits; the other bodies play one
        // note at a time.
        std::string text = std::string("tempo: 120\nvoice a ch 2 3 4 patch lead\npart p\n") + c.body +
                           "\nend\norder: p\n";
        Song song;
        AuErrors errors;
        AuSongInfo info;
        // The streamed text is evaluated only on failure, so errors.list[0] is not read when the
        // song compiles.
        ASSERT_TRUE(AU_CompileSong(text, "t.song", Bank(), song, errors, &info)) << c.body << ": " << errors.list[0];
        EXPECT_EQ(info.ticks, c.ticks) << c.body;
        // The length the compiler reports has to equal the sum of the delays in the events it
        // wrote.
        EXPECT_EQ(AU_SongTicks(song), c.ticks) << c.body;
        auto ons = KeyOns(song);
        // Has to stop the test on a mismatch, because back() on an empty list is undefined.
        ASSERT_EQ((int)ons.size(), c.keyOns) << c.body;
        EXPECT_EQ(ons.back().first, c.lastOn) << c.body;
        // Set-up, notes and the closing key-offs stay off channel 0 and register 1.
        for (const MusicEvent &e : song.events) {
            EXPECT_NE(e.reg, 1);
            // On the OPL2, 0x20 and 0x23 are the two operators of channel 0; 0xA0, 0xB0 and 0xC0
            // hold its pitch, key and feedback.
            EXPECT_TRUE(e.reg != 0xA0 && e.reg != 0xB0 && e.reg != 0xC0 && e.reg != 0x20 && e.reg != 0x23) << c.body;
        }
        // The pass ends with every channel keyed off.
        EXPECT_EQ(song.events.back().val & 0x20, 0);
    }
}

TEST(MusicNotation, OrderGatesAndVoicesMakeTheSong)
{
    // "own" is defined in the song and "bass" comes from the bank, so both sources of patches are
    // used. Part b gives no line for "lo", which is allowed. The order a*2 b plays three bars of
    // three beats.
    const char *text = "title: Test\ntempo: 60\nmeter: 3/4\n"
                       "patch own = mod(m2 l30 a15 d4 s8 r6) car(m1 l0 a15 d3 s6 r6) fb0 add\n"
                       "voice hi ch 1 patch own gate 50 transpose 12\nvoice lo ch 8 patch bass vol 10\n"
                       "part a\n  hi: c4/4 e g |\n  lo: c2/2. |\nend\npart b\n  hi: g4/2. |\nend\n"
                       "order: a*2 b\n";
    Song song;
    AuErrors errors;
    AuSongInfo info;
    ASSERT_TRUE(AU_CompileSong(text, "t.song", Bank(), song, errors, &info)) << errors.list[0];
    EXPECT_EQ(info.title, "Test");
    EXPECT_EQ(info.ticks, 9u * 700);                       // nine beats at one a second
    EXPECT_EQ(info.voices, 2);
    EXPECT_EQ(AU_SongChannels(song), (1u << 1) | (1u << 8));
    // Gate 50: the first note of "hi" (700 ticks) is keyed off 350 ticks after it starts;
    // transpose 12 puts it an octave up, in the block above "lo"'s.
    uint32_t t = 0, on = 0, off = 0;
    // -1 means no key-on seen yet, so only the first note is measured. `off` uses 0 as its own
    // "not found" mark, which works because a key-off counts only after `on`.
    int block = -1;
    for (const MusicEvent &e : song.events) {
        if (e.reg == 0xB1 && (e.val & 0x20) && block < 0) {
            on = t;
            // Bits 2 to 4 of a 0xB0-range register hold the block: 0x31 gives 4.
            block = e.val >> 2 & 7;
        } else if (e.reg == 0xB1 && !(e.val & 0x20) && block >= 0 && !off && t > on)
            off = t;
        t += e.delay;
    }
    EXPECT_EQ(off - on, 350u);
    // c4 is note 60, and the transpose of 12 makes it 72.
    EXPECT_EQ(block, AU_NotePitch(72).block);
}

// Each text holds one fault to look for, but many are also incomplete songs, so further messages
// may be listed beside the expected one.
TEST(MusicNotation, FaultsNameFileAndLine)
{
    struct Case {
        const char *text;
        int line;
        const char *says;
    } cases[] = {
        {"tempo: 10\n", 1, "tempo takes 20 to 400"},
        {"tempo: 90\nvoice a ch 0 patch lead\n", 2, "channel 0 belongs to the effects"},
        {"tempo: 90\nvoice a ch 9 patch lead\n", 2, "channel 9 does not exist"},
        {"tempo: 90\nvoice a ch 1 patch lead\nvoice b ch 1 patch lead\n", 3, "channel 1 is taken"},
        {"tempo: 90\nvoice a ch 1 patch nothing\n", 2, "no patch named 'nothing'"},
        {"tempo: 90\nvoice a ch 1 patch lead loud 3\n", 2, "unknown setting 'loud'"},
        {"tempo: 90\nvoice a ch 1 patch lead\npart p\n  a: c4/4 d e |\nend\n", 4, "bar ends after 3 beats"},
        {"tempo: 90\nvoice a ch 1 patch lead\npart p\n  a: c4/3\nend\n", 4, "a length is 1, 2, 4"},
        {"tempo: 90\nvoice a ch 1 patch lead\npart p\n  a: h4\nend\n", 4, "'h4' is not a note"},
        {"tempo: 90\nvoice a ch 1 patch lead\npart p\n  a: c9\nend\n", 4, "'c9' is not a note"},
        {"tempo: 90\nvoice a ch 1 patch lead\npart p\n  a: c4+e4\nend\n", 4, "has 2 notes, voice a has 1"},
        {"tempo: 90\nvoice a ch 1 patch lead\npart p\n  a: r ~/4\nend\n", 4, "'~' holds a note"},
        {"tempo: 90\nvoice a ch 1 patch lead\npart p\n  a: (c4 d4\nend\n", 4, "'(' without its ')'"},
        {"tempo: 90\nvoice a ch 1 patch lead\npart p\n  a: c4)*2\nend\n", 4, "')' without its '('"},
        {"tempo: 90\nvoice a ch 1 patch lead\npart p\n  a: (c4)*99\nend\n", 4, "repeats 1 to 64"},
        {"tempo: 90\nvoice a ch 1 patch lead\npart p\n  z: c4\nend\n", 4, "no voice named 'z'"},
        {"tempo: 90\nvoice a ch 1 2 patch lead\nvoice b ch 3 patch lead\npart p\n  a: c4/1\n  b: c4/2\nend\norder: p\n", 6,
         "voice b lasts 2 beats, the longest voice 4"},
        {"tempo: 90\nvoice a ch 1 patch lead\npart p\n  a: c4\n", 3, "part p has no 'end'"},
        {"tempo: 90\nvoice a ch 1 patch lead\npart p\n  a: c4\nend\norder: p q\n", 6, "no part named 'q'"},
        {"tempo: 90\nloop forever\n", 2, "unknown line"},
        {"tempo: 90\npatch x = mod(m1) car(m99)\n", 2, "m takes 0 to 15"},
        {"voice a ch 1 patch lead\npart p\n  a: c4\nend\norder: p\n", 0, "no tempo"},
    };
    for (const Case &c : cases) {
        Song song;
        AuErrors errors;
        EXPECT_FALSE(AU_CompileSong(c.text, "music/x.song", Bank(), song, errors)) << c.text;
        std::string where = c.line ? "music/x.song:" + std::to_string(c.line) + ": " : "music/x.song: ";
        bool found = std::any_of(errors.list.begin(), errors.list.end(), [&](const std::string &e) {
            // rfind with position 0 matches only at the start, so the message has to begin with
            // the file and line.
            return e.rfind(where, 0) == 0 && e.find(c.says) != std::string::npos;
        });
        // Joins every message, so a failure shows what the compiler said instead.
        std::string all;
        for (const std::string &e : errors.list)
            all += e + "\n";
        EXPECT_TRUE(found) << "expected " << where << "..." << c.says << " in\n" << all;
    }
}

TEST(MusicNotation, PatchTextAndNotePitches)
{
    AuPatch p;
    std::string error;
    ASSERT_TRUE(AU_ParsePatch("mod(m2 l20 k1 a12 d3 s5 r6 w1 hold vib trem ksr) car(m1 l0 a15 d2 s4 r7) fb5 add", p, error)) << error;
    // trem, vib, hold and ksr are bits 7 to 4 and the multiplier fills the low four: 0xF2.
    // Likewise k1 and l20 share r40 as 0x54, and a12 d3 pack into r60 as 0xC3.
    EXPECT_EQ(p.mod.r20, 0x80 | 0x40 | 0x20 | 0x10 | 2);
    EXPECT_EQ(p.mod.r40, 0x40 | 20);
    EXPECT_EQ(p.mod.r60, 0xC3);
    EXPECT_EQ(p.mod.r80, 0x56);
    EXPECT_EQ(p.mod.rE0, 1);
    EXPECT_EQ(p.car.r20, 0x01);
    EXPECT_EQ(p.feedback, 5);
    EXPECT_TRUE(p.additive);
    // In turn: no carrier, an unclosed bracket, an unknown setting, feedback above its three bits,
    // and a level above its six.
    for (const char *bad : {"mod(m1)", "mod(m1 car(m1)", "mod(x3) car(m1)", "mod(m1) car(m1) fb9", "mod(m1) car(l64)"})
        EXPECT_FALSE(AU_ParsePatch(bad, p, error)) << bad;
    // A at 440 Hz and middle C land within a cent or two; the top of the range clamps.
    for (int note : {60, 69, 33, 100}) {
        // Converts the register pair back to Hz and compares it with equal temperament, where note
        // 69 is 440 Hz. A ratio of 0.002 is about 3.5 cents. The F-number has to fit its ten bits.
        AuPitch q = AU_NotePitch(note);
        double want = 440.0 * std::pow(2.0, (note - 69) / 12.0);
        EXPECT_NEAR(AU_PitchHz(q.fnum, q.block) / want, 1.0, 0.002) << note;
        EXPECT_LT(q.fnum, 1024);
    }
}

TEST(MusicNotation, FinishedSongBridgesLongGaps)
{
    // Two writes 100000 ticks apart. The delays must still add up to 100100, including the 100
    // ticks after the last write, and whatever bridges the gap may write only to register 0x08.
    std::vector<AuTimedWrite> w = {{0, 3, 0xB1, 0x31}, {100000, 1, 0xB1, 0x11}};
    Song s = AU_FinishSong(w, 100100);
    EXPECT_EQ(AU_SongTicks(s), 100100u);
    for (const MusicEvent &e : s.events)
        EXPECT_TRUE(e.reg == 0xB1 || e.reg == 0x08) << (int)e.reg;
}

// Builds a full effect table around one variation. `extra` goes in right after patch p, ahead of
// the table. `skip` leaves a sound out so that `extra` can define it without a duplicate; -1 skips
// none.
std::string EffectSource(const std::string &extra, int skip = -1)
{
    std::string text = "patch p = mod(m1 l20 a15 d0 s0 r15 hold) car(m1 l0 a15 d0 s0 r8 hold)\n" + extra;
    for (int s = 0; s < DB_NUMSOUNDS; s++) {
        if (s == skip)
            continue;
        // These values satisfy AU_CheckEffects: sound 9 has the highest priority, 38 comes next
        // and lasts about a second at 140 steps, and 42 lasts about 0.1 s at 14.
        int prio = s == 9 ? 100 : s == 38 ? 80 : 10, steps = s == 38 ? 140 : s == 42 ? 14 : 5;
        text += std::to_string(s) + " fx" + std::to_string(s) + " prio " + std::to_string(prio) + " oct 4 patch p notes 100*" +
                std::to_string(steps) + "\n";
    }
    return text;
}

TEST(EffectSource, StepsAndRenditions)
{
    AuEffects fx;
    AuErrors errors;
    ASSERT_TRUE(AU_ParseEffects(EffectSource(""), "fx.txt", fx, errors)) << errors.list[0];
    // The unchanged table has to pass every rule; the broken-rule test below starts from it.
    EXPECT_TRUE(AU_CheckEffects(fx.adlib).empty());

    struct Case {
        // A rest is stored as 0. 10>50/5 includes both ends, so its steps are (50 - 10) / 4 = 10
        // apart. 7~9/4 alternates for four steps. Repeats nest from the inside out: (1 (2)*2)*2 is
        // 1 2 2 played twice.
        const char *steps;
        std::vector<uint8_t> notes;
    } cases[] = {
        {"10 20*2 r2", {10, 20, 20, 0, 0}},
        {"10>50/5", {10, 20, 30, 40, 50}},
        {"7~9/4 r", {7, 9, 7, 9, 0}},
        {"(1 r)*3", {1, 0, 1, 0, 1, 0}},
        {"(1 (2)*2)*2", {1, 2, 2, 1, 2, 2}},
    };
    for (const Case &c : cases) {
        std::string src = EffectSource(std::string("0 x prio 10 oct 4 patch p notes ") + c.steps + "\n", 0);
        ASSERT_TRUE(AU_ParseEffects(src, "fx.txt", fx, errors)) << c.steps << ": " << errors.list[0];
        // `fx` is reused from case to case, so this also fails if a parse adds to the old notes
        // instead of replacing them.
        EXPECT_EQ(fx.adlib[0].notes, c.notes) << c.steps;
    }
    // Noise stays inside its bounds and repeats from build to build.
    ASSERT_TRUE(AU_ParseEffects(EffectSource("0 x prio 10 oct 4 patch p notes ?40-60/50\n", 0), "fx.txt", fx, errors));
    // Copied because the second parse below writes into the same `fx`.
    std::vector<uint8_t> noise = fx.adlib[0].notes;
    EXPECT_EQ(noise.size(), 50u);
    EXPECT_TRUE(std::all_of(noise.begin(), noise.end(), [](uint8_t n) { return n >= 40 && n <= 60; }));
    // A constant note would pass the bounds check, so more than five different values are asked
    // for.
    EXPECT_GT(std::set<uint8_t>(noise.begin(), noise.end()).size(), 5u);
    ASSERT_TRUE(AU_ParseEffects(EffectSource("0 x prio 10 oct 4 patch p notes ?40-60/50\n", 0), "fx.txt", fx, errors));
    EXPECT_EQ(fx.adlib[0].notes, noise);

    // The PC-speaker rendition: same priority and length, rests stay rests, higher pitch
    // gives a smaller divisor.
    AdlibSound a;
    a.priority = 33;
    a.octave = 5;
    a.notes = {100, 0, 200};
    PcSound pc = AU_PcFromAdlib(a);
    EXPECT_EQ(pc.priority, 33);
    // Stops here on a wrong size, because the lines below index all three steps.
    ASSERT_EQ(pc.data.size(), 3u);
    EXPECT_EQ(pc.data[1], 0);
    EXPECT_GT(pc.data[0], pc.data[2]);
    // Note 100 in octave 5 is 100 x 49716 / 2^15, about 151.7 Hz. The timer clock of 1193181 Hz
    // divided by that is about 7864, and a sixtieth of it is the stored value, about 131.
    EXPECT_NEAR(pc.data[0], 1193181.0 / (100 * 49716.0 / 32768) / 60, 1.0);
}

TEST(EffectSource, FaultsAndBrokenRules)
{
    struct Case {
        std::string text;
        const char *says;
    } cases[] = {
        {EffectSource("", 5), "sound 5 is missing"},
        {EffectSource("5 again prio 1 oct 1 patch p notes 1\n"), "sound 5 is already defined"},
        {EffectSource("patch q = mod(m1) car(m1) fb3\n"), "without feedback"},
        {EffectSource("patch q = mod(m1 s0 r0) car(m1 s0 r0)\n"), "may not all be 0"},
        {EffectSource("0 x prio 10 oct 9 patch p notes 1\n", 0), "oct 0 to 7"},
        {EffectSource("0 x prio 10 oct 4 patch nope notes 1\n", 0), "no effect patch named 'nope'"},
        {EffectSource("0 x prio 10 oct 4 notes 1\n", 0), "needs prio, oct, patch and notes"},
        {EffectSource("0 x prio 10 oct 4 patch p notes 300\n", 0), "'300' is not a step"},
        {EffectSource("0 x prio 10 oct 4 patch p notes 9>2\n", 0), "A>B/K"},
        {EffectSource("0 x prio 10 oct 4 patch p notes ?60-40/3\n", 0), "low first"},
        {EffectSource("0 x prio 10 oct 4 patch p notes (1 2\n", 0), "'(' without its ')'"},
        {EffectSource("89 x prio 10 oct 4 patch p notes 1\n"), "0 to 88"},
    };
    for (const Case &c : cases) {
        AuEffects fx;
        AuErrors errors;
        EXPECT_FALSE(AU_ParseEffects(c.text, "fx.txt", fx, errors)) << c.says;
        bool found = std::any_of(errors.list.begin(), errors.list.end(), [&](const std::string &e) {
            // Asks only for the file name in front, not a line number, unlike the song faults
            // above.
            return e.rfind("fx.txt:", 0) == 0 && e.find(c.says) != std::string::npos;
        });
        EXPECT_TRUE(found) << c.says << " not in " << (errors.list.empty() ? "" : errors.list[0]);
    }

    // The engine's rules on a set that parses: each broken one is reported.
    AuEffects fx;
    AuErrors errors;
    ASSERT_TRUE(AU_ParseEffects(EffectSource(""), "fx.txt", fx, errors));
    struct Rule {
        // Each change crosses one limit of the table: sound 4 rises to the 100 of sound 9, 24
        // passes the 80 of 38, 38 drops from 140 steps to 40, 42 grows from 14 to 60, and 40 goes
        // past 3 s, which is about 420 steps. The lambdas capture nothing, so they convert to the
        // plain function pointer.
        int sound;
        void (*breakIt)(AdlibSound &);
        const char *says;
    } rules[] = {
        {4, [](AdlibSound &a) { a.priority = 100; }, "reaches the player's death"},
        {24, [](AdlibSound &a) { a.priority = 90; }, "the grin must outrank gun sound 24"},
        {38, [](AdlibSound &a) { a.notes.resize(40); }, "about a second"},
        {42, [](AdlibSound &a) { a.notes.resize(60); }, "about 0.1 s"},
        {40, [](AdlibSound &a) { a.notes.resize(600); }, "at most 3 s"},
        {7, [](AdlibSound &a) { a.instrument[6] = a.instrument[7] = 0; }, "bad instrument"},
    };
    for (const Rule &r : rules) {
        // Every rule starts again from the parsed set, so one change does not carry over into the
        // next.
        auto set = fx.adlib;
        r.breakIt(set[(std::size_t)r.sound]);
        std::vector<std::string> found = AU_CheckEffects(set);
        // Looks through all reports, since one change may break more than one rule.
        bool hit = std::any_of(found.begin(), found.end(), [&](const std::string &e) { return e.find(r.says) != std::string::npos; });
        EXPECT_TRUE(hit) << r.says;
    }
}

} // namespace
