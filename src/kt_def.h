// kt_def.h - types, constants and checks shared by every module of the engine.
#pragma once

#include <cstdint>
#include <cstddef>

typedef uint8_t  byte;
typedef uint16_t word;
typedef uint32_t longword;
typedef int32_t  fixed;          // 16.16 fixed point

constexpr int32_t TILESHIFT  = 16;
constexpr int32_t TILE_UNITS = 1 << TILESHIFT;     // one tile in world units
constexpr int32_t MAPSIZE    = 64;                  // tiles per map side

// Rounded 16.16 product; computed in 64 bits so it never overflows.
inline fixed FixedMul(fixed a, fixed b)
{
    return (fixed)(uint32_t)(((int64_t)a * b + 0x8000) >> 16);
}

// Checks on indices and pixel bounds. They guard every write into a buffer,
// so they stay on in release builds: a failed check prints the condition's
// message with the module and line and aborts the process.
[[noreturn]] void DR_CheckFailed(const char *module, int line, const char *message);

#define DR_CHECK(cond, module, message) \
    do { if (!(cond)) DR_CheckFailed(module, __LINE__, message); } while (0)

// The same guard where the values can come from a data file (a picture's
// size, a font's widths): that is damaged data, not a fault of the program,
// so the program ends through Quit with the message (status 1, the
// configuration left as it was) instead of aborting.
#define DR_DATA_CHECK(cond, module, message) \
    do { if (!(cond)) Quit("%s", message); } while (0)

// Lowercase module name for the "Out of memory at %s:%i" report.
#define DR_OUT_OF_MEMORY(module) Quit("Out of memory at %s:%i", module, __LINE__)

#if defined(__GNUC__)
#define DR_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define DR_PRINTF(fmt, args)
#endif

[[noreturn]] void Quit(const char *format, ...) DR_PRINTF(1, 2);
