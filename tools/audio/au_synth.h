// au_synth.h - the recording synthesiser: gunshots, doors, the push wall, the dog, the
// slurp, the switch, the armoured steps and the armour breaking, made from noise,
// oscillators, resonant filters and envelopes at the page file's 7042 Hz. Voices come from
// WAV sources (content/sounds/); for a voice without one the synthesiser sings a vowel cry
// through formant filters, so every recording always exists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The recording of that name (see ctRecordings) as samples in -1..1 at 7042 Hz, brought to
// the house level (audio/au_level.h); the same values on every build. An unknown name
// gives a short vowel cry. A recipe that blew up keeps its NaN or infinity, for the
// recording check to refuse.
std::vector<double> AU_SynthRecording(const std::string &name);

// The synthesiser's resonant filter: a state-variable filter in the trapezoidal
// (topology-preserving) form, stable at every cut-off and q. The cut-off is held between
// 1 Hz and 0.45 of the rate, q at 0.1 or more; after Step the three outputs are those of
// the input just given.
struct AuSvf {
    double ic1 = 0, ic2 = 0, low = 0, band = 0, high = 0;
    void Step(double in, double hz, double q);
    double Band(double in, double hz, double q) { Step(in, hz, q); return band; }
    double Low(double in, double hz, double q) { Step(in, hz, q); return low; }
    double High(double in, double hz, double q) { Step(in, hz, q); return high; }
};
