// ct_sound.cpp - assembly of the sounds of the free data set from content/sounds and
// content/music, with the modder's WAV and MIDI files taking the place of built-in sources.
#include "content/ct_sound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "audio/au_effects.h"
#include "audio/au_level.h"
#include "audio/au_midi.h"
#include "audio/au_render.h"
#include "audio/au_song.h"
#include "audio/au_synth.h"
#include "audio/au_wav.h"
#include "frame/dr_start.h"
#include "sound/kt_sd.h"

namespace {

// Stops the build: every fault in the order found, the last one through Quit.
[[noreturn]] void Fail(const AuErrors &errors)
{
    // Writing i + 1 < size rather than i < size - 1 keeps an empty list from wrapping the unsigned
    // count. With three errors the first two are printed here and the third goes to Quit.
    for (std::size_t i = 0; i + 1 < errors.list.size(); i++)
        std::printf("%s\n", errors.list[i].c_str());
    // The list is empty when a parser returned false without adding an error, so a general message
    // stands in. The text is passed through "%s" so that a percent sign in a path or message is
    // not read as a format.
    Quit("%s", errors.list.empty() ? "sound sources do not parse" : errors.list.back().c_str());
}

std::string ReadOrFail(const std::string &path)
{
    std::string text;
    if (!AU_ReadFile(path, text))
        Quit("Can't open %s!", path.c_str());
    return text;
}

AuEffects LoadEffects(const std::string &contentDir)
{
    std::string path = contentDir + "/sounds/effects.txt";
    AuEffects fx;
    AuErrors errors;
    if (!AU_ParseEffects(ReadOrFail(path), path, fx, errors))
        Fail(errors);
    for (const std::string &e : AU_CheckEffects(fx.adlib))
        errors.Add(path, 0, e);
    if (!errors.Empty())
        Fail(errors);
    return fx;
}

// A quiet two-chord phrase of about two seconds for the song numbers the game never plays.
Song Placeholder(int number)
{
    AuPatch p;
    std::string error;
    AU_ParsePatch("mod(m1 l40 a12 d4 s8 r6 hold) car(m1 l8 a10 d3 s6 r6 hold) fb2 fm", p, error);
    std::vector<AuTimedWrite> w;
    for (int c = 1; c <= 3; c++)
        AU_WritePatch(w, 0, c, p, 10);
    const int chords[2][3] = {{57, 60, 64}, {55, 59, 62}};
    for (int k = 0; k < 2; k++)
        for (int c = 1; c <= 3; c++) {
            // The chord moves up by 0 to 4 notes with the song number: song 7 adds 2, so its first
            // chord is 59, 62, 66. Each of the three notes has its own channel, 1 to 3.
            AuPitch pitch = AU_NotePitch(chords[k][c - 1] + number % 5);
            uint32_t on = (uint32_t)k * 700, off = on + 630;
            // The chip splits a pitch over two registers: 0xA0 takes the low eight bits of fnum,
            // 0xB0 the block and the top two. Block 4 with fnum 0x244 gives 4 << 2 | 2 = 0x12, and
            // 0x32 once the key-on bit 0x20 is set.
            uint8_t hi = (uint8_t)(pitch.block << 2 | pitch.fnum >> 8);
            w.push_back({on, 2, (uint8_t)(0xA0 + c), (uint8_t)pitch.fnum});
            w.push_back({on, 3, (uint8_t)(0xB0 + c), (uint8_t)(0x20 | hi)});
            // Key-off repeats the block and high fnum bits, clearing only 0x20. Writing plain zero
            // would change the pitch while the note is still being released.
            w.push_back({off, 1, (uint8_t)(0xB0 + c), hi});
        }
    return AU_FinishSong(std::move(w), 1400);
}

} // namespace

// As a decibel figure the gain is added to a measured level instead of multiplying the samples. It
// is computed at program start, so initialisers of globals in other source files must not rely on
// it.
const double CT_CHIP_GAIN_DB = 20 * std::log10(SD_CHIPGAIN);

// The order is the recording number, so a new entry belongs at the end and CT_RECORDINGS grows
// with it. A slot without an entry would have a null name, which cannot be joined into a path.
const CtRecordingName ctRecordings[CT_RECORDINGS] = {
    {21, "guard-alert"},   {41, "dog-bark"},      {19, "door-close"},    {18, "door-open"},
    {26, "machinegun"},    {24, "pistol"},        {11, "chaingun"},      {51, "ss-alert"},
    {55, "boss-alert"},    {50, "boss-death"},    {59, "boss-gun"},      {60, "ss-gun"},
    {29, "guard-death1"},  {22, "guard-death2"},  {16, "unused"},        {46, "pushwall"},
    {10, "dog-death"},     {52, "mutant-death"},  {53, "vordran-alert"}, {54, "vordran-death"},
    {56, "ss-death"},      {58, "enemy-gun"},     {61, "slurp"},         {62, "fake-alert"},
    {63, "morbek-death"},  {64, "morbek-alert"},  {65, "fake-death"},    {66, "officer-alert"},
    {67, "officer-death"}, {68, "dog-bite"},      {40, "exit-switch"},   {70, "footstep"},
    {72, "victory-yell"},  {57, "armour-break"},  {73, "guard-death3"},  {74, "guard-death4"},
    {79, "gift-death"},    {80, "gift-alert"},    {81, "fat-alert"},     {75, "rare-death"},
    {76, "guard-death5"},  {77, "guard-death6"},  {78, "guard-death7"},  {82, "ostra-alert"},
    {83, "ostra-death"},   {84, "fat-death"},     {87, "final-alert"},   {88, "final-death"},
};

void CT_MakeEffects(DataSet &ds, const std::string &contentDir)
{
    AuEffects fx = LoadEffects(contentDir);
    ds.adlibsounds.assign(fx.adlib.begin(), fx.adlib.end());
    // Cleared first so that a second call does not append to the old list. Each PC sound is made
    // from the chip effect at the same index, which keeps the two lists parallel.
    ds.pcsounds.clear();
    for (const AdlibSound &a : fx.adlib)
        ds.pcsounds.push_back(AU_PcFromAdlib(a));
}

std::vector<std::string> CT_EffectNames(const std::string &contentDir)
{
    AuEffects fx = LoadEffects(contentDir);
    return std::vector<std::string>(fx.name.begin(), fx.name.end());
}

void CT_MakeRecordings(DataSet &ds, const std::string &contentDir)
{
    ds.recordings.assign(CT_RECORDINGS, {});
    AuErrors errors;
    for (int r = 0; r < CT_RECORDINGS; r++) {
        Recording &rec = ds.recordings[(std::size_t)r];
        rec.sound = ctRecordings[r].sound;
        std::string wav = contentDir + "/sounds/" + ctRecordings[r].name + ".wav", error;
        // Checked as the game will play it: the synthesiser's samples before they become
        // bytes (where a NaN would still show), a WAV's once resampled.
        std::vector<double> heard;
        if (!std::filesystem::exists(wav)) {
            heard = AU_SynthRecording(ctRecordings[r].name);
            // Only the copy has its NaN and infinite values zeroed, because they have no byte
            // value. The untouched samples stay in heard, where the check below can report them.
            std::vector<double> clean = heard;
            for (double &v : clean)
                if (!std::isfinite(v))
                    v = 0;
            rec.samples = AU_Resample(clean, AU_DIGIRATE);
        } else if (!AU_LoadWav(wav, rec.samples, error)) {
            errors.Add(wav, 0, error);
            // A WAV that did not load has no samples to check. The loop goes on so that one run
            // reports the faults of all recordings.
            continue;
        } else {
            // Unsigned bytes have their silence at 128: 0 becomes -1.0, 128 becomes 0 and 255
            // becomes 127/128.
            for (uint8_t b : rec.samples)
                heard.push_back((b - 128) / 128.0);
        }
        for (const std::string &e : AU_CheckRecording(ctRecordings[r].name, heard, AU_DIGIRATE))
            errors.Add(std::filesystem::exists(wav) ? wav : "the recording synthesiser", 0, e);
    }
    if (!errors.Empty())
        Fail(errors);
}

std::vector<CtSongSource> CT_MakeSongs(DataSet &ds, const std::string &contentDir)
{
    const std::string dir = contentDir + "/music/";
    AuErrors errors;
    AuBank bank;
    AU_ParseBank(ReadOrFail(dir + "patches.txt"), dir + "patches.txt", bank, errors);
    if (!errors.Empty())
        Fail(errors);

    std::vector<CtSongSource> sources;
    // Holds the index line that claimed each song number, with 0 for unclaimed. It serves both to
    // report duplicates and to choose which numbers get a placeholder.
    std::vector<int> line(DB_MAXSONGS, 0);
    const std::string index = dir + "index.txt";
    const std::string indexText = ReadOrFail(index);
    for (const AuLine &l : AU_Lines(indexText)) {
        std::vector<std::string_view> w = AU_Words(l.text);
        int number = 0;
        if (w.size() != 2 || !AU_Int(w[0], 0, DB_MAXSONGS - 1, number)) {
            errors.Add(index, l.number, "a line is 'NUMBER NAME' with a song number 0 to 28");
            continue;
        }
        if (line[(std::size_t)number]) {
            errors.Add(index, l.number, "song " + std::to_string(number) + " is already on line " +
                                            std::to_string(line[(std::size_t)number]));
            continue;
        }
        line[(std::size_t)number] = l.number;
        // The words are only views, so the name is copied into a string that outlives the index
        // text.
        sources.push_back({number, std::string(w[1]), "", "", false});
    }
    if (!errors.Empty())
        Fail(errors);

    // All slots exist before any song is built, so the reference taken to a slot in the loop below
    // stays valid.
    ds.songs.assign(DB_MAXSONGS, {});
    for (int m = 0; m < DB_MAXSONGS; m++)
        if (!line[(std::size_t)m])
            ds.songs[(std::size_t)m] = Placeholder(m);
    for (CtSongSource &s : sources) {
        std::string mid = dir + s.name + ".mid";
        Song &song = ds.songs[(std::size_t)s.number];
        if (std::filesystem::exists(mid)) {
            s.file = mid;
            s.midi = true;
            std::string error;
            if (!AU_ImportMidi(mid, bank, song, error))
                errors.Add(mid, 0, error);
            s.title = s.name;
        } else {
            s.file = dir + s.name + ".song";
            std::string text;
            if (!AU_ReadFile(s.file, text)) {
                errors.Add(s.file, 0, "cannot be read (song " + std::to_string(s.number) + " of " + index + ")");
                continue;
            }
            AuSongInfo info;
            if (AU_CompileSong(text, s.file, bank, song, errors, &info))
                s.title = info.title;
        }
        for (const std::string &f : AU_SongToneFaults(song))
            errors.Add(s.file, 0, "song " + std::to_string(s.number) + ", " + f);
    }
    if (!errors.Empty())
        Fail(errors);
    // Levelling waits until every source is known to be good, since it renders each song up to
    // three times. Placeholders are not among the sources and keep the level they were made with.
    for (const CtSongSource &s : sources)
        CT_LevelSong(ds.songs[(std::size_t)s.number]);
    return sources;
}

CtLevels CT_SongLevels(const Song &song)
{
    // The cast keeps fractions of a second. A song of 150 s is measured over its first 120 s, one
    // of 90 s in full.
    double seconds = std::min(AU_SongTicks(song) / (double)AU_TICKRATE, CT_LEVEL_SECONDS);
    AuLevels l = AU_Measure(AU_RenderSong(song, seconds, CT_LEVEL_RATE), CT_LEVEL_RATE);
    return {AU_Db(l.rms) + CT_CHIP_GAIN_DB, AU_Db(l.peak) + CT_CHIP_GAIN_DB};
}

CtLevels CT_EffectLevels(const AdlibSound &effect)
{
    AuLevels l = AU_Measure(AU_RenderEffect(effect, CT_LEVEL_RATE), CT_LEVEL_RATE);
    return {AU_Db(l.rms) + CT_CHIP_GAIN_DB, AU_Db(l.peak) + CT_CHIP_GAIN_DB};
}

void CT_LevelSong(Song &song)
{
    // Measured again after each try: voices whose levels reach the chip's quietest step
    // and the noise of the drums do not follow the attenuation exactly.
    const Song source = song;
    // The total attenuation counted from the untouched source, not from the last try.
    int steps = 0;
    for (int pass = 0; pass < 3; pass++) {
        // One step is 0.75 dB, so a song 3 dB too loud asks for 4 steps. A negative result takes
        // back steps when an earlier try went too far, and less than half a step of error rounds
        // to 0 and ends the loop.
        int more = (int)std::lround((CT_SongLevels(song).rms - AU_SONG_RMS_DB) / 0.75);
        // A song can only be made quieter than its source: one that starts below the target is
        // left as it is.
        if (more == 0 || steps + more < 0)
            break;
        steps += more;
        // Each try starts afresh from the source with the whole total. If 4 steps prove one short,
        // the source is attenuated by 5, so levels already cut off at the quietest step do not
        // distort the next try.
        song = source;
        AU_AttenuateSong(song, steps);
    }
}

std::vector<std::string> CT_CheckMix(const DataSet &ds, const std::vector<CtSongSource> &songs,
                                     const std::vector<std::string> &effectNames, CtMixFigures *figures)
{
    std::vector<std::string> faults;
    CtMixFigures f;
    // Each format must take one string and then two doubles, in that order. Messages longer than
    // 239 characters are cut.
    auto say = [&](const std::string &fmt, const std::string &who, double a, double b) {
        char buf[240];
        std::snprintf(buf, sizeof buf, fmt.c_str(), who.c_str(), a, b);
        faults.push_back(buf);
    };
    // The songs the game plays: within the spread, under the effects by the headroom.
    std::string loudest;
    for (const CtSongSource &s : songs) {
        if (std::find(std::begin(ctPlayedSongs), std::end(ctPlayedSongs), s.number) == std::end(ctPlayedSongs))
            continue;
        CtLevels l = CT_SongLevels(ds.songs[(std::size_t)s.number]);
        f.songs.push_back({s.name, l});
        if (l.rms > AU_EFFECT_RMS_DB - AU_MIN_HEADROOM_DB)
            say("song %s: %.1f dB RMS, less than the headroom under the effects' %.0f dB", s.name, l.rms, AU_EFFECT_RMS_DB);
        // The loudest song is chosen by peak, not by RMS, because its name goes into the message
        // about the mixed peak at the end.
        if (l.peak > f.songPeak) {
            f.songPeak = l.peak;
            loudest = s.name;
        }
    }
    // Each within half the spread of the middle song's level, so all lie within the spread.
    std::vector<double> levels;
    for (const auto &[name, l] : f.songs)
        levels.push_back(l.rms);
    std::sort(levels.begin(), levels.end());
    // With an even count this is the upper of the two middle values: four songs at -20, -19, -18
    // and -16 dB give -18. The test for empty guards the index when no played song is present.
    const double middle = levels.empty() ? 0 : levels[levels.size() / 2];
    // The 2 and 4 dB in the message are plain text, so they must be edited along with
    // AU_SONG_SPREAD_DB.
    for (const auto &[name, l] : f.songs)
        if (std::abs(l.rms - middle) > AU_SONG_SPREAD_DB / 2)
            say("song %s: %.1f dB RMS, more than 2 dB from the songs' middle level %.1f dB (their spread at most 4 dB)",
                name, l.rms, middle);
    // The FM effects the game asks for (priority above the never-requested 5): at the
    // recordings' level while they sound.
    for (std::size_t e = 0; e < ds.adlibsounds.size() && e < effectNames.size(); e++) {
        // Skipped effects count neither towards the level check nor towards the peak of the mix.
        if (ds.adlibsounds[e].priority <= 5)
            continue;
        CtLevels l = CT_EffectLevels(ds.adlibsounds[e]);
        f.effects.push_back({effectNames[e], l});
        f.effectPeak = std::max(f.effectPeak, l.peak);
        if (std::abs(l.rms - AU_EFFECT_RMS_DB) > AU_EFFECT_TOLERANCE_DB)
            say("FM effect %s: %.1f dB RMS while sounding, outside the house level %.0f dB +/- 3 dB", effectNames[e], l.rms,
                AU_EFFECT_RMS_DB);
    }
    // Effects and music together: the loudest song's peak with a recording's or an FM
    // effect's on top.
    auto sum = [](double a, double b) { return AU_Db(std::pow(10, a / 20) + std::pow(10, b / 20)); };
    // Recordings are measured against the full byte range, without the chip gain that songs and FM
    // effects carry.
    for (const Recording &r : ds.recordings)
        for (uint8_t b : r.samples)
            f.recordingPeak = std::max(f.recordingPeak, AU_Db(std::abs(b - 128) / 128.0));
    // Peaks are added as amplitudes, as if both fell on the same instant: -12 and -6 dB are 0.251
    // + 0.501 = 0.752, or about -2.5 dB. The song is paired with a recording or an FM effect, not
    // with both at once.
    f.mixPeak = std::max(sum(f.songPeak, f.recordingPeak), sum(f.songPeak, f.effectPeak));
    if (f.mixPeak > AU_MIX_PEAK_DB)
        say("song %s: peaks at %.1f dB with an effect on top, over %.0f dB of full scale", loudest, f.mixPeak, AU_MIX_PEAK_DB);
    // The figures are handed over even when faults were found, replacing whatever the caller's
    // structure held.
    if (figures)
        *figures = f;
    return faults;
}
