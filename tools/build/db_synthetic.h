// db_synthetic.h - a small made-up data set that is complete in structure: every page,
// map, chunk and sound slot the game reads is present, with plain patterned content. It
// lets the whole pipeline (write, start the game, load) run before the real content exists.
#pragma once

#include "build/db_dataset.h"

DataSet DB_SyntheticDataSet();
