// sdl_winmain.cpp - the platform entry layer.
//
// On Windows the program is a windowed application that splits its own raw
// command line, captures standard output and error into files next to the
// program and shows them in a message box at exit. On every other platform
// the process arguments go straight to SDL_main (see sdl_main.cpp); only the
// portable command-line splitter is built there.
#include "frame/sdl_winmain.h"

#include <cctype>

int ParseCommandLine(char *cmdline, char **argv)
{
    int argc = 0;
    char *bufp = cmdline;
    while (*bufp)
    {
        while (isspace((unsigned char)*bufp))
            ++bufp;
        if (*bufp == '"')
        {
            ++bufp;
            if (*bufp)
            {
                if (argv) argv[argc] = bufp;
                ++argc;
            }
            while (*bufp && *bufp != '"')
                ++bufp;
        }
        else
        {
            if (*bufp)
            {
                if (argv) argv[argc] = bufp;
                ++argc;
            }
            while (*bufp && !isspace((unsigned char)*bufp))
                ++bufp;
        }
        if (*bufp)
        {
            if (argv) *bufp = '\0';
            ++bufp;
        }
    }
    if (argv)
        argv[argc] = nullptr;
    return argc;
}

#ifdef _WIN32
// The Windows-only glue (capture files, message boxes, the DirectDraw probe
// and the system-menu removal) belongs here, behind the platform's guard.
// This tree is built and tested on Linux only, so it is not carried yet.
#endif
