// listen.cpp - the listening aid: every effect, song and recording of a data set rendered
// through the engine's own sound path into WAV files, so the set can be heard without
// playing. The FM chip, the effect player and the music player run exactly as in the game
// (the music hook is driven here instead of by an audio device); recordings go through the
// engine's conversion to the mixer rate.
//   listen --out DIR [--content DIR] [--data DIR] [--rate HZ]
//       without --data the set is first built from the content directory into DIR/set;
//       writes DIR/effects/NN-NAME.wav (the FM effects), DIR/music/NN-NAME.wav (one pass
//       of each song and two seconds of its loop), DIR/recordings/NN-NAME.wav, and
//       DIR/index.txt listing them
//   listen --list [--content DIR]
//       every song: number, name, length, channels, events, title
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

#include "audio/au_level.h"
#include "audio/au_song.h"
#include "audio/au_wav.h"
#include "build/db_dataset.h"
#include "content/ct_dataset.h"
#include "content/ct_sound.h"
#include "data/kt_ca.h"
#include "data/kt_pm.h"
#include "frame/dr_start.h"
#include "sound/kt_sd.h"

namespace {

int rate = 44100;

// Runs the music hook for `frames` frames and appends them.
void Render(std::vector<int16_t> &out, int frames)
{
    std::size_t at = out.size();
    out.resize(at + (std::size_t)frames * 2);
    for (int done = 0; done < frames;) {
        int n = std::min(512, frames - done);
        SDL_IMFMusicPlayer(nullptr, (byte *)(out.data() + at + (std::size_t)done * 2), n * 4);
        done += n;
    }
}

double PeakDb(const std::vector<int16_t> &s)
{
    int peak = 1;
    for (int16_t v : s)
        peak = std::max(peak, std::abs((int)v));
    return 20 * std::log10(peak / 32768.0);
}

// The levels of what was rendered (its left side), as the house standard measures them.
std::string Figures(const std::vector<int16_t> &s, int channels)
{
    std::vector<double> mono;
    for (std::size_t i = 0; i < s.size(); i += (std::size_t)channels)
        mono.push_back(s[i] / 32768.0);
    AuLevels l = AU_Measure(mono, rate);
    char buf[96];
    std::snprintf(buf, sizeof buf, "rms %6.1f dB  dc %5.2f %%  onset %5.1f ms", AU_Db(l.rms), l.dc * 100, l.onset * 1000);
    return buf;
}

bool Save(const std::string &path, const std::vector<int16_t> &frames, int channels)
{
    std::vector<int16_t> stereo;
    if (channels == 1)
        for (int16_t v : frames) {
            stereo.push_back(v);
            stereo.push_back(v);
        }
    bool ok = AU_WriteWav16(path, channels == 1 ? stereo : frames, rate);
    if (!ok)
        std::fprintf(stderr, "listen: cannot write %s\n", path.c_str());
    return ok;
}

std::string Name(int n, const std::string &name)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d-", n);
    return buf + name + ".wav";
}

int List(const std::string &content)
{
    DataSet ds;
    std::vector<CtSongSource> songs = CT_MakeSongs(ds, content);
    for (const CtSongSource &s : songs) {
        const Song &song = ds.songs[(std::size_t)s.number];
        unsigned ch = AU_SongChannels(song);
        int voices = 0;
        for (int c = 1; c <= 8; c++)
            voices += (ch >> c) & 1;
        std::printf("%2d %-12s %6.1f s %d ch %5zu events  %s\n", s.number, s.name.c_str(), AU_SongTicks(song) / 700.0,
                    voices, song.events.size(), s.title.c_str());
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    namespace fs = std::filesystem;
    std::string content = DROS_CONTENT_DIR, out, data;
    bool list = false, bad = false;
    for (int i = 1; i < argc && !bad; i++) {
        std::string a = argv[i];
        if (a == "--content" && i + 1 < argc)
            content = argv[++i];
        else if (a == "--out" && i + 1 < argc)
            out = argv[++i];
        else if (a == "--data" && i + 1 < argc)
            data = argv[++i];
        else if (a == "--rate" && i + 1 < argc)
            rate = std::atoi(argv[++i]);
        else if (a == "--list")
            list = true;
        else
            bad = true;
    }
    if (list && !bad)
        return List(content);
    if (bad || out.empty() || rate < 8000 || rate > 96000) {
        std::fprintf(stderr, "usage: listen --out DIR [--content DIR] [--data DIR] [--rate HZ]\n"
                             "       listen --list [--content DIR]\n");
        return 2;
    }

    std::vector<std::string> effectNames = CT_EffectNames(content);
    DataSet names;
    std::vector<CtSongSource> songs = CT_MakeSongs(names, content);
    try {
        for (const char *sub : {"effects", "music", "recordings"})
            fs::create_directories(fs::path(out) / sub);
        if (data.empty()) {
            data = (fs::path(out) / "set").string();
            fs::create_directories(data);
            WriteDataSet(BuildFreeDataSet(content), data, "av4");
        }
        out = fs::absolute(out).string();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "listen: %s\n", e.what());
        return 1;
    }
    if (chdir(data.c_str()) != 0) {
        std::fprintf(stderr, "listen: cannot enter %s\n", data.c_str());
        return 1;
    }
    std::snprintf(extension, sizeof extension, "av4");
    std::snprintf(graphext, sizeof graphext, "av4");
    std::snprintf(audioext, sizeof audioext, "av4");
    PM_Startup();
    CA_Startup();
    SDL_StartSynth(rate);
    SD_SetSoundMode(SD_MODE_ADLIB);
    CA_LoadAllSounds();
    SD_SetMusicMode(SM_MODE_ADLIB);

    // A list of what was rendered, for the person listening.
    FILE *index = std::fopen((out + "/index.txt").c_str(), "w");
    if (!index) {
        std::fprintf(stderr, "listen: cannot write %s/index.txt\n", out.c_str());
        return 1;
    }
    std::fprintf(index, "Sounds of the data set in %s, rendered at %d Hz through the game's sound code.\n\n", data.c_str(), rate);

    // Effects: from the request until the player lets go of it, and a short tail.
    for (int s = 0; s < NUMSOUNDS; s++) {
        std::vector<int16_t> frames;
        SD_PlaySound(s);
        // Its steps (140 a second) at least: the player reports sound 0 as "nothing".
        const AdLibSound *a = (const AdLibSound *)audiosegs[STARTADLIBSOUNDS + s];
        Render(frames, (int)((double)a->common.length * rate / 140.0));
        int limit = rate * 6;
        while (SD_SoundPlaying() && (int)frames.size() / 2 < limit)
            Render(frames, rate / 100);
        double seconds = frames.size() / 2.0 / rate;
        Render(frames, rate / 3);
        std::string file = out + "/effects/" + Name(s, effectNames[(std::size_t)s]);
        if (!Save(file, frames, 2))
            return 1;
        std::printf("effect %2d %-16s %5.2f s  peak %6.1f dB  %s\n", s, effectNames[(std::size_t)s].c_str(), seconds,
                    PeakDb(frames), Figures(frames, 2).c_str());
        std::fprintf(index, "effects/%-26s FM effect %2d, %.2f s\n", Name(s, effectNames[(std::size_t)s]).c_str(), s, seconds);
    }
    SD_StopSound();

    // Songs: one pass and two seconds of the loop.
    for (const CtSongSource &song : songs) {
        std::vector<int16_t> frames;
        SD_StartMusic(STARTMUSIC + song.number);
        double seconds = AU_SongTicks(names.songs[(std::size_t)song.number]) / 700.0;
        Render(frames, (int)((seconds + 2.0) * rate));
        SD_MusicOff();
        std::string file = out + "/music/" + Name(song.number, song.name);
        if (!Save(file, frames, 2))
            return 1;
        std::printf("song   %2d %-16s %5.1f s  peak %6.1f dB  %s  %s\n", song.number, song.name.c_str(), seconds,
                    PeakDb(frames), Figures(frames, 2).c_str(), song.title.c_str());
        std::fprintf(index, "music/%-28s song %2d, %.1f s before it loops: %s\n", Name(song.number, song.name).c_str(),
                     song.number, seconds, song.title.c_str());
    }

    // Recordings: the engine's conversion of the page file's samples to the mixer rate.
    for (int r = 0; r < (int)NumDigi && r < CT_RECORDINGS; r++) {
        const byte *samples = PM_GetSound((int)DigiList[r].firstpage);
        int32_t length = (int32_t)DigiList[r].length, n = SDL_ConvertedLength((longword)length, rate);
        std::vector<int16_t> mono((std::size_t)n);
        for (int32_t i = 0; i < n; i++)
            mono[(std::size_t)i] = SDL_GetSample((float)((double)length * i / n), samples, length);
        std::string file = out + "/recordings/" + Name(r, ctRecordings[r].name);
        if (!Save(file, mono, 1))
            return 1;
        std::printf("record %2d %-16s %5.2f s  peak %6.1f dB  %s\n", r, ctRecordings[r].name, (double)length / AU_DIGIRATE,
                    PeakDb(mono), Figures(mono, 1).c_str());
        std::fprintf(index, "recordings/%-23s recording %2d (sound %d), %.2f s\n", Name(r, ctRecordings[r].name).c_str(), r,
                     ctRecordings[r].sound, (double)length / AU_DIGIRATE);
    }
    std::fclose(index);
    SD_Shutdown();
    CA_Shutdown();
    PM_Shutdown();
    return 0;
}
