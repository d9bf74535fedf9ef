// dr_inter.cpp - the screens between levels. Large text is written with a
// picture font (one picture per letter, digit or sign) on a grid of 8-pixel
// columns and rows; the tally counts its figures up with a sound every few
// steps while the hero's portrait breathes, and a key shows the final
// figures at once. The points given never depend on whether the count was
// watched to its end.
#include "ui/dr_inter.h"

#include "data/kt_ca.h"
#include "frame/dr_start.h"
#include "game/dr_agent.h"
#include "game/dr_def.h"
#include "game/dr_game.h"
#include "game/dr_main.h"
#include "game/dr_play.h"
#include "input/kt_in.h"
#include "sound/kt_sd.h"
#include "ui/dr_menu.h"
#include "ui/dr_text.h"
#include "ui/kt_us_1.h"
#include "video/kt_vh.h"
#include "video/kt_vl.h"

#include <SDL.h>

#include <cctype>
#include <cstdio>
#include <cstring>

// ---- sounds of the tally ------------------------------------------------------------------

constexpr int ENDBONUS1SND   = 42;     // every few steps of a count
constexpr int ENDBONUS2SND   = 43;     // a count done
constexpr int NOBONUSSND     = 47;     // a ratio of 0
constexpr int PERCENT100SND  = 48;     // a ratio of 100

constexpr int SONG_ENDLEVEL  = 16;
constexpr int SONG_VICTORY   = 24;
constexpr int SONG_HIGHSCORE = 23;

// Milliseconds turned into tics of 1/70 second: 1000 ms give 1000 * 7 / 100 = 70. The portrait's
// timing below is measured in these.
static int32_t Now()
{
    return (int32_t)(SDL_GetTicks() * 7 / 100);
}

// ===========================================================================
// Picture font and portrait
// ===========================================================================

int32_t lastBreathTime;
static int breathFrame;
// Tics before the next change of portrait. The 10 holds only until the first change; RK_Breathe
// then sets 35, half a second, for good.
static int32_t breathWait = 10;

// Sets the window variables to the 320 x 160 area in unscaled pixels and draws nothing.
// PreloadGraphics replaces these values with real pixels afterwards, so the unit of the window
// depends on which of them ran last.
void ClearSplitVWB()
{
    WindowX = 0;
    WindowY = 0;
    WindowW = 320;
    WindowH = 160;
}

// Letters, digits, spaces and '%' are two columns wide; '!', the apostrophe and ':' take one. The
// callers place their figures by counting these widths, so a changed width moves every label away
// from the number written beside it.
void Write(int x, int y, const char *text)
{
    int penx = x * 8, peny = y * 8;
    const int linestart = penx;
    for (const char *c = text; *c; c++)
    {
        // The cast keeps a character above 127 from reaching toupper as a negative value, which is
        // undefined. Capitals are needed because the font has pictures for A..Z only.
        const char ch = (char)toupper((unsigned char)*c);
        switch (ch)
        {
        case '\n':
            // A new line starts again under the first character of the text, not at the screen's
            // edge, and 16 pixels (two rows) lower.
            penx = linestart;
            peny += 16;
            break;
        case ' ':
            penx += 16;
            break;
        case '!':
            VWB_DrawPic(penx, peny, L_EXPOINTPIC);
            penx += 8;
            break;
        case '\'':
            VWB_DrawPic(penx, peny, L_APOSTROPHEPIC);
            penx += 8;
            break;
        case ':':
            VWB_DrawPic(penx, peny, L_COLONPIC);
            penx += 8;
            break;
        case '%':
            VWB_DrawPic(penx, peny, L_PERCENTPIC);
            penx += 16;
            break;
        default:
            // The pictures follow each other in chunk order, so 'C' is L_APIC + 2 = 58.
            if (ch >= '0' && ch <= '9')
                VWB_DrawPic(penx, peny, L_NUM0PIC + (ch - '0'));
            else if (ch >= 'A' && ch <= 'Z')
                VWB_DrawPic(penx, peny, L_APIC + (ch - 'A'));
            penx += 16;
            break;
        }
    }
}

// One pass of a waiting loop: a short pause, then the other portrait frame if more than breathWait
// tics have gone by. It draws L_GUYPIC or L_GUY2PIC, so the tally pictures must still be cached.
void RK_Breathe()
{
    IN_Delay(5);
    const int32_t now = Now();
    if (now - lastBreathTime > breathWait)
    {
        breathFrame ^= 1;
        VWB_DrawPic(0, 16, breathFrame ? L_GUY2PIC : L_GUYPIC);
        VH_UpdateScreen();
        lastBreathTime = now;
        breathWait = 35;
    }
}

// A key or button during a count; a scripted run counts each step of a
// count, and each pass of the waits, as one of its frames.
static bool TallyAck()
{
    IN_StepEventScript();
    return IN_CheckAck();
}

// This sets the pace of a count: a step that starts a sound holds the count until the sound has
// ended. The loop does not look for a key itself; the counting loops ask TallyAck after it
// returns.
static void BreatheWhileSoundPlays()
{
    while (SD_SoundPlaying())
        RK_Breathe();
}

// Must run before the first Write or portrait of a screen, and is paired with ReleaseTallyPictures
// after the last one.
static void CacheTallyPictures()
{
    for (int i = L_FIRSTPIC; i <= L_LASTPIC; i++)
        CA_CacheGrChunk(i);
}

static void ReleaseTallyPictures()
{
    for (int i = L_FIRSTPIC; i <= L_LASTPIC; i++)
        UNCACHEGRCHUNK(i);
}

// The tally background over everything above the status bar.
static void ClearTallyArea()
{
    // The height is worked out in unscaled rows: 400 real rows at scale 2 give 400 / 2 - 39 = 161
    // rows above the status bar.
    VWB_Bar(0, 0, 320, (int)(screenHeight / scaleFactor) - 39, TALLY_BACKGROUND);
    if (bordercol != TALLY_BACKGROUND)
        DrawStatusBorder(TALLY_BACKGROUND);
}

// A number right-aligned so that its last digit ends before column
// `endcolumn` (each digit is two columns wide).
static void WriteRightAligned(int endcolumn, int row, int32_t value)
{
    // With endcolumn 37, the value 100 starts at column 31 and 9 at column 35. Old digits are not
    // erased, which works because the counted figures only grow and so cover what was there.
    char text[16];
    snprintf(text, sizeof(text), "%ld", (long)value);
    Write(endcolumn - 2 * (int)strlen(text), row, text);
}

// Minutes and seconds as two pairs of digit pictures around a colon.
static void WriteTime(int minx, int secx, int colon, int y, int32_t minutes, int32_t seconds)
{
    // minx, secx and y are pixels while colon is a column, so y has to be a multiple of 8. Both
    // values must lie in 0..99, because each digit is added straight to a picture number.
    VWB_DrawPic(minx, y, L_NUM0PIC + minutes / 10);
    VWB_DrawPic(minx + 16, y, L_NUM0PIC + minutes % 10);
    Write(colon, y / 8, ":");
    VWB_DrawPic(secx, y, L_NUM0PIC + seconds / 10);
    VWB_DrawPic(secx + 16, y, L_NUM0PIC + seconds % 10);
}

// ===========================================================================
// Level-completed screen
// ===========================================================================

const ParTime parTimes[NUM_PAR_TIMES] = {
    {4.5f, "04:30"}, {5.75f, "05:45"}, {5.25f, "05:15"}, {6.5f, "06:30"},
    {3.0f, "03:00"}, {3.0f, "03:00"}, {2.5f, "02:30"}, {2.5f, "02:30"},
    {2.5f, "02:30"}, {0.0f, "??:??"},
};

const ParTime &LevelPar(int episode, int floor)
{
    // With ten floors to an episode, episode 1 floor 2 gives index 12, which is outside the table,
    // so parTimes[2] (05:15) is used. A floor that is itself out of range gets entry 0, so the
    // reference always names a real entry.
    const int index = episode * NUM_LEVELS + floor;
    if (index >= 0 && index < NUM_PAR_TIMES)
        return parTimes[index];
    return parTimes[floor >= 0 && floor < NUM_PAR_TIMES ? floor : 0];
}

constexpr int32_t MAX_TALLY_SECONDS = 99 * 60;

static int32_t LevelSeconds(int32_t leveltics)
{
    // 70 tics make a second, and part seconds are dropped. The cap of 5940 seconds keeps the
    // minutes within the two digits WriteTime can draw.
    int32_t sec = leveltics / 70;
    return sec > MAX_TALLY_SECONDS ? MAX_TALLY_SECONDS : sec;
}

int32_t LevelTimeBonus(int32_t leveltics, float parminutes)
{
    // parminutes * 4200 is the par in tics (60 * 70). A par of 4.5 is 18900 tics or 270 seconds;
    // finishing in 14000 tics (200 seconds) leaves a bonus of 70. A par of 0 gives no bonus.
    if (!(leveltics < parminutes * 4200))
        return 0;
    return (int32_t)((parminutes * 4200) / 70 - LevelSeconds(leveltics));
}

int32_t LevelRatio(int32_t done, int32_t total)
{
    // The division rounds down, so 199 of 200 is 99 and misses the bonus for a full ratio. A floor
    // that has none of something counts as 0, not 100, and earns nothing for it.
    return total ? done * 100 / total : 0;
}

constexpr int32_t PERCENT100AMT = 10000;
constexpr int32_t PAR_AMOUNT    = 500;
constexpr int32_t SECRET_FLOOR_BONUS = 15000;

int32_t LevelBonus(int32_t timebonus, int32_t kill, int32_t secret, int32_t treasure)
{
    // For 70 seconds, kill 100, secret 50 and treasure 100 this gives 35000 + 2 * 10000 = 55000.
    // CountTimeBonus and CountRatio build the same sum on the screen, so a change to the rule must
    // be made there too.
    int32_t bonus = timebonus * PAR_AMOUNT;
    for (int32_t ratio : {kill, secret, treasure})
        if (ratio >= 100)
            bonus += PERCENT100AMT;
    return bonus;
}

// Counts one ratio up on its row; false when a key cut the count short.
static bool CountRatio(int row, int32_t ratio, int32_t &shownbonus)
{
    for (int32_t i = 0; i <= ratio; i++)
    {
        WriteRightAligned(37, row, i);
        if (i % 10 == 0)
            SD_PlaySound(ENDBONUS1SND);
        // With double buffering only even steps are shown, which halves the screen updates of a
        // count.
        if (!usedoublebuffering || (i & 1) == 0)
            VH_UpdateScreen();
        BreatheWhileSoundPlays();
        if (TallyAck())
            return false;
    }
    if (ratio >= 100)
    {
        IN_Delay(240);
        SD_StopSound();
        // This changes just the figure on the screen, not the score. It is passed by reference so
        // that the next ratio goes on from the raised figure.
        shownbonus += PERCENT100AMT;
        WriteRightAligned(36, 7, shownbonus);
        VH_UpdateScreen();
        SD_PlaySound(PERCENT100SND);
    }
    else if (ratio == 0)
    {
        IN_Delay(240);
        SD_StopSound();
        SD_PlaySound(NOBONUSSND);
    }
    else
        SD_PlaySound(ENDBONUS2SND);
    // Needed for an odd ratio under double buffering: the last step of a count to 57 was drawn but
    // not yet shown.
    VH_UpdateScreen();
    BreatheWhileSoundPlays();
    return true;
}

// The time bonus counted up in steps of 500; false when a key cut it short.
static bool CountTimeBonus(int32_t timebonus)
{
    // Without a time bonus the 0 already on the screen stays, and true lets the ratios be counted
    // as usual.
    if (!timebonus)
        return true;
    for (int32_t i = 0; i <= timebonus; i++)
    {
        WriteRightAligned(36, 7, i * PAR_AMOUNT);
        if (i % 50 == 0)
            SD_PlaySound(ENDBONUS1SND);
        if (!usedoublebuffering || i % 10 == 0)
            VH_UpdateScreen();
        BreatheWhileSoundPlays();
        if (TallyAck())
            return false;
    }
    // Shows the last figure when the count did not end on a multiple of 10, such as 73 seconds.
    VH_UpdateScreen();
    SD_PlaySound(ENDBONUS2SND);
    BreatheWhileSoundPlays();
    return true;
}

void LevelCompleted()
{
    CacheTallyPictures();
    ClearSplitVWB();
    ClearTallyArea();
    StartCPMusic(SONG_ENDLEVEL);
    IN_ClearKeysDown();
    IN_StartAck();
    VWB_DrawPic(0, 16, L_GUYPIC);

    const int floor = gamestate.mapon;
    // mapon counts from 0, so 0..8 are the ordinary floors. Anything above takes a flat bonus,
    // with no par or ratios, and leaves LevelRatios as it was.
    if (floor > 8)
    {
        Write(14, 4, "secret floor\n completed!");
        Write(10, 16, "15000 bonus!");
        VH_UpdateScreen();
        VL_FadeIn(0, 255, gamepal, 30);
        GivePoints(SECRET_FLOOR_BONUS);
    }
    else
    {
        Write(14, 2, "floor\ncompleted");
        // The 0 lands in column 34, just where WriteRightAligned(36, 7, ...) puts a last digit, so
        // the count writes over it. Likewise the three '%' signs below all fall in column 37, the
        // end column of the ratios.
        Write(14, 7, "bonus     0");
        Write(16, 10, "time");
        Write(16, 12, " par");
        Write(9, 14, "kill ratio    %");
        Write(5, 16, "secret ratio    %");
        Write(1, 18, "treasure ratio    %");
        char number[8];
        snprintf(number, sizeof(number), "%d", floor + 1);
        Write(26, 2, number);
        const ParTime &par = LevelPar(gamestate.episode, floor);
        Write(26, 12, par.timestr);

        const int32_t sec = LevelSeconds(gamestate.leveltics);
        const int32_t minutes = sec / 60, seconds = sec % 60;
        const int32_t timebonus = LevelTimeBonus(gamestate.leveltics, par.time);
        WriteTime(208, 248, 30, 80, minutes, seconds);
        VH_UpdateScreen();
        VL_FadeIn(0, 255, gamepal, 30);

        const int32_t kill = LevelRatio(gamestate.killsmade, gamestate.killsonlevel);
        const int32_t secret = LevelRatio(gamestate.secretsfound, gamestate.secretsonlevel);
        const int32_t treasure = LevelRatio(gamestate.treasuresfound, gamestate.treasuresonlevel);

        int32_t shownbonus = timebonus * PAR_AMOUNT;
        // The && chain makes one key skip all the counts still to come, not just the running one.
        if (CountTimeBonus(timebonus) && CountRatio(14, kill, shownbonus)
            && CountRatio(16, secret, shownbonus))
            CountRatio(18, treasure, shownbonus);

        // The final figures, the same whether the count ran or was cut short.
        WriteRightAligned(37, 14, kill);
        WriteRightAligned(37, 16, secret);
        WriteRightAligned(37, 18, treasure);
        const int32_t bonus = LevelBonus(timebonus, kill, secret, treasure);
        // The one place where an ordinary floor's points are given; it uses LevelBonus, not the
        // counted shownbonus.
        GivePoints(bonus);
        WriteRightAligned(36, 7, bonus);

        // Kept for the averages and total time in Victory. The check keeps a floor number outside
        // the array from writing past it, and the stored time is the capped one in seconds.
        if (floor >= 0 && floor < LEVEL_RATIO_COUNT)
            LevelRatios[floor] = {kill, secret, treasure, minutes * 60 + seconds};
    }

    DrawScore();
    VH_UpdateScreen();
    lastBreathTime = Now();
    // Armed a second time because the first belonged to the count: the key that cut the count
    // short should not also close the screen.
    IN_StartAck();
    while (!TallyAck())
        RK_Breathe();
    VL_FadeOut(0, 255, 0, 0, 0, 30);
    DrawPlayBorder();
    ReleaseTallyPictures();
}

// ===========================================================================
// Victory screen
// ===========================================================================

void Victory()
{
    StartCPMusic(SONG_VICTORY);
    ClearSplitVWB();
    CacheTallyPictures();
    CA_CacheGrChunk(STARTFONT);
    CA_CacheGrChunk(VICTORY_EXTRAPIC);
    VWB_Bar(0, 0, 320, (int)(screenHeight / scaleFactor) - 39, TALLY_BACKGROUND);
    if (bordercol != TALLY_BACKGROUND)
        DrawStatusBorder(TALLY_BACKGROUND);

    Write(18, 2, "you win!");
    Write(14, 6, "total time");
    Write(12, 12, "averages");
    Write(14, 14, "kill    %");
    Write(10, 16, "secret    %");
    Write(6, 18, "treasure    %");
    VWB_DrawPic(8, 4, L_BJWINSPIC);

    // The ratios may come from a saved game: summed in 64 bits, so that no
    // figure a file holds can overflow; nine of them divided by nine fit again.
    int64_t sec = 0, kill = 0, secret = 0, treasure = 0;
    for (const LRstruct &r : LevelRatios)
    {
        sec += r.time;
        kill += r.kill;
        secret += r.secret;
        treasure += r.treasure;
    }
    // Divided by the nine floors whether or not all were played.
    kill /= LEVEL_RATIO_COUNT;
    secret /= LEVEL_RATIO_COUNT;
    treasure /= LEVEL_RATIO_COUNT;
    // A negative time from a saved game would make WriteTime pick pictures below the digit 0.
    if (sec < 0)
        sec = 0;
    // 99:99 stands for a total too long to show: 5999 seconds still give 99:59, 6000 give 99:99.
    int32_t minutes = 99, seconds = 99;
    if (sec / 60 <= 99)
    {
        minutes = (int32_t)(sec / 60);
        seconds = (int32_t)(sec % 60);
    }

    WriteTime(113, 153, 18, 64, minutes, seconds);
    VH_UpdateScreen();

    WriteRightAligned(30, 14, (int32_t)kill);
    WriteRightAligned(30, 16, (int32_t)secret);
    WriteRightAligned(30, 18, (int32_t)treasure);
    fontnumber = 1;
    VH_UpdateScreen();
    VL_FadeIn(0, 255, gamepal, 30);
    IN_Ack();
    VL_FadeOut(0, 255, 0, 0, 0, 30);
    if (screenHeight % 200 != 0)
        VL_ClearScreen(0);

    // Status 0 disables the item, so a game that has been won can't be saved from the menu.
    MainMenu[mi_savegame].status = 0;
    UNCACHEGRCHUNK(VICTORY_EXTRAPIC);
    ReleaseTallyPictures();
    EndText();
}

// ===========================================================================
// Level-entry screen
// ===========================================================================

void PreloadGraphics()
{
    DrawLevel();
    ClearSplitVWB();
    const int W = (int)screenWidth, H = (int)screenHeight, s = (int)scaleFactor;
    VL_BarScaledCoord(0, 0, W, H - 39 * s, bordercol);
    // The x argument is in steps of 8 real pixels, hence the 16: for W = 640 and s = 2 it is 192 /
    // 16 = 12, or pixel 96, the same left edge as WindowX below.
    LatchDrawPicScaledCoord((W - 224 * s) / 16, (H - 88 * s) / 2, GETPSYCHEDPIC);

    // The window here is in real pixels: the progress bar is drawn in them.
    WindowX = (word)((W - 224 * s) / 2);
    WindowY = (word)((H - 88 * s) / 2);
    WindowW = (word)(224 * s);
    WindowH = (word)(48 * s);

    VH_UpdateScreen();
    VL_FadeIn(0, 255, gamepal, 30);
    // The bar is drawn full at once; no loading is done in steps here.
    PreloadUpdate(10, 10);
    IN_UserInput(70);
    VL_FadeOut(0, 255, 0, 0, 0, 30);
    DrawPlayBorder();
    VH_UpdateScreen();
}

// Expects the window in real pixels, as PreloadGraphics leaves it, and current no greater than
// total. With a scale of 2 the window is 448 wide and the full bar 428, so 5 of 10 gives 214. A
// total of 0 draws just the empty bar.
unsigned PreloadUpdate(unsigned current, unsigned total)
{
    const int s = (int)scaleFactor;
    const int x = WindowX + 5 * s, y = WindowY + WindowH - 3 * s;
    unsigned w = (unsigned)(WindowW - 10 * s);
    VL_BarScaledCoord(x, y, (int)w, 2 * s, 0);
    w = total ? w * current / total : 0;
    if (w)
    {
        VL_BarScaledCoord(x, y, (int)w, 2 * s, 55);
        // A highlight over the upper half of the bar, one scaled pixel shorter than it.
        VL_BarScaledCoord(x, y, (int)w - s, s, 50);
    }
    VH_UpdateScreen();
    return 0;
}

// ===========================================================================
// High scores
// ===========================================================================

#define DR_DEFAULT_SCORE {"", 10000, 1, 0}
HighScore Scores[MaxScores] = {
    DR_DEFAULT_SCORE, DR_DEFAULT_SCORE, DR_DEFAULT_SCORE, DR_DEFAULT_SCORE,
    DR_DEFAULT_SCORE, DR_DEFAULT_SCORE, DR_DEFAULT_SCORE,
};

constexpr int HIGHSCORESPIC = 90;
constexpr int C_NAMEPIC  = 39;
constexpr int C_LEVELPIC = 38;
constexpr int C_SCOREPIC = 40;
constexpr int DIGIT_SET_SHIFT = 81;      // '0'..'9' -> the font's second digits 129..138

void ResetHighScores()
{
    for (HighScore &s : Scores)
        s = HighScore DR_DEFAULT_SCORE;
}
#undef DR_DEFAULT_SCORE

int HighScoreRank(int32_t score, uint16_t floorreached)
{
    // The table is best first, so the first entry beaten is the rank. A full tie does not count:
    // against the built-in table 10000 points at floor 3 rank 0, but at floor 1 get -1.
    for (int i = 0; i < MaxScores; i++)
        if (score > Scores[i].score
            || (score == Scores[i].score && floorreached > Scores[i].floorreached))
            return i;
    return -1;
}

// A number with its digits moved to the font's second digit set.
static void ShiftedDigits(char (&text)[16], unsigned long value)
{
    snprintf(text, sizeof(text), "%lu", value);
    for (char *c = text; *c; c++)
        if (*c >= '0' && *c <= '9')
            *c = (char)(*c + DIGIT_SET_SHIFT);
}

void DrawHighScores()
{
    CA_CacheGrChunk(HIGHSCORESPIC);
    CA_CacheGrChunk(STARTFONT);
    CA_CacheGrChunk(C_LEVELPIC);
    CA_CacheGrChunk(C_SCOREPIC);
    CA_CacheGrChunk(C_NAMEPIC);

    ClearMScreen();
    DrawStripes(10);
    VWB_DrawPic(48, 0, HIGHSCORESPIC);
    UNCACHEGRCHUNK(HIGHSCORESPIC);
    VWB_DrawPic(4 * 8, 68, C_NAMEPIC);
    VWB_DrawPic(20 * 8, 68, C_LEVELPIC);
    VWB_DrawPic(28 * 8, 68, C_SCOREPIC);

    fontnumber = 0;
    fontcolor = 15;
    backcolor = 41;

    for (int i = 0; i < MaxScores; i++)
    {
        HighScore &s = Scores[i];
        // A name from a file may lack its terminator.
        s.name[MaxHighName] = '\0';
        // CheckHighScore repeats this formula to place the name entry, so the two must change
        // together.
        const word y = (word)(76 + 16 * i);

        PrintY = y;
        PrintX = 4 * 8;
        US_Print(s.name);

        char floortext[16];
        ShiftedDigits(floortext, s.floorreached);
        word w, h;
        USL_MeasureString(floortext, &w, &h);
        // Moving the start left by the width of the floor number keeps the end of the whole "E1/L"
        // text in line from row to row.
        PrintX = (word)(22 * 8 - w - 6);
        PrintY = y;
        US_Print("E");
        US_PrintUnsigned((uint32_t)s.episode + 1);
        US_Print("/L");
        US_Print(floortext);

        char scoretext[16];
        ShiftedDigits(scoretext, (unsigned long)(uint32_t)s.score);
        USL_MeasureString(scoretext, &w, &h);
        PrintX = (word)(33 * 8 - w);
        PrintY = y;
        US_Print(scoretext);
    }

    VH_UpdateScreen();
}

void CheckHighScore(int32_t score, uint16_t other)
{
    HighScore entry = {"", score, other, (uint16_t)gamestate.episode};
    const int n = HighScoreRank(score, other);
    if (n >= 0)
    {
        // Moves from the bottom up, so each entry is copied before it is overwritten; the last one
        // drops out of the table.
        for (int i = MaxScores - 1; i > n; i--)
            Scores[i] = Scores[i - 1];
        Scores[n] = entry;
    }

    StartCPMusic(SONG_HIGHSCORE);
    DrawHighScores();
    VL_FadeIn(0, 255, gamepal, 30);

    if (n >= 0)
    {
        PrintY = (word)(76 + 16 * n);
        PrintX = 4 * 8;
        fontcolor = 15;
        backcolor = 41;
        // The name is typed straight into the table entry, which was stored and drawn with an
        // empty name. MaxHighName leaves the array's last character for the terminator.
        US_LineInput(PrintX, PrintY, Scores[n].name, nullptr, true, MaxHighName, 100);
    }
    else
    {
        IN_ClearKeysDown();
        IN_UserInput(500);
    }
}

// ===========================================================================
// Rating notice
// ===========================================================================

constexpr int PG13PIC  = 88;
// Seven seconds at 70 tics each.
constexpr int PG13_TICS = 490;

void PG13()
{
    VL_FadeOut(0, 255, 0, 0, 0, 30);
    VWB_Bar(0, 0, 320, 200, 0);
    CA_CacheGrChunk(PG13PIC);
    VWB_DrawPic(216, 110, PG13PIC);
    VH_UpdateScreen();
    UNCACHEGRCHUNK(PG13PIC);
    VL_FadeIn(0, 255, gamepal, 30);
    AttractWait(PG13_TICS);
    VL_FadeOut(0, 255, 0, 0, 0, 30);
}
