// au_effects.cpp - effect source parser, PC-speaker rendition and the effect rules.
#include "audio/au_effects.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "audio/au_opl.h"

namespace {

// Mixes a number into a well-scattered 32-bit value. Unsigned arithmetic wraps and nothing outside
// the argument takes part, so the same input gives the same noise step on every run; changing a
// constant changes every ?A-B/K step.
uint32_t Hash(uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Expands the step words of one effect into note bytes.
bool Steps(const std::vector<std::string_view> &w, std::size_t &i, bool nested, int sound, std::vector<uint8_t> &out,
           std::string &error)
{
    auto count = [&](std::string_view s, int &k) { return AU_Int(s, 1, 2000, k); };
    while (i < w.size()) {
        std::string_view t = w[i];
        if (t == "(") {
            i++;
            std::vector<uint8_t> group;
            // The group goes into its own vector so that it can be repeated as a whole once its
            // closing bracket is found.
            if (!Steps(w, i, true, sound, group, error))
                return false;
            int k = 1;
            // The repeat count is a word of its own, because the caller puts spaces round
            // brackets: "(40 r)*3" arrives as "(", "40", "r", ")", "*3" and gives 40 0 40 0 40 0.
            // Without a count the group plays once.
            if (i < w.size() && w[i][0] == '*') {
                if (!count(w[i].substr(1), k)) {
                    error = "'" + std::string(w[i]) + "': a group repeats 1 to 2000 times";
                    return false;
                }
                i++;
            }
            for (int n = 0; n < k; n++)
                out.insert(out.end(), group.begin(), group.end());
            continue;
        }
        if (t == ")") {
            if (!nested) {
                error = "')' without its '('";
                return false;
            }
            // Steps over the ')' before returning, so the caller finds either the repeat count or
            // the next step.
            i++;
            return true;
        }
        i++;
        int a = 0, b = 0, k = 1;
        std::size_t slash = t.find('/');
        std::string_view body = t.substr(0, slash);
        // The run length after '/' is read before the kind of step is known; k stays 1 when there
        // is no slash.
        if (slash != std::string_view::npos && !count(t.substr(slash + 1), k)) {
            error = "'" + std::string(t) + "': a run lasts 1 to 2000 steps";
            return false;
        }
        std::size_t mark;
        if (body.empty()) {
            error = "'" + std::string(t) + "' is not a step (N, N*K, rK, A>B/K, A~B/K, ?A-B/K or a group)";
            return false;
        }
        if (body[0] == 'r') {
            if (body.size() > 1 && !count(body.substr(1), k)) {
                error = "'" + std::string(t) + "': a rest lasts 1 to 2000 steps";
                return false;
            }
            // Byte 0 means a rest, which is why notes start at 1 in every other form.
            out.insert(out.end(), (std::size_t)k, 0);
        } else if (body[0] == '?' && (mark = body.find('-')) != std::string_view::npos) {
            // The second note is read with the first as its lower limit, so b - a + 1 is at least
            // 1 and the remainder below never divides by zero.
            if (!AU_Int(body.substr(1, mark - 1), 1, 255, a) || !AU_Int(body.substr(mark + 1), a, 255, b)) {
                error = "'" + std::string(t) + "': noise runs between two notes 1 to 255, low first";
                return false;
            }
            // The seed depends on the sound number and the position in out, so noise differs
            // between sounds and from step to step. For ?10-20/K the hash is reduced modulo 11 and
            // added to 10, giving 10 to 20. In a group the position counts from the group's start,
            // and its repeats are copies with identical noise.
            for (int n = 0; n < k; n++)
                out.push_back((uint8_t)(a + Hash((uint32_t)(sound * 7919 + (int)out.size() * 31 + n)) % (uint32_t)(b - a + 1)));
        } else if ((mark = body.find_first_of(">~")) != std::string_view::npos) {
            // Two end notes say nothing about duration, so a slide or trill must carry its /K.
            if (!AU_Int(body.substr(0, mark), 1, 255, a) || !AU_Int(body.substr(mark + 1), 1, 255, b) ||
                slash == std::string_view::npos) {
                error = "'" + std::string(t) + "': a slide or trill is A>B/K or A~B/K with notes 1 to 255";
                return false;
            }
            for (int n = 0; n < k; n++) {
                // A trill starts on A: 10~20/4 gives 10 20 10 20. A slide reaches both ends
                // exactly, as it divides by k - 1: 10>20/5 gives 10 13 15 18 20, halves rounding
                // up. A single step is just A, which also avoids dividing by zero.
                if (body[mark] == '~')
                    out.push_back((uint8_t)(n % 2 ? b : a));
                else
                    out.push_back((uint8_t)std::lround(k == 1 ? a : a + (b - a) * (double)n / (k - 1)));
            }
        } else {
            std::size_t star = body.find('*');
            if (!AU_Int(body.substr(0, star), 1, 255, a) ||
                (star != std::string_view::npos && !count(body.substr(star + 1), k))) {
                error = "'" + std::string(t) + "' is not a step (N, N*K, rK, A>B/K, A~B/K, ?A-B/K or a group)";
                return false;
            }
            out.insert(out.end(), (std::size_t)k, (uint8_t)a);
        }
    }
    // The words ran out inside a group; only the outermost call may end this way.
    if (nested) {
        error = "'(' without its ')'";
        return false;
    }
    return true;
}

} // namespace

// Works in one pass, so a patch must stand above the effects that use it. A bad line is reported
// and skipped, and reading goes on to collect further errors. Effects that parsed well are stored
// in out even when the result is false.
bool AU_ParseEffects(const std::string &text, const std::string &file, AuEffects &out, AuErrors &errors)
{
    // The error list may already hold entries from elsewhere, so success means that this call
    // added none.
    const std::size_t before = errors.list.size();
    std::map<std::string, AuPatch> patches;
    // Holds the line on which each sound was first defined, with 0 for not yet seen.
    std::array<int, DB_NUMSOUNDS> seen{};
    for (const AuLine &l : AU_Lines(text)) {
        std::vector<std::string_view> w = AU_Words(l.text);
        if (w.empty()) {
            errors.Add(file, l.number, "an effect line is 'NUMBER NAME prio P oct O patch NAME notes ...' (0 to 88)");
            continue;
        }
        if (w[0] == "patch") {
            std::size_t eq = l.text.find('=');
            AuPatch p;
            std::string error;
            if (w.size() < 3 || eq == std::string_view::npos)
                errors.Add(file, l.number, "a patch line is 'patch NAME = mod(...) car(...)'");
            else if (!AU_ParsePatch(l.text.substr(eq + 1), p, error))
                errors.Add(file, l.number, "patch " + std::string(w[1]) + ": " + error);
            else if (p.feedback || p.additive)
                errors.Add(file, l.number, "patch " + std::string(w[1]) +
                                               ": effects play without feedback in FM connection (no fbN, no add)");
            else if (!p.mod.r80 && !p.car.r80)
                errors.Add(file, l.number, "patch " + std::string(w[1]) + ": sustain and release may not all be 0");
            else
                patches[std::string(w[1])] = p;
            continue;
        }
        int sound = -1;
        if (!AU_Int(w[0], 0, DB_NUMSOUNDS - 1, sound) || w.size() < 2) {
            errors.Add(file, l.number, "an effect line is 'NUMBER NAME prio P oct O patch NAME notes ...' (0 to 88)");
            continue;
        }
        if (seen[(std::size_t)sound]) {
            errors.Add(file, l.number, "sound " + std::to_string(sound) + " is already defined on line " +
                                           std::to_string(seen[(std::size_t)sound]));
            continue;
        }
        // Marked before the rest of the line is checked, so a faulty effect reports its own error
        // and is not also listed as missing at the end.
        seen[(std::size_t)sound] = l.number;
        AdlibSound a;
        std::string name(w[1]);
        bool ok = true, havePrio = false, haveOct = false, havePatch = false, haveNotes = false;
        std::size_t i = 2;
        // The settings may come in any order, but all must precede "notes", which ends the loop
        // and leaves i at the first step word.
        while (ok && i < w.size() && !haveNotes) {
            std::string_view k = w[i++];
            int v = 0;
            // A value that is absent or out of range makes the condition fail, and the word falls
            // through to the last branch, which reports it.
            if (k == "prio" && i < w.size() && AU_Int(w[i], 0, 65535, v)) {
                a.priority = (uint16_t)v;
                havePrio = true;
                i++;
            } else if (k == "oct" && i < w.size() && AU_Int(w[i], 0, 7, v)) {
                a.octave = (uint8_t)v;
                haveOct = true;
                i++;
            } else if (k == "patch" && i < w.size()) {
                auto p = patches.find(std::string(w[i]));
                if (p == patches.end()) {
                    errors.Add(file, l.number, name + ": no effect patch named '" + std::string(w[i]) + "' (define it above)");
                    ok = false;
                } else {
                    const AuPatch &q = p->second;
                    // Modulator and carrier registers alternate, so bytes 6 and 7 are the two
                    // sustain and release values that AU_CheckEffects tests. The remaining six
                    // bytes are 0.
                    a.instrument = {q.mod.r20, q.car.r20, q.mod.r40, q.car.r40, q.mod.r60, q.car.r60,
                                    q.mod.r80, q.car.r80, q.mod.rE0, q.car.rE0, 0, 0, 0, 0, 0, 0};
                    havePatch = true;
                }
                i++;
            } else if (k == "notes") {
                haveNotes = true;
            } else {
                errors.Add(file, l.number, name + ": '" + std::string(k) + "' (prio takes 0 to 65535, oct 0 to 7)");
                ok = false;
            }
        }
        if (!ok)
            continue;
        if (!havePrio || !haveOct || !havePatch || !haveNotes) {
            errors.Add(file, l.number, name + ": an effect needs prio, oct, patch and notes");
            continue;
        }
        // The steps, with '(' and ')' as words of their own.
        std::string steps;
        for (std::size_t k = i; k < w.size(); k++) {
            for (char c : w[k])
                steps += c == '(' || c == ')' ? std::string(" ") + c + " " : std::string(1, c);
            steps += ' ';
        }
        // These words are views into steps, which must stay alive and unchanged until Steps has
        // returned.
        std::vector<std::string_view> sw = AU_Words(steps);
        std::size_t at = 0;
        std::string error;
        if (!Steps(sw, at, false, sound, a.notes, error)) {
            errors.Add(file, l.number, name + ": " + error);
            continue;
        }
        if (a.notes.empty()) {
            errors.Add(file, l.number, name + ": an effect has at least one step");
            continue;
        }
        // Reached only by an effect that passed every check, so a failed line leaves its slot
        // untouched.
        out.adlib[(std::size_t)sound] = a;
        out.name[(std::size_t)sound] = name;
    }
    for (int s = 0; s < DB_NUMSOUNDS; s++)
        if (!seen[(std::size_t)s])
            errors.Add(file, 0, "sound " + std::to_string(s) + " is missing");
    return errors.list.size() == before;
}

PcSound AU_PcFromAdlib(const AdlibSound &a)
{
    PcSound p;
    p.priority = a.priority;
    for (uint8_t n : a.notes) {
        if (!n) {
            p.data.push_back(0);
            continue;
        }
        double hz = AU_PitchHz(n, a.octave & 7);
        // Timer clock over pitch gives the divisor, kept in units of 60: 440 Hz gives 2711.8, then
        // 45.2, stored as 45. The clamp comes before the cast, so pitches below about 78 Hz stay
        // at 255 instead of wrapping, and a note can't become 0, which would be a rest.
        long v = std::lround(1193181.0 / hz / 60.0);
        p.data.push_back((uint8_t)std::clamp(v, 1L, 255L));
    }
    return p;
}

// Looks only at the finished table, so it works for effects from any source. It reports every
// broken rule, in a fixed order, and returns an empty list when all hold.
std::vector<std::string> AU_CheckEffects(const std::array<AdlibSound, DB_NUMSOUNDS> &adlib)
{
    std::vector<std::string> out;
    auto bad = [&](int s, const std::string &msg) { out.push_back("sound " + std::to_string(s) + ": " + msg); };
    for (int s = 0; s < DB_NUMSOUNDS; s++) {
        const AdlibSound &a = adlib[(std::size_t)s];
        if (a.notes.empty())
            bad(s, "no steps (the player ends the game on a zero-length sound)");
        if (!a.instrument[6] && !a.instrument[7])
            bad(s, "sustain and release of both operators are 0 (a bad instrument to the player)");
        // A tie counts as broken too: a sound with the same priority as sound 9 is reported.
        if (s != 9 && a.priority >= adlib[9].priority)
            bad(s, "priority " + std::to_string(a.priority) + " reaches the player's death (" +
                       std::to_string(adlib[9].priority) + ")");
    }
    for (int gun : {11, 24, 26})
        if (adlib[38].priority <= adlib[(std::size_t)gun].priority)
            bad(38, "the grin must outrank gun sound " + std::to_string(gun));
    auto steps = [&](int s) { return (int)adlib[(std::size_t)s].notes.size(); };
    // At 140 steps a second these limits are 0.8 and 1.2 seconds.
    if (steps(38) < 112 || steps(38) > 168)
        bad(38, "the grin shows while it sounds: about a second (112-168 steps), not " + std::to_string(steps(38)));
    if (steps(42) < 10 || steps(42) > 20)
        bad(42, "the tally waits for every tick: about 0.1 s (10-20 steps), not " + std::to_string(steps(42)));
    for (int s : {9, 40, 43, 47, 48})
        if (steps(s) > 420)
            bad(s, "the game waits for this sound: at most 3 s (420 steps), not " + std::to_string(steps(s)));
    return out;
}
