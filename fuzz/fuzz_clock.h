// fuzz_clock.h - the clock of the targets that run the game's loops (linked with
// --wrap=SDL_Delay --wrap=SDL_GetTicks): a wait passes at once by moving the clock on,
// and every look at the clock moves it on by a millisecond, so no loop that waits for
// time to pass can spin. Each input starts at the same time.
#pragma once

#include <SDL.h>

namespace fuzz {
inline Uint32 clockms = 0;
inline void ResetClock() { clockms = 1000; }
} // namespace fuzz

extern "C" void __wrap_SDL_Delay(Uint32 ms) { fuzz::clockms += ms; }
extern "C" Uint32 __wrap_SDL_GetTicks() { return ++fuzz::clockms; }
