// au_wav.cpp - WAV loading through SDL, conversion to the page file's samples, WAV writing.
#include "audio/au_wav.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// Turns WAV bytes into 8-bit samples at AU_DIGIRATE and writes sample vectors back out as WAV
// files. Loading from a path ends in the loader for bytes, which checks the chunk layout, lets SDL
// decode, averages the channels into doubles and resamples them. Both writers hand a finished data
// block to one routine that builds the header. The loaders report failure through the return value
// and a reason in the error string, and SDL's buffer lives only within one load.
constexpr double AU_PI = 3.14159265358979323846;

// Appends the low `bytes` bytes of v, lowest first, as RIFF wants on any host: 7042 (0x1B82) in 4
// bytes gives 82 1B 00 00.
void Put(std::vector<uint8_t> &b, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; i++)
        b.push_back((uint8_t)(v >> (8 * i)));
}

bool WriteWav(const std::string &path, const std::vector<uint8_t> &data, int rate, int channels, int bits)
{
    std::vector<uint8_t> h;
    for (char c : std::string("RIFF"))
        h.push_back((uint8_t)c);
    // The RIFF length counts what follows its own field: 36 more header bytes, then the data.
    Put(h, (uint32_t)(36 + data.size()), 4);
    for (char c : std::string("WAVEfmt "))
        h.push_back((uint8_t)c);
    Put(h, 16, 4);
    Put(h, 1, 2);
    Put(h, (uint32_t)channels, 2);
    Put(h, (uint32_t)rate, 4);
    Put(h, (uint32_t)(rate * channels * bits / 8), 4);
    Put(h, (uint32_t)(channels * bits / 8), 2);
    Put(h, (uint32_t)bits, 2);
    for (char c : std::string("data"))
        h.push_back((uint8_t)c);
    Put(h, (uint32_t)data.size(), 4);
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(h.data(), 1, h.size(), f) == h.size() &&
              (data.empty() || std::fwrite(data.data(), 1, data.size(), f) == data.size());
    // fclose comes first so that the file is closed even after a failed write; it also reports an
    // error in flushing the last bytes.
    return std::fclose(f) == 0 && ok;
}

// The chunk structure is checked before SDL sees the file: SDL's loader takes a chunk's
// length as it stands and asks for that much memory (4 GB for a damaged length) before
// it finds the file too short.
std::string CheckRiff(std::span<const uint8_t> b)
{
    auto le32 = [&](std::size_t at) {
        return (uint32_t)b[at] | (uint32_t)b[at + 1] << 8 | (uint32_t)b[at + 2] << 16 | (uint32_t)b[at + 3] << 24;
    };
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return "not a WAV file (no RIFF WAVE header)";
    std::size_t at = 12;
    // `at` never exceeds the size here, so the unsigned subtraction cannot wrap. Fewer than 8
    // bytes left over cannot hold a chunk header and are ignored.
    while (b.size() - at >= 8) {
        const uint32_t length = le32(at + 4);
        if (length > b.size() - at - 8)
            return "damaged WAV data: chunk '" + std::string((const char *)b.data() + at, 4) +
                   "' runs past the end of the file";
        // Chunks start at even offsets: a length of 5 advances by 8 + 5 + 1 = 14.
        at += 8 + (std::size_t)length + (length & 1);
        if (at > b.size())
            break;                                  // the pad byte of the last chunk left out
    }
    return {};
}

} // namespace

bool AU_LoadWav(const std::string &path, std::vector<uint8_t> &samples, std::string &error)
{
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = "cannot be opened";
        return false;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return AU_LoadWavBytes(bytes, samples, error);
}

bool AU_LoadWavBytes(std::span<const uint8_t> bytes, std::vector<uint8_t> &samples, std::string &error)
{
    // SDL takes the size as an int, hence the limit. A passed check also clears whatever `error`
    // held before.
    error = bytes.size() > INT32_MAX ? "is too large" : CheckRiff(bytes);
    if (!error.empty())
        return false;
    SDL_RWops *source = SDL_RWFromConstMem(bytes.data(), (int)bytes.size());
    SDL_AudioSpec wavform;
    Uint8 *buf = nullptr;
    Uint32 len = 0;
    // The 1 makes SDL close the source itself, also when loading fails.
    if (!source || !SDL_LoadWAV_RW(source, 1, &wavform, &buf, &len)) {
        const char *why = SDL_GetError();
        error = why && *why ? why : "not a WAV file SDL can read";
        return false;
    }
    // SDL keeps the bits per sample in the format's low byte; the higher flags tested below mark
    // signed and big-endian samples.
    int width = (wavform.format & 0xFF) / 8, channels = wavform.channels;
    bool ok = true;
    if ((width != 1 && width != 2) || channels < 1 || wavform.freq < 1000 || wavform.freq > 384000) {
        error = "unsupported form (" + std::to_string(wavform.format & 0xFF) + " bits, " + std::to_string(channels) +
                " channels, " + std::to_string(wavform.freq) + " Hz)";
        ok = false;
    }
    std::vector<double> mono;
    if (ok) {
        // The division drops an incomplete last frame.
        std::size_t frames = len / (std::size_t)(width * channels);
        bool sign = (wavform.format & 0x8000) != 0, big = (wavform.format & 0x1000) != 0;
        mono.resize(frames);
        for (std::size_t i = 0; i < frames; i++) {
            double sum = 0;
            for (int c = 0; c < channels; c++) {
                const Uint8 *p = buf + (i * (std::size_t)channels + (std::size_t)c) * (std::size_t)width;
                double v;
                if (width == 1)
                    v = sign ? (int8_t)p[0] / 128.0 : (p[0] - 128) / 128.0;
                else {
                    unsigned u = big ? (unsigned)(p[0] << 8 | p[1]) : (unsigned)(p[1] << 8 | p[0]);
                    // Both forms land in -1 up to just under 1: 0x8000 is -1.0 when signed and 0.0
                    // when unsigned.
                    v = sign ? (int16_t)u / 32768.0 : ((int)u - 32768) / 32768.0;
                }
                sum += v;
            }
            mono[i] = sum / channels;
        }
        if (frames == 0) {
            error = "holds no samples";
            ok = false;
        } else if ((double)frames / wavform.freq > AU_MAX_RECORDING_SECONDS) {
            error = "lasts longer than 60 seconds";
            ok = false;
        }
    }
    // Every path that got a buffer from SDL passes here; `mono` holds its own copy by now.
    SDL_FreeWAV(buf);
    if (ok)
        samples = AU_Resample(mono, wavform.freq);
    // Six frames at 44100 Hz span less than one output sample, so the result is empty.
    if (ok && samples.empty()) {
        error = "is shorter than one sample at 7042 Hz";
        ok = false;
    }
    return ok;
}

std::vector<uint8_t> AU_Resample(const std::vector<double> &mono, int rate)
{
    std::vector<uint8_t> out;
    if (mono.empty() || rate <= 0)
        return out;
    // Silence becomes 128, 1.0 becomes 255 and -1.0 becomes 1; the clamp catches filter overshoot.
    auto toByte = [](double v) { return (uint8_t)std::clamp((int)std::lround(128.0 + 127.0 * v), 0, 255); };
    if (rate == AU_DIGIRATE) {
        for (double v : mono)
            out.push_back(toByte(v));
        return out;
    }
    const double step = (double)rate / AU_DIGIRATE;          // source samples per output sample
    // From 44100 Hz, step is about 6.26, cutoff about 0.147 and half 82. When the rate is raised,
    // cutoff stays 0.92.
    const double cutoff = std::min(1.0, 1.0 / step) * 0.92;  // of the source's Nyquist, below the new one
    const int half = (int)std::ceil(12.0 / cutoff);          // taps on each side
    const std::size_t n = (std::size_t)std::floor((double)mono.size() / step);
    out.reserve(n);
    for (std::size_t i = 0; i < n; i++) {
        double t = (double)i * step;
        long centre = (long)std::floor(t);
        double sum = 0, weight = 0;
        for (long k = centre - half + 1; k <= centre + half; k++) {
            double x = t - (double)k;
            double a = x * cutoff;
            double sinc = std::abs(a) < 1e-9 ? 1.0 : std::sin(AU_PI * a) / (AU_PI * a);
            double win = 0.5 + 0.5 * std::cos(AU_PI * x / (half + 1));    // Hann
            double h = sinc * win;
            // Taps beyond either end still add to the weight, so the recording is treated as
            // surrounded by silence. Dividing by the weight keeps a steady level unchanged away
            // from the ends.
            weight += h;
            if (k >= 0 && k < (long)mono.size())
                sum += mono[(std::size_t)k] * h;
        }
        out.push_back(toByte(weight > 0 ? sum / weight : 0));
    }
    return out;
}

bool AU_WriteWav8(const std::string &path, const std::vector<uint8_t> &samples, int rate)
{
    return WriteWav(path, samples, rate, 1, 8);
}

bool AU_WriteWav16(const std::string &path, const std::vector<int16_t> &frames, int rate)
{
    std::vector<uint8_t> data;
    data.reserve(frames.size() * 2);
    for (int16_t v : frames) {
        data.push_back((uint8_t)(v & 0xFF));
        // The cast to unsigned keeps the sign out of the shift: -2 is stored as FE FF.
        data.push_back((uint8_t)((uint16_t)v >> 8));
    }
    return WriteWav(path, data, rate, 2, 16);
}
