// autopilot.cpp - plays one floor of the data set by itself, headless and as
// fast as the machine allows:
//   autopilot --floor N [--difficulty 0-3] [--secret] [--record FILE] [--data DIR]
// Exit status 0 when the floor ends by an exit, 1 when the player dies or the
// pilot gives up, 2 on bad arguments.
#include "autopilot/ap_pilot.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

static int Usage(const char *message)
{
    fprintf(stderr, "autopilot: %s\n"
            "usage: autopilot --floor N [--difficulty 0-3] [--secret] [--record FILE] [--data DIR]\n",
            message);
    return 2;
}

static bool ParseInt(const char *text, int lo, int hi, int &out)
{
    char *end = nullptr;
    long v = strtol(text, &end, 10);
    if (!*text || *end || v < lo || v > hi)
        return false;
    out = (int)v;
    return true;
}

int main(int argc, char *argv[])
{
    ApOptions options;
    options.floor = 0;
    const char *record = nullptr;
    const char *data = nullptr;
    for (int i = 1; i < argc; i++)
    {
        const char *a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (!strcmp(a, "--floor"))
        {
            if (!hasValue || !ParseInt(argv[++i], 1, 10, options.floor))
                return Usage("--floor takes a floor number from 1 to 10");
        }
        else if (!strcmp(a, "--difficulty"))
        {
            if (!hasValue || !ParseInt(argv[++i], 0, 3, options.difficulty))
                return Usage("--difficulty takes 0, 1, 2 or 3");
        }
        else if (!strcmp(a, "--secret"))
            options.secret = true;
        else if (!strcmp(a, "--record"))
        {
            if (!hasValue)
                return Usage("--record takes a file name");
            record = argv[++i];
        }
        else if (!strcmp(a, "--data"))
        {
            if (!hasValue)
                return Usage("--data takes a directory");
            data = argv[++i];
        }
        else
            return Usage((std::string("unknown argument ") + a).c_str());
    }
    if (!options.floor)
        return Usage("--floor is required");
    // The game plays every demo at difficulty 3.
    if (record && options.difficulty != 3)
        return Usage("--record needs difficulty 3, the one the game plays demos at");

    // The file is named before the data directory becomes the working one.
    std::string recordpath;
    if (record)
    {
        recordpath = record;
        if (recordpath[0] != '/')
        {
            char cwd[4096];
            if (getcwd(cwd, sizeof cwd))
                recordpath = std::string(cwd) + "/" + recordpath;
        }
    }

    std::string error;
    if (!AP_StartEngine(data, error))
        return Usage(error.c_str());

    ApResult r = AP_PlayFloor(options);
    printf("%s\n", AP_Summary(options, r).c_str());
    fflush(stdout);

    if (record)
    {
        FILE *f = fopen(recordpath.c_str(), "wb");
        if (!f || fwrite(r.demo.data(), 1, r.demo.size(), f) != r.demo.size())
        {
            fprintf(stderr, "autopilot: cannot write %s\n", recordpath.c_str());
            if (f)
                fclose(f);
            _exit(1);
        }
        fclose(f);
    }
    // Leaving without the engine's shutdown: nothing of the run is kept.
    _exit(r.end == ApEnd::Exit || r.end == ApEnd::SecretExit || r.end == ApEnd::Victory ? 0 : 1);
}
