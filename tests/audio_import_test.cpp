// The modder's import paths: WAV recordings of any rate, depth and channel count resampled
// to 7042 Hz 8-bit mono; type-0 and type-1 MIDI songs on the eight music channels; broken
// files refused with their name and reason, and mkdata then writes no set.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "audio/au_midi.h"
#include "audio/au_song.h"
#include "audio/au_wav.h"
#include "content/ct_sound.h"
#include "frame/dr_start.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

// A quit becomes an exception, which a test can catch or fail on. The null check matters because
// building the exception text from a null pointer is undefined.
void ThrowingQuit(const char *message) { throw std::runtime_error(message ? message : ""); }

// Appends the low `bytes` bytes of v, lowest first, the order WAV files use: 11025 (0x2B11) in two
// bytes gives 11 2B. Higher bits are dropped, and bytes must not pass 4, since a shift by 32 is
// undefined.
void PutLE(std::string &s, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; i++)
        s += (char)(v >> (8 * i));
}
void PutBE(std::string &s, uint32_t v, int bytes)
{
    for (int i = bytes - 1; i >= 0; i--)
        s += (char)(v >> (8 * i));
}
void WriteFile(const std::string &path, const std::string &bytes)
{
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // caller opens it. An existing file is replaced, which lets loops reuse one path.
    std::ofstream(path, std::ios::binary) << bytes;
}

// A WAV of `seconds` of a 500 Hz sine at `amplitude` (half scale unless given; left) and
// silence (other channels).
std::string Wav(int rate, int bits, int channels, double seconds, double amplitude = 0.5)
{
    int frames = (int)(rate * seconds), bytes = bits / 8;
    std::string data;
    for (int i = 0; i < frames; i++)
        for (int c = 0; c < channels; c++) {
            // The left channel is raised by the channel count to make up for the averaging in the
            // mono mix: stereo at 0.5 writes a full-scale left, and (1.0 + 0) / 2 is 0.5 again.
            // Amplitude times channels must stay at or below 1, or the sample wraps.
            double v = c == 0 ? amplitude * std::sin(2 * M_PI * 500 * i / rate) * channels : 0.0;
            if (bits == 8)
                data += (char)(uint8_t)std::lround(128 + 127 * v);
            else
                PutLE(data, (uint16_t)(int16_t)std::lround(32767 * v), 2);
        }
    std::string w = "RIFF";
    // The RIFF size counts what follows its own field: 36 more header bytes and the data. The
    // whole header is 44 bytes, with the data size at offset 40.
    PutLE(w, (uint32_t)(36 + data.size()), 4);
    w += "WAVEfmt ";
    PutLE(w, 16, 4);
    PutLE(w, 1, 2);
    PutLE(w, (uint32_t)channels, 2);
    PutLE(w, (uint32_t)rate, 4);
    PutLE(w, (uint32_t)(rate * channels * bytes), 4);
    PutLE(w, (uint32_t)(channels * bytes), 2);
    PutLE(w, (uint32_t)bits, 2);
    w += "data";
    PutLE(w, (uint32_t)data.size(), 4);
    return w + data;
}

TEST(WavImport, AnyRateDepthAndChannelsBecome7042HzMono)
{
    std::string dir = MakeTempDir("wav");
    struct Case { int rate, bits, channels; } cases[] = {
        {7042, 8, 1}, {11025, 16, 1}, {22050, 16, 2}, {44100, 8, 2}, {48000, 16, 1}, {8000, 8, 1},
    };
    for (const Case &c : cases) {
        std::string path = dir + "/in.wav", error;
        WriteFile(path, Wav(c.rate, c.bits, c.channels, 0.5));
        std::vector<uint8_t> s;
        ASSERT_TRUE(AU_LoadWav(path, s, error)) << c.rate << ": " << error;
        EXPECT_NEAR((double)s.size(), 0.5 * AU_DIGIRATE, 2.0) << c.rate;
        // The 500 Hz tone keeps its pitch (zero crossings) and its level (mono mix of a
        // full-scale left and silent right is half scale).
        int crossings = 0, peak = 0;
        // A crossing is a pair of neighbours on different sides of the 128 midpoint. A sine
        // crosses twice a cycle, so 500 Hz over 0.5 s gives 500, and a level of 0.5 peaks 64 steps
        // from the midpoint.
        for (std::size_t i = 1; i < s.size(); i++) {
            crossings += (s[i - 1] < 128) != (s[i] < 128);
            peak = std::max(peak, std::abs(s[i] - 128));
        }
        EXPECT_NEAR(crossings, 500, 6) << c.rate;
        EXPECT_NEAR(peak, 64, 6) << c.rate;
    }
    // The same input gives the same bytes.
    std::vector<uint8_t> a, b;
    std::string error;
    WriteFile(dir + "/in.wav", Wav(22050, 16, 2, 0.2));
    ASSERT_TRUE(AU_LoadWav(dir + "/in.wav", a, error));
    ASSERT_TRUE(AU_LoadWav(dir + "/in.wav", b, error));
    EXPECT_EQ(a, b);
    fs::remove_all(dir);
}

TEST(WavImport, BrokenFilesAreRefusedWithAReason)
{
    std::string dir = MakeTempDir("wavbad");
    std::string good = Wav(11025, 16, 1, 0.1);
    // The data chunk claims more bytes than the file holds (SDL would ask for 4 GB first).
    std::string overlong = good;
    overlong.replace(40, 4, std::string("\xF0\xFF\xFF\xFF", 4));
    // "cut" ends inside the header, in the byte rate at offset 28. "data cut" keeps a size field
    // that claims ten bytes more than remain. The ten frames of "too short" come to 0.73 of an
    // output sample.
    struct Case { const char *name; std::string bytes; } cases[] = {
        {"text", "this is not a sound"},
        {"cut", good.substr(0, 30)},
        {"empty", Wav(11025, 16, 1, 0.0)},
        {"overlong", overlong},
        {"data cut", good.substr(0, good.size() - 10)},
        // Ten frames at 96 kHz: less than one sample at 7042 Hz.
        {"too short", Wav(96000, 16, 2, 10.0 / 96000)},
    };
    for (const Case &c : cases) {
        std::string path = dir + "/" + c.name + ".wav", error;
        WriteFile(path, c.bytes);
        std::vector<uint8_t> s;
        EXPECT_FALSE(AU_LoadWav(path, s, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    std::string error;
    std::vector<uint8_t> s;
    EXPECT_FALSE(AU_LoadWav(dir + "/absent.wav", s, error));
    EXPECT_FALSE(error.empty());
    fs::remove_all(dir);
}

// ---- MIDI ----

std::string VarLen(uint32_t v)
{
    // MIDI delays hold seven bits a byte, highest group first, with the top bit set on all but the
    // last. The last byte is therefore made first and the others are put in front: 192 leaves
    // 0x40, then 1 gives 0x81, so 81 40. Zero still gives one byte.
    std::string out(1, (char)(v & 0x7F));
    while (v >>= 7)
        out.insert(out.begin(), (char)(0x80 | (v & 0x7F)));
    return out;
}
std::string Track(const std::string &events)
{
    std::string t = "MTrk";
    // The end-of-track event goes in before the length is taken, so the length covers it. Its
    // closing zero is added as a one-character string, because a zero inside the literal would end
    // it.
    std::string body = events + VarLen(0) + "\xFF\x2F" + std::string(1, '\0');
    PutBE(t, (uint32_t)body.size(), 4);
    return t + body;
}
std::string Midi(int format, const std::vector<std::string> &tracks, int ppqn = 96)
{
    std::string m = "MThd";
    PutBE(m, 6, 4);
    PutBE(m, (uint32_t)format, 2);
    PutBE(m, (uint32_t)tracks.size(), 2);
    PutBE(m, (uint32_t)ppqn, 2);
    for (const std::string &t : tracks)
        m += Track(t);
    return m;
}
std::string Ev(uint32_t delta, std::initializer_list<int> bytes)
{
    std::string s = VarLen(delta);
    for (int b : bytes)
        s += (char)b;
    return s;
}
// Tempo 500000 us per quarter (120 per minute): 96 pulses are half a second.
const std::string kTempo = Ev(0, {0xFF, 0x51, 3, 0x07, 0xA1, 0x20});

int KeyOns(const Song &s, unsigned *channels = nullptr)
{
    // Registers 0xB1 to 0xB8 belong to channels 1 to 8, and bit 0x20 is their key-on. Each write
    // with the bit set counts, even on a channel already sounding. Channel n sets bit n of the
    // mask, which is never cleared here, so callers start it at 0.
    int n = 0;
    for (const MusicEvent &e : s.events)
        if (e.reg >= 0xB1 && e.reg <= 0xB8 && (e.val & 0x20)) {
            n++;
            if (channels)
                *channels |= 1u << (e.reg - 0xB0);
        }
    return n;
}

AuBank Bank()
{
    AuBank bank;
    AuErrors errors;
    std::string text;
    for (const char *n : {"piano", "bell", "organ", "pluck", "bass", "strings", "brass", "reed", "flute", "lead", "pad",
                          "choir", "kick", "snare", "hat", "tom", "crash"})
        text += std::string(n) + " = mod(m1 l20 a15 d2 s4 r6 hold) car(m1 l0 a15 d2 s2 r6 hold) fb3 fm\n";
    EXPECT_TRUE(AU_ParseBank(text, "bank", bank, errors));
    return bank;
}

TEST(MidiImport, TypeZeroAndTypeOneFiles)
{
    std::string dir = MakeTempDir("midi");
    // Type 0: one track, a program change, four quarter notes (2 s), a drum on channel 10.
    std::string t0 = kTempo + Ev(0, {0xC0, 33});
    // Each note is released 96 pulses after its start and the next begins at once with delay 0:
    // four half seconds. The drum adds 48 pulses, 0.25 s, which makes 2.25 s and five key-ons.
    for (int i = 0; i < 4; i++)
        t0 += Ev(0, {0x90, 60 + i, 100}) + Ev(96, {0x80, 60 + i, 0});
    t0 += Ev(0, {0x99, 36, 120}) + Ev(48, {0x89, 36, 0});
    // Type 1: a tempo track and two tracks playing together (running status in one).
    std::string lead = Ev(0, {0xC1, 56}) + Ev(0, {0x91, 72, 90}) + Ev(192, {72, 0}) + Ev(0, {74, 90}) + Ev(192, {74, 0});
    // The lead's bare {72, 0} reuses the 0x91 status, and a velocity of 0 means note off. Both
    // tracks last 384 pulses from the same start, so the song takes 2 s and not 4, with two lead
    // notes and three chord notes.
    std::string chords;
    for (int n : {48, 52, 55})
        chords += Ev(0, {0x92, n, 80});
    chords += Ev(384, {0x82, 48, 0}) + Ev(0, {0x82, 52, 0}) + Ev(0, {0x82, 55, 0});
    struct Case {
        const char *name;
        std::string bytes;
        int notes;
        double seconds;
    } cases[] = {
        {"zero", Midi(0, {t0}), 5, 2.25},
        {"zero, with a chunk of another kind first", Midi(0, {t0}).insert(14, std::string("XTRA\0\0\0\2ab", 10)), 5, 2.25},
        {"one", Midi(1, {kTempo, lead, chords}), 5, 2.0},
    };
    for (const Case &c : cases) {
        std::string path = dir + "/" + c.name + ".mid", error;
        WriteFile(path, c.bytes);
        Song song;
        ASSERT_TRUE(AU_ImportMidi(path, Bank(), song, error)) << c.name << ": " << error;
        unsigned channels = 0;
        EXPECT_EQ(KeyOns(song, &channels), c.notes) << c.name;
        EXPECT_EQ(channels & 1u, 0u) << c.name;                  // channel 0 stays the effects'
        EXPECT_NEAR(AU_SongTicks(song) / 700.0, c.seconds, 0.01) << c.name;
        for (const MusicEvent &e : song.events)
            EXPECT_NE(e.reg, 1) << c.name;
    }
    fs::remove_all(dir);
}

TEST(MidiImport, ProgramsDrumsAndTooManyNotes)
{
    EXPECT_STREQ(AU_GmPatch(0), "piano");
    EXPECT_STREQ(AU_GmPatch(33), "bass");
    EXPECT_STREQ(AU_GmPatch(48), "strings");
    EXPECT_STREQ(AU_GmPatch(53), "choir");
    EXPECT_STREQ(AU_GmPatch(61), "brass");
    int pitch = 0;
    EXPECT_STREQ(AU_GmDrum(36, pitch), "kick");
    EXPECT_STREQ(AU_GmDrum(38, pitch), "snare");
    EXPECT_STREQ(AU_GmDrum(42, pitch), "hat");

    // Ten notes at once: the eight channels play, the oldest notes give way.
    std::string dir = MakeTempDir("midi10");
    std::string t;
    for (int n = 0; n < 10; n++)
        t += Ev(n ? 1 : 0, {0x90, 50 + n, 100});
    t += Ev(192, {0x80, 50, 0});
    WriteFile(dir + "/ten.mid", Midi(0, {kTempo + t}));
    Song song;
    std::string error;
    ASSERT_TRUE(AU_ImportMidi(dir + "/ten.mid", Bank(), song, error)) << error;
    unsigned channels = 0;
    // Every note is keyed on although only eight channels play, so the count is 10 and not 8. The
    // mask 0x1FE is bits 1 to 8, all of those channels.
    EXPECT_EQ(KeyOns(song, &channels), 10);
    EXPECT_EQ(channels, 0x1FEu);

    // A bank without the patch a program needs is named.
    AuBank small = Bank();
    // Program 33 maps to "bass", so taking it out leaves the note without a patch.
    small.erase("bass");
    WriteFile(dir + "/bass.mid", Midi(0, {Ev(0, {0xC0, 33}) + Ev(0, {0x90, 40, 100}) + Ev(96, {0x80, 40, 0})}));
    EXPECT_FALSE(AU_ImportMidi(dir + "/bass.mid", small, song, error));
    EXPECT_NE(error.find("'bass'"), std::string::npos) << error;
    fs::remove_all(dir);
}

TEST(MidiImport, BrokenFilesAreRefusedWithAReason)
{
    std::string dir = MakeTempDir("midibad");
    std::string good = Midi(0, {kTempo + Ev(0, {0x90, 60, 100}) + Ev(96, {0x80, 60, 0})});
    // "cut" keeps the 14-byte file header, the 8-byte track header and 5 bytes more, ending inside
    // the tempo event. 0xE728 has its top bit set, which marks a time division in SMPTE frames.
    // "no end" drops the four-byte end mark and sets the track length at offset 18 to 11, so the
    // track ends inside the file.
    struct Case { const char *name; std::string bytes; const char *says; } cases[] = {
        {"text", "not a midi file at all", "no MThd header"},
        {"cut", good.substr(0, 14 + 8 + 5), "damaged MIDI data"},
        {"silent", Midi(0, {kTempo}), "holds no notes"},
        {"smpte", Midi(0, {kTempo + Ev(0, {0x90, 60, 100})}, 0xE728), "SMPTE"},
        {"two in type 0", Midi(0, {kTempo, kTempo}), "type 0 with 2 tracks"},
        {"type 2", Midi(2, {kTempo}), "only types 0 and 1"},
        {"no status", Midi(0, {Ev(0, {60, 100})}), "data without a status"},
        {"bad tempo", Midi(0, {Ev(0, {0xFF, 0x51, 2, 1, 2})}), "meta event of type 81 has 2 bytes"},
        {"no end", good.substr(0, good.size() - 4).replace(18, 4, std::string("\0\0\0\x0B", 4)), "no end-of-track mark"},
    };
    for (const Case &c : cases) {
        std::string path = dir + "/" + c.name + ".mid", error;
        WriteFile(path, c.bytes);
        Song song;
        EXPECT_FALSE(AU_ImportMidi(path, Bank(), song, error)) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    }
    fs::remove_all(dir);
}

// A content directory holding only the sound sources, copied from the project's.
std::string SoundContent(const char *tag)
{
    std::string dir = MakeTempDir(tag);
    for (const char *sub : {"sounds", "music"})
        fs::copy(std::string(DROS_CONTENT_DIR) + "/" + sub, dir + "/" + sub, fs::copy_options::recursive);
    return dir;
}

TEST(ContentImport, WavAndMidiTakeThePlaceOfTheSources)
{
    std::string dir = SoundContent("modsound");
    QuitHook = ThrowingQuit;
    DataSet plain, modded;
    // The plain set is made before the two files are added to the same directory, so a difference
    // between the sets can come only from them.
    CT_MakeRecordings(plain, dir);
    CT_MakeSongs(plain, dir);
    // At the house level (-19 dB RMS), which the recording check asks of every recording.
    WriteFile(dir + "/sounds/pistol.wav", Wav(44100, 16, 2, 0.3, 0.16));
    std::string t;
    for (int i = 0; i < 8; i++)
        t += Ev(0, {0x90, 60 + i, 100}) + Ev(96, {0x80, 60 + i, 0});
    WriteFile(dir + "/music/title.mid", Midi(0, {kTempo + t}));
    CT_MakeRecordings(modded, dir);
    std::vector<CtSongSource> songs = CT_MakeSongs(modded, dir);
    QuitHook = nullptr;
    // Only the pistol may differ: its WAV gives 0.3 s, about 2113 samples, while the other
    // recordings have to match byte for byte.
    for (int r = 0; r < CT_RECORDINGS; r++)
        if (std::string(ctRecordings[r].name) == "pistol")
            EXPECT_NEAR((double)modded.recordings[(std::size_t)r].samples.size(), 0.3 * AU_DIGIRATE, 2.0);
        else
            EXPECT_EQ(modded.recordings[(std::size_t)r].samples, plain.recordings[(std::size_t)r].samples) << r;
    // Eight quarter notes last 4 s, which is 2800 ticks at 700 a second; the song comes out one
    // tick longer.
    EXPECT_EQ(AU_SongTicks(modded.songs[7]), 2801u);
    bool found = false;
    for (const CtSongSource &s : songs)
        if (s.number == 7)
            found = s.midi && s.file == dir + "/music/title.mid";
    EXPECT_TRUE(found);
    fs::remove_all(dir);
}

TEST(ContentImport, AnUnreadableFileStopsTheBuildWithNoSetWritten)
{
    std::string dir = MakeTempDir("modbad");
    fs::copy(DROS_CONTENT_DIR, dir + "/content", fs::copy_options::recursive);
    struct Case { const char *file; const char *bytes; const char *says; } cases[] = {
        {"sounds/door-open.wav", "RIFF and nothing", "door-open.wav"},
        {"music/title.mid", "MThd", "title.mid: damaged MIDI data"},
    };
    for (const Case &c : cases) {
        std::string path = dir + "/content/" + c.file;
        WriteFile(path, c.bytes);
        ProgramResult r = RunProgram(std::string(DROS_BINARY_DIR) + "/mkdata", {"--out", dir + "/set", "--content", dir + "/content"}, dir, 280);
        EXPECT_NE(r.status, 0) << c.file;
        EXPECT_NE((r.out + r.err).find(c.says), std::string::npos) << r.out << r.err;
        // The test itself never creates this directory, so finding it would mean that the failed
        // build had begun to write a set.
        EXPECT_FALSE(fs::exists(dir + "/set")) << c.file;
        // The broken file goes before the next case, or that run could stop at it and name the
        // wrong file.
        fs::remove(path);
    }
    fs::remove_all(dir);
}

} // namespace
