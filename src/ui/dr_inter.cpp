// dr_inter.cpp - the intermission screens and the high-score table.
#include "ui/dr_inter.h"

// Seven empty names at 10000 points on the first floor until someone does better.
HighScore Scores[MaxScores] = {
    {"", 10000, 1, 0}, {"", 10000, 1, 0}, {"", 10000, 1, 0}, {"", 10000, 1, 0},
    {"", 10000, 1, 0}, {"", 10000, 1, 0}, {"", 10000, 1, 0},
};
