// dr_inter.h - the screens between levels: the level-entry screen with its
// progress bar, the level-completed tally, the victory screen, and the
// high-score table with its name entry.
#pragma once

#include "kt_def.h"

// ---- picture font and portrait --------------------------------------------------

// Picture chunks of the large text these screens write.
constexpr int L_COLONPIC   = 44;
constexpr int L_NUM0PIC    = 45;       // digits 0..9: 45..54
constexpr int L_PERCENTPIC = 55;
constexpr int L_APIC       = 56;       // letters A..Z: 56..81
constexpr int L_EXPOINTPIC = 82;
constexpr int L_APOSTROPHEPIC = 83;
constexpr int L_GUYPIC     = 43;       // the hero's portrait, two frames
constexpr int L_GUY2PIC    = 84;
constexpr int L_BJWINSPIC  = 85;       // the victory picture
constexpr int L_FIRSTPIC   = 43;       // the range a tally screen loads
constexpr int L_LASTPIC    = 85;
constexpr int VICTORY_EXTRAPIC = 37;
constexpr int GETPSYCHEDPIC = 134;     // the level-entry picture (latched)

constexpr int TALLY_BACKGROUND = 127;

extern int32_t lastBreathTime;

void ClearSplitVWB();
// Writes text with the picture font at column x, row y (units of 8 pixels).
void Write(int x, int y, const char *text);
void RK_Breathe();

// ---- level-entry, level-completed and victory screens ------------------------------

struct ParTime
{
    float time;                        // minutes
    char  timestr[6];
};
constexpr int NUM_PAR_TIMES = 10;
extern const ParTime parTimes[NUM_PAR_TIMES];

// The par record of a floor: episode x 10 + floor when inside the table,
// else the floor's own entry.
const ParTime &LevelPar(int episode, int floor);

// Seconds of time bonus for a floor finished in leveltics against a par of
// parminutes: what is left of the par, 0 once it is reached.
int32_t LevelTimeBonus(int32_t leveltics, float parminutes);

// done x 100 / total, 0 without a total.
int32_t LevelRatio(int32_t done, int32_t total);

// The points a finished floor gives: 500 per second of time bonus and
// 10000 for each ratio of 100.
int32_t LevelBonus(int32_t timebonus, int32_t kill, int32_t secret, int32_t treasure);

void PreloadGraphics();
unsigned PreloadUpdate(unsigned current, unsigned total);
void LevelCompleted();
void Victory();

// ---- high scores -----------------------------------------------------------------------

constexpr int MaxScores   = 7;
constexpr int MaxHighName = 57;          // characters of a name, plus its terminator

// In memory the natural layout; the configuration file stores the 66-byte
// record field by field.
struct HighScore
{
    char     name[MaxHighName + 1];
    int32_t  score;
    uint16_t floorreached;
    uint16_t episode;
};

// Best first. The configuration file stores it between runs.
extern HighScore Scores[MaxScores];

// Puts the built-in table back: empty names, 10000 points, floor 1.
void ResetHighScores();

// The rank a final score takes (0 best), or -1 when it does not qualify: it
// must beat an entry's score, or equal it having reached a higher floor.
int HighScoreRank(int32_t score, uint16_t floorreached);

void DrawHighScores();
void CheckHighScore(int32_t score, uint16_t other);

// ---- rating notice ---------------------------------------------------------------------

void PG13();
