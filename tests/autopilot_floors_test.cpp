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

// Floors whose way out goes through a boss (the key it drops, or the victory
// run after it) until the bosses fight back.
struct FloorCase
{
    int  floor;
    bool needsBoss;
};

const FloorCase kFloors[] = {
    {1, false}, {2, false}, {3, false}, {4, true}, {5, false},
    {6, true},  {7, false}, {8, true},  {9, true}, {10, false},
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
                                    {"--floor", std::to_string(kFloors[i].floor), "--difficulty", "1"}, dir, 280);
        });
    for (auto &t : runs)
        t.join();

    for (size_t i = 0; i < std::size(kFloors); i++)
    {
        const ProgramResult &r = results[i];
        if (kFloors[i].needsBoss)
            EXPECT_TRUE(r.status == 0 || r.status == 1) << "floor " << kFloors[i].floor << "\n" << r.out << r.err;
        else
            EXPECT_EQ(r.status, 0) << "floor " << kFloors[i].floor << "\n" << r.out << r.err;
        EXPECT_NE(r.out.find("floor " + std::to_string(kFloors[i].floor) + " difficulty 1: "), std::string::npos)
            << r.out;
    }
}

} // namespace
