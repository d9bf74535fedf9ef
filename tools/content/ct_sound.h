// ct_sound.h - the sounds of the free data set, synthesised from code: the 89 effects in
// both renditions (PC speaker and FM), the recordings of the page file and one short song
// for every song number the game can ask for. They are placeholders: complete in structure
// and audible, with simple beeps, sweeps and noise.
#pragma once

#include "build/db_dataset.h"

constexpr int CT_RECORDINGS = 48;

// Sound number of each recording (the recording number is the index).
extern const int ctRecordingSound[CT_RECORDINGS];

void CT_MakeEffects(DataSet &ds);       // pcsounds and adlibsounds, 89 each
void CT_MakeRecordings(DataSet &ds);    // 48 recordings, 8-bit unsigned at 7042 Hz
void CT_MakeSongs(DataSet &ds);         // songs 0-28
