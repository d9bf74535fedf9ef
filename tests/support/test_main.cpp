// test_main.cpp - shared main of every test program: headless SDL drivers.
#include <gtest/gtest.h>
#include <cstdlib>

int main(int argc, char **argv)
{
    // Tests never need a display or a sound device.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
