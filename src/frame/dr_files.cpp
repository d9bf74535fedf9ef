// dr_files.cpp - configuration-directory paths and file replacement.
//
// The configuration and the saved games are rewritten whole. Writing them in
// place would leave a damaged file behind when the disk fills up or the
// program stops half-way, so the new bytes go to "<name>.tmp" in the same
// directory and only a complete, flushed copy is renamed over the old file.
#include "frame/dr_files.h"

#include "frame/dr_start.h"

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

bool ConfigFilePath(char *path, size_t size, const char *name)
{
    int n = configdir[0] ? snprintf(path, size, "%s/%s", configdir, name)
                         : snprintf(path, size, "%s", name);
    return n >= 0 && (size_t)n < size;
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
        return true;
    remove(temp);
    return false;
}
