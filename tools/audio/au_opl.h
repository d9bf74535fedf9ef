// au_opl.h - OPL2 voices as the music and the effects use them: a patch (the register
// values of one two-operator channel) written in a short readable form, the operator
// register offsets of the nine channels, and notes as frequency number and block.
//
// Patch text: two operator groups and the channel's feedback and connection, e.g.
//   mod(m1 l24 a15 d3 s6 r4 hold vib) car(m1 l0 a14 d4 s4 r5 hold) fb6 fm
// Operator keys: m multiplier 0-15, l output attenuation 0-63 (0 loudest), k key-scale
// level 0-3, a attack 0-15, d decay 0-15, s sustain level 0-15 (0 loudest), r release
// 0-15, w wave 0-3; flags hold (the note holds at the sustain level until key off),
// vib, trem, ksr. Channel: fb0-fb7 feedback of the modulator, fm (modulator drives the
// carrier) or add (both operators sound).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct AuOperator {
    uint8_t r20 = 0x01, r40 = 0x00, r60 = 0xF0, r80 = 0x0F, rE0 = 0x00;
};

struct AuPatch {
    AuOperator mod, car;
    uint8_t feedback = 0;           // 0-7
    bool additive = false;          // connection bit of register 0xC0
};

// Parses patch text; on a fault returns false and sets `error`.
bool AU_ParsePatch(std::string_view text, AuPatch &out, std::string &error);

// Modulator and carrier operator offsets of channels 0-8 (registers 0x20 + offset ...).
constexpr std::array<uint8_t, 9> auModOffset{0x00, 0x01, 0x02, 0x08, 0x09, 0x0A, 0x10, 0x11, 0x12};
constexpr uint8_t AU_CarOffset(int channel) { return (uint8_t)(auModOffset[(std::size_t)channel] + 3); }

// The carrier's 0x40 value (and the modulator's for an additive patch) with `extra`
// attenuation steps added, at most 63.
uint8_t AU_Attenuate(uint8_t r40, int extra);

// A note as the chip plays it: a 10-bit frequency number and a block 0-7.
struct AuPitch {
    uint16_t fnum = 0;
    uint8_t block = 0;
};

// Pitch of a note number (60 = middle C, 69 = A at 440 Hz), the finest frequency number
// that fits; notes outside the chip's range are clamped to it.
AuPitch AU_NotePitch(int note);
// Frequency in Hz the chip sounds for frequency number and block.
double AU_PitchHz(int fnum, int block);
