// kt_opl.h - the emulated FM chip: one YM3812 (OPL2) behind the three calls
// the sound manager uses. The emulation itself comes from libadplug, which
// offers several cores; one is the default, the others stay selectable so
// the benchmark and the tests can compare them on the same song.
#pragma once

#include "kt_def.h"

// The emulator cores of libadplug, by the name of the class that wraps them.
enum class OplCore : int32_t {
    Emuopl,     // CEmuopl: the table-driven OPL2 core, one or two chips
    Temuopl,    // CTemuopl: the older single-chip version of the same core
    Kemuopl,    // CKemuopl: a compact OPL2 core with global state
    Wemuopl,    // CWemuopl: an OPL2/OPL3 core with per-operator envelopes
    Nemuopl,    // CNemuopl: a cycle-exact OPL3 core, resampled to the rate
};
constexpr int NUMOPLCORES = 5;

// The core the game uses.
constexpr OplCore OPL_DEFAULT_CORE = OplCore::Nemuopl;

// Chooses the core the next YM3812Init creates (tests and benchmarks).
void        YM3812SetCore(OplCore core);
OplCore     YM3812GetCore();
const char *YM3812CoreName(OplCore core);

// 1 chip, the chip clock and the output rate; 0 on success. Resets the chip.
int  YM3812Init(int chips, int clock, int rate);
// One 8-bit value to one register of chip 0; heard from the next rendered frame.
void YM3812Write(int chip, int reg, int val);
// Renders `frames` stereo frames (left and right equal) as interleaved signed
// 16-bit pairs. Renders silence while no chip exists.
void YM3812UpdateOne(int chip, int16_t *buffer, int frames);

// Largest slice YM3812UpdateOne is asked for without allocating inside the
// emulator: the sound manager never renders more than one tick at a time.
constexpr int OPL_MAXFRAMES = 4096;

// Test hook: when set, every register write is reported with the number of
// frames rendered since YM3812Init.
extern void (*YM3812WriteTrace)(int reg, int val, uint32_t frame);
