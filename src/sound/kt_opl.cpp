// kt_opl.cpp - the FM chip adapter over libadplug's emulator cores.
//
// The OPL2 cores render 16-bit mono at the mixer's rate (asked for stereo,
// the two-chip core would put a second chip on the right), which is then
// spread to both sides in place. The OPL3 core always renders stereo, one
// side a sample behind the other; its left side is copied to the right.
// The cores that keep a mixing
// buffer of their own grow it on a larger request than before; YM3812Init
// renders one slice of the largest size once, so the audio callback never
// makes them allocate.
#include "sound/kt_opl.h"

#include <cstring>
#include <memory>

#include <adplug/emuopl.h>
#include <adplug/kemuopl.h>
#include <adplug/nemuopl.h>
#include <adplug/temuopl.h>
#include <adplug/wemuopl.h>

void (*YM3812WriteTrace)(int reg, int val, uint32_t frame) = nullptr;

namespace {

OplCore                oplcore = OPL_DEFAULT_CORE;
std::unique_ptr<Copl>  oplchip;
bool                   oplstereo;       // the chip renders both sides itself
uint32_t               oplframes;       // frames rendered since YM3812Init

std::unique_ptr<Copl> MakeCore(OplCore core, int rate)
{
    switch (core)
    {
    case OplCore::Emuopl:  return std::make_unique<CEmuopl>(rate, true, false);
    case OplCore::Temuopl: return std::make_unique<CTemuopl>(rate, true, false);
    case OplCore::Kemuopl: return std::make_unique<CKemuopl>(rate, true, false);
    case OplCore::Wemuopl: return std::make_unique<CWemuopl>(rate, true, false);
    case OplCore::Nemuopl: return std::make_unique<CNemuopl>(rate);
    }
    return nullptr;
}

} // namespace

void YM3812SetCore(OplCore core) { oplcore = core; }
OplCore YM3812GetCore() { return oplcore; }

const char *YM3812CoreName(OplCore core)
{
    switch (core)
    {
    case OplCore::Emuopl:  return "emuopl";
    case OplCore::Temuopl: return "temuopl";
    case OplCore::Kemuopl: return "kemuopl";
    case OplCore::Wemuopl: return "wemuopl";
    case OplCore::Nemuopl: return "nemuopl";
    }
    return "?";
}

int YM3812Init(int chips, int /*clock*/, int rate)
{
    // The cores derive the chip clock themselves (the OPL2's 3.58 MHz).
    oplchip.reset();
    oplframes = 0;
    if (chips != 1 || rate <= 0)
        return 1;
    try
    {
        oplchip = MakeCore(oplcore, rate);
    }
    catch (...)
    {
        oplchip.reset();
    }
    if (!oplchip)
        return 1;
    oplstereo = oplcore == OplCore::Nemuopl;
    oplchip->init();

    static int16_t warmup[OPL_MAXFRAMES * 2];
    oplchip->update(warmup, OPL_MAXFRAMES);
    oplchip->init();
    return 0;
}

void YM3812Write(int chip, int reg, int val)
{
    if (chip != 0 || !oplchip)
        return;
    if (YM3812WriteTrace)
        YM3812WriteTrace(reg & 0xFF, val & 0xFF, oplframes);
    oplchip->write(reg & 0xFF, val & 0xFF);
}

void YM3812UpdateOne(int chip, int16_t *buffer, int frames)
{
    if (frames <= 0)
        return;
    if (chip != 0 || !oplchip)
    {
        memset(buffer, 0, (size_t)frames * 2 * sizeof(int16_t));
        return;
    }
    while (frames > 0)
    {
        const int n = frames < OPL_MAXFRAMES ? frames : OPL_MAXFRAMES;
        oplchip->update(buffer, n);
        if (oplstereo)
        {
            for (int i = 0; i < n; i++)
                buffer[i * 2 + 1] = buffer[i * 2];
        }
        else
        {
            for (int i = n - 1; i >= 0; i--)
                buffer[i * 2] = buffer[i * 2 + 1] = buffer[i];
        }
        buffer += n * 2;
        frames -= n;
        oplframes += (uint32_t)n;
    }
}
