// au_effects.h - the effect source content/sounds/effects.txt: the 89 synthesised effects
// of the chip (each one instrument, an octave and a note per 1/140 s on channel 0), and
// the PC-speaker rendition made from each.
//
//   patch NAME = mod(...) car(...)          an effect instrument (au_opl.h); the effect
//                                           player plays every effect without feedback in
//                                           FM connection, so fbN and add are refused
//   NUMBER NAME prio P oct O patch NAME notes STEPS...
//
// Steps, one per 1/140 s: N (the frequency number's low byte, 1-255), N*K (K times),
// r or rK (rest), A>B/K (K steps sliding from A to B), A~B/K (K steps trilling between
// A and B), ?A-B/K (K noisy steps between A and B, the same on every build), (...)*K
// (a group K times).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "audio/au_text.h"
#include "build/db_dataset.h"

struct AuEffects {
    std::array<AdlibSound, DB_NUMSOUNDS> adlib{};
    std::array<std::string, DB_NUMSOUNDS> name{};
};

// Parses the effect source; every sound number 0-88 must appear exactly once.
bool AU_ParseEffects(const std::string &text, const std::string &file, AuEffects &out, AuErrors &errors);

// The PC-speaker rendition of an effect: the same priority and one byte per step, the
// timer divisor / 60 of the step's pitch (0 for a rest), as the speaker player reads them.
PcSound AU_PcFromAdlib(const AdlibSound &a);

// The rules the engine puts on the effects, each broken one as a message: instrument and
// length as the player needs them, the player's death outranking everything, the grin
// (38) outranking the guns and lasting about a second, the tally tick about 0.1 s, and
// the effects the game waits for finite and short.
std::vector<std::string> AU_CheckEffects(const std::array<AdlibSound, DB_NUMSOUNDS> &adlib);
