// au_song.h - the music notation of content/music/ and its compiler to the song format
// (OPL register writes with delays in ticks of 700 Hz).
//
// A song file (NAME.song):
//   title: Gate of Ashes                    shown by the listening tools only
//   tempo: 96                               beats (quarter notes) per minute, 20-400
//   meter: 4/4                              beats per bar for the '|' checks (default 4/4)
//   patch NAME = mod(...) car(...) fb6 fm   a patch of this song (patches.txt has the rest)
//   voice NAME ch 1 [2 3] patch P [vol N] [gate N] [transpose N]
//                                           one voice on its own channels 1-8; vol = extra
//                                           attenuation 0-63, gate = percent of each note
//                                           that sounds (1-100, default 90), transpose in
//                                           semitones
//   part NAME                               a section: one or more lines per voice,
//     VOICE: notes ...                      all voices of a part last equally long;
//   end                                     a voice a part leaves out rests
//   order: intro verse*2 chorus             the parts in playing order; the song then loops
//
// Notes: c d e f g a b, then # (sharp) or b (flat), then the octave 0-8 (c4 is middle C;
// left out: the octave of the note before on that line, 4 at its start), then /LENGTH
// (1 2 4 8 16 32, with '.' dotted or 't' triplet; left out: the length before, a quarter
// at the start of a line). c4+e4+g4/2 is a chord (one note per channel of the voice),
// r/8 a rest, ~/4 holds the note before for longer, v6 sets the extra attenuation of the
// following notes, (...)*N repeats a group, '|' checks that a bar ends there.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "audio/au_opl.h"
#include "audio/au_text.h"
#include "build/db_dataset.h"

constexpr int AU_TICKRATE = 700;
constexpr int AU_MUSIC_CHANNELS = 8;        // channels 1-8; channel 0 belongs to the effects

// Named patches: the shared bank (content/music/patches.txt) and a song's own.
using AuBank = std::map<std::string, AuPatch>;

// Lines "NAME = patch text". Adds every fault to errors.
bool AU_ParseBank(const std::string &text, const std::string &file, AuBank &bank, AuErrors &errors);

// What the compiler learnt about a song, for the checks and the listening list.
struct AuSongInfo {
    std::string title;
    uint32_t ticks = 0;             // length of one pass before it loops
    int voices = 0;                 // voices that play at least one note
    int channels = 0;               // channels they use
};

bool AU_CompileSong(const std::string &text, const std::string &file, const AuBank &bank, Song &out,
                    AuErrors &errors, AuSongInfo *info = nullptr);

// ---- shared with the MIDI import ----

// One register write at a tick; at equal ticks lower `order` goes first, then the order of
// the list (0 set-up, 1 key off, 2 frequency and level, 3 key on).
struct AuTimedWrite {
    uint32_t tick = 0;
    int order = 0;
    uint8_t reg = 0, val = 0;
};

// Writes the patch to a channel (1-8) at a tick, with extra attenuation.
void AU_WritePatch(std::vector<AuTimedWrite> &w, uint32_t tick, int channel, const AuPatch &p, int attenuation);

// Sorts the writes into events with delays, the last one at tick `length` - 1 (so one
// pass lasts `length` ticks), every used channel keyed off there. Gaps beyond 65535 ticks
// are bridged with writes of 0 to register 8, which every start-up leaves at 0.
Song AU_FinishSong(std::vector<AuTimedWrite> writes, uint32_t length);

// Length in ticks of one pass of a song as the player plays it, and the channels that key
// a note on (bit c for channel c).
uint32_t AU_SongTicks(const Song &song);
unsigned AU_SongChannels(const Song &song);

// The whole song `steps` of 0.75 dB softer: every carrier's level (and the modulator's on a
// channel that sounds both) raised by that many steps, at most to 63. Works on any finished
// song, from the notation or a MIDI file; the timbre stays, since the modulators of FM
// channels keep their levels.
void AU_AttenuateSong(Song &song, int steps);

// Tones a song makes that no note asks for: a sustained patch (one that holds its notes)
// with feedback 7, whose modulator turns to noise and whistles, and an operator of a
// sustained patch that sounds a multiple of the note above 10 kHz (aliasing in the chip).
// Struck patches that die away (drums, cymbals) may do both. One message per patch and
// channel, with the first note that shows it.
std::vector<std::string> AU_SongToneFaults(const Song &song);
