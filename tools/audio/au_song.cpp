// au_song.cpp - the music notation compiler: parts of voice lines become timed register
// writes, which AU_FinishSong sorts into the event list of the song format.
#include "audio/au_song.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace {

// 384 is 128 * 3, so the lengths the notation allows come out whole: a 1/32 is 12 units, dotted
// 18, as a triplet 8. A quarter note is 96.
constexpr int AU_WHOLE = 384;               // time unit: 1/384 of a whole note (triplets fit)

// The notes of a chord go to `channels` in the order written, so their number limits the chord.
// `patch` points into the song's own patches or the bank, both std::maps, whose entries stay in
// place as others are added.
struct Voice {
    std::string name;
    std::vector<int> channels;
    const AuPatch *patch = nullptr;
    // Volume is attenuation in chip steps, 0 loudest; gate is the percentage of a note's length
    // during which the key is down; transpose is in semitones.
    int volume = 0, gate = 90, transpose = 0;
    int line = 0;
};

struct Note {
    int start = 0, length = 0;              // time units from the start of the part
    std::vector<int> pitches;               // note numbers, empty for a rest
    // Attenuation added to the voice's own, not a replacement for it.
    int volume = 0;
};

// What one voice plays in one part. Several lines for the same voice add to the same entry, so
// `length` runs on from line to line, and `line` keeps the first of them for messages.
struct PartVoice {
    std::vector<Note> notes;
    int length = 0;                         // time units
    int line = 0;
};

struct Part {
    std::string name;
    int line = 0;
    std::map<std::string, PartVoice> voices;
    // The longest voice's length, known only once the whole text is read.
    int length = 0;
};

struct Score {
    std::string title;
    // Tempo 0 means that none was read. The meter serves the bar checks and the beats in messages;
    // it does not change how fast the notes play.
    int tempo = 0, barBeats = 4, beatUnit = 4;
    std::map<std::string, AuPatch> own;
    std::vector<Voice> voices;
    std::map<std::string, Part> parts;
    // Part names in playing order, with repeats written out.
    std::vector<std::string> order;
};

// State of one voice line while it is read.
struct LineState {
    int octave = 4;
    int length = AU_WHOLE / 4;
    int volume = 0;
};

// A length in time units as beats of the meter's unit ("2.5").
std::string Beats(int units, int beatUnit)
{
    char buf[32];
    // 240 units in a meter of quarters give 240 * 4 / 384 = 2.5 beats; the same 240 units in
    // eighths give 5.
    std::snprintf(buf, sizeof buf, "%g", units * beatUnit / (double)AU_WHOLE);
    return buf;
}

// "4." gives 96 * 3 / 2 = 144 units and "8t" gives 48 * 2 / 3 = 32. `units` changes only on
// success.
bool ParseLength(std::string_view s, int &units)
{
    char mod = 0;
    if (!s.empty() && (s.back() == '.' || s.back() == 't')) {
        mod = s.back();
        s.remove_suffix(1);
    }
    int d = 0;
    // d & (d - 1) is zero only for powers of two, so 3 or 12 is refused although it lies within 1
    // to 32.
    if (!AU_Int(s, 1, 32, d) || (d & (d - 1)))
        return false;
    units = AU_WHOLE / d;
    if (mod == '.')
        units = units * 3 / 2;
    else if (mod == 't')
        units = units * 2 / 3;
    return true;
}

// One pitch "c#4" / "bb" / "e"; octave carries over in `st`.
bool ParsePitch(std::string_view s, LineState &st, int &note)
{
    static constexpr int semis[7] = {9, 11, 0, 2, 4, 5, 7};     // a b c d e f g
    if (s.empty() || s[0] < 'a' || s[0] > 'g')
        return false;
    // The first letter is the note, so in "bb" only the second b is a flat.
    int semi = semis[s[0] - 'a'];
    s.remove_prefix(1);
    if (!s.empty() && s[0] == '#') {
        semi++;
        s.remove_prefix(1);
    } else if (!s.empty() && s[0] == 'b') {
        semi--;
        s.remove_prefix(1);
    }
    if (!s.empty()) {
        int oct = 0;
        if (!AU_Int(s, 0, 8, oct))
            return false;
        st.octave = oct;
    }
    // c4 is 12 * 5 + 0 = 60 and a4 is 69. An accidental may cross the octave: cb4 gives 59, the
    // same note as b3.
    note = 12 * (st.octave + 1) + semi;
    return true;
}

// Splits a voice line into words with '(', ')' and '*N' standing alone.
std::vector<std::string> Tokens(std::string_view text)
{
    std::string spaced;
    for (std::size_t i = 0; i < text.size(); i++) {
        // "(c4 e)*2" becomes "(", "c4", "e", ")", "*2". A star is split off only right after ')';
        // elsewhere it stays in its word and is refused later.
        char c = text[i];
        if (c == '(' || c == ')' || c == '|')
            spaced += std::string(" ") + c + " ";
        else if (c == '*' && i > 0 && text[i - 1] == ')')
            spaced += " *";
        else
            spaced += c;
    }
    std::vector<std::string> out;
    for (std::string_view w : AU_Words(spaced))
        out.emplace_back(w);
    return out;
}

// Expands (...)*N groups; false with a message on an unbalanced or bad group.
bool Expand(const std::vector<std::string> &in, std::size_t &i, bool nested, std::vector<std::string> &out,
            std::string &error)
{
    // `i` is shared with the nested calls: each consumes its group up to and including the ')',
    // and the caller goes on from there. A group is expanded before it is repeated, so ((c)*2 d)*3
    // gives nine words.
    while (i < in.size()) {
        const std::string &t = in[i];
        if (t == "(") {
            i++;
            std::vector<std::string> group;
            if (!Expand(in, i, true, group, error))
                return false;
            // Expand stopped after ')': a count may follow.
            int count = 1;
            if (i < in.size() && in[i][0] == '*') {
                if (!AU_Int(std::string_view(in[i]).substr(1), 1, 64, count)) {
                    error = "'" + in[i] + "': a group repeats 1 to 64 times";
                    return false;
                }
                i++;
            }
            for (int k = 0; k < count; k++)
                out.insert(out.end(), group.begin(), group.end());
        } else if (t == ")") {
            if (!nested) {
                error = "')' without its '('";
                return false;
            }
            i++;
            return true;
        } else if (t[0] == '*') {
            error = "'" + t + "' must follow a ')'";
            return false;
        } else {
            out.push_back(t);
            i++;
        }
    }
    // The words ran out inside a group; only the outermost call may end this way.
    if (nested) {
        error = "'(' without its ')'";
        return false;
    }
    return true;
}

// Adds one line's notes to `pv`, after what earlier lines of the voice left there. It stops at the
// first bad word and leaves the notes before it in place, so after a failure `pv` holds a partial
// line.
bool ParseVoiceLine(const Score &song, const Voice &voice, std::string_view text, PartVoice &pv, std::string &error)
{
    std::vector<std::string> raw = Tokens(text), words;
    std::size_t i = 0;
    // Groups are written out before anything is read, so a bar line inside one is checked on each
    // repeat, and octave, length and volume carry over from one repeat to the next.
    if (!Expand(raw, i, false, words, error))
        return false;
    // Started afresh for each line: octave 4, quarter notes, volume 0. A voice continued on a
    // second line does not inherit these from the first.
    LineState st;
    // 3/4 and 6/8 both give 288 units. The meter is taken as it stands when the line is read, so a
    // meter: line must come before the parts it is meant for.
    const int bar = song.barBeats * AU_WHOLE / song.beatUnit;
    for (const std::string &w : words) {
        std::string_view t = w;
        if (t == "|") {
            // The length is counted from the start of the part, over all the voice's lines, so a
            // bar line at the very beginning or two in a row pass.
            if (pv.length % bar != 0) {
                error = "bar ends after " + Beats(pv.length % bar, song.beatUnit) + " beats, the meter has " +
                        std::to_string(song.barBeats);
                return false;
            }
            continue;
        }
        if (t[0] == 'v' && t.size() > 1 && t[1] >= '0' && t[1] <= '9') {
            if (!AU_Int(t.substr(1), 0, 63, st.volume)) {
                error = "'" + w + "': a volume is 0 to 63";
                return false;
            }
            continue;
        }
        std::string_view body = t, len;
        std::size_t slash = t.find('/');
        if (slash != std::string_view::npos) {
            body = t.substr(0, slash);
            len = t.substr(slash + 1);
            // The length goes into the line's state, so it also holds for the following words that
            // give none.
            if (!ParseLength(len, st.length)) {
                error = "'" + w + "': a length is 1, 2, 4, 8, 16 or 32, maybe with '.' or 't'";
                return false;
            }
        }
        // A hold lengthens the last note instead of striking a new one. Bar lines add no note, so
        // "c4/2 | ~/4" is one note of 192 + 96 = 288 units. After a rest there is nothing to hold.
        if (body == "~") {
            if (pv.notes.empty() || pv.notes.back().pitches.empty() ||
                pv.notes.back().start + pv.notes.back().length != pv.length) {
                error = "'~' holds a note, but no note comes right before it";
                return false;
            }
            pv.notes.back().length += st.length;
            pv.length += st.length;
            continue;
        }
        Note n;
        n.start = pv.length;
        n.length = st.length;
        n.volume = st.volume;
        if (body != "r") {
            std::size_t at = 0;
            // The <= lets the loop run once more after a trailing '+', with an empty pitch that
            // ParsePitch refuses. In "c4+e+g" the octave carries over, so e and g are in octave 4
            // too.
            while (at <= body.size()) {
                std::size_t plus = body.find('+', at);
                std::string_view p = body.substr(at, plus == std::string_view::npos ? std::string_view::npos : plus - at);
                int note = 0;
                if (!ParsePitch(p, st, note)) {
                    error = "'" + w + "' is not a note, rest, hold, volume or bar line";
                    return false;
                }
                note += voice.transpose;
                // Tested after transposing, so a note written within the range can still be
                // refused.
                if (note < 12 || note > 119) {
                    error = "'" + w + "' is outside the chip's range c0 to b8";
                    return false;
                }
                n.pitches.push_back(note);
                if (plus == std::string_view::npos)
                    break;
                at = plus + 1;
            }
            if (n.pitches.size() > voice.channels.size()) {
                error = "'" + w + "' has " + std::to_string(n.pitches.size()) + " notes, voice " + voice.name +
                        " has " + std::to_string(voice.channels.size()) + " channel(s)";
                return false;
            }
        }
        pv.notes.push_back(n);
        pv.length += st.length;
    }
    return true;
}

// At tempo 120 a quarter note, 96 units, is 350 ticks. The tempo counts quarter notes whatever the
// meter's unit. Callers pass positions from the start of the song, not single lengths, so rounding
// errors do not add up. The 64-bit product is needed: units * 168000 passes 2^31 after about 33
// whole notes.
uint32_t TickOf(int64_t units, int tempo)
{
    // units / 96 beats at `tempo` per minute, 700 ticks per second, rounded.
    int64_t num = units * 60 * AU_TICKRATE * 4, den = (int64_t)AU_WHOLE * tempo;
    return (uint32_t)((num + den / 2) / den);
}

} // namespace

// Reads on after a bad line so that one run reports them all; good lines go into `bank` even when
// the result is false. A name already there is replaced.
bool AU_ParseBank(const std::string &text, const std::string &file, AuBank &bank, AuErrors &errors)
{
    bool ok = true;
    for (const AuLine &l : AU_Lines(text)) {
        std::size_t eq = l.text.find('=');
        std::string name(AU_Trim(l.text.substr(0, eq == std::string_view::npos ? 0 : eq)));
        if (eq == std::string_view::npos || name.empty() || name.find(' ') != std::string::npos) {
            errors.Add(file, l.number, "a patch line is 'NAME = mod(...) car(...) ...'");
            ok = false;
            continue;
        }
        AuPatch p;
        std::string error;
        if (!AU_ParsePatch(l.text.substr(eq + 1), p, error)) {
            errors.Add(file, l.number, "patch " + name + ": " + error);
            ok = false;
            continue;
        }
        bank[name] = p;
    }
    return ok;
}

// All the writes have order 0, so within a tick they come before key offs and notes. AU_FinishSong
// sorts stably and keeps their sequence, with the connection last, which AU_AttenuateSong relies
// on.
void AU_WritePatch(std::vector<AuTimedWrite> &w, uint32_t tick, int channel, const AuPatch &p, int attenuation)
{
    const uint8_t m = auModOffset[(std::size_t)channel], c = AU_CarOffset(channel);
    auto put = [&](int reg, int val) { w.push_back({tick, 0, (uint8_t)reg, (uint8_t)val}); };
    put(0x20 + m, p.mod.r20);
    put(0x20 + c, p.car.r20);
    // In an FM patch the modulator's level sets the tone, not the loudness, so it is attenuated
    // only when both operators sound.
    put(0x40 + m, p.additive ? AU_Attenuate(p.mod.r40, attenuation) : p.mod.r40);
    put(0x40 + c, AU_Attenuate(p.car.r40, attenuation));
    put(0x60 + m, p.mod.r60);
    put(0x60 + c, p.car.r60);
    put(0x80 + m, p.mod.r80);
    put(0x80 + c, p.car.r80);
    put(0xE0 + m, p.mod.rE0);
    put(0xE0 + c, p.car.rE0);
    put(0xC0 + channel, p.feedback << 1 | (p.additive ? 1 : 0));
}

// Within a tick, `order` sorts patch writes (0) before key offs (1), levels and pitches (2) and
// key ons (3). The sorted ticks then become the delays between events. `length` is the song's
// length in ticks, and writes beyond it are moved to its last tick.
Song AU_FinishSong(std::vector<AuTimedWrite> writes, uint32_t length)
{
    // With at least one tick, length - 1 below cannot wrap round.
    length = std::max<uint32_t>(length, 1);
    unsigned used = 0;
    for (AuTimedWrite &w : writes) {
        w.tick = std::min(w.tick, length - 1);
        if (w.reg >= 0xB1 && w.reg <= 0xB8)
            used |= 1u << (w.reg - 0xB0);
    }
    // The song loops, so each channel whose key register was written is released on the last tick;
    // otherwise a note could sound on into the next pass.
    for (int ch = 1; ch <= AU_MUSIC_CHANNELS; ch++)
        if (used & 1u << ch)
            writes.push_back({length - 1, 1, (uint8_t)(0xB0 + ch), 0});
    std::stable_sort(writes.begin(), writes.end(), [](const AuTimedWrite &a, const AuTimedWrite &b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    Song song;
    // Without a write on the last tick the song would end early, so a write to register 0x08 marks
    // the end.
    if (writes.empty() || writes.back().tick != length - 1)
        writes.push_back({length - 1, 1, 0x08, 0});
    for (std::size_t i = 0; i < writes.size(); i++) {
        uint32_t next = i + 1 < writes.size() ? writes[i + 1].tick : writes[i].tick;
        uint32_t gap = next - writes[i].tick;
        song.events.push_back({writes[i].reg, writes[i].val, (uint16_t)std::min<uint32_t>(gap, 0xFFFF)});
        // A delay holds 16 bits. A gap of 70000 ticks becomes 65535 on the event itself and 4465
        // on a filler write to register 0x08.
        while (gap > 0xFFFF) {
            gap -= 0xFFFF;
            song.events.push_back({0x08, 0, (uint16_t)std::min<uint32_t>(gap, 0xFFFF)});
        }
    }
    return song;
}

// The last event's delay is left out and one tick counted in its place, matching AU_FinishSong,
// which gives that event delay 0 on the last tick.
uint32_t AU_SongTicks(const Song &song)
{
    uint32_t t = 0;
    for (std::size_t i = 0; i + 1 < song.events.size(); i++)
        t += song.events[i].delay;
    return song.events.empty() ? 0 : t + 1;
}

// Bit n stands for channel n, so notes on channels 1 and 3 give 2 | 8 = 10. Only key ons count; a
// channel that merely gets a patch or a key off does not.
unsigned AU_SongChannels(const Song &song)
{
    unsigned used = 0;
    for (const MusicEvent &e : song.events)
        if (e.reg >= 0xB0 && e.reg <= 0xB8 && (e.val & 0x20))
            used |= 1u << (e.reg - 0xB0);
    return used;
}

bool AU_CompileSong(const std::string &text, const std::string &file, const AuBank &bank, Song &out,
                    AuErrors &errors, AuSongInfo *info)
{
    // `errors` may already hold messages from other texts; only those added after this point make
    // the song fail.
    const std::size_t before = errors.list.size();
    Score song;
    // The part being read, or null between parts. It points into a std::map, so adding parts does
    // not move it.
    Part *part = nullptr;
    int orderLine = 0, tempoLine = 0;
    std::set<int> taken;
    auto fail = [&](int line, const std::string &msg) { errors.Add(file, line, msg); };
    // The song's own patches come before the bank's. The search happens as a voice line is read,
    // so a song's patch must be defined above the voice that uses it.
    auto findPatch = [&](const std::string &name) -> const AuPatch * {
        auto own = song.own.find(name);
        if (own != song.own.end())
            return &own->second;
        auto shared = bank.find(name);
        return shared == bank.end() ? nullptr : &shared->second;
    };

    for (const AuLine &l : AU_Lines(text)) {
        std::string_view t = l.text;
        std::vector<std::string_view> w = AU_Words(t);
        std::size_t colon = t.find(':');
        std::string key(AU_Trim(t.substr(0, colon == std::string_view::npos ? 0 : colon)));
        std::string_view rest = colon == std::string_view::npos ? std::string_view{} : AU_Trim(t.substr(colon + 1));

        // Inside a part a line is either "end" or a voice's notes, so after a forgotten "end" the
        // following lines are taken for voices and reported as such.
        if (part) {
            if (t == "end") {
                part = nullptr;
                continue;
            }
            auto v = std::find_if(song.voices.begin(), song.voices.end(), [&](const Voice &x) { return x.name == key; });
            if (colon == std::string_view::npos || v == song.voices.end()) {
                fail(l.number, colon == std::string_view::npos ? "a part holds lines 'VOICE: notes' and ends with 'end'"
                                                               : "part " + part->name + ": no voice named '" + key + "'");
                continue;
            }
            PartVoice &pv = part->voices[key];
            if (!pv.line)
                pv.line = l.number;
            std::string error;
            if (!ParseVoiceLine(song, *v, rest, pv, error))
                fail(l.number, "voice " + key + ": " + error);
            continue;
        }

        if (w.empty()) {
            fail(l.number, "unknown line; a song has title:, tempo:, meter:, patch, voice, part ... end and order:");
        } else if (w[0] == "patch") {
            std::size_t eq = t.find('=');
            if (w.size() < 3 || eq == std::string_view::npos) {
                fail(l.number, "a patch line is 'patch NAME = mod(...) car(...) ...'");
                continue;
            }
            AuPatch p;
            std::string error;
            if (!AU_ParsePatch(t.substr(eq + 1), p, error))
                fail(l.number, "patch " + std::string(w[1]) + ": " + error);
            else
                song.own[std::string(w[1])] = p;
        } else if (w[0] == "voice") {
            Voice v;
            v.line = l.number;
            bool ok = w.size() >= 2;
            if (ok)
                v.name = w[1];
            std::size_t i = 2;
            while (ok && i < w.size()) {
                std::string_view k = w[i++];
                if (k == "ch") {
                    int c = 0;
                    // The wide range -99 to 99 lets channels such as 0 or 9 be read as numbers and
                    // get their own message. The first word that is not a number ends the list.
                    while (i < w.size() && AU_Int(w[i], -99, 99, c)) {
                        i++;
                        if (c < 1 || c > AU_MUSIC_CHANNELS) {
                            fail(l.number, "voice " + v.name + ": channel " + std::to_string(c) +
                                               (c == 0 ? " belongs to the effects" : " does not exist") +
                                               "; songs use channels 1 to 8");
                            ok = false;
                        } else if (!taken.insert(c).second) {
                            fail(l.number, "voice " + v.name + ": channel " + std::to_string(c) + " is taken by another voice");
                            ok = false;
                        }
                        v.channels.push_back(c);
                    }
                } else if (k == "patch" && i < w.size()) {
                    v.patch = findPatch(std::string(w[i]));
                    if (!v.patch) {
                        fail(l.number, "voice " + v.name + ": no patch named '" + std::string(w[i]) + "'");
                        ok = false;
                    }
                    i++;
                } else if ((k == "vol" || k == "gate" || k == "transpose") && i < w.size()) {
                    int lo = k == "vol" ? 0 : k == "gate" ? 1 : -48, hi = k == "vol" ? 63 : k == "gate" ? 100 : 48;
                    int &dst = k == "vol" ? v.volume : k == "gate" ? v.gate : v.transpose;
                    if (!AU_Int(w[i], lo, hi, dst)) {
                        fail(l.number, "voice " + v.name + ": " + std::string(k) + " takes " + std::to_string(lo) +
                                           " to " + std::to_string(hi));
                        ok = false;
                    }
                    i++;
                } else {
                    fail(l.number, "voice " + v.name + ": unknown setting '" + std::string(k) + "'");
                    ok = false;
                }
            }
            if (ok && (v.channels.empty() || !v.patch)) {
                fail(l.number, "a voice line is 'voice NAME ch N... patch P [vol N] [gate N] [transpose N]'");
                ok = false;
            }
            // A refused voice is not stored, so its lines in the parts are reported too, as naming
            // no voice.
            if (ok)
                song.voices.push_back(v);
        } else if (w[0] == "part") {
            if (w.size() != 2) {
                fail(l.number, "a part starts with 'part NAME'");
                continue;
            }
            std::string name(w[1]);
            if (song.parts.count(name))
                fail(l.number, "part " + name + " is defined twice");
            // A part defined twice is reported but still opened and emptied, so that its lines are
            // read as notes and not as unknown lines.
            part = &song.parts[name];
            part->name = name;
            part->line = l.number;
            part->voices.clear();
        } else if (key == "title") {
            song.title = rest;
        } else if (key == "tempo") {
            // Kept even when the value is bad, so that a faulty tempo is not reported a second
            // time as missing.
            tempoLine = l.number;
            if (!AU_Int(rest, 20, 400, song.tempo))
                fail(l.number, "tempo takes 20 to 400 beats per minute");
        } else if (key == "meter") {
            std::size_t slash = rest.find('/');
            if (slash == std::string_view::npos || !AU_Int(rest.substr(0, slash), 1, 32, song.barBeats) ||
                !AU_Int(rest.substr(slash + 1), 1, 32, song.beatUnit) || (song.beatUnit & (song.beatUnit - 1)))
                fail(l.number, "meter is BEATS/UNIT, for example 3/4 or 6/8");
        } else if (key == "order") {
            orderLine = l.number;
            for (std::string_view o : AU_Words(rest)) {
                // "a*2 b" adds a, a, b. Without a star, `star` is npos and substr takes the whole
                // word.
                std::size_t star = o.find('*');
                int count = 1;
                if (star != std::string_view::npos && !AU_Int(o.substr(star + 1), 1, 64, count)) {
                    fail(l.number, "'" + std::string(o) + "': a part repeats 1 to 64 times");
                    continue;
                }
                for (int k = 0; k < count; k++)
                    song.order.emplace_back(o.substr(0, star));
            }
        } else {
            fail(l.number, "unknown line; a song has title:, tempo:, meter:, patch, voice, part ... end and order:");
        }
    }
    if (part)
        fail(part->line, "part " + part->name + " has no 'end'");
    if (!song.tempo && !tempoLine)
        fail(0, "no tempo: line");
    if (song.order.empty())
        fail(orderLine, "no parts in the order: line");

    // Every part: its voices last equally long.
    for (auto &[name, p] : song.parts) {
        // The longest voice must be known before the others are compared with it. A voice the part
        // does not mention is not checked and stays silent there.
        for (auto &[vname, pv] : p.voices)
            p.length = std::max(p.length, pv.length);
        for (auto &[vname, pv] : p.voices)
            if (pv.length != p.length)
                fail(pv.line, "part " + name + ": voice " + vname + " lasts " + Beats(pv.length, song.beatUnit) +
                                  " beats, the longest voice " + Beats(p.length, song.beatUnit));
        if (p.length == 0)
            fail(p.line, "part " + name + " has no notes");
    }
    for (const std::string &o : song.order)
        if (!song.parts.count(o))
            fail(orderLine, "order: no part named '" + o + "'");
    // Nothing is compiled after a fault, so `out` and `info` stay untouched and the code below can
    // count on known parts and even lengths.
    if (errors.list.size() != before)
        return false;

    // Compile.
    std::vector<AuTimedWrite> writes;
    std::set<int> sounding;
    for (const Voice &v : song.voices)
        for (int c : v.channels) {
            // The key off has order 0 and is pushed before the patch, so the sort keeps it first:
            // when the song loops, the channel is released before its registers change.
            writes.push_back({0, 0, (uint8_t)(0xB0 + c), 0});
            AU_WritePatch(writes, 0, c, *v.patch, v.volume);
        }
    // A channel missing here still has the level written with its patch at tick 0, so its first
    // note needs a level write only if it differs from the voice's volume.
    std::map<int, int> level;                    // channel -> extra attenuation in force
    int64_t at = 0;
    for (const std::string &o : song.order) {
        const Part &p = song.parts.at(o);
        for (const Voice &v : song.voices) {
            auto pv = p.voices.find(v.name);
            if (pv == p.voices.end())
                continue;
            for (const Note &n : pv->second.notes) {
                if (n.pitches.empty())
                    continue;
                uint32_t on = TickOf(at + n.start, song.tempo), end = TickOf(at + n.start + n.length, song.tempo);
                // A note of 350 ticks at gate 90 is released after (31500 + 50) / 100 = 315. At
                // gate 100 the key off falls on the next note's tick and sorts before its key on,
                // so that note is still struck anew.
                uint32_t off = v.gate >= 100 ? end : on + (uint32_t)std::max<int64_t>(1, ((int64_t)(end - on) * v.gate + 50) / 100);
                // The key off comes at least one tick after the key on. On the same tick it would
                // sort before it and the note would hang.
                off = std::min(std::max(off, on + 1), std::max(end, on + 1));
                for (std::size_t k = 0; k < n.pitches.size(); k++) {
                    int c = v.channels[k];
                    sounding.insert(c);
                    AuPitch pitch = AU_NotePitch(n.pitches[k]);
                    int vol = v.volume + n.volume;
                    auto lv = level.find(c);
                    if (lv == level.end() ? vol != v.volume : lv->second != vol) {
                        level[c] = vol;
                        writes.push_back({on, 2, (uint8_t)(0x40 + AU_CarOffset(c)), AU_Attenuate(v.patch->car.r40, vol)});
                        if (v.patch->additive)
                            writes.push_back({on, 2, (uint8_t)(0x40 + auModOffset[(std::size_t)c]), AU_Attenuate(v.patch->mod.r40, vol)});
                    }
                    // With frequency number 580 and block 4 this is 4 << 2 | 2 = 0x12, and the key
                    // on is 0x32. The key off writes it without the key bit, so the release keeps
                    // the pitch.
                    uint8_t hi = (uint8_t)(pitch.block << 2 | pitch.fnum >> 8);
                    writes.push_back({on, 2, (uint8_t)(0xA0 + c), (uint8_t)(pitch.fnum & 0xFF)});
                    writes.push_back({on, 3, (uint8_t)(0xB0 + c), (uint8_t)(0x20 | hi)});
                    writes.push_back({off, 1, (uint8_t)(0xB0 + c), hi});
                }
            }
        }
        at += p.length;
    }
    uint32_t length = TickOf(at, song.tempo);
    out = AU_FinishSong(std::move(writes), length);
    if (info) {
        info->title = song.title;
        info->ticks = length;
        info->channels = (int)sounding.size();
        info->voices = 0;
        // A voice counts when at least one of its channels plays a note in the order; one that is
        // declared but silent does not.
        for (const Voice &v : song.voices)
            info->voices += std::any_of(v.channels.begin(), v.channels.end(), [&](int c) { return sounding.count(c) > 0; });
    }
    return true;
}

namespace {

// The music channel (1-8) and whether it is the carrier, of an operator register offset.
bool OperatorOf(int offset, int &channel, bool &carrier)
{
    // The search starts at channel 1, so the effects' offsets 0 and 3 are not found, nor are the
    // gaps between operators. Offset 0x0B is the carrier of channel 3: 0x08 + 3.
    for (int c = 1; c <= AU_MUSIC_CHANNELS; c++)
        for (bool car : {false, true})
            if (offset == (car ? AU_CarOffset(c) : auModOffset[(std::size_t)c])) {
                channel = c;
                carrier = car;
                return true;
            }
    return false;
}

} // namespace

// Changes the level writes in place. The steps are added to what is there, so a second call
// attenuates further; zero or negative steps do nothing.
void AU_AttenuateSong(Song &song, int steps)
{
    if (steps <= 0)
        return;
    // The connection last written to each channel, used for a level that has no connection write
    // in its own tick.
    bool additive[AU_MUSIC_CHANNELS + 1] = {};
    for (std::size_t i = 0; i < song.events.size(); i++) {
        MusicEvent &e = song.events[i];
        if (e.reg >= 0xC1 && e.reg <= 0xC0 + AU_MUSIC_CHANNELS)
            additive[e.reg - 0xC0] = e.val & 1;
        int channel = 0;
        bool carrier = false;
        if (e.reg < 0x40 || e.reg > 0x55 || !OperatorOf(e.reg - 0x40, channel, carrier))
            continue;
        // A patch is written levels first, connection last, all at one tick: a modulator's
        // level belongs to the connection written with it.
        bool both = additive[channel];
        for (std::size_t k = i; k < song.events.size(); k++) {
            // Tested before the delay, because the connection write may itself be the last event
            // of its tick.
            if (song.events[k].reg == 0xC0 + channel) {
                both = song.events[k].val & 1;
                break;
            }
            if (song.events[k].delay)
                break;
        }
        if (carrier || both)
            e.val = AU_Attenuate(e.val, steps);
    }
}

// Follows the registers through the events and judges the patch and pitch in force at each key on,
// so a tone is reported only if a note really plays it.
std::vector<std::string> AU_SongToneFaults(const Song &song)
{
    // The chip's frequency multiple for each multiplier setting, which is not the setting itself
    // throughout: 0 means a half, 11 gives 10, 13 gives 12 and 14 gives 15.
    static constexpr double multiple[16] = {0.5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 12, 12, 15, 15};
    std::vector<std::string> faults;
    // The first index of r20 is the `carrier` flag: 0 for the modulator, 1 for the carrier.
    uint8_t r20[2][AU_MUSIC_CHANNELS + 1] = {}, rC0[AU_MUSIC_CHANNELS + 1] = {}, rA0[AU_MUSIC_CHANNELS + 1] = {};
    std::set<std::string> told;
    uint32_t tick = 0;
    for (const MusicEvent &e : song.events) {
        int channel = 0;
        bool carrier = false;
        if (e.reg >= 0x20 && e.reg <= 0x35 && OperatorOf(e.reg - 0x20, channel, carrier))
            r20[carrier][channel] = e.val;
        else if (e.reg >= 0xC1 && e.reg <= 0xC0 + AU_MUSIC_CHANNELS)
            rC0[e.reg - 0xC0] = e.val;
        else if (e.reg >= 0xA1 && e.reg <= 0xA0 + AU_MUSIC_CHANNELS)
            rA0[e.reg - 0xA0] = e.val;
        else if (e.reg >= 0xB1 && e.reg <= 0xB0 + AU_MUSIC_CHANNELS && (e.val & 0x20)) {
            const int c = e.reg - 0xB0;
            const double hz = AU_PitchHz(rA0[c] | (e.val & 3) << 8, e.val >> 2 & 7);
            char at[64];
            std::snprintf(at, sizeof at, "channel %d at %.1f s", c, tick / (double)AU_TICKRATE);
            auto tell = [&](const std::string &what) {
                // The channel is part of the key, so the same fault is told once per channel, at
                // its first note.
                std::string key = what + std::to_string(c);
                if (told.insert(key).second)
                    faults.push_back(at + (": " + what));
            };
            // Struck patches (drums, bells) die away: only a note held at its level is a
            // steady tone.
            if (!(r20[1][c] & 0x20))
                continue;
            if ((rC0[c] >> 1 & 7) == 7)
                tell("a held patch with feedback 7 (its modulator whistles; at most 6)");
            for (bool car : {false, true}) {
                double partial = hz * multiple[r20[car][c] & 15];
                // The carrier is always heard, the modulator only in an additive patch. An 880 Hz
                // note at multiplier 12 gives 10560 Hz and is reported.
                if ((car || (rC0[c] & 1)) && partial > 10000) {
                    char what[96];
                    std::snprintf(what, sizeof what, "the %s of a held patch sounds %.0f Hz (multiplier %d of a %.0f Hz note), above 10 kHz",
                                  car ? "carrier" : "modulator", partial, r20[car][c] & 15, hz);
                    tell(what);
                }
            }
        }
        tick += e.delay;
    }
    return faults;
}
