// au_synth.cpp - the recording synthesiser. Every recipe is a plain function of its name:
// a fixed-seed noise generator and double arithmetic, so builds repeat byte for byte.
#include "audio/au_synth.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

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

// State-variable filter: low, band and high outputs of one resonant stage.
struct Svf {
    // Both values are the filter's memory, so each signal needs its own Svf, stepped once per
    // sample.
    double low = 0, band = 0;
    double Band(double in, double hz, double q)
    {
        // Every hz above 0.22 of the sample rate, about 1549 Hz, counts as that ceiling.
        double f = 2 * std::sin(PI * std::min(hz, FS * 0.22) / FS);
        // The order matters: low moves on the old band, high is taken from the new low, and only
        // then does band move.
        low += f * band;
        double high = in - low - band / q;
        band += f * high;
        return band;
    }
    // Steps the filter through Band and returns the other output. Calling Band and Low for the
    // same sample would advance the state twice.
    double Low(double in, double hz, double q)
    {
        Band(in, hz, q);
        return low;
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

// A gunshot: a crack of filtered noise falling in brightness, a body thump, and a room tail.
Buffer Shot(uint32_t seed, double seconds, double bright, double decay, double thumpHz, double thump, double room)
{
    Buffer b((std::size_t)Samples(seconds));
    Noise n(seed);
    Svf crack, tail;
    double ph = 0;
    for (std::size_t i = 0; i < b.size(); i++) {
        double t = i / FS;
        // One noise value feeds both the crack and the tail, so the two stay correlated.
        double w = n.Next();
        double c = crack.Low(w, bright * std::exp(-t * 9) + 300, 0.8) * Env(t, 0.0008, decay);
        // The thump slides from thumpHz to half of it in the first 1/8 s and stays there, so 110
        // Hz ends at 55. Adding up the phase step by step keeps the wave continuous while the
        // pitch moves.
        ph += 2 * PI * thumpHz * (1.0 - 0.5 * std::min(1.0, t * 8)) / FS;
        double body = std::sin(ph) * thump * Env(t, 0.001, decay * 0.6);
        double r = tail.Band(w, 900, 1.5) * room * Env(t, 0.02, 7);
        b[i] = c + body + r;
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
    Svf r1, r2, r3;
    double ph = 0;
    for (std::size_t i = 0; i < out.size(); i++) {
        // u goes from 0 to just under 1 over any length, so the glide of pitch and vowel stretches
        // with the sound, while the vibrato and the fade-in run on real time t.
        double u = (double)i / out.size(), t = i / FS;
        // Vibrato of 2 percent at 5.5 Hz plus random jitter. Each sample draws one noise value
        // here and one for the breath, even when their factors are 0; removing or swapping a draw
        // changes the bytes of the result.
        double hz = pitch0 + (pitch1 - pitch0) * u + std::sin(t * 2 * PI * 5.5) * pitch0 * 0.02 +
                    rough * n.Next() * pitch0 * 0.05;
        ph += hz / FS;
        ph -= std::floor(ph);
        double pulse = 1.0 - 2.0 * ph + breath * n.Next();       // falling saw, rich in harmonics
        double f1 = a.f1 + (b.f1 - a.f1) * u, f2 = a.f2 + (b.f2 - a.f2) * u, f3 = a.f3 + (b.f3 - a.f3) * u;
        double v = r1.Band(pulse, f1, 6) + 0.6 * r2.Band(pulse, f2, 8) + 0.3 * r3.Band(pulse, f3, 10);
        // Fades in over 30 ms and out over the last fifth of the length, where (1 - u) * 5 drops
        // below 1.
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
    Svf f, g;
    for (std::size_t i = 0; i < b.size(); i++) {
        double t = i / FS, u = (double)i / b.size();
        double am = 0.6 + 0.4 * std::sin(2 * PI * wobble * t + 2 * std::sin(2 * PI * 1.7 * t));
        // (1 - u) * seconds is the time left, so both fades are in seconds. Neither may be 0,
        // since they are divisors.
        double env = std::min(1.0, t / fadeIn) * std::min(1.0, (1.0 - u) * seconds / fadeOut);
        b[i] = (f.Low(n.Next(), hz, 1.2) * 2.5 + 0.3 * g.Band(n.Next(), hz * 4, 3)) * am * env;
    }
    return b;
}

// A sine that starts an octave above hz and sinks to it, with about 5 percent of the excess left
// after 0.1 s, mixed with low-passed noise.
Buffer Thud(uint32_t seed, double seconds, double hz, double decay)
{
    Buffer b((std::size_t)Samples(seconds));
    Noise n(seed);
    Svf f;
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
    // Built on the first call. It holds functions, not sounds, so a recipe runs only when its name
    // is asked for.
    static const std::map<std::string, std::function<Buffer()>> r = {
        {"pistol", [] { return Shot(5, 0.42, 3800, 28, 110, 0.6, 0.35); }},
        {"machinegun", [] { return Shot(4, 0.26, 4800, 36, 95, 0.5, 0.25); }},
        {"chaingun", [] { return Shot(6, 0.2, 5200, 45, 80, 0.7, 0.2); }},
        {"enemy-gun", [] { return Shot(21, 0.45, 2600, 24, 120, 0.45, 0.45); }},
        {"ss-gun", [] {
             Buffer b = Shot(11, 0.3, 3300, 34, 100, 0.5, 0.3);
             Add(b, Samples(0.07), Shot(12, 0.25, 3000, 38, 100, 0.4, 0.3), 0.7);
             return b;
         }},
        {"boss-gun", [] {
             Buffer b = Shot(10, 0.34, 2400, 22, 60, 1.0, 0.4);
             Add(b, Samples(0.09), Shot(13, 0.3, 2200, 26, 55, 0.8, 0.4), 0.8);
             return b;
         }},
        {"door-open", [] {
             Buffer b = Rumble(3, 0.75, 160, 9, 0.06, 0.25);
             Add(b, 0, Thud(31, 0.15, 140, 30), 0.5);
             return b;
         }},
        {"door-close", [] {
             Buffer b = Rumble(2, 0.55, 140, 8, 0.05, 0.05);
             // The thud lands at 0.5 s, just as the rumble starts its 0.05 s fade-out, and
             // stretches the sound to 0.85 s.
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
                 // The 0.8 in the fade must match the length of hum: past it the factor would turn
                 // negative and grow.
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
             Buffer b = Shot(57, 0.6, 3000, 10, 70, 0.8, 0.6);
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

std::vector<uint8_t> AU_SynthRecording(const std::string &name)
{
    Buffer b;
    auto r = Recipes().find(name);
    if (r != Recipes().end())
        b = r->second();
    else {
        // A vowel cry whose pitch and vowels follow from the name, so stand-ins differ.
        uint32_t h = 2166136261u;
        // The FNV-1a hash. The cast to uint8_t keeps the result the same whether char is signed or
        // not.
        for (char c : name)
            h = (h ^ (uint8_t)c) * 16777619u;
        // 140 to 299 Hz; the cry lasts 0.6 to 1.0 s in steps of 0.1, chosen by other bits of the
        // hash.
        double pitch = 140 + h % 160;
        b = Cry(h, 0.6 + (h >> 8) % 5 * 0.1, pitch * 1.2, pitch * 0.7, {750, 1200, 2600}, {450, 800, 2400}, 0.15, 0.3);
    }
    // Fades of 5 ms, then the loudest sample at half of full scale (-6 dB), which leaves
    // room for the music and for several sounds at once in the mixer.
    double peak = 1e-9;
    for (std::size_t i = 0; i < b.size(); i++) {
        double edge = std::min({1.0, i / 35.0, (double)(b.size() - 1 - i) / 35.0});
        b[i] *= edge;
        peak = std::max(peak, std::abs(b[i]));
    }
    // The peak is taken after the fades and starts at 1e-9, so a silent buffer does not divide by
    // zero.
    for (double &v : b)
        v *= 0.5 / peak;
    // The rate is already the target rate, so this only converts to bytes, roughly 64 to 192
    // around 128.
    return AU_Resample(b, AU_DIGIRATE);
}
