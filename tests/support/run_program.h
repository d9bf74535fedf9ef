// run_program.h - runs the built game as a subprocess for end-to-end tests.
#pragma once

#include <string>
#include <vector>

struct ProgramResult
{
    int status = -1;        // exit status, or 128 + signal
    std::string out;        // standard output
    std::string err;        // standard error
};

// Runs the game binary with the given arguments in directory cwd, with the
// dummy SDL drivers, and waits for it (killed after timeoutSeconds).
ProgramResult RunGame(const std::vector<std::string> &args, const std::string &cwd,
                      int timeoutSeconds = 30);

// A fresh empty directory under the test build's temporary area.
std::string MakeTempDir(const char *tag);
