// dr_inter.h - the intermission screens and the high-score table.
#pragma once

#include "kt_def.h"

// ---- high scores ---------------------------------------------------------------

constexpr int MaxScores   = 7;
constexpr int MaxHighName = 57;          // characters of a name, plus its terminator

struct HighScore
{
    char     name[MaxHighName + 1];
    int32_t  score;
    uint16_t floorreached;
    uint16_t episode;
};

// Best first. The configuration file stores it between runs.
extern HighScore Scores[MaxScores];
