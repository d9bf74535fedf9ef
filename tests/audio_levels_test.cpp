// The house standard of the sounds: the synthesiser's filter cannot blow up, the recording
// check refuses every kind of broken recording with the sound's name, the songs' tone check
// and level stage, and the data set meeting the whole mix as the game plays it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "audio/au_level.h"
#include "audio/au_opl.h"
#include "audio/au_song.h"
#include "audio/au_synth.h"
#include "audio/au_wav.h"
#include "content/ct_sound.h"
#include "frame/dr_start.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

void ThrowingQuit(const char *message) { throw std::runtime_error(message ? message : ""); }

constexpr int RATE = AU_DIGIRATE;

TEST(SynthFilter, StaysBoundedOverEverySweepOfCutOffAndQ)
{
    // Full-scale inputs that excite a resonance hardest: a square at the cut-off, an
    // impulse train and noise; held cut-offs and ones sweeping every sample (as the
    // gunshots' crack does), from 1 Hz past the Nyquist frequency, q from 0.01 to 100.
    const double cutoffs[] = {1, 30, 200, 1000, 1549, 2500, 3300, 3500, 3521, 5000, 20000};
    const double qs[] = {0.01, 0.1, 0.5, 0.8, 1.5, 6, 20, 100};
    for (double hz : cutoffs)
        for (double q : qs)
            for (int input = 0; input < 3; input++)
                for (bool sweep : {false, true}) {
                    // A new filter for each of the 528 combinations, so that no state left by one
                    // setting hides or causes a failure in the next. Each runs for one second of
                    // samples.
                    AuSvf f;
                    double worst = 0;
                    uint32_t noise = 1;
                    for (int i = 0; i < RATE; i++) {
                        // The square's frequency stops at 3000 Hz, under the 3521 Hz Nyquist
                        // limit, even where the cut-off is higher. The noise generator relies on
                        // unsigned wrap-around, and 16 of its middle bits are mapped to -1 up to
                        // just below 1.
                        double x = input == 0   ? (std::fmod(i * std::min(hz, 3000.0) * 2 / RATE, 2.0) < 1 ? 1.0 : -1.0)
                                   : input == 1 ? (i % 64 == 0 ? 1.0 : 0.0)
                                                : ((noise = noise * 1664525u + 1013904223u) >> 8 & 0xFFFF) / 32768.0 - 1;
                        double at = sweep ? hz * (1 + 0.9 * std::sin(i * 0.01)) : hz;
                        f.Step(x, at, q);
                        worst = std::max({worst, std::abs(f.low), std::abs(f.band), std::abs(f.high)});
                        // Needed besides the bound below: a comparison with NaN is false, so
                        // std::max would keep the old value of worst and the limit would still
                        // hold.
                        ASSERT_TRUE(std::isfinite(f.low) && std::isfinite(f.band) && std::isfinite(f.high))
                            << hz << " Hz q " << q << " input " << input << " sample " << i;
                    }
                    // The band output's gain at resonance is q; nothing grows past that.
                    EXPECT_LE(worst, 4 + 2 * std::max(1.0, q))
                        << hz << " Hz q " << q << " input " << input << (sweep ? " swept" : "");
                }
}

// A gunshot-like fixture: noise decaying from the first sample, with a tail.
std::vector<double> Shot(double seconds, double delay, double level)
{
    // The fixed seed makes each call with the same arguments return the same samples, so the cases
    // built on it differ only by what is done to them. Lengths are cut down: 0.3 s is 2112
    // samples. Samples before the delay stay zero.
    std::vector<double> s((std::size_t)(seconds * RATE));
    uint32_t n = 7;
    for (std::size_t i = (std::size_t)(delay * RATE); i < s.size(); i++) {
        double t = (double)i / RATE - delay;
        n = n * 1664525u + 1013904223u;
        s[i] = level * ((n >> 8 & 0xFFFF) / 32768.0 - 1) * (std::exp(-t * 40) + 0.1 * std::exp(-t * 8));
    }
    return s;
}

// Scaled so that its level while sounding is the house level.
std::vector<double> AtHouseLevel(std::vector<double> s)
{
    // The gain is the wanted linear level over the measured one; -19 dB is 0.112. The input must
    // sound somewhere, as a level of zero would make the gain infinite.
    double rms = AU_Measure(s, RATE).rms, gain = std::pow(10, AU_EFFECT_RMS_DB / 20) / rms;
    for (double &v : s)
        v *= gain;
    return s;
}

TEST(RecordingCheck, EachFaultIsRefusedWithTheSoundsName)
{
    struct Case {
        const char *what, *name;
        std::vector<double> samples;
        const char *says;               // nullptr: no fault
    };
    std::vector<double> nan = AtHouseLevel(Shot(0.3, 0, 1)), dc = AtHouseLevel(Shot(0.3, 0, 1)),
                        spike(RATE * 4 / 10, 0.0), late = AtHouseLevel(Shot(0.3, 0, 1)), tail(RATE / 4, 0.0);
    // Sample 500 at 7042 Hz lies at 0.071 s, the time the message must give.
    nan[500] = std::nan("");
    for (double &v : dc)
        v += 0.02;
    // Forty samples alternating at half scale, under 6 ms of sound in a 0.4 s recording.
    for (int i = 100; i < 140; i++)
        spike[(std::size_t)i] = (i & 1) ? 0.5 : -0.5;
    // 0.02 s is cut down to 140 samples, so the onset is reported as 19.9 ms. The same samples
    // serve two cases: whether they are a fault depends on the name they are checked under.
    late.insert(late.begin(), (std::size_t)(0.02 * RATE), 0.0);
    // An automatic weapon whose bang comes only after 80 ms: held fire would cut it off.
    for (std::size_t i = 0; i < tail.size(); i++)
        tail[i] = 0.05 * std::sin(i * 0.9) * (i < 700 ? 0.2 : 1.0);
    // Scaled only after shaping: the first 700 samples, 99 ms, are at a fifth of the rest, and the
    // whole is then brought to the house level so that loudness is no second fault.
    tail = AtHouseLevel(tail);
    // A tenth of the amplitude is 20 dB less, -39 dB; three times is 9.5 dB more, -9.5 dB. loud is
    // copied from quiet before quiet is scaled.
    std::vector<double> quiet = AtHouseLevel(Shot(0.3, 0, 1)), loud = quiet;
    for (double &v : quiet)
        v *= 0.1;
    for (double &v : loud)
        v *= 3;
    const Case cases[] = {
        {"a good shot", "pistol", AtHouseLevel(Shot(0.3, 0, 1)), nullptr},
        {"a voice may start late", "guard-alert", late, nullptr},
        {"a late onset", "pistol", late, "the shot starts 19.9 ms into the recording"},
        {"a spike and silence", "door-open", spike, "only a spike"},
        {"a NaN", "boss-gun", nan, "a NaN or an infinity at 0.071 s"},
        {"a DC offset", "dog-bark", dc, "a DC offset of "},
        {"too quiet", "slurp", quiet, "-39.0 dB RMS while sounding, outside the house level -19 dB"},
        {"too loud", "ss-gun", loud, "-9.5 dB RMS while sounding"},
        {"a late automatic shot", "chaingun", tail, "in its first 80 ms"},
    };
    for (const Case &c : cases) {
        // A recording may have more than one fault, so the expected text is looked for in the
        // joined list.
        std::string all;
        for (const std::string &f : AU_CheckRecording(c.name, c.samples, RATE))
            all += f + "\n";
        if (!c.says) {
            EXPECT_EQ(all, "") << c.what;
            continue;
        }
        EXPECT_NE(all.find(std::string("recording ") + c.name + ": "), std::string::npos) << c.what << ": " << all;
        EXPECT_NE(all.find(c.says), std::string::npos) << c.what << ": " << all;
    }
}

TEST(RecordingCheck, AWavOutsideTheStandardStopsTheBuildNamingIt)
{
    std::string dir = MakeTempDir("latewav");
    fs::create_directories(dir + "/sounds");
    fs::copy(std::string(DROS_CONTENT_DIR) + "/sounds", dir + "/sounds", fs::copy_options::recursive);
    std::vector<double> late = AtHouseLevel(Shot(0.3, 0, 1));
    late.insert(late.begin(), (std::size_t)(0.05 * RATE), 0.0);
    ASSERT_TRUE(AU_WriteWav8(dir + "/sounds/machinegun.wav", AU_Resample(late, RATE), RATE));
    QuitHook = ThrowingQuit;
    DataSet ds;
    std::string message;
    // If nothing is thrown, message stays empty and the search below fails. The hook is cleared
    // after the catch, so it is reset on both paths.
    try {
        CT_MakeRecordings(ds, dir);
    } catch (const std::runtime_error &e) {
        message = e.what();
    }
    QuitHook = nullptr;
    EXPECT_NE(message.find("machinegun.wav: recording machinegun: the shot starts 50.0 ms"), std::string::npos) << message;
    fs::remove_all(dir);
}

TEST(RecordingCheck, TheGunsCrackAtOnceAndTheAutomaticsSayItInTheirFirst80Ms)
{
    for (const char *gun : {"pistol", "machinegun", "chaingun", "enemy-gun", "ss-gun", "boss-gun", "armour-break"}) {
        std::vector<double> s = AU_SynthRecording(gun);
        AuLevels l = AU_Measure(s, RATE);
        EXPECT_TRUE(AU_CheckRecording(gun, s, RATE).empty()) << gun;
        EXPECT_LE(l.onset, AU_GUN_ONSET) << gun;
        EXPECT_GE(l.sounding, 0.08) << gun << ": crack, body and tail";
        std::printf("%-13s onset %.2f ms  %.0f %% in 80 ms  %.0f ms sounding  rms %.1f dB  peak %.1f dB\n", gun,
                    l.onset * 1000, l.early * 100, l.sounding * 1000, AU_Db(l.rms), AU_Db(l.peak));
    }
    // Each gun its own: no two alike (their first 80 ms compared).
    const char *guns[] = {"pistol", "machinegun", "chaingun", "enemy-gun", "ss-gun", "boss-gun"};
    // The names are compared as strings, not by address, so each of the 15 pairs is visited once
    // and no gun meets itself.
    for (const char *a : guns)
        for (const char *b : guns)
            if (std::string(a) < b) {
                std::vector<double> x = AU_SynthRecording(a), y = AU_SynthRecording(b);
                double dot = 0, xx = 0, yy = 0;
                for (std::size_t i = 0; i < 563 && i < x.size() && i < y.size(); i++) {
                    dot += x[i] * y[i];
                    xx += x[i] * x[i];
                    yy += y[i] * y[i];
                }
                // Dividing by both energies takes loudness out: two scaled copies of one sound
                // give 1, unrelated ones near 0. The 563 samples are 80 ms. A silent recording
                // gives 0 / 0, and the NaN fails the comparison.
                EXPECT_LT(std::abs(dot) / std::sqrt(xx * yy), 0.5) << a << " and " << b;
            }
}

// A song of one held note on channel 1 with the patch given, and one on channel 2.
Song OneNote(const char *patch, int note)
{
    AuBank bank;
    AuErrors errors;
    EXPECT_TRUE(AU_ParseBank(std::string("p = ") + patch + "\n", "bank", bank, errors));
    // The note argument is not played as given: above 90 it selects c8 on both channels, otherwise
    // c3 and e3.
    std::string text = "tempo: 120\nvoice a ch 1 2 patch p\npart x\n  a: " + std::string(note > 90 ? "c8+c8" : "c3+e3") + "/1 |\nend\norder: x\n";
    Song song;
    EXPECT_TRUE(AU_CompileSong(text, "t.song", bank, song, errors)) << (errors.list.empty() ? "" : errors.list[0]);
    return song;
}

TEST(SongTones, HeldFeedbackSevenAndHighMultiplesAreRefusedDrumsAreNot)
{
    // The first three cases show that feedback 7 is refused only together with hold. C8 is 4186
    // Hz, so a multiple of 4 gives 16.7 kHz and 8 gives 33.5 kHz; the expected texts stop after
    // the first two digits. The m8 modulator is a fault in an additive patch, where it is heard
    // itself, but passes in fm, where it only shapes the carrier.
    struct Case { const char *patch; int note; const char *says; } cases[] = {
        {"mod(m1 l16 a15 d5 s9 r8) car(m1 l0 a15 d2 s4 r8 hold) fb7 fm", 48, "channel 1 at 0.0 s: a held patch with feedback 7"},
        {"mod(m1 l16 a15 d5 s9 r8) car(m1 l0 a15 d2 s4 r8 hold) fb6 fm", 48, nullptr},
        {"mod(m15 l0 a15 d7 s15 r9) car(m1 l2 a15 d7 s15 r9) fb7 fm", 48, nullptr},
        {"mod(m1 l16 a15 d5 s9 r8) car(m4 l0 a15 d2 s4 r8 hold) fb2 fm", 108, "the carrier of a held patch sounds 16"},
        {"mod(m8 l16 a15 d5 s9 r8) car(m1 l0 a15 d2 s4 r8 hold) fb2 add", 108, "the modulator of a held patch sounds 33"},
        {"mod(m8 l16 a15 d5 s9 r8) car(m1 l0 a15 d2 s4 r8 hold) fb2 fm", 108, nullptr},
    };
    for (const Case &c : cases) {
        std::string all;
        for (const std::string &f : AU_SongToneFaults(OneNote(c.patch, c.note)))
            all += f + "\n";
        if (c.says)
            EXPECT_NE(all.find(c.says), std::string::npos) << c.patch << ": " << all;
        else
            EXPECT_EQ(all, "") << c.patch;
    }
}

TEST(SongLevel, AttenuationRaisesCarriersAndTheModulatorsOfAdditiveChannelsOnly)
{
    for (bool additive : {false, true}) {
        Song song = OneNote(additive ? "mod(m1 l20 a15 d2 s4 r6) car(m1 l3 a15 d2 s2 r6 hold) fb3 add"
                                     : "mod(m1 l20 a15 d2 s4 r6) car(m1 l3 a15 d2 s2 r6 hold) fb3 fm", 48),
             softer = song;
        AU_AttenuateSong(softer, 10);
        ASSERT_EQ(softer.events.size(), song.events.size());
        for (std::size_t i = 0; i < song.events.size(); i++) {
            const MusicEvent &a = song.events[i], &b = softer.events[i];
            // Finds whether this write sets an operator's level, at register 0x40 plus the
            // operator's offset. Both stay -1 for any other register.
            int mod = -1, car = -1;
            for (int c = 1; c <= 2; c++) {
                if (a.reg == 0x40 + auModOffset[(std::size_t)c])
                    mod = c;
                if (a.reg == 0x40 + AU_CarOffset(c))
                    car = c;
            }
            // The carrier is heard in both kinds of patch, the modulator only in an additive one.
            // In fm its level sets the timbre, so it must stay as it was, like all other
            // registers. Ten steps of 0.75 dB make the 7.5 dB measured below.
            if (car > 0 || (mod > 0 && additive))
                EXPECT_EQ(b.val, AU_Attenuate(a.val, 10)) << i;
            else
                EXPECT_EQ(b.val, a.val) << i;
        }
        // 7.5 dB softer as the chip plays it.
        EXPECT_NEAR(CT_SongLevels(song).rms - CT_SongLevels(softer).rms, 7.5, 0.5) << additive;
    }
}

// Builds the data set once for the suite and shares it through statics, which are made before the
// first test and deleted after the last. Tests must leave it unchanged; one that wants to alter it
// takes a copy.
class Mix : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        QuitHook = ThrowingQuit;
        ds_ = new DataSet;
        CT_MakeEffects(*ds_, DROS_CONTENT_DIR);
        CT_MakeRecordings(*ds_, DROS_CONTENT_DIR);
        songs_ = new std::vector<CtSongSource>(CT_MakeSongs(*ds_, DROS_CONTENT_DIR));
        names_ = new std::vector<std::string>(CT_EffectNames(DROS_CONTENT_DIR));
        QuitHook = nullptr;
    }
    static void TearDownTestSuite()
    {
        delete ds_;
        delete songs_;
        delete names_;
    }
    static DataSet *ds_;
    static std::vector<CtSongSource> *songs_;
    static std::vector<std::string> *names_;
};
DataSet *Mix::ds_;
std::vector<CtSongSource> *Mix::songs_;
std::vector<std::string> *Mix::names_;

TEST_F(Mix, TheDataSetMeetsTheHouseStandard)
{
    CtMixFigures f;
    std::string all;
    for (const std::string &e : CT_CheckMix(*ds_, *songs_, *names_, &f))
        all += e + "\n";
    EXPECT_EQ(all, "");
    // lo starts at the top of the scale and hi at the bottom, so the first song with a level
    // between -120 and 0 dB replaces both.
    double lo = 0, hi = -120;
    for (const auto &[name, l] : f.songs) {
        lo = std::min(lo, l.rms);
        hi = std::max(hi, l.rms);
    }
    EXPECT_LE(hi - lo, AU_SONG_SPREAD_DB);
    EXPECT_LE(hi, AU_EFFECT_RMS_DB - AU_MIN_HEADROOM_DB);
    EXPECT_LE(f.mixPeak, AU_MIX_PEAK_DB);
    std::printf("songs %.1f to %.1f dB RMS, loudest peak %.1f dB; FM effects peak %.1f dB; recordings peak %.1f dB; "
                "together %.1f dB\n", lo, hi, f.songPeak, f.effectPeak, f.recordingPeak, f.mixPeak);
}

TEST_F(Mix, ASongOrEffectOffTheStandardIsNamed)
{
    // Each case spoils one entry; -1 leaves the songs or the effects as they are.
    struct Case { const char *what; int song, effect; const char *says; } cases[] = {
        {"a song far under the others", 3, -1, "song gatehouse: "},
        {"an effect drowned", -1, 31, "FM effect ammo: "},
    };
    for (const Case &c : cases) {
        // A fresh copy for each case keeps the shared set whole and the cases apart. Twelve
        // attenuation steps of 0.75 dB are 9 dB.
        DataSet ds = *ds_;
        if (c.song >= 0)
            AU_AttenuateSong(ds.songs[(std::size_t)c.song], 12);
        if (c.effect >= 0)
            ds.adlibsounds[(std::size_t)c.effect].instrument[3] = 0x14;    // the carrier 15 dB softer
        std::string all;
        for (const std::string &e : CT_CheckMix(ds, *songs_, *names_))
            all += e + "\n";
        EXPECT_NE(all.find(c.says), std::string::npos) << c.what << ": " << all;
    }
}

} // namespace
