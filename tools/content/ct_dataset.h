// ct_dataset.h - the free data set: every level, text, demo and sound of the content
// directory together with the generated art, ready for WriteDataSet.
#pragma once

#include <string>

#include "build/db_dataset.h"

// Builds the whole set from the sources under contentDir (levels/, texts/, art/); Quits with a
// message naming the source and tile when a level source does not parse.
DataSet BuildFreeDataSet(const std::string &contentDir);
