// kt_df.cpp - data-file access: files on disk through their descriptors, files
// in memory through a small table searched by name before the disk. A memory
// file's handle is its table index above every descriptor number the system
// hands out; closing it does nothing, since the bytes belong to the caller.
#include "data/kt_df.h"

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#ifndef O_BINARY
#define O_BINARY 0      // POSIX files have no text mode
#endif

namespace {

constexpr int DF_MEMORY_FILES  = 8;
constexpr int DF_MEMORY_HANDLE = 0x40000000;   // far above any descriptor

struct DF_MemoryFile
{
    char        name[32];
    const byte *data;
    int64_t     size;
};

DF_MemoryFile memoryfiles[DF_MEMORY_FILES];
int           nummemoryfiles = 0;

const DF_MemoryFile *DF_Memory(int handle)
{
    const int index = handle - DF_MEMORY_HANDLE;
    return index >= 0 && index < nummemoryfiles ? &memoryfiles[index] : nullptr;
}

} // namespace

void DF_SetMemoryFile(const char *name, std::span<const byte> bytes)
{
    int index = 0;
    while (index < nummemoryfiles && strcmp(memoryfiles[index].name, name) != 0)
        index++;
    DR_CHECK(index < DF_MEMORY_FILES && strlen(name) < sizeof(memoryfiles[0].name), "kt_df",
             "DF_SetMemoryFile: too many memory files or too long a name");
    if (index == nummemoryfiles)
        nummemoryfiles++;
    DF_MemoryFile &f = memoryfiles[index];
    strcpy(f.name, name);
    f.data = bytes.data();
    f.size = (int64_t)bytes.size();
}

void DF_ClearMemoryFiles()
{
    nummemoryfiles = 0;
}

int DF_Open(const char *name)
{
    for (int i = 0; i < nummemoryfiles; i++)
        if (strcmp(memoryfiles[i].name, name) == 0)
            return DF_MEMORY_HANDLE + i;
    return open(name, O_RDONLY | O_BINARY);
}

int64_t DF_Size(int handle)
{
    if (const DF_MemoryFile *f = DF_Memory(handle))
        return f->size;
    off_t end = lseek(handle, 0, SEEK_END);
    return end < 0 ? -1 : (int64_t)end;
}

bool DF_ReadAt(int handle, int64_t pos, void *buffer, int64_t size)
{
    if (pos < 0 || size < 0)
        return false;
    if (const DF_MemoryFile *f = DF_Memory(handle))
    {
        // As on disk, nothing is read past the end (and nothing needs to be).
        if (size == 0)
            return true;
        if (size > f->size || pos > f->size - size)
            return false;
        memcpy(buffer, f->data + pos, (size_t)size);
        return true;
    }
    if (lseek(handle, (off_t)pos, SEEK_SET) != (off_t)pos)
        return false;
    byte *dest = (byte *)buffer;
    while (size > 0)
    {
        ssize_t got = read(handle, dest, (size_t)size);
        if (got <= 0)
            return false;
        dest += got;
        size -= got;
    }
    return true;
}

void DF_Close(int &handle)
{
    if (handle >= 0 && handle < DF_MEMORY_HANDLE)
        close(handle);
    handle = -1;
}
