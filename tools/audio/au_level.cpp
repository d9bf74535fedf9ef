// au_level.cpp - level measurements and the house standard's checks of recordings.
#include "audio/au_level.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Text beyond 159 characters is cut off. A format with a single conversion simply ignores b.
std::string Format(const char *fmt, double a, double b = 0)
{
    char buf[160];
    std::snprintf(buf, sizeof buf, fmt, a, b);
    return buf;
}

} // namespace

// Amplitude to decibels: 0.1 gives -20. Levels of 1e-6 or less return -120, the value the formula
// reaches there, so silence never yields minus infinity.
double AU_Db(double level) { return level > 1e-6 ? 20 * std::log10(level) : -120.0; }

// Samples that are NaN or infinite are left out of the sums, and only the first one's index is
// kept in `bad`. Empty input or a rate of 0 or less returns the defaults.
AuLevels AU_Measure(std::span<const double> samples, int rate)
{
    AuLevels l;
    if (samples.empty() || rate <= 0)
        return l;
    double sum = 0, energy = 0, early = 0;
    const std::size_t earlyEnd = (std::size_t)(0.08 * rate);
    for (std::size_t i = 0; i < samples.size(); i++) {
        double v = samples[i];
        if (!std::isfinite(v)) {
            if (l.bad < 0)
                l.bad = (long)i;
            continue;
        }
        l.peak = std::max(l.peak, std::abs(v));
        sum += v;
        energy += v * v;
        if (i < earlyEnd)
            early += v * v;
    }
    l.dc = sum / (double)samples.size();
    l.early = energy > 0 ? early / energy : 0;
    // The onset is the first sample to reach a tenth of the peak, so faint noise ahead of a shot
    // doesn't count as its start.
    for (std::size_t i = 0; i < samples.size(); i++)
        if (std::isfinite(samples[i]) && std::abs(samples[i]) >= l.peak * 0.1 && l.peak > 0) {
            l.onset = (double)i / rate;
            break;
        }

    // Windows of 10 ms: the loudest sets the floor of what counts as sounding.
    const std::size_t win = std::max<std::size_t>(1, (std::size_t)rate / 100);
    std::vector<double> power;
    for (std::size_t at = 0; at < samples.size(); at += win) {
        std::size_t end = std::min(samples.size(), at + win);
        double p = 0;
        for (std::size_t i = at; i < end; i++)
            if (std::isfinite(samples[i]))
                p += samples[i] * samples[i];
        // The last window may be short, so each is divided by its own length.
        power.push_back(p / (double)(end - at));
    }
    const double loudest = *std::max_element(power.begin(), power.end());
    double heard = 0;
    int count = 0;
    long first = -1, last = -1;
    // A window counts as sounding within 30 dB of the loudest (a thousandth of its power). Silence
    // around or inside the sound therefore doesn't pull the RMS down.
    for (std::size_t w = 0; w < power.size(); w++)
        if (loudest > 0 && power[w] >= loudest * 1e-3) {
            heard += power[w];
            count++;
            if (first < 0)
                first = (long)w;
            last = (long)w;
        }
    l.rms = count ? std::sqrt(heard / count) : 0;
    // Measured from the first sounding window to the last, quiet gaps included: windows 3 to 7
    // make 5 windows, about 50 ms.
    l.sounding = first < 0 ? 0 : (double)(last - first + 1) * (double)win / rate;
    return l;
}

// Works in place: removes the DC offset, then scales to the house RMS with soft-limited peaks. A
// recording that is silent or holds a bad sample is left untouched.
void AU_BringToLevel(std::vector<double> &samples, int rate)
{
    AuLevels l = AU_Measure(samples, rate);
    if (l.bad >= 0 || l.rms <= 0)
        return;
    // Pole of a high-pass filter at about 20 Hz; at a rate of 44100 it is about 0.997.
    const double r = 1 - 2 * 3.14159265358979323846 * 20 / rate;
    double x1 = 0, y1 = 0;
    for (double &v : samples) {
        double y = v - x1 + r * y1;
        // The unfiltered input must be saved before v is overwritten, as the next step subtracts
        // it.
        x1 = v;
        v = y1 = y;
    }
    // The gain that meets the level, found again after rounding off the peaks (which
    // takes a little of the level away) until it holds.
    const std::vector<double> dry = samples;
    const double target = std::pow(10, AU_EFFECT_RMS_DB / 20), ceiling = std::pow(10, AU_RECORDING_PEAK_DB / 20);
    const double knee = ceiling * 0.6;
    double gain = target / AU_Measure(dry, rate).rms;
    for (int pass = 0; pass < 4; pass++) {
        // Each pass starts again from the dry copy, so the limiting never piles up.
        for (std::size_t i = 0; i < dry.size(); i++) {
            double v = dry[i] * gain, a = std::abs(v);
            // Below the knee nothing changes; above it tanh bends the peak towards the ceiling
            // without a corner. With a ceiling of 1, a peak of 1.0 becomes 0.6 + 0.4 * tanh(1),
            // about 0.90.
            if (a > knee)
                a = knee + (ceiling - knee) * std::tanh((a - knee) / (ceiling - knee));
            samples[i] = std::copysign(a, v);
        }
        double rms = AU_Measure(samples, rate).rms;
        if (std::abs(AU_Db(rms) - AU_EFFECT_RMS_DB) < 0.2)
            break;
        gain *= target / rms;
    }
}

// The kind decides which checks apply in AU_CheckRecording; a name not listed here gets only the
// general ones.
AuKind AU_RecordingKind(const std::string &name)
{
    if (name == "machinegun" || name == "chaingun")
        return AuKind::Automatic;
    if (name == "pistol" || name == "enemy-gun" || name == "ss-gun" || name == "boss-gun" || name == "armour-break")
        return AuKind::Gunshot;
    return AuKind::Plain;
}

// Returns one message per broken rule, empty when all hold. A bad sample or silence returns at
// once, because the other measurements would then mean little.
std::vector<std::string> AU_CheckRecording(const std::string &name, std::span<const double> samples, int rate)
{
    std::vector<std::string> out;
    const std::string who = "recording " + name + ": ";
    AuLevels l = AU_Measure(samples, rate);
    if (l.bad >= 0) {
        out.push_back(who + Format("a NaN or an infinity at %.3f s (the sound blew up)", (double)l.bad / rate));
        return out;
    }
    if (l.peak < 1e-3) {
        out.push_back(who + "silent");
        return out;
    }
    const AuKind kind = AU_RecordingKind(name);
    if (kind != AuKind::Plain && l.onset > AU_GUN_ONSET)
        out.push_back(who + Format("the shot starts %.1f ms into the recording (at most %.0f ms)", l.onset * 1000,
                                   AU_GUN_ONSET * 1000));
    if (l.sounding < AU_MIN_SOUNDING)
        out.push_back(who + Format("only a spike: %.0f ms of its %.0f ms sound (the rest is silence)", l.sounding * 1000,
                                   (double)samples.size() * 1000 / rate));
    if (kind == AuKind::Automatic && l.early < AU_AUTOMATIC_EARLY)
        out.push_back(who + Format("%.0f %% of the shot in its first 80 ms (at least %.0f %%: held fire cuts the rest off)",
                                   l.early * 100, AU_AUTOMATIC_EARLY * 100));
    if (std::abs(l.dc) > AU_MAX_DC)
        out.push_back(who + Format("a DC offset of %.2f %% (at most %.1f %%)", l.dc * 100, AU_MAX_DC * 100));
    const double db = AU_Db(l.rms);
    // Two Format calls are joined because one takes at most two numbers.
    if (std::abs(db - AU_EFFECT_RMS_DB) > AU_EFFECT_TOLERANCE_DB)
        out.push_back(who + Format("%.1f dB RMS while sounding, outside the house level %.0f dB", db, AU_EFFECT_RMS_DB) +
                      Format(" +/- %.0f dB", AU_EFFECT_TOLERANCE_DB));
    return out;
}
