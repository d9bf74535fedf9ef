// The autopilot on every floor of the data set at one difficulty, all floors at
// once: each ends by its exit (the rest of the table is `make autopilot`).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "build/db_dataset.h"
#include "content/ct_dataset.h"
#include "support/run_program.h"

namespace {

// notYet: a floor the pilot does not finish yet (a boss or the ghosts beat it);
// its run must still end, by an exit, a death or giving up.
struct FloorCase
{
    int  floor;
    bool notYet;
};

const FloorCase kFloors[] = {
    {1, false}, {2, false}, {3, false}, {4, true}, {5, false},
    {6, false}, {7, false}, {8, false}, {9, true}, {10, true},
};

TEST(AutopilotFloors, EveryFloorEndsByItsExit)
{
    const std::string dir = MakeTempDir("autopilot_floors");
    WriteDataSet(BuildFreeDataSet(DROS_CONTENT_DIR), dir, "av4");

    std::vector<ProgramResult> results(std::size(kFloors));
    std::vector<std::thread> runs;
    for (size_t i = 0; i < std::size(kFloors); i++)
        runs.emplace_back([&, i] {
            results[i] = RunProgram(DROS_BINARY_DIR "/autopilot",
                                    {"--floor", std::to_string(kFloors[i].floor), "--difficulty", "0"}, dir, 280);
        });
    for (auto &t : runs)
        t.join();

    for (size_t i = 0; i < std::size(kFloors); i++)
    {
        const ProgramResult &r = results[i];
        if (kFloors[i].notYet)
            EXPECT_TRUE(r.status == 0 || r.status == 1) << "floor " << kFloors[i].floor << "\n" << r.out << r.err;
        else
            EXPECT_EQ(r.status, 0) << "floor " << kFloors[i].floor << "\n" << r.out << r.err;
        EXPECT_NE(r.out.find("floor " + std::to_string(kFloors[i].floor) + " difficulty 0: "), std::string::npos)
            << r.out;
    }
}

} // namespace
