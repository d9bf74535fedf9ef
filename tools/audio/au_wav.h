// au_wav.h - recorded sounds from WAV files: loaded with SDL (any rate, 8 or 16 bits,
// mono or stereo, whatever SDL's loader accepts), mixed to mono and resampled to the
// page file's 7042 Hz 8-bit unsigned samples.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

constexpr int AU_DIGIRATE = 7042;
constexpr double AU_MAX_RECORDING_SECONDS = 60.0;

// Loads a WAV file; on failure returns false with the reason in `error` (the file is not
// named there, the caller adds it).
bool AU_LoadWav(const std::string &path, std::vector<uint8_t> &samples, std::string &error);
// The same for the bytes of a WAV file.
bool AU_LoadWavBytes(std::span<const uint8_t> bytes, std::vector<uint8_t> &samples, std::string &error);

// Mono samples in -1..1 at `rate` Hz to 7042 Hz 8-bit unsigned (a windowed-sinc low pass
// and interpolation, the same bytes on every build).
std::vector<uint8_t> AU_Resample(const std::vector<double> &mono, int rate);

// Writes 8-bit unsigned mono samples at `rate` as a WAV file (for the voice sources and
// the listening tools); false when the file cannot be written.
bool AU_WriteWav8(const std::string &path, const std::vector<uint8_t> &samples, int rate);
// The same for 16-bit stereo frames (interleaved left, right).
bool AU_WriteWav16(const std::string &path, const std::vector<int16_t> &frames, int rate);
