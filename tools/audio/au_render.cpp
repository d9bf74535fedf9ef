// au_render.cpp - effects and songs rendered through an emulated chip for the level checks.
// The OPL2 core with per-operator envelopes at a low rate: its levels follow the game's
// cycle-exact core within about a dB (the table-driven core strays by 3 dB on patches with
// feedback noise), at a tenth of its cost.
#include "audio/au_render.h"

#include <adplug/wemuopl.h>

#include <algorithm>

namespace {

constexpr int TICKRATE = 700;

struct Chip {
    CWemuopl opl;
    int rate;
    double carry = 0, dcin = 0, dcout = 0;
    explicit Chip(int r) : opl(r, true, false), rate(r)
    {
        opl.init();
        opl.write(1, 0x20);
    }
    // One tick of 1/700 s onto the end of `out`.
    void Tick(std::vector<double> &out)
    {
        carry += (double)rate / TICKRATE;
        int n = (int)carry;
        carry -= n;
        short buf[256];
        while (n > 0) {
            int k = std::min(n, 256);
            opl.update(buf, k);
            // The game's chip stage: the same DC block before the mixer.
            const double r = 1 - 2 * 3.14159265358979323846 * 10 / rate;
            for (int i = 0; i < k; i++) {
                double x = buf[i] / 32768.0;
                dcout = x - dcin + r * dcout;
                dcin = x;
                out.push_back(dcout);
            }
            n -= k;
        }
    }
};

} // namespace

std::vector<double> AU_RenderSong(const Song &song, double seconds, int rate)
{
    std::vector<double> out;
    if (song.events.empty() || rate <= 0)
        return out;
    Chip chip(rate);
    const uint32_t ticks = (uint32_t)(seconds * TICKRATE);
    std::size_t at = 0;
    uint32_t wait = 0;
    for (uint32_t t = 0; t < ticks; t++) {
        // As the game's player: every event due is written, then the tick sounds.
        while (wait == 0) {
            const MusicEvent &e = song.events[at];
            chip.opl.write(e.reg, e.val);
            wait = e.delay;
            at = (at + 1) % song.events.size();
            if (at == 0 && wait == 0)
                wait = 1;
        }
        wait--;
        chip.Tick(out);
    }
    return out;
}

std::vector<double> AU_RenderEffect(const AdlibSound &fx, int rate)
{
    std::vector<double> out;
    if (fx.notes.empty() || rate <= 0)
        return out;
    Chip chip(rate);
    static constexpr uint8_t regs[10] = {0x20, 0x23, 0x40, 0x43, 0x60, 0x63, 0x80, 0x83, 0xE0, 0xE3};
    for (int i = 0; i < 10; i++)
        chip.opl.write(regs[i], fx.instrument[(std::size_t)i]);
    chip.opl.write(0xC0, 0);
    const uint8_t block = (uint8_t)(0x20 | (fx.octave & 7) << 2);
    for (std::size_t step = 0; step < fx.notes.size() + 35; step++) {
        if (step < fx.notes.size()) {
            if (fx.notes[step]) {
                chip.opl.write(0xA0, fx.notes[step]);
                chip.opl.write(0xB0, block);
            } else
                chip.opl.write(0xB0, 0);
        } else if (step == fx.notes.size())
            chip.opl.write(0xB0, 0);
        for (int k = 0; k < 5; k++)
            chip.Tick(out);
    }
    return out;
}
