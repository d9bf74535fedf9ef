// dr_files.h - the files the program keeps in the configuration directory:
// their paths, and the replacement of a file through a temporary one, so
// that a failed or interrupted write never damages the file already there.
#pragma once

#include "kt_def.h"

#include <cstdio>

constexpr size_t CONFIG_PATH_SIZE = 300;

// "%s/%s" of the configuration directory and the name, or the name alone
// when no directory is set. Returns false when the path does not fit.
bool ConfigFilePath(char *path, size_t size, const char *name);

// Writes a file's new contents beside it and renames them over it on
// Commit. Every write is checked; the first failure sticks, and a file that
// is not committed is removed again, leaving the old one as it was.
class ReplaceFile
{
public:
    explicit ReplaceFile(const char *path);
    ~ReplaceFile();
    ReplaceFile(const ReplaceFile &) = delete;
    ReplaceFile &operator=(const ReplaceFile &) = delete;

    bool Ok() const { return file != nullptr && !failed; }
    bool Write(const void *data, size_t size);
    // Flushes, closes and renames; true only if all of it succeeded.
    bool Commit();

private:
    FILE *file = nullptr;
    bool  failed = false;
    char  target[CONFIG_PATH_SIZE];
    char  temp[CONFIG_PATH_SIZE + 8];
};
