// au_synth.h - the recording synthesiser: gunshots, doors, the push wall, the dog, the
// slurp, the switch, the armoured steps and the armour breaking, made from noise,
// oscillators, resonant filters and envelopes at the page file's 7042 Hz. Voices come from
// WAV sources (content/sounds/); for a voice without one the synthesiser sings a vowel cry
// through formant filters, so every recording always exists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The recording of that name (see ctRecordings), 8-bit unsigned at 7042 Hz; the same bytes
// on every build. An unknown name gives a short vowel cry.
std::vector<uint8_t> AU_SynthRecording(const std::string &name);
