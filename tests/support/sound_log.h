// sound_log.h - records every effect the game requests with SD_PlaySound.
//
// Include it in exactly one source file of a program that is listed in
// DROS_SOUND_LOG_TESTS (tests/CMakeLists.txt): the linker sends the engine's
// calls through the function below, which logs the sound number and hands
// it on to the real sound layer.
#pragma once

#include <vector>

#include "kt_def.h"

inline std::vector<int> soundlog;

extern "C" byte __real__Z12SD_PlaySoundi(int sound);
extern "C" byte __wrap__Z12SD_PlaySoundi(int sound)
{
    soundlog.push_back(sound);
    return __real__Z12SD_PlaySoundi(sound);
}
