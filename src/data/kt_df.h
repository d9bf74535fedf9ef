// kt_df.h - data-file access for the readers: a file on disk, or the bytes of
// one held in memory under its name. A program that has a file's bytes
// already (a fuzzer feeding thousands of inputs a second, a test) hands them
// over without writing a file; the readers cannot tell the difference.
//
// A handle is a small number like a file descriptor, -1 when not open.
#pragma once

#include "kt_def.h"

#include <span>

int     DF_Open(const char *name);            // -1 when the file cannot be opened
int64_t DF_Size(int handle);                  // -1 when it cannot be told
// Reads exactly size bytes at pos; false on any shortfall.
bool    DF_ReadAt(int handle, int64_t pos, void *buffer, int64_t size);
void    DF_Close(int &handle);                // leaves handle at -1

// From now on the file of that name is these bytes (until cleared). The
// bytes are not copied: they must stay valid while a reader may use them.
void DF_SetMemoryFile(const char *name, std::span<const byte> bytes);
void DF_ClearMemoryFiles();
