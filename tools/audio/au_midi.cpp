// au_midi.cpp - MIDI import through libsmf.
#include "audio/au_midi.h"

#include <smf.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

// libsmf reports why a file does not load through the GLib log; keep the last message.
std::string lastLibraryMessage;
// Each call overwrites the message before it, so the last one stays. A null message becomes ""
// because a std::string cannot be assigned from a null pointer.
void KeepMessage(const gchar *, GLogLevelFlags, const gchar *message, gpointer)
{
    lastLibraryMessage = message ? message : "";
}

// Channels are indexed by their chip number, which leaves entry 0 idle. The empty patch matches no
// patch name in use, so the first note on a channel writes its whole patch.
struct Channel {                    // one music channel of the chip
    // `note` is the pitch the chip plays, not always the key in the file: drum notes 35 and 36 are
    // both kept as 36, and a key off is matched through the same conversion.
    int midiChannel = -1, note = -1;
    bool on = false;
    uint32_t since = 0;             // tick of its last key on or off
    std::string patch;
    int level = -1;
};

// Walks the events of one track in [at, end) the way a reader must, so the library only ever
// sees well-formed tracks (it stops the program on some malformed ones). Returns why the
// track is bad, or "".
std::string CheckTrack(const std::string &b, std::size_t at, std::size_t end)
{
    // Reads a MIDI variable-length number: seven bits a byte, the high bit set on all but the
    // last. 0x81 0x48 gives 1 << 7 | 0x48 = 200. A fourth byte with its high bit still set is
    // refused.
    auto varlen = [&](uint32_t &v) {
        v = 0;
        for (int i = 0; i < 4; i++) {
            if (at >= end)
                return false;
            uint8_t c = (uint8_t)b[at++];
            v = v << 7 | (c & 0x7F);
            if (!(c & 0x80))
                return true;
        }
        return false;
    };
    // The channel status that later events may leave out; 0 means none is in force. Meta and
    // system-exclusive events clear it, so a channel message after them must bring its own.
    uint8_t running = 0;
    bool ended = false;
    while (at < end) {
        uint32_t delta = 0, length = 0;
        if (ended)
            return "events after the end of the track";
        if (!varlen(delta) || at >= end)
            return "an event is cut short";
        uint8_t status = (uint8_t)b[at];
        if (status == 0xFF) {
            if (++at >= end)
                return "an event is cut short";
            uint8_t type = (uint8_t)b[at++];
            if (!varlen(length) || length > end - at)
                return "a meta event is cut short";
            // Meta events whose length the MIDI standard fixes: end of track, tempo, time
            // signature, key signature and SMPTE offset.
            static constexpr struct { uint8_t type; uint32_t length; } fixed[] = {{0x2F, 0}, {0x51, 3}, {0x58, 4}, {0x59, 2}, {0x54, 5}};
            for (auto f : fixed)
                if (type == f.type && length != f.length)
                    return "a meta event of type " + std::to_string(type) + " has " + std::to_string(length) + " bytes";
            ended = type == 0x2F;
            at += length;
            running = 0;
        } else if (status == 0xF0 || status == 0xF7) {
            at++;
            if (!varlen(length) || length > end - at)
                return "a system-exclusive event is cut short";
            at += length;
            running = 0;
        } else {
            if (status & 0x80) {
                if (status > 0xEF)
                    return "an unknown event " + std::to_string(status);
                running = status;
                at++;
            } else if (!running) {
                return "data without a status";
            }
            // Program change (0xC0) and channel pressure (0xD0) carry one data byte, the other
            // channel messages two. A byte with its high bit set cannot be data, so it too counts
            // as a message cut short.
            int data = (running & 0xF0) == 0xC0 || (running & 0xF0) == 0xD0 ? 1 : 2;
            for (int i = 0; i < data; i++)
                if (at >= end || ((uint8_t)b[at++] & 0x80))
                    return "a channel message is cut short";
        }
    }
    return ended ? "" : "no end-of-track mark";
}

} // namespace

// Programs go by families of eight: 40 / 8 = 5 gives "strings". Two short ranges are taken out
// first: 52-54 would otherwise be "strings" (52 / 8 = 6) and 112-114 "tom" (112 / 8 = 14).
// Clamping keeps the index inside the table.
const char *AU_GmPatch(int program)
{
    static constexpr const char *family[16] = {
        "piano", "bell", "organ", "pluck", "bass", "strings", "strings", "brass",
        "reed", "flute", "lead", "pad", "pad", "pluck", "tom", "pad"};
    if (program >= 52 && program <= 54)
        return "choir";
    if (program >= 112 && program <= 114)
        return "bell";
    return family[std::clamp(program, 0, 127) / 8];
}

const char *AU_GmDrum(int note, int &pitch)
{
    switch (note) {
    case 35: case 36: pitch = 36; return "kick";
    case 37: case 38: case 39: case 40: pitch = 62; return "snare";
    case 42: case 44: case 46: case 54: case 69: case 70: pitch = 88; return "hat";
    case 49: case 51: case 52: case 53: case 55: case 57: case 59: pitch = 80; return "crash";
    // The remaining notes become toms eight semitones up, held to 40-72: note 41 plays 49, while
    // note 81 would give 89 and plays 72.
    default: pitch = std::clamp(note + 8, 40, 72); return "tom";
    }
}

bool AU_ImportMidi(const std::string &path, const AuBank &bank, Song &out, std::string &error)
{
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = "cannot be opened";
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return AU_ImportMidiBytes(bytes, bank, out, error);
}

bool AU_ImportMidiBytes(const std::string &bytes, const AuBank &bank, Song &out, std::string &error)
{
    // The chunk structure and every track's events are checked here, and the library gets
    // the header and the tracks alone: it reads a cut-short file as far as it goes without
    // a word, stops the program on some damaged tracks, and takes a chunk of another kind
    // for a track.
    std::string clean;
    {
        // Reads n bytes, highest first, without looking at the size: the callers must first make
        // sure the bytes are there.
        auto be = [&](std::size_t at, int n) {
            uint32_t v = 0;
            for (int i = 0; i < n; i++)
                v = v << 8 | (uint8_t)bytes[at + (std::size_t)i];
            return v;
        };
        if (bytes.size() < 4 || bytes.compare(0, 4, "MThd") != 0) {
            error = "not a standard MIDI file (no MThd header)";
            return false;
        }
        if (bytes.size() < 14) {
            error = "damaged MIDI data: the header is cut short";
            return false;
        }
        uint32_t headerLength = be(4, 4), format = be(8, 2), tracks = be(10, 2);
        if (headerLength < 6 || format > 1) {
            error = format > 1 ? "MIDI type " + std::to_string(format) + " (only types 0 and 1 are read)"
                               : "damaged MIDI data: short header";
            return false;
        }
        uint32_t division = be(12, 2);
        if (tracks == 0 || (format == 0 && tracks != 1)) {
            error = tracks == 0 ? "holds no tracks" : "damaged MIDI data: type 0 with " + std::to_string(tracks) + " tracks";
            return false;
        }
        if (division == 0 || (division & 0x8000)) {
            error = division ? "times its events in SMPTE frames (only pulses per quarter note are read)"
                             : "damaged MIDI data: 0 pulses per quarter note";
            return false;
        }
        std::size_t at = 8 + headerLength;
        clean = bytes.substr(0, 14);
        // Only 14 bytes of the header are kept, so its length field, bytes 4 to 7, is set to 6.
        // With a header of 8 bytes the tracks start at 16 in `bytes` but at 14 in `clean`.
        clean[7] = 6;
        clean[4] = clean[5] = clean[6] = 0;
        for (uint32_t t = 0; t < tracks; t++) {
            // Chunks of other kinds may stand between the tracks; they are skipped.
            while (at + 8 <= bytes.size() && bytes.compare(at, 4, "MTrk") != 0 &&
                   std::all_of(bytes.begin() + (long)at, bytes.begin() + (long)at + 4, [](char c) { return std::isalnum((unsigned char)c); }) &&
                   be(at + 4, 4) <= bytes.size() - at - 8)
                at += 8 + be(at + 4, 4);
            // The skipping above also stops at a chunk whose name is not alphanumeric or whose
            // length runs past the file, so both are reported as a missing track.
            if (at + 8 > bytes.size() || bytes.compare(at, 4, "MTrk") != 0) {
                error = "damaged MIDI data: track " + std::to_string(t + 1) + " of " + std::to_string(tracks) + " is missing";
                return false;
            }
            uint32_t length = be(at + 4, 4);
            if (length > bytes.size() - at - 8) {
                error = "damaged MIDI data: track " + std::to_string(t + 1) + " is cut short (" + std::to_string(length) +
                        " bytes announced, " + std::to_string(bytes.size() - at - 8) + " there)";
                return false;
            }
            std::string why = CheckTrack(bytes, at + 8, at + 8 + length);
            if (!why.empty()) {
                error = "damaged MIDI data: track " + std::to_string(t + 1) + ": " + why;
                return false;
            }
            clean += bytes.substr(at, 8 + length);
            at += 8 + length;
        }
    }
    // Cleared so that a message from an earlier import cannot appear in this one's error. The old
    // handler is put back before a failed load can return.
    lastLibraryMessage.clear();
    GLogFunc old = g_log_set_default_handler(KeepMessage, nullptr);
    smf_t *smf = smf_load_from_memory(clean.data(), (int)clean.size());
    g_log_set_default_handler(old, nullptr);
    if (!smf) {
        error = "damaged MIDI data" + (lastLibraryMessage.empty() ? std::string() : ": " + lastLibraryMessage);
        return false;
    }
    std::unique_ptr<smf_t, void (*)(smf_t *)> hold(smf, smf_delete);

    // State per MIDI channel. A change affects the notes struck after it; notes already sounding
    // keep their patch and level.
    std::array<int, 16> program{}, volume{}, expression{};
    volume.fill(100);
    expression.fill(127);
    std::array<Channel, AU_MUSIC_CHANNELS + 1> chip{};
    std::vector<AuTimedWrite> w;
    uint32_t last = 0;
    int notes = 0;

    auto patchOf = [&](int mc, int note, int &pitch) -> std::string {
        pitch = note;
        return mc == 9 ? AU_GmDrum(note, pitch) : AU_GmPatch(program[(std::size_t)mc]);
    };
    // The byte written repeats the block and the high frequency bits with the key bit clear, so
    // the note fades at its own pitch.
    auto keyOff = [&](int c, uint32_t tick) {
        AuPitch p = AU_NotePitch(chip[(std::size_t)c].note);
        w.push_back({tick, 1, (uint8_t)(0xB0 + c), (uint8_t)(p.block << 2 | p.fnum >> 8)});
        chip[(std::size_t)c].on = false;
        chip[(std::size_t)c].since = tick;
    };

    while (smf_event_t *e = smf_get_next_event(smf)) {
        // time_seconds already follows the file's tempo changes, so only the tick rate is applied:
        // at 700 ticks a second, 1.5 s is tick 1050. Meta events count towards `last` before they
        // are skipped.
        uint32_t tick = (uint32_t)std::lround(std::max(0.0, e->time_seconds) * AU_TICKRATE);
        last = std::max(last, tick);
        if (smf_event_is_metadata(e) || e->midi_buffer_length < 2)
            continue;
        const unsigned char *m = e->midi_buffer;
        int kind = m[0] & 0xF0, mc = m[0] & 0x0F;
        if (kind == 0xC0) {
            program[(std::size_t)mc] = m[1] & 0x7F;
        } else if (kind == 0xB0 && e->midi_buffer_length >= 3 && (m[1] == 7 || m[1] == 11)) {
            (m[1] == 7 ? volume : expression)[(std::size_t)mc] = m[2] & 0x7F;
        } else if ((kind == 0x80 || kind == 0x90) && e->midi_buffer_length >= 3) {
            int note = m[1] & 0x7F, velocity = m[2] & 0x7F;
            int pitch = 0;
            std::string patch = patchOf(mc, note, pitch);
            // In MIDI a key on with velocity 0 is a key off. Every chip channel with this MIDI
            // channel and pitch is released; a note whose channel was given to another no longer
            // matches, and its key off does nothing.
            if (kind == 0x80 || velocity == 0) {
                for (int c = 1; c <= AU_MUSIC_CHANNELS; c++)
                    if (chip[(std::size_t)c].on && chip[(std::size_t)c].midiChannel == mc && chip[(std::size_t)c].note == pitch)
                        keyOff(c, tick);
                continue;
            }
            auto found = bank.find(patch);
            if (found == bank.end()) {
                error = "the patch bank has no '" + patch + "' for " +
                        (mc == 9 ? "drum note " + std::to_string(note) : "program " + std::to_string(program[(std::size_t)mc] + 1));
                return false;
            }
            // A free channel that already holds the patch, else the longest free one, else
            // the one sounding longest.
            int best = 0;
            auto better = [&](int c) {
                const Channel &a = chip[(std::size_t)c], &b = chip[(std::size_t)best];
                if (!best)
                    return true;
                if (a.on != b.on)
                    return !a.on;
                if (!a.on && (a.patch == patch) != (b.patch == patch))
                    return a.patch == patch;
                // `since` is the last key on of a sounding channel and the last key off of a free
                // one, so one test serves both. On a tie the lower channel stays.
                return a.since < b.since;
            };
            for (int c = 1; c <= AU_MUSIC_CHANNELS; c++)
                if (better(c))
                    best = c;
            Channel &ch = chip[(std::size_t)best];
            if (ch.on)
                keyOff(best, tick);
            double gain = velocity / 127.0 * volume[(std::size_t)mc] / 127.0 * expression[(std::size_t)mc] / 127.0;
            // The gain in dB, divided by the chip's 0.75 dB step and halved. Velocity 64 at volume
            // 100 and full expression gives 0.397, about 8.0 dB, 10.7 steps, level 5. The floor of
            // 1e-4 keeps log10 from zero when volume or expression is 0.
            int level = std::clamp((int)std::lround(-20.0 * std::log10(std::max(gain, 1e-4)) / 0.75 / 2), 0, 40);
            if (ch.patch != patch) {
                AU_WritePatch(w, tick, best, found->second, level);
                ch.patch = patch;
                ch.level = level;
            } else if (ch.level != level) {
                w.push_back({tick, 2, (uint8_t)(0x40 + AU_CarOffset(best)), AU_Attenuate(found->second.car.r40, level)});
                if (found->second.additive)
                    w.push_back({tick, 2, (uint8_t)(0x40 + auModOffset[(std::size_t)best]),
                                 AU_Attenuate(found->second.mod.r40, level)});
                ch.level = level;
            }
            AuPitch p = AU_NotePitch(pitch);
            // Orders 2 and 3 put the low frequency byte before the key on within one tick, so the
            // note is struck at its full pitch.
            w.push_back({tick, 2, (uint8_t)(0xA0 + best), (uint8_t)(p.fnum & 0xFF)});
            w.push_back({tick, 3, (uint8_t)(0xB0 + best), (uint8_t)(0x20 | p.block << 2 | p.fnum >> 8)});
            ch.on = true;
            ch.midiChannel = mc;
            ch.note = pitch;
            ch.since = tick;
            notes++;
        }
    }
    if (!notes) {
        error = "holds no notes";
        return false;
    }
    // The extra tick keeps the last event inside the song, since AU_FinishSong moves later writes
    // back to length - 1.
    uint32_t length = std::max<uint32_t>(last, (uint32_t)std::lround(smf_get_length_seconds(smf) * AU_TICKRATE)) + 1;
    out = AU_FinishSong(std::move(w), length);
    return true;
}
