// dr_files.cpp - configuration-directory paths and file replacement.
//
// The configuration, the saved games and the demos are rewritten whole.
// Writing them in place would leave a damaged file behind when the disk fills
// up or the program stops half-way, so the new bytes go to "<name>.tmp" in
// the same directory and only a complete, flushed copy is renamed over the
// old file. The directory is synced after the rename: until then the new
// name may not survive a power cut.
#include "frame/dr_files.h"

#include "frame/dr_start.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool ConfigFilePath(char *path, size_t size, const char *name)
{
    int n = configdir[0] ? snprintf(path, size, "%s/%s", configdir, name)
                         : snprintf(path, size, "%s", name);
    return n >= 0 && (size_t)n < size;
}

// Syncs the directory that holds `path` (the current one for a bare name).
// Some file systems cannot sync a directory; the rename stands either way.
static void SyncDirectoryOf(const char *path)
{
    char dir[CONFIG_PATH_SIZE] = ".";
    if (const char *slash = strrchr(path, '/'))
    {
        const size_t len = slash == path ? 1 : (size_t)(slash - path);
        if (len >= sizeof(dir))
            return;
        memcpy(dir, path, len);
        dir[len] = '\0';
    }
    const int fd = open(dir, O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

ReplaceFile::ReplaceFile(const char *path)
{
    int n = snprintf(target, sizeof(target), "%s", path);
    int m = snprintf(temp, sizeof(temp), "%s.tmp", path);
    if (n < 0 || (size_t)n >= sizeof(target) || m < 0 || (size_t)m >= sizeof(temp))
    {
        target[0] = temp[0] = '\0';
        return;
    }
    file = fopen(temp, "wb");
    if (file)
        fchmod(fileno(file), 0644);
}

ReplaceFile::~ReplaceFile()
{
    if (file)
    {
        fclose(file);
        remove(temp);
    }
}

bool ReplaceFile::Write(const void *data, size_t size)
{
    if (!Ok())
        return false;
    if (size && fwrite(data, 1, size, file) != size)
        failed = true;
    return !failed;
}

bool ReplaceFile::Commit()
{
    if (!file)
        return false;
    bool good = !failed && fflush(file) == 0 && fsync(fileno(file)) == 0;
    good = (fclose(file) == 0) && good;
    file = nullptr;
    if (good && rename(temp, target) == 0)
    {
        SyncDirectoryOf(target);
        return true;
    }
    remove(temp);
    return false;
}
