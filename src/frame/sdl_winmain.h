// sdl_winmain.h - the platform entry: command-line splitting and the Windows glue.
#pragma once

// Splits a raw command line in place into arguments; with argv null it only
// counts them. Returns the number of arguments.
int ParseCommandLine(char *cmdline, char **argv);
