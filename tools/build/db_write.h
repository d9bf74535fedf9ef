// db_write.h - all eight data files of a data set, in memory or written to a directory.
#pragma once

#include <string>

#include "build/db_bytes.h"
#include "build/db_dataset.h"

struct DB_DataFiles {
    Bytes vswap, maphead, gamemaps, vgahead, vgadict, vgagraph, audiohed, audiot;
    std::size_t planebytes = 0, compressedbytes = 0;    // map planes before / after
};

DB_DataFiles DB_BuildDataFiles(const DataSet &ds, const std::string &extension);

// Hands the eight files to the game's readers from memory, under their names
// with that extension; the bytes are not copied, so `files` must outlive the
// readers' use of them.
void DB_ServeDataFiles(const DB_DataFiles &files, const std::string &extension);

// Writes one file whole; throws DB_Error naming the file when that fails.
void DB_WriteFile(const std::string &path, const Bytes &data);
