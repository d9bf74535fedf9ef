// ct_sound.cpp - placeholder sound synthesis. Every sound is made from its number with a
// fixed recipe (no clock, no randomness beyond a seeded generator), so builds repeat exactly.
#include "content/ct_sound.h"

#include <algorithm>
#include <cmath>

namespace {

// What an effect or recording is, which sets its shape, length and priority.
enum class CtKind { Menu, Pickup, Gun, Alert, Death, Door, Wall, Tally, Long, Bite, Step, Silent };

CtKind KindOf(int sound)
{
    switch (sound) {
    case 0: case 4: case 5: case 28: case 32: case 39: return CtKind::Menu;
    case 12: case 30: case 31: case 33: case 34: case 35: case 36: case 37: case 44: case 45:
    case 61: return CtKind::Pickup;
    case 8: case 11: case 23: case 24: case 26: case 58: case 59: case 60: case 69: case 85:
    case 86: return CtKind::Gun;
    case 21: case 41: case 51: case 53: case 55: case 62: case 64: case 66: case 80: case 81:
    case 82: case 87: case 72: return CtKind::Alert;
    case 9: case 10: case 22: case 25: case 29: case 50: case 52: case 54: case 56: case 57:
    case 63: case 65: case 67: case 73: case 74: case 75: case 76: case 77: case 78: case 79:
    case 83: case 84: case 88: return CtKind::Death;
    case 18: case 19: return CtKind::Door;
    case 46: return CtKind::Wall;
    case 42: case 43: case 47: case 48: return CtKind::Tally;
    case 38: case 40: return CtKind::Long;
    case 68: return CtKind::Bite;
    case 70: return CtKind::Step;
    default: return CtKind::Silent;     // never requested; still a short blip
    }
}

// Priorities: the player's death outranks everything, the grin face outranks the guns.
uint16_t PriorityOf(int sound)
{
    if (sound == 9)
        return 100;
    if (sound == 38)
        return 60;
    switch (KindOf(sound)) {
    case CtKind::Gun: return 50;
    case CtKind::Death: return 45;
    case CtKind::Alert: return 40;
    case CtKind::Long: case CtKind::Tally: return 35;
    case CtKind::Pickup: return 30;
    case CtKind::Door: case CtKind::Wall: case CtKind::Bite: case CtKind::Step: return 20;
    default: return 10;
    }
}

// Notes (steps of 1/140 s) of the FM effect: the tally tick stays near 0.1 s, the grin
// face and the exit switch last about a second and half a second.
int StepsOf(int sound)
{
    if (sound == 42) return 14;
    if (sound == 38 || sound == 9) return 140;
    if (sound == 40) return 70;
    switch (KindOf(sound)) {
    case CtKind::Gun: case CtKind::Bite: case CtKind::Step: return 12;
    case CtKind::Menu: return 8;
    case CtKind::Pickup: case CtKind::Tally: return 20;
    case CtKind::Alert: return 35;
    case CtKind::Death: return 50;
    case CtKind::Door: return 40;
    case CtKind::Wall: return 70;
    default: return 6;
    }
}

uint32_t Mix(uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

} // namespace

const int ctRecordingSound[CT_RECORDINGS] = {
    21, 41, 19, 18, 26, 24, 11, 51, 55, 50, 59, 60, 29, 22, 16, 46,
    10, 52, 53, 54, 56, 58, 61, 62, 63, 64, 65, 66, 67, 68, 40, 70,
    72, 57, 73, 74, 79, 80, 81, 75, 76, 77, 78, 82, 83, 84, 87, 88,
};

void CT_MakeEffects(DataSet &ds)
{
    ds.pcsounds.assign(DB_NUMSOUNDS, {});
    ds.adlibsounds.assign(DB_NUMSOUNDS, {});
    for (int s = 0; s < DB_NUMSOUNDS; s++) {
        CtKind kind = KindOf(s);
        int steps = StepsOf(s);
        uint16_t priority = PriorityOf(s);

        // FM: one voice on channel 0; a sharp attack, and a release that suits the kind.
        AdlibSound &a = ds.adlibsounds[s];
        a.priority = priority;
        bool noisy = kind == CtKind::Gun || kind == CtKind::Door || kind == CtKind::Wall ||
                     kind == CtKind::Step || kind == CtKind::Bite;
        a.instrument = {
            (uint8_t)(noisy ? 0x0F : 0x21), 0x21,            // multipliers
            (uint8_t)(noisy ? 0x00 : 0x18), 0x00,            // modulator level, carrier loudest
            0xF4, 0xF3,                                      // attack, decay
            0x36, 0x46,                                      // sustain, release (never both 0)
            (uint8_t)(noisy ? 1 : 0), 0,                     // wave select
            0, 0, 0, 0, 0, 0,
        };
        a.octave = (uint8_t)(kind == CtKind::Death || kind == CtKind::Wall ? 3 : 4 + s % 2);
        a.notes.resize((size_t)steps);
        int base = 120 + (s * 37) % 120;
        for (int i = 0; i < steps; i++) {
            int n;
            switch (kind) {
            case CtKind::Death: n = base - i * 2; break;                      // falling cry
            case CtKind::Alert: n = base + (i < steps / 2 ? 0 : 40); break;   // two tones
            case CtKind::Pickup: n = base + i * 5; break;                     // rising chirp
            case CtKind::Tally: n = i < steps - 4 ? base + 60 : 0; break;
            case CtKind::Long: n = base + (i / 10 % 2) * 30 + (i % 10 == 9 ? -base : 0); break;
            case CtKind::Gun: case CtKind::Bite: n = (int)(Mix((uint32_t)(s * 977 + i)) % 200) + 40; break;
            case CtKind::Door: case CtKind::Wall: n = 60 + (i * 7) % 23; break;
            default: n = base + (i % 2) * 20; break;
            }
            a.notes[(size_t)i] = (uint8_t)std::clamp(n, 1, 255);
        }

        // PC speaker: never sounded by the game, but complete: one tone byte per step.
        PcSound &p = ds.pcsounds[s];
        p.priority = priority;
        p.data.resize((size_t)std::max(steps / 2, 4));
        for (size_t i = 0; i < p.data.size(); i++)
            p.data[i] = (uint8_t)std::clamp(a.notes[i * 2 % a.notes.size()] / 2 + 20, 1, 255);
    }
}

void CT_MakeRecordings(DataSet &ds)
{
    constexpr double rate = 7042.0, pi = 3.14159265358979;
    ds.recordings.assign(CT_RECORDINGS, {});
    for (int r = 0; r < CT_RECORDINGS; r++) {
        int s = ctRecordingSound[r];
        CtKind kind = KindOf(s);
        double seconds = kind == CtKind::Gun ? 0.18 : kind == CtKind::Alert ? 0.35 :
                         kind == CtKind::Death ? 0.6 : kind == CtKind::Wall ? 1.1 :
                         kind == CtKind::Door ? 0.45 : 0.25;
        int n = (int)(seconds * rate);
        Recording &rec = ds.recordings[r];
        rec.sound = s;
        rec.samples.resize((size_t)n);
        double f0 = 220.0 + (s * 53) % 400, phase = 0;
        uint32_t noise = 0x1234567u + (uint32_t)s;
        for (int i = 0; i < n; i++) {
            double t = i / rate, u = (double)i / n;
            noise = noise * 1664525u + 1013904223u;
            double white = ((noise >> 8) & 0xFFFF) / 32768.0 - 1.0;
            double f = f0, v;
            switch (kind) {
            case CtKind::Death: f = f0 * (1.2 - 0.7 * u); break;
            case CtKind::Alert: f = f0 * (u < 0.5 ? 1.0 : 1.5); break;
            case CtKind::Pickup: f = f0 * (1.0 + u); break;
            default: break;
            }
            phase += 2 * pi * f / rate;
            double tone = std::sin(phase) + 0.3 * std::sin(2 * phase);
            switch (kind) {
            case CtKind::Gun: case CtKind::Bite: v = white * std::exp(-t * 25); break;
            case CtKind::Door: case CtKind::Wall: v = (0.6 * white + 0.4 * std::sin(phase * 0.25)) * 0.6; break;
            case CtKind::Step: v = std::sin(phase * 0.3) * std::exp(-t * 18); break;
            case CtKind::Death: v = (0.8 * tone + 0.2 * white) * (1 - u); break;
            default: v = tone * 0.7 * (1 - u * 0.5); break;
            }
            // Fade the ends so recordings start and stop without a click.
            double edge = std::min({1.0, i / 60.0, (n - 1 - i) / 60.0});
            rec.samples[(size_t)i] = (uint8_t)std::clamp((int)std::lround(128 + 90 * v * edge), 0, 255);
        }
    }
}

void CT_MakeSongs(DataSet &ds)
{
    // Frequency numbers of the twelve semitones in one block.
    static constexpr uint16_t fnum[12] = {345, 365, 387, 410, 435, 460, 488, 517, 547, 580, 615, 651};
    static constexpr int scale[7] = {0, 2, 3, 5, 7, 8, 10};          // a minor scale
    static constexpr uint8_t op[9] = {0x00, 0x01, 0x02, 0x08, 0x09, 0x0A, 0x10, 0x11, 0x12};
    ds.songs.assign(DB_MAXSONGS, {});
    for (int m = 0; m < DB_MAXSONGS; m++) {
        std::vector<MusicEvent> &ev = ds.songs[m].events;
        auto w = [&](int reg, int val, int delay = 0) {
            ev.push_back({(uint8_t)reg, (uint8_t)val, (uint16_t)delay});
        };
        // Two voices on channels 1 and 2 (channel 0 belongs to the effects): a soft lead and
        // a plucked bass.
        for (int ch = 1; ch <= 2; ch++) {
            int o = op[ch];
            w(0x20 + o, ch == 1 ? 0x01 : 0x11);
            w(0x23 + o, 0x01);
            w(0x40 + o, ch == 1 ? 0x1C : 0x12);
            w(0x43 + o, ch == 1 ? 0x04 : 0x00);
            w(0x60 + o, ch == 1 ? 0xF3 : 0xF6);
            w(0x63 + o, ch == 1 ? 0xF2 : 0xF5);
            w(0x80 + o, 0x45);
            w(0x83 + o, 0x37);
            w(0xE0 + o, 0);
            w(0xE3 + o, 0);
            w(0xC0 + ch, 0x0A);
        }
        int tempo = 70 + (m * 13) % 60;                  // ticks per step
        int root = m % 7;
        uint32_t seed = 0x9E3779B9u * (uint32_t)(m + 1);
        auto note = [&](int ch, int degree, int block, int delay) {
            int d = ((degree % 7) + 7) % 7, up = (degree - d) / 7;
            int semi = scale[d] + root;
            int f = fnum[semi % 12];
            int b = std::clamp(block + up + semi / 12, 0, 7);
            w(0xB0 + ch, 0);                             // key off the previous note
            w(0xA0 + ch, f & 0xFF);
            w(0xB0 + ch, 0x20 | (b << 2) | (f >> 8), delay);
        };
        int degree = 0;
        for (int step = 0; step < 32; step++) {
            seed = Mix(seed + (uint32_t)step);
            if (step % 4 == 0)
                note(2, step % 16 < 8 ? 0 : (step % 16 < 12 ? 3 : 4), 2, 0);
            degree = std::clamp(degree + (int)(seed % 5) - 2, -2, 9);
            note(1, degree, 4, tempo);
        }
        w(0xB1, 0);
        w(0xB2, 0, tempo);
    }
}
