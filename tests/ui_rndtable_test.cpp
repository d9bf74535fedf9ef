// ui_rndtable_test.cpp - the random number table: its sum, the first draws
// after a fixed seed and the full cycle.
#include <gtest/gtest.h>

#include "ui/kt_us_1.h"

namespace {

TEST(RandomTable, FixedSeedStartsAtTheSecondEntryAndCyclesThroughAll)
{
    int sum = 0;
    for (byte v : rndtable)
        sum += v;
    EXPECT_EQ(sum, 32986);

    US_InitRndT(0);
    const int first[] = {8, 109, 220, 222, 241};
    for (int v : first)
        EXPECT_EQ(US_RndT(), v);

    // 256 draws from a fresh seed give the table rotated by one, ending
    // with entry 0.
    US_InitRndT(0);
    for (int i = 1; i <= RNDTABLE_SIZE; i++)
        ASSERT_EQ(US_RndT(), rndtable[i & 0xFF]) << i;
    EXPECT_EQ(rndindex, 0);
}

TEST(RandomTable, ClockSeedStaysInsideTheTable)
{
    for (int i = 0; i < 20; i++)
    {
        US_InitRndT(1);
        EXPECT_GE(rndindex, 0);
        EXPECT_LE(rndindex, 255);
    }
}

} // namespace
