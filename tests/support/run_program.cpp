// run_program.cpp - fork/exec the game with captured output.
#include "support/run_program.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <ctime>
#include <unistd.h>

// Reads from the descriptor's current offset until read returns 0 at the end or -1 on an error, so
// a failed read yields what came before it. Bytes are appended by count, which keeps zero bytes in
// the output.
static std::string ReadAll(int fd)
{
    std::string s;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0)
        s.append(buf, (size_t)n);
    return s;
}

// True once process pid holds a file named `name` (its last path component) open.
static bool HoldsOpen(pid_t pid, const std::string &name)
{
    std::error_code ec;
    // Each entry of /proc/<pid>/fd is a symbolic link to what that descriptor refers to. With the
    // error code overload, a process that cannot be inspected gives false instead of an exception.
    std::filesystem::directory_iterator fds("/proc/" + std::to_string(pid) + "/fd", ec);
    for (; !ec && fds != std::filesystem::directory_iterator(); fds.increment(ec))
    {
        std::filesystem::path target = std::filesystem::read_symlink(fds->path(), ec);
        if (!ec && target.filename() == name)
            return true;
        // A descriptor may close between the listing and the reading of its link. The loop
        // condition tests ec, so without this reset one vanished entry would end the search early.
        ec.clear();
    }
    return false;
}

// The monotonic clock is unaffected by changes to the system time, so differences are true
// durations. 2 s and 350000000 ns give 2350.
static int64_t NowMs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (int64_t)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

// What to send the running program, and when.
struct Interrupt
{
    // When this is not empty it takes precedence, and afterMs and signal are ignored. With both
    // left at their defaults no signal is sent.
    std::string whenOpen;       // SIGTERM once it holds this file open
    int afterMs = -1;           // or this signal after this many milliseconds
    int signal = SIGTERM;
    int *exitMs = nullptr;      // receives the time from the signal to the end
};

// Runs the program, interrupting it as asked.
static ProgramResult Run(const std::string &program, const std::vector<std::string> &args, const std::string &cwd,
                         int timeoutSeconds, const std::vector<std::pair<std::string, std::string>> &env,
                         const Interrupt &interrupt)
{
    ProgramResult result;
    char outName[] = "/tmp/drosout.XXXXXX", errName[] = "/tmp/droserr.XXXXXX";
    // Output goes to files rather than pipes, so a program that prints a lot cannot block on a
    // full pipe while the parent only waits.
    int outFd = mkstemp(outName), errFd = mkstemp(errName);
    if (outFd < 0 || errFd < 0)
        return result;
    // The names go at once, but the data lives as long as a descriptor is open, so nothing stays
    // behind in /tmp.
    unlink(outName);
    unlink(errName);

    pid_t pid = fork();
    if (pid == 0)
    {
        dup2(outFd, 1);
        dup2(errFd, 2);
        // This precedes execv, so a relative program path is resolved against cwd.
        if (chdir(cwd.c_str()) != 0)
            _exit(127);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Applied after the drivers so that an entry in env replaces them.
        for (const auto &[name, value] : env)
            setenv(name.c_str(), value.c_str(), 1);
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>(program.c_str()));
        for (const auto &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        // A pending alarm survives execv. Its SIGALRM ends a program that does not handle it,
        // which gives status 128 + 14 = 142.
        alarm((unsigned)timeoutSeconds);
        execv(program.c_str(), argv.data());
        // Reached only if execv failed. _exit skips the exit handlers and stdio buffers copied
        // from the test process, which would otherwise run or flush twice.
        _exit(127);
    }
    int status = 0;
    int64_t sentAt = -1;
    if (pid > 0 && !interrupt.whenOpen.empty())
    {
        // The child ends by its alarm should it never get there.
        bool sent = false;
        // WNOHANG returns 0 while the child runs, so the loop polls about every 20 ms and goes on
        // after the signal until the child is reaped.
        while (waitpid(pid, &status, WNOHANG) == 0)
        {
            if (!sent && HoldsOpen(pid, interrupt.whenOpen))
                sent = kill(pid, SIGTERM) == 0;
            usleep(20000);
        }
    }
    else
    {
        if (pid > 0 && interrupt.afterMs >= 0)
        {
            usleep((useconds_t)interrupt.afterMs * 1000);
            sentAt = NowMs();
            // A child that has already ended stays a zombie until waitpid, so its pid cannot
            // belong to another process here.
            kill(pid, interrupt.signal);
        }
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    }
    if (interrupt.exitMs)
        *interrupt.exitMs = sentAt < 0 ? -1 : (int)(NowMs() - sentAt);
    if (WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.status = 128 + WTERMSIG(status);
    // The child's descriptors share their file offset with these, so it stands at the end of the
    // output and must be rewound.
    lseek(outFd, 0, SEEK_SET);
    lseek(errFd, 0, SEEK_SET);
    result.out = ReadAll(outFd);
    result.err = ReadAll(errFd);
    close(outFd);
    close(errFd);
    return result;
}

ProgramResult RunProgram(const std::string &program, const std::vector<std::string> &args, const std::string &cwd,
                         int timeoutSeconds, const std::vector<std::pair<std::string, std::string>> &env)
{
    return Run(program, args, cwd, timeoutSeconds, env, {});
}

ProgramResult RunProgramUntilOpen(const std::string &program, const std::vector<std::string> &args,
                                  const std::string &cwd, const std::string &openFile, int timeoutSeconds,
                                  const std::vector<std::pair<std::string, std::string>> &env)
{
    Interrupt interrupt;
    interrupt.whenOpen = openFile;
    return Run(program, args, cwd, timeoutSeconds, env, interrupt);
}

ProgramResult RunGame(const std::vector<std::string> &args, const std::string &cwd, int timeoutSeconds,
                      const std::vector<std::pair<std::string, std::string>> &env)
{
    return RunProgram(DROS_GAME_BINARY, args, cwd, timeoutSeconds, env);
}

ProgramResult RunGameSignalled(const std::vector<std::string> &args, const std::string &cwd,
                               int delayMs, int signal, int *exitMs, int timeoutSeconds,
                               const std::vector<std::pair<std::string, std::string>> &env)
{
    Interrupt interrupt;
    interrupt.afterMs = delayMs;
    interrupt.signal = signal;
    interrupt.exitMs = exitMs;
    return Run(DROS_GAME_BINARY, args, cwd, timeoutSeconds, env, interrupt);
}

ProgramResult RunScriptedGame(const std::string &scriptFile, const std::string &reportFile,
                              const std::vector<std::string> &args, const std::string &cwd,
                              int timeoutSeconds,
                              const std::vector<std::pair<std::string, std::string>> &env)
{
    // The scripted program expects the script and report paths ahead of the game's own arguments.
    std::vector<std::string> all = {scriptFile, reportFile};
    all.insert(all.end(), args.begin(), args.end());
    return RunProgram(DROS_SCRIPTED_BINARY, all, cwd, timeoutSeconds, env);
}

std::string WriteTextFile(const std::string &dir, const char *name, const std::string &text)
{
    std::string path = dir + "/" + name;
    if (FILE *f = fopen(path.c_str(), "w"))
    {
        fputs(text.c_str(), f);
        fclose(f);
    }
    return path;
}

std::string ReadTextFile(const std::string &path)
{
    std::string s;
    if (FILE *f = fopen(path.c_str(), "r"))
    {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0)
            s.append(buf, n);
        fclose(f);
    }
    return s;
}

std::string MakeTempDir(const char *tag)
{
    std::string pattern = std::string("/tmp/dros-") + tag + "-XXXXXX";
    // mkdtemp overwrites the X characters in place, so it needs a writable, zero-terminated copy.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data()))
        return "/tmp";
    return std::string(buf.data());
}
