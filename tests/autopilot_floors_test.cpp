// The autopilot on every floor of the data set at the hardest difficulty, all floors at
// once: each ends by its exit, the ninth by the victory (the rest of the table
// is `make autopilot`).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "build/db_dataset.h"
#include "content/ct_dataset.h"
#include "support/run_program.h"

namespace {

// notYet marks a floor the pilot does not finish yet at this difficulty; such a
// floor is left to the table of `make autopilot`.
struct FloorCase
{
    int  floor;
    bool notYet;
};

const FloorCase kFloors[] = {
    {1, false}, {2, false}, {3, false}, {4, false}, {5, false},
    {6, false}, {7, false}, {8, false}, {9, false}, {10, false},
};

TEST(AutopilotFloors, EveryFloorEndsByItsExit)
{
    const std::string dir = MakeTempDir("autopilot_floors");
    WriteDataSet(BuildFreeDataSet(DROS_CONTENT_DIR), dir, "av4");

    std::vector<ProgramResult> results(std::size(kFloors));
    std::vector<std::thread> runs;
    for (size_t i = 0; i < std::size(kFloors); i++)
        if (!kFloors[i].notYet)
            runs.emplace_back([&, i] {
                results[i] = RunProgram(DROS_BINARY_DIR "/autopilot",
                                        {"--floor", std::to_string(kFloors[i].floor), "--difficulty", "3"}, dir, 280);
            });
    for (auto &t : runs)
        t.join();

    for (size_t i = 0; i < std::size(kFloors); i++)
    {
        if (kFloors[i].notYet)
            continue;
        const ProgramResult &r = results[i];
        EXPECT_EQ(r.status, 0) << "floor " << kFloors[i].floor << "\n" << r.out << r.err;
        EXPECT_NE(r.out.find("floor " + std::to_string(kFloors[i].floor) + " difficulty 3: "), std::string::npos)
            << r.out;
    }
}

} // namespace
