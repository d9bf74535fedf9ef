// run_program.h - runs the built game as a subprocess for end-to-end tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct ProgramResult
{
    int status = -1;        // exit status, or 128 + signal
    std::string out;        // standard output
    std::string err;        // standard error
};

// Runs the game binary with the given arguments in directory cwd, with the
// dummy SDL drivers, and waits for it (killed after timeoutSeconds). `env`
// sets further environment variables (or overrides the drivers).
ProgramResult RunGame(const std::vector<std::string> &args, const std::string &cwd,
                      int timeoutSeconds = 30,
                      const std::vector<std::pair<std::string, std::string>> &env = {});

// Runs the game like RunGame, sends it `signal` after `delayMs` and waits for
// its end; `exitMs` (if given) receives the milliseconds from the signal to
// the end.
ProgramResult RunGameSignalled(const std::vector<std::string> &args, const std::string &cwd,
                               int delayMs, int signal, int *exitMs = nullptr, int timeoutSeconds = 30,
                               const std::vector<std::pair<std::string, std::string>> &env = {});

// Scripted input for end-to-end tests. The shipped game takes no test-only
// options; dros4sdl_scripted (tests/scripted/scripted_main.cpp) is the same
// program with a file of key events installed in the input layer before the
// program main runs. A script line is "<frame> down <key>", "<frame> up <key>"
// or "<frame> quit" (SDL key codes, frames counted from 1 in play frames, '#'
// comments). Each end of the play loop appends
// "level ended: playstate <n>, player at tile <x>,<y>" to the report file;
// the game's own standard output is left as the shipped program's.
ProgramResult RunScriptedGame(const std::string &scriptFile, const std::string &reportFile,
                              const std::vector<std::string> &args, const std::string &cwd,
                              int timeoutSeconds = 30,
                              const std::vector<std::pair<std::string, std::string>> &env = {});

// Writes text to dir/name and returns the path.
std::string WriteTextFile(const std::string &dir, const char *name, const std::string &text);

// The whole file ("" when it cannot be read).
std::string ReadTextFile(const std::string &path);

// Any program of the build (the tools), run the same way.
ProgramResult RunProgram(const std::string &program, const std::vector<std::string> &args, const std::string &cwd,
                         int timeoutSeconds = 30, const std::vector<std::pair<std::string, std::string>> &env = {});

// As RunProgram, for a program that runs until it is told to end: once it holds a file named
// openFile open (a data file the game keeps open while it runs, opened after SDL is up), it is
// sent SIGTERM, which SDL turns into the quit event a window's close box sends; the game then
// ends by its own normal quit.
ProgramResult RunProgramUntilOpen(const std::string &program, const std::vector<std::string> &args,
                                  const std::string &cwd, const std::string &openFile, int timeoutSeconds = 30,
                                  const std::vector<std::pair<std::string, std::string>> &env = {});

// A fresh empty directory under the test build's temporary area.
std::string MakeTempDir(const char *tag);
