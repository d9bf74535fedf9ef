// au_level.h - how loud a sound is as a listener hears it, and the house standard of the
// data set's levels (content/README.md, "The mix"): recordings and FM effects at one level
// while they sound, the songs within a narrow spread under them, no DC, no NaN, gunshots
// that crack at once. The measurements work on samples in -1..1 at any rate; the checks
// give one message per fault, naming the sound.
#pragma once

#include <span>
#include <string>
#include <vector>

// Measured over 10 ms windows. "Sounding" windows are those within 30 dB of the loudest.
struct AuLevels {
    double peak = 0;                // largest |sample|, 0..1 (full scale)
    double rms = 0;                 // RMS over the sounding windows
    double dc = 0;                  // mean of all samples, as a fraction of full scale
    double onset = 0;               // seconds from the first sample to the first at or
                                    // above a tenth of the peak
    double sounding = 0;            // seconds from the first sounding window to the last
    double early = 0;               // share of the energy in the first 80 ms
    long bad = -1;                  // index of the first NaN or infinity, -1 when none
};
AuLevels AU_Measure(std::span<const double> samples, int rate);

// dB of full scale of a level in 0..1 (-120 for silence).
double AU_Db(double level);

// The house standard. Levels are dB of full scale as the game plays them (the mixer's
// 16-bit output, recordings at the gain of their 8-bit samples, the chip at its own).
constexpr double AU_EFFECT_RMS_DB = -19.0;     // recordings and FM effects while sounding
constexpr double AU_EFFECT_TOLERANCE_DB = 3.0; // each within this of the house level
constexpr double AU_MAX_DC = 0.005;            // 0.5 % of full scale
constexpr double AU_GUN_ONSET = 0.002;         // a gunshot's crack within 2 ms
constexpr double AU_MIN_SOUNDING = 0.04;       // less than this sounding: a spike or a click
constexpr double AU_AUTOMATIC_EARLY = 0.6;     // an automatic weapon's shot: this share of
                                               // its energy in the first 80 ms
constexpr double AU_RECORDING_PEAK_DB = -6.0;  // a recording's peak, at most
constexpr double AU_SONG_RMS_DB = -28.0;       // the songs' level, to which they are brought
constexpr double AU_SONG_SPREAD_DB = 4.0;      // every song within this of every other
constexpr double AU_MIX_PEAK_DB = -1.0;        // effects and music together stay under this
constexpr double AU_MIN_HEADROOM_DB = 6.0;     // effects this much above the songs' level

// Brings synthesised samples to the house level: the DC taken out (a 20 Hz high-pass), the
// RMS while sounding at AU_EFFECT_RMS_DB, peaks above AU_RECORDING_PEAK_DB rounded off.
// Samples holding a NaN or an infinity are left as they are.
void AU_BringToLevel(std::vector<double> &samples, int rate);

// What a recording is, for the rules that apply to it.
enum class AuKind { Plain, Gunshot, Automatic };
AuKind AU_RecordingKind(const std::string &name);

// The faults of one recording (samples at `rate`): NaN or infinity, a late start (gunshots),
// a spike with nothing after it, DC, a level outside the standard, an automatic weapon
// whose shot comes too late to be heard in held fire. Each message names the recording.
std::vector<std::string> AU_CheckRecording(const std::string &name, std::span<const double> samples, int rate);
