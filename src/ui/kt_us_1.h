// kt_us_1.h - user-interface utilities: the current text window and print
// position, printing that follows newlines, centred printing, framed windows
// of 8x8 border tiles, the one-line text editor, and the fixed random number
// table that every game decision draws on.
#pragma once

#include "kt_def.h"

// ---- start-up ----------------------------------------------------------------

extern bool US_Started;

void US_Startup();
void US_Shutdown();

// ---- text windows and printing ---------------------------------------------------

extern word WindowX, WindowY, WindowW, WindowH;   // logical pixels
extern word PrintX, PrintY;                       // where US_Print goes on

// A saved window and print position.
struct WindowRec
{
    int32_t x, y, w, h;
    int32_t px, py;
};

// A rectangle for centred printing.
struct Rect
{
    int32_t ul_x, ul_y, lr_x, lr_y;    // left, top, right, bottom
};

// Characters a direction control steps through in line input, space first.
constexpr char US_ROTATE_CHARS[] = " ABCDEFGHIJKLMNOPQRSTUVWXYZ.,-!?0123456789";
constexpr int  US_ROTATE_COUNT = sizeof(US_ROTATE_CHARS) - 1;   // 42

constexpr int US_LINE_BUFFER = 128;     // line input keeps at most 127 characters

void US_SetPrintRoutines(void (*measure)(const char *, word *, word *),
                         void (*print)(const char *));

void US_Print(const char *text);
void US_PrintUnsigned(uint32_t n);
void US_PrintSigned(int32_t n);
void USL_PrintInCenter(const char *text, Rect r);
void US_PrintCentered(const char *text);
void US_CPrintLine(const char *text);
void US_CPrint(const char *text);
// Text from files or players goes in as an argument, never as the format.
void US_Printf(const char *format, ...) DR_PRINTF(1, 2);
void US_CPrintf(const char *format, ...) DR_PRINTF(1, 2);

void US_ClearWindow();
void US_DrawWindow(word x, word y, word w, word h);    // in units of 8 pixels
void US_CenterWindow(word w, word h);
void US_SaveWindow(WindowRec *win);
void US_RestoreWindow(WindowRec *win);

// ---- line input ------------------------------------------------------------------

// The neighbour of ch in US_ROTATE_CHARS (dir +1 or -1, wrapping); a
// character outside the set counts as the space.
char USL_RotateChar(char ch, int dir);

// Edits one line at (x, y), starting from `initial` (may be null). Returns
// true when Return or button 0 accepted it: buf then holds the text, at most
// maxlen characters and a terminator (buf must hold maxlen + 1 bytes; a
// maxlen of 0 means 127). Escape or button 1 cancel when allowcancel is set
// and leave buf as it was. maxpixels, when not 0, stops the text growing once
// its drawn width reaches it.
bool US_LineInput(int x, int y, char *buf, const char *initial, bool allowcancel,
                  int maxlen, int maxpixels);

// ---- random number table ------------------------------------------------------

// The table is read in a cycle, so a game replays exactly when the index
// starts at the same place and every consumer draws in the same order.
constexpr int RNDTABLE_SIZE = 256;
extern const byte rndtable[RNDTABLE_SIZE];
extern int32_t    rndindex;          // position of the value drawn last, 0..255

// Seeds the index: from the millisecond clock when useclock is non-zero,
// else 0 (demos).
void US_InitRndT(int useclock);

// Advances the index and returns the table value there (0..255).
int US_RndT();
