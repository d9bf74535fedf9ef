// fuzz_bank.cpp - the instrument bank of the songs (content/music/patches.txt) on
// arbitrary text. Input: the bank. A bank is read or refused with its faults; from a
// bank that reads, a one-note song on each of its first patches compiles and keeps off
// channel 0 and register 1.
#include "fuzz_common.h"

#include "audio/au_song.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text((const char *)data, size);
    AuBank bank;
    AuErrors errors;
    if (!AU_ParseBank(text, "patches.txt", bank, errors))
    {
        fuzz::Require(!errors.Empty());
        return 0;
    }
    int tried = 0;
    for (const auto &[name, patch] : bank)
    {
        if (++tried > 4)
            break;
        const std::string song = "tempo: 120\nvoice v ch 1 2 patch " + name + "\npart p\n  v: c4+e4/4 r/4 g4/2\nend\norder: p\n";
        Song out;
        AuErrors songErrors;
        if (!AU_CompileSong(song, "x.song", bank, out, songErrors))
        {
            fuzz::Require(!songErrors.Empty());
            continue;
        }
        for (const MusicEvent &e : out.events)
            fuzz::Require(e.reg != 1 && e.reg != 0xA0 && e.reg != 0xB0 && e.reg != 0xC0);
    }
    return 0;
}
