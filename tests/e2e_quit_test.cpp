// End to end: the real program, headless, asked to stop (SIGTERM, which SDL
// turns into the same quit request as the window's close button) ends through
// its normal quit within a second: status 0 and the configuration written.
// The sound set-ups of every accepted rate and buffer start and stop cleanly.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <unistd.h>

#include "build/db_dataset.h"
#include "build/db_synthetic.h"
#include "support/run_program.h"

namespace {

std::string StageDataSet(const char *tag)
{
    const std::string dir = MakeTempDir(tag);
    WriteDataSet(DB_SyntheticDataSet(), dir, "av4");
    return dir;
}

void ExpectQuitOnSignal(const std::vector<std::string> &extra, int delayMs, const char *what)
{
    const std::string dir = StageDataSet("quit");
    std::vector<std::string> args = {"--windowed", "--res", "320", "200"};
    args.insert(args.end(), extra.begin(), extra.end());
    int exitMs = -1;
    const ProgramResult r = RunGameSignalled(args, dir, delayMs, SIGTERM, &exitMs, 60);
    EXPECT_EQ(r.status, 0) << what << "\n" << r.out << r.err;
    EXPECT_LT(exitMs, 1000) << what;
    EXPECT_EQ(access((dir + "/cfgsdl.av4").c_str(), F_OK), 0) << what << ": the configuration is written";
}

TEST(QuitProgram, SoundSetUpsOfEveryAcceptedRateAndBufferStartAndStop)
{
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--samplerate", "8000"},           // derived buffer 409
        {"--samplerate", "11025"},
        {"--samplerate", "96000"},
        {"--audiobuffer", "409"},
        {"--audiobuffer", "1000"},
        {"--audiobuffer", "5"},
        {"--audiobuffer", "100000"},
    };
    for (const auto &c : cases)
    {
        std::string what;
        for (const auto &a : c)
            what += a + " ";
        ExpectQuitOnSignal([&] { auto a = c; a.push_back("--nowait"); return a; }(), 1500, what.c_str());
    }
}

} // namespace

namespace {

TEST(QuitProgram, SigtermEndsTheAttractLoopAndTheGame)
{
    ExpectQuitOnSignal({}, 2000, "the attract loop");
    ExpectQuitOnSignal({"--nowait"}, 1000, "the menu");
    ExpectQuitOnSignal({"--keplevel", "0", "--nowait"}, 3000, "the play loop");
    // Each frame of play then waits 800 seconds.
    ExpectQuitOnSignal({"--keplevel", "0", "--nowait", "--extravbls", "100000"}, 3000, "a long frame delay");
}

} // namespace
