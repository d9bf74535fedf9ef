// au_opl.cpp - patch text, operator offsets and note pitches of the OPL2 chip.
#include "audio/au_opl.h"

#include <algorithm>
#include <cmath>

#include "audio/au_text.h"

namespace {

// Patch text is cut into words, and AU_ParsePatch hands each mod or car group to ParseOperator,
// which packs the settings into five register bytes and moves the shared word index past the
// closing parenthesis. The caller's patch is written once both groups have been read. AU_NotePitch
// and AU_PitchHz apply one formula in opposite directions, frequency = fnum * rate / 2^(20 -
// block). No function keeps state between calls.
constexpr double AU_CHIPRATE = 49716.0;     // the chip's sample rate: clock 3579545 / 72

// Enters with `i` on the word after '(' and leaves it just past ')'. On failure `op` keeps its old
// value.
bool ParseOperator(const std::vector<std::string_view> &w, std::size_t &i, AuOperator &op, std::string &error)
{
    int mult = 1, level = 0, ksl = 0, attack = 15, decay = 0, sustain = 0, release = 15, wave = 0;
    bool hold = false, vib = false, trem = false, ksr = false;
    for (; i < w.size() && w[i] != ")"; i++) {
        std::string_view t = w[i];
        if (t == "hold") { hold = true; continue; }
        if (t == "vib") { vib = true; continue; }
        if (t == "trem") { trem = true; continue; }
        if (t == "ksr") { ksr = true; continue; }
        struct Key { char c; int hi; int *v; };
        const Key keys[] = {{'m', 15, &mult}, {'l', 63, &level}, {'k', 3, &ksl}, {'a', 15, &attack},
                            {'d', 15, &decay}, {'s', 15, &sustain}, {'r', 15, &release}, {'w', 3, &wave}};
        bool found = false;
        for (const Key &k : keys)
            if (t.size() >= 2 && t[0] == k.c) {
                // The bound is checked per key, so m16 stops here while l16 passes. A repeated key
                // overwrites the earlier value.
                if (!AU_Int(t.substr(1), 0, k.hi, *k.v)) {
                    error = "'" + std::string(t) + "': " + k.c + " takes 0 to " + std::to_string(k.hi);
                    return false;
                }
                found = true;
            }
        if (!found) {
            error = "unknown operator setting '" + std::string(t) + "'";
            return false;
        }
    }
    if (i == w.size()) {
        error = "operator group without its ')'";
        return false;
    }
    i++;
    // Example: m1 hold vib gives 0x40 | 0x20 | 1 = 0x61.
    op.r20 = (uint8_t)((trem ? 0x80 : 0) | (vib ? 0x40 : 0) | (hold ? 0x20 : 0) | (ksr ? 0x10 : 0) | mult);
    op.r40 = (uint8_t)(ksl << 6 | level);
    op.r60 = (uint8_t)(attack << 4 | decay);
    op.r80 = (uint8_t)(sustain << 4 | release);
    op.rE0 = (uint8_t)wave;
    return true;
}

} // namespace

bool AU_ParsePatch(std::string_view text, AuPatch &out, std::string &error)
{
    // Parentheses become words of their own.
    std::string spaced;
    for (char c : text) {
        if (c == '(' || c == ')')
            spaced += std::string(" ") + c + " ";
        else
            spaced += c;
    }
    std::vector<std::string_view> w = AU_Words(spaced);
    AuPatch p;
    bool haveMod = false, haveCar = false;
    for (std::size_t i = 0; i < w.size();) {
        std::string_view t = w[i];
        if ((t == "mod" || t == "car") && i + 1 < w.size() && w[i + 1] == "(") {
            i += 2;
            if (!ParseOperator(w, i, t == "mod" ? p.mod : p.car, error))
                return false;
            (t == "mod" ? haveMod : haveCar) = true;
        } else if (t.size() == 3 && t.substr(0, 2) == "fb" && t[2] >= '0' && t[2] <= '7') {
            p.feedback = (uint8_t)(t[2] - '0');
            i++;
        } else if (t == "fm" || t == "add") {
            p.additive = t == "add";
            i++;
        } else {
            error = "unknown patch word '" + std::string(t) + "'";
            return false;
        }
    }
    if (!haveMod || !haveCar) {
        error = "a patch needs both mod(...) and car(...)";
        return false;
    }
    out = p;
    return true;
}

uint8_t AU_Attenuate(uint8_t r40, int extra)
{
    // Only the low six bits are the level; the key-scale bits above must survive. Example: 0x8A
    // with 60 extra is 10 + 60, held at 63, giving 0xBF.
    int level = std::clamp((r40 & 0x3F) + extra, 0, 63);
    return (uint8_t)((r40 & 0xC0) | level);
}

double AU_PitchHz(int fnum, int block)
{
    return fnum * AU_CHIPRATE / std::ldexp(1.0, 20 - block);
}

AuPitch AU_NotePitch(int note)
{
    double hz = 440.0 * std::pow(2.0, (note - 69) / 12.0);
    // The lowest block that fits has the finest steps. Example: note 69 needs 1160 in block 3,
    // which is too large, and 580 in block 4, which is taken.
    for (int block = 0; block < 8; block++) {
        long f = std::lround(hz * std::ldexp(1.0, 20 - block) / AU_CHIPRATE);
        if (f < 1024)
            return AuPitch{(uint16_t)std::max(1L, f), (uint8_t)block};
    }
    // Even block 7 would need 1024 or more, so the highest pitch stands in.
    return AuPitch{1023, 7};
}
