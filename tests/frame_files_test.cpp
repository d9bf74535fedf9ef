// frame_files_test.cpp - a file replaced through a temporary one: the new
// bytes are synced before the rename, and the directory after it, so that
// neither the contents nor the new name can be lost to a power cut.
#include "frame/dr_files.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "support/run_program.h"

namespace {

// The file-system calls the engine makes, in order: "sync file",
// "sync dir <inode>" and "rename".
std::vector<std::string> calls;

} // namespace

extern "C" int fsync(int fd)
{
    static auto real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    struct stat st;
    if (fstat(fd, &st) == 0)
        calls.push_back(S_ISDIR(st.st_mode) ? "sync dir " + std::to_string(st.st_ino) : "sync file");
    return real(fd);
}

extern "C" int rename(const char *from, const char *to) noexcept
{
    static auto real = (int (*)(const char *, const char *))dlsym(RTLD_NEXT, "rename");
    calls.push_back("rename");
    return real(from, to);
}

namespace {

std::string Inode(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? std::to_string(st.st_ino) : "?";
}

TEST(ReplaceFile, SyncsTheFileThenRenamesThenSyncsItsDirectory)
{
    const std::string dir = MakeTempDir("replace");
    ASSERT_EQ(mkdir((dir + "/saves").c_str(), 0755), 0);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    struct Case
    {
        std::string path, directory;
    };
    const Case cases[] = {
        {dir + "/saves/savdgam0.av4", dir + "/saves"},
        {"saves/cfgsdl.av4", dir + "/saves"},
        {"DEMO0.av4", dir},
    };
    for (const Case &c : cases)
    {
        calls.clear();
        {
            ReplaceFile file(c.path.c_str());
            ASSERT_TRUE(file.Write("new", 3));
            ASSERT_TRUE(file.Commit());
        }
        const std::vector<std::string> expected = {"sync file", "rename", "sync dir " + Inode(c.directory)};
        EXPECT_EQ(calls, expected) << c.path;
    }
}

} // namespace
