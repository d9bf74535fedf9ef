// test_main.cpp - shared main of every test program: headless SDL drivers.
#include <gtest/gtest.h>
#include <cstdlib>

// The SDL 1.2 layer keeps a few blocks of its video mode past SDL_Quit; they
// are not ours to free, so the leak checker of the sanitized build skips them.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libSDL-1.2.so\nleak:libSDL2-2.0.so\n";
}

int main(int argc, char **argv)
{
    // Tests never need a display or a sound device.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
