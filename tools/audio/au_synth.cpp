// au_synth.cpp - the recording synthesiser. Every recipe is a plain function of its name:
// a fixed-seed noise generator and double arithmetic, so builds repeat byte for byte.
#include "audio/au_synth.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "audio/au_level.h"
#include "audio/au_wav.h"

namespace {

// Makes each recording as a buffer of doubles and turns it into 8-bit samples at the end.
// AU_SynthRecording looks the name up in the table from Recipes and runs that recipe, or shapes a
// cry from a hash of the name. Recipes call the generators (Shot, Cry, Ring, Rumble, Thud,
// Bubbles) and layer their results with Add at sample offsets. The generators keep their noise,
// filter and phase state in locals, so nothing carries over from one sound to the next. Levels
// inside a recipe matter only relative to each other, because the last pass scales the loudest
// sample to 0.5.
constexpr double PI = 3.14159265358979323846;
constexpr double FS = AU_DIGIRATE;

using Buffer = std::vector<double>;

struct Noise {
    uint32_t s;
    explicit Noise(uint32_t seed) : s(seed * 2654435761u + 12345u) {}
    double Next()
    {
        // Unsigned overflow is intended here: the wrap at 32 bits is the generator's modulus.
        s = s * 1664525u + 1013904223u;
        // Uses bits 8 to 23, because the lowest bits of such a generator repeat after very short
        // periods. 0 gives -1.0 and 65535 gives just under 1.0.
        return ((s >> 8) & 0xFFFF) / 32768.0 - 1.0;
    }
};

int Samples(double seconds) { return (int)std::lround(seconds * FS); }
// Rises in a straight line to 1 at `attack` seconds, then falls by a factor e every 1/decay
// seconds; a decay of 28 means about 36 ms. The two halves meet at 1, so there is no step.
double Env(double t, double attack, double decay) { return (t < attack ? t / attack : std::exp(-(t - attack) * decay)); }

// Mixes src into b from sample `at`, which must not be negative. A b that is too short grows with
// zeros, so a layer may start past its end or outlast it.
void Add(Buffer &b, int at, const Buffer &src, double gain = 1.0)
{
    if ((std::size_t)at + src.size() > b.size())
        b.resize((std::size_t)at + src.size());
    for (std::size_t i = 0; i < src.size(); i++)
        b[(std::size_t)at + i] += src[i] * gain;
}

// A gunshot in three layers that start on the first sample: the crack (bright noise of a
// few milliseconds, with the room's first reflections a little after it), the body (a
// thump falling in pitch with low noise, the weapon's weight) and the room tail (dull noise
// dying away). A touch of saturation gives the grit of a close shot.
struct Gun {
    uint32_t seed;
    double seconds;                 // length of the recording
    double crackHz, crackDecay;     // brightness of the crack (its high-pass) and its decay, 1/s
    double bodyHz, body, bodyDecay; // the thump's pitch at the start, level and decay
    double rumble;                  // low noise under the thump
    double room, roomHz, roomDecay; // the tail's level, colour and decay
    double drive;                   // saturation: 1 clean, more is harder
};
Buffer Shot(const Gun &g)
{
    Buffer b((std::size_t)Samples(g.seconds));
    Noise n(g.seed);
    AuSvf crack, low, tail;
    Buffer dry(b.size());
    double ph = 0;
    for (std::size_t i = 0; i < b.size(); i++) {
        double t = i / FS;
        double w = n.Next();
        dry[i] = crack.High(w, g.crackHz, 0.7) * std::exp(-t * g.crackDecay);
        double c = dry[i];
        for (auto [delay, gain] : {std::pair{0.011, 0.45}, {0.019, 0.3}, {0.029, 0.2}})
            if (t >= delay)
                c += dry[i - (std::size_t)Samples(delay)] * gain;
        ph += 2 * PI * g.bodyHz * (0.5 + 0.5 * std::exp(-t * 60)) / FS;
        double env = std::min(1.0, t / 0.0006) * std::exp(-t * g.bodyDecay);
        double body = (std::sin(ph) * g.body + low.Low(w, 500, 0.8) * g.rumble) * env;
        double room = tail.Band(w, g.roomHz, 0.9) * g.room * std::min(1.0, t / 0.004) * std::exp(-t * g.roomDecay);
        b[i] = std::tanh((c + body + room) * g.drive) / g.drive;
    }
    return b;
}

// A vowel cry: a pulse train at a gliding pitch through three formant resonators that move
// from one vowel to the next, with breath noise and a shaped envelope.
struct Vowel { double f1, f2, f3; };
Buffer Cry(uint32_t seed, double seconds, double pitch0, double pitch1, Vowel a, Vowel b, double breath, double rough)
{
    Buffer out((std::size_t)Samples(seconds));
    Noise n(seed);
    AuSvf r1, r2, r3;
    double ph = 0;
    for (std::size_t i = 0; i < out.size(); i++) {
        double u = (double)i / out.size(), t = i / FS;
        double hz = pitch0 + (pitch1 - pitch0) * u + std::sin(t * 2 * PI * 5.5) * pitch0 * 0.02 +
                    rough * n.Next() * pitch0 * 0.05;
        ph += hz / FS;
        ph -= std::floor(ph);
        double pulse = 1.0 - 2.0 * ph + breath * n.Next();       // falling saw, rich in harmonics
        double f1 = a.f1 + (b.f1 - a.f1) * u, f2 = a.f2 + (b.f2 - a.f2) * u, f3 = a.f3 + (b.f3 - a.f3) * u;
        double v = r1.Band(pulse, f1, 6) + 0.6 * r2.Band(pulse, f2, 8) + 0.3 * r3.Band(pulse, f3, 10);
        double env = std::min(1.0, t / 0.03) * std::min(1.0, (1.0 - u) * 5);
        out[i] = v * env;
    }
    return out;
}

// Metal: inharmonic partials ringing down.
Buffer Ring(double seconds, std::initializer_list<double> partials, double decay)
{
    Buffer b((std::size_t)Samples(seconds));
    int k = 0;
    for (double hz : partials) {
        for (std::size_t i = 0; i < b.size(); i++) {
            double t = i / FS;
            // Each further partial starts k radians later, dies 30 percent of `decay` faster and
            // is quieter: the third (k = 2) decays at 1.6 times the rate with a level of 1/1.8.
            b[i] += std::sin(2 * PI * hz * t + k) * std::exp(-t * decay * (1 + 0.3 * k)) / (1 + 0.4 * k);
        }
        k++;
    }
    return b;
}

// A rumble of low noise with a slow rough amplitude (stone or a heavy door on its runners).
Buffer Rumble(uint32_t seed, double seconds, double hz, double wobble, double fadeIn, double fadeOut)
{
    Buffer b((std::size_t)Samples(seconds));
    Noise n(seed);
    AuSvf f, g;
    for (std::size_t i = 0; i < b.size(); i++) {
        double t = i / FS, u = (double)i / b.size();
        double am = 0.6 + 0.4 * std::sin(2 * PI * wobble * t + 2 * std::sin(2 * PI * 1.7 * t));
        double env = std::min(1.0, t / fadeIn) * std::min(1.0, (1.0 - u) * seconds / fadeOut);
        b[i] = (f.Low(n.Next(), hz, 1.2) * 2.5 + 0.3 * g.Band(n.Next(), hz * 4, 3)) * am * env;
    }
    return b;
}

Buffer Thud(uint32_t seed, double seconds, double hz, double decay)
{
    Buffer b((std::size_t)Samples(seconds));
    Noise n(seed);
    AuSvf f;
    double ph = 0;
    for (std::size_t i = 0; i < b.size(); i++) {
        double t = i / FS;
        ph += 2 * PI * hz * (1.0 + std::exp(-t * 30)) / FS;
        b[i] = (std::sin(ph) + 0.5 * f.Low(n.Next(), 400, 0.7)) * Env(t, 0.002, decay);
    }
    return b;
}

// Two short falling cries. The first fills 915 samples and the second starts at 1690, so Add
// leaves silence between them.
Buffer Bark(uint32_t seed, double pitch)
{
    Buffer b;
    Add(b, 0, Cry(seed, 0.13, pitch * 1.3, pitch * 0.8, {700, 1300, 2600}, {500, 1000, 2400}, 0.5, 0.6));
    Add(b, Samples(0.24), Cry(seed + 1, 0.16, pitch * 1.4, pitch * 0.75, {750, 1350, 2700}, {480, 950, 2400}, 0.5, 0.6));
    return b;
}

Buffer Bubbles(uint32_t seed, double seconds)
{
    Buffer b((std::size_t)Samples(seconds));
    Noise n(seed);
    double ph = 0, hz = 300, start = 0;
    for (std::size_t i = 0; i < b.size(); i++) {
        double t = i / FS;
        // The limit is drawn anew for every sample, so a blip ends at a random point between 45
        // and 75 ms, and the next takes a pitch of 250 to 600 Hz.
        if (t - start > 0.045 + 0.03 * (n.Next() + 1) / 2) {
            start = t;
            hz = 250 + 350 * (n.Next() + 1) / 2;
        }
        double local = t - start;
        ph += 2 * PI * hz * (1 + local * 12) / FS;
        b[i] = std::sin(ph) * std::exp(-local * 40) * std::min(1.0, (seconds - t) * 6);
    }
    return b;
}

const std::map<std::string, std::function<Buffer()>> &Recipes()
{
    static const std::map<std::string, std::function<Buffer()>> r = {
        // Gun fields: seed, seconds, crack Hz and decay, thump Hz, level and decay, rumble,
        // room level, colour and decay, drive. The automatic weapons say all in their first
        // 80 ms: held fire cuts each shot off with the next (chain gun every 86 ms).
        {"pistol", [] { return Shot({5, 0.40, 1500, 110, 170, 0.9, 28, 0.5, 0.30, 800, 9, 2.0}); }},
        {"machinegun", [] { return Shot({4, 0.22, 1900, 140, 135, 0.8, 38, 0.6, 0.20, 1100, 22, 2.5}); }},
        {"chaingun", [] {
             // A harder, higher crack with the mechanism's clack just after it.
             Buffer b = Shot({6, 0.16, 2300, 170, 105, 1.0, 50, 0.7, 0.15, 1400, 32, 3.0});
             Add(b, Samples(0.012), Ring(0.05, {1730, 2410}, 90), 0.25);
             return b;
         }},
        {"enemy-gun", [] { return Shot({21, 0.45, 900, 80, 150, 0.7, 24, 0.6, 0.40, 650, 7, 1.6}); }},
        {"ss-gun", [] {
             // A machine pistol: a burst of three, each a little softer.
             Buffer b = Shot({11, 0.34, 1200, 120, 125, 0.8, 34, 0.6, 0.28, 900, 11, 2.2});
             Add(b, Samples(0.065), Shot({12, 0.27, 1200, 120, 120, 0.7, 34, 0.6, 0.25, 900, 11, 2.2}), 0.8);
             Add(b, Samples(0.13), Shot({13, 0.21, 1200, 120, 115, 0.6, 34, 0.6, 0.25, 900, 11, 2.2}), 0.65);
             return b;
         }},
        {"boss-gun", [] {
             // Twin heavy barrels: deep thumps a beat apart, a big room.
             Buffer b = Shot({10, 0.45, 700, 60, 75, 1.3, 16, 1.0, 0.45, 500, 6, 2.5});
             Add(b, Samples(0.09), Shot({14, 0.36, 700, 60, 70, 1.2, 16, 1.0, 0.45, 500, 6, 2.5}), 0.85);
             return b;
         }},
        {"door-open", [] {
             Buffer b = Rumble(3, 0.75, 160, 9, 0.06, 0.25);
             Add(b, 0, Thud(31, 0.15, 140, 30), 0.5);
             return b;
         }},
        {"door-close", [] {
             Buffer b = Rumble(2, 0.55, 140, 8, 0.05, 0.05);
             Add(b, Samples(0.5), Thud(32, 0.35, 70, 14), 1.2);
             return b;
         }},
        {"pushwall", [] {
             Buffer b = Rumble(15, 1.5, 90, 5, 0.1, 0.3);
             Add(b, 0, Thud(33, 0.4, 55, 8), 1.0);
             return b;
         }},
        {"dog-bark", [] { return Bark(1, 420); }},
        {"dog-death", [] { return Cry(16, 0.7, 900, 320, {800, 1500, 2900}, {500, 1100, 2500}, 0.25, 0.5); }},
        {"dog-bite", [] {
             Buffer b = Thud(29, 0.08, 900, 60);
             Add(b, Samples(0.09), Thud(30, 0.08, 1100, 60));
             Add(b, Samples(0.05), Cry(34, 0.3, 140, 120, {450, 900, 2300}, {400, 850, 2200}, 0.9, 0.9), 0.6);
             return b;
         }},
        {"slurp", [] { return Bubbles(22, 0.6); }},
        {"exit-switch", [] {
             Buffer b = Thud(40, 0.2, 260, 25);
             Buffer hum((std::size_t)Samples(0.8));
             for (std::size_t i = 0; i < hum.size(); i++) {
                 double t = i / FS;
                 double hz = 110 + 220 * std::min(1.0, t * 2);
                 hum[i] = (std::sin(2 * PI * hz * t) + 0.4 * std::sin(6 * PI * hz * t)) * 0.4 *
                          std::min(1.0, t * 10) * std::min(1.0, (0.8 - t) * 4);
             }
             Add(b, Samples(0.1), hum);
             return b;
         }},
        {"footstep", [] {
             Buffer b = Thud(70, 0.5, 48, 10);
             Add(b, 0, Ring(0.5, {311, 523, 812, 1177}, 9), 0.35);
             return b;
         }},
        {"armour-break", [] {
             Buffer b = Shot({57, 0.6, 1300, 50, 80, 1.0, 12, 0.8, 0.5, 700, 5, 2.0});
             Add(b, Samples(0.05), Ring(1.3, {287, 459, 731, 1013, 1399}, 3.5), 0.6);
             Add(b, Samples(0.45), Thud(58, 0.5, 45, 9), 0.9);
             return b;
         }},
        {"mutant-death", [] { return Cry(52, 1.0, 120, 70, {500, 900, 2300}, {350, 700, 2200}, 0.8, 1.5); }},
        {"unused", [] { return Ring(0.3, {660, 990}, 12); }},
    };
    return r;
}

} // namespace

void AuSvf::Step(double in, double hz, double q)
{
    const double g = std::tan(PI * std::clamp(hz, 1.0, FS * 0.45) / FS), k = 1 / std::max(q, 0.1);
    const double a1 = 1 / (1 + g * (g + k)), a2 = g * a1, a3 = g * a2;
    const double v3 = in - ic2;
    band = a1 * ic1 + a2 * v3;
    low = ic2 + a2 * ic1 + a3 * v3;
    high = in - k * band - low;
    ic1 = 2 * band - ic1;
    ic2 = 2 * low - ic2;
}

std::vector<double> AU_SynthRecording(const std::string &name)
{
    Buffer b;
    auto r = Recipes().find(name);
    if (r != Recipes().end())
        b = r->second();
    else {
        // A vowel cry whose pitch and vowels follow from the name, so stand-ins differ.
        uint32_t h = 2166136261u;
        for (char c : name)
            h = (h ^ (uint8_t)c) * 16777619u;
        double pitch = 140 + h % 160;
        b = Cry(h, 0.6 + (h >> 8) % 5 * 0.1, pitch * 1.2, pitch * 0.7, {750, 1200, 2600}, {450, 800, 2400}, 0.15, 0.3);
    }
    // A fade-in of half a millisecond (a shot must crack at once) and a fade-out of 5 ms.
    for (std::size_t i = 0; i < b.size(); i++)
        b[i] *= std::min({1.0, (i + 1) / 4.0, (double)(b.size() - 1 - i) / 35.0});
    AU_BringToLevel(b, AU_DIGIRATE);
    return b;
}
