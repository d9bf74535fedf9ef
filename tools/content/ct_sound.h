// ct_sound.h - the sounds of the free data set, from the sources under content/:
//   sounds/effects.txt    the 89 chip effects (and from them the PC-speaker renditions)
//   sounds/NAME.wav       a recording (ctRecordings names them); without a WAV the
//                         recording synthesiser makes it
//   music/patches.txt     the shared patch bank of the songs
//   music/index.txt       song number -> song name
//   music/NAME.song       a song in the music notation; music/NAME.mid takes its place
//                         when it exists (General-MIDI programs mapped to the bank)
// A source that cannot be read or does not parse stops the build with its name and reason.
#pragma once

#include <string>
#include <vector>

#include "build/db_dataset.h"

constexpr int CT_RECORDINGS = 48;

struct CtRecordingName {
    int sound;                      // the sound number that plays it
    const char *name;               // sounds/NAME.wav, and the synthesiser's recipe
};
// Recording number = index.
extern const CtRecordingName ctRecordings[CT_RECORDINGS];

// The songs the game plays (numbers), each of which must last at least 45 s.
constexpr int ctPlayedSongs[] = {0, 1, 2, 3, 4, 6, 7, 8, 9, 11, 12, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 26};
constexpr double CT_MIN_SONG_SECONDS = 45.0;

// What the builder made of the song sources, for the checks and the listening tools.
struct CtSongSource {
    int number = -1;
    std::string name, file, title;
    bool midi = false;
};

void CT_MakeEffects(DataSet &ds, const std::string &contentDir);       // pcsounds and adlibsounds, 89 each
void CT_MakeRecordings(DataSet &ds, const std::string &contentDir);    // 48 recordings, 8-bit unsigned at 7042 Hz
// Songs 0-28: the index's songs from their sources, short placeholders for the others.
std::vector<CtSongSource> CT_MakeSongs(DataSet &ds, const std::string &contentDir);

// Names of the effects as effects.txt gives them (for the listening files).
std::vector<std::string> CT_EffectNames(const std::string &contentDir);

// ---- the mix (the house standard of audio/au_level.h, as the game plays the sounds) ----

// The chip's gain in the game's mix (SD_CHIPGAIN), in dB. The level checks render the
// chip at a low rate through its table-driven core, whose levels follow the game's.
extern const double CT_CHIP_GAIN_DB;
constexpr int CT_LEVEL_RATE = 8000;
constexpr double CT_LEVEL_SECONDS = 120.0;      // of a song, at most

struct CtLevels {
    double rms = -120, peak = -120;             // dB of full scale as heard in the game
};
CtLevels CT_SongLevels(const Song &song);       // one pass (at most CT_LEVEL_SECONDS)
CtLevels CT_EffectLevels(const AdlibSound &effect);

// Brings a song to the songs' level (AU_SONG_RMS_DB) by attenuating it; CT_MakeSongs does
// it to every song of the index, so a new song needs no level of its own.
void CT_LevelSong(Song &song);

struct CtMixFigures {
    std::vector<std::pair<std::string, CtLevels>> songs, effects;
    double songPeak = -120, effectPeak = -120, recordingPeak = -120, mixPeak = -120;
};
// The faults of the mix: a played song outside the spread or too close under the effects,
// an FM effect off the house level, a peak over the limit with effects and music together.
// The recordings are checked as they are made (CT_MakeRecordings). Fills `figures`.
std::vector<std::string> CT_CheckMix(const DataSet &ds, const std::vector<CtSongSource> &songs,
                                     const std::vector<std::string> &effectNames, CtMixFigures *figures = nullptr);
