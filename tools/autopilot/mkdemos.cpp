// mkdemos.cpp - records the data set's four stored demos in the engine:
//   mkdemos [--content DIR] [--work DIR]
//
// Builds the data set from the content sources into the work directory, lets the autopilot
// play each demo's floor through the real play loop at the demo difficulty for at most
// 900 frames (about 51 seconds), and writes the runs to DIR/demos/demo0.dem .. demo3.dem,
// where the data-set builder reads them. Run it again after a change to those floors or to
// the game's rules: a stored demo replays only on the game it was recorded with. The game's
// state also depends a little on the width of the view (the ray caster marks the tiles it
// sees column by column, and only actors near marked tiles are seen and woken), so a new
// recording must also pass the stored-demo test, which replays it at three screen sizes.
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "autopilot/ap_pilot.h"
#include "build/db_dataset.h"
#include "content/ct_dataset.h"
#include "content/ct_demo.h"

constexpr int DEMO_FRAMES = 900;
constexpr int FRAME_TICS = 4;

int main(int argc, char *argv[])
{
    std::string content = DROS_CONTENT_DIR;
    std::string work = (std::filesystem::temp_directory_path() / ("mkdemos-" + std::to_string(getpid()))).string();
    for (int i = 1; i < argc; i++) {
        if (!std::strcmp(argv[i], "--content") && i + 1 < argc)
            content = argv[++i];
        else if (!std::strcmp(argv[i], "--work") && i + 1 < argc)
            work = argv[++i];
        else {
            std::fprintf(stderr, "usage: mkdemos [--content DIR] [--work DIR]\n");
            return 2;
        }
    }
    try {
        content = std::filesystem::absolute(content).string();
        work = std::filesystem::absolute(work).string();
        std::filesystem::create_directories(work);
        WriteDataSet(BuildFreeDataSet(content), work, "av4");

        std::string error;
        if (!AP_StartEngine(work.c_str(), error))
            throw std::runtime_error(error);
        std::filesystem::create_directories(content + "/demos");
        for (int d = 0; d < CT_DEMOS; d++) {
            ApOptions options;
            options.floor = ctDemoMap[d] + 1;
            options.difficulty = 3;
            options.maxtics = DEMO_FRAMES * FRAME_TICS;
            options.timeisend = true;
            const ApResult r = AP_PlayFloor(options);
            const std::string path = content + "/demos/demo" + std::to_string(d) + ".dem";
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write((const char *)r.demo.data(), (std::streamsize)r.demo.size());
            if (!out)
                throw std::runtime_error("cannot write " + path);
            std::printf("%s: %s\n", path.c_str(), AP_Summary(options, r).c_str());
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "mkdemos: %s\n", e.what());
        return 1;
    }
    std::fflush(stdout);
    // The engine is left up: nothing of the runs needs its shutdown.
    _exit(0);
}
