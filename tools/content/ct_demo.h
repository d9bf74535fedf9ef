// ct_demo.h - the stored demos: a scripted walk through a level's start area, written in
// the demo format (level byte, 16-bit total length, a zero, then 3 bytes per 4-tic frame:
// buttons, turn per tic, move per tic). The planner finds a path over open floor and plain
// doors to the farthest tile within reach, then steers along it: it turns toward the next
// tile centre, walks when it faces it, and opens doors on the way.
#pragma once

#include <cstdint>
#include <vector>

#include "content/ct_level.h"

constexpr int CT_DEMOS = 4;
constexpr int CT_DEMO_FIRSTCHUNK = 139;
// The map each stored demo plays. The data set's demos are recordings of the autopilot on these
// floors (mkdemos, content/demos); the planner below stays for the content checks.
constexpr int ctDemoMap[CT_DEMOS] = {0, 1, 2, 7};

// A demo of `map` lasting at most `frames` frames (and at most what the 8192-byte recording
// buffer holds).
std::vector<uint8_t> CT_PlanDemo(const CtPlanes &planes, int map, int frames);
