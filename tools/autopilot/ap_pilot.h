// ap_pilot.h - the autopilot: a player program that plays one floor through the
// real play loop. Its decisions go in as the frames of a played-back demo (three
// bytes per 4-tic frame), written one frame ahead of the read position, so a
// recording of a run is simply the demo buffer it filled.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ApOptions
{
    int  floor = 1;             // 1 to 10
    int  difficulty = 3;        // 0 to 3
    bool secret = false;        // leave by the secret exit
    int  maxtics = 84000;       // give up after this many tics (20 minutes of play)
    int  attempts = 256;        // tries after a death, each fighting another way
    bool timeisend = false;     // maxtics ends the run as wanted (a recording of a set length)
};

enum class ApEnd { Exit, SecretExit, Victory, Died, GaveUp };

struct ApResult
{
    ApEnd       end = ApEnd::GaveUp;
    int         playstate = 0;
    int32_t     tics = 0;
    int         kills = 0, killsonlevel = 0;
    int         secrets = 0, secretsonlevel = 0;
    int         treasures = 0, treasuresonlevel = 0;
    int         health = 0;
    int         tilex = 0, tiley = 0;
    int32_t     x = 0, y = 0;           // the player's position and view angle at the end
    int         angle = 0;
    std::string why;                    // for a run that did not reach an exit
    std::vector<uint8_t> demo;          // the run in the demo file format
    double      seconds = 0;            // wall-clock time of every attempt
    int         attempt = 1;            // the attempt the result is of
    int32_t     alltics = 0;            // tics played in every attempt
};

// Brings the engine up headless on the data set in `datadir` (made the working
// directory): video on the dummy driver, sound off. Returns false with a
// message when the directory holds no data set.
bool AP_StartEngine(const char *datadir, std::string &error);

// Plays the floor from a new game's start, again after a death up to
// options.attempts times, each attempt with another fighting style; the result
// (and its demo) is that of the last attempt. The engine must be up.
ApResult AP_PlayFloor(const ApOptions &options);

// The one-line summary printed by the program: floor, difficulty, time and ratios.
std::string AP_Summary(const ApOptions &options, const ApResult &result);

// Plays a demo the way the game plays a stored one (the level from byte 0,
// difficulty 3) and returns the state it ends in, in the same form as a run.
ApResult AP_PlayBack(const std::vector<uint8_t> &demo);
