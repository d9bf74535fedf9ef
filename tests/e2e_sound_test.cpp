// e2e_sound_test.cpp - end to end: the real program plays a level whose song
// is a steady fixture tone into SDL's disk audio driver, and the recorded
// output holds that tone; without an audio device it still runs, silently.
// The scripted game quits after 300 play frames: at least 300 tics, over
// four seconds of play, however fast or slow the machine.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "build/db_dataset.h"
#include "build/db_synthetic.h"
#include "support/run_program.h"

namespace {

constexpr int FNUM = 580, BLOCK = 4;     // about 440 Hz

// Every song number plays the same tone, so whichever song the level asks
// for is heard.
DataSet ToneDataSet()
{
    DataSet ds = DB_SyntheticDataSet();
    Song tone;
    tone.events = {
        {0x21, 0x01, 0}, {0x24, 0x21, 0}, {0x41, 0x3F, 0}, {0x44, 0x00, 0},
        {0x61, 0xF0, 0}, {0x64, 0xF0, 0}, {0x81, 0x00, 0}, {0x84, 0x00, 0},
        {0xC1, 0x01, 0}, {0xA1, FNUM & 0xFF, 0},
        {0xB1, (uint8_t)(0x20 | (BLOCK << 2) | (FNUM >> 8)), 65535},
    };
    ds.songs.assign(DB_MAXSONGS, tone);
    return ds;
}

std::vector<int16_t> ReadSamples(const std::string &path)
{
    std::vector<int16_t> samples;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f)
        return samples;
    int16_t buf[4096];
    size_t n;
    while ((n = fread(buf, sizeof buf[0], 4096, f)) > 0)
        samples.insert(samples.end(), buf, buf + n);
    fclose(f);
    return samples;
}

const std::vector<std::string> windowedLevel = {"--windowed", "--res", "320", "200", "--keplevel", "0"};

ProgramResult RunForAWhile(const std::string &dir, const std::string &audiofile)
{
    return RunScriptedGame(WriteTextFile(dir, "keys.txt", "300 quit\n"), dir + "/report.txt",
                           windowedLevel, dir, 120,
                           {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", audiofile}});
}

TEST(ProgramSound, TheLevelSongReachesTheDiskDriver)
{
    const std::string dir = MakeTempDir("e2esound");
    WriteDataSet(ToneDataSet(), dir, "av4");
    const std::string out = dir + "/out.raw";

    const ProgramResult r = RunForAWhile(dir, out);
    EXPECT_EQ(r.status, 0) << r.out << r.err;

    // 44100 Hz, 16-bit stereo; skip the start-up and the attack.
    const std::vector<int16_t> s = ReadSamples(out);
    ASSERT_GT(s.size(), 44100u * 2 * 2) << r.out << r.err;
    const size_t first = s.size() / 2 - 44100 - 4410, last = first + 44100;
    int peak = 0, crossings = 0, sign = 0;
    for (size_t i = first; i < last; i++)
    {
        const int v = s[i * 2];
        peak = std::max(peak, std::abs(v));
        const int sg = v > 0 ? 1 : v < 0 ? -1 : 0;
        if (sg && sign && sg != sign)
            crossings++;
        if (sg)
            sign = sg;
    }
    EXPECT_GT(peak, 1000);
    const double hz = FNUM * 49716.0 / (1 << (20 - BLOCK));
    EXPECT_NEAR(crossings / 2.0, hz, hz * 0.01);
}

TEST(ProgramSound, WithoutAnAudioDeviceTheGameRunsSilently)
{
    const std::string dir = MakeTempDir("e2enosound");
    WriteDataSet(ToneDataSet(), dir, "av4");
    const ProgramResult r = RunForAWhile(dir, dir + "/no/such/dir/out.raw");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Unable to open audio: "), std::string::npos) << r.out;
}

} // namespace
