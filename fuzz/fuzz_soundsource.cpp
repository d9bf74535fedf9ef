// fuzz_soundsource.cpp - the sound sources a modder hands the builder: the music notation,
// the effect source and MIDI files. Input: one byte choosing the reader, then the file.
// Whatever the text, the compiler either names a fault or gives a song that keeps off
// channel 0 and register 1; an effect set that parses keeps every effect playable; a MIDI
// file is imported or refused with a reason.
#include "fuzz_common.h"

#include "audio/au_effects.h"
#include "audio/au_midi.h"
#include "audio/au_song.h"

static AuBank bank;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::Init();
    AuErrors errors;
    const char *patch = "mod(m1 l20 a15 d2 s4 r6 hold) car(m1 l0 a15 d2 s2 r6 hold) fb3 fm\n";
    std::string text;
    for (const char *n : {"lead", "piano", "bell", "organ", "pluck", "bass", "strings", "brass", "reed", "flute", "pad",
                          "choir", "kick", "snare", "hat", "tom", "crash"})
        text += std::string(n) + " = " + patch;
    AU_ParseBank(text, "bank", bank, errors);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const std::string text((const char *)data + 1, size - 1);
    AuErrors errors;
    switch (data[0] % 3) {
    case 0: {
        Song song;
        if (AU_CompileSong(text, "x.song", bank, song, errors)) {
            fuzz::Require(!song.events.empty());
            for (const MusicEvent &e : song.events)
                fuzz::Require(e.reg != 1 && e.reg != 0xA0 && e.reg != 0xB0 && e.reg != 0xC0);
        } else {
            fuzz::Require(!errors.Empty());
        }
        break;
    }
    case 1: {
        AuEffects fx;
        if (AU_ParseEffects(text, "fx.txt", fx, errors))
            for (const AdlibSound &a : fx.adlib)
                fuzz::Require(!a.notes.empty());
        else
            fuzz::Require(!errors.Empty());
        break;
    }
    default: {
        Song song;
        std::string error;
        if (AU_ImportMidiBytes(text, bank, song, error))
            for (const MusicEvent &e : song.events)
                fuzz::Require(e.reg != 1 && e.reg != 0xA0 && e.reg != 0xB0);
        else
            fuzz::Require(!error.empty());
        break;
    }
    }
    return 0;
}
