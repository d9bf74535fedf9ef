// dr_text.h - the text pages: marked-up articles laid out page by page with
// pictures inside a decorated frame, and the viewer that turns the pages.
#pragma once

#include "kt_def.h"

// ---- layout state (valid while an article is shown) --------------------------------

constexpr int TEXTROWS      = 15;       // text rows of a page, 10 pixels apart
constexpr int TEXT_TOP      = 16;       // y of the first row
constexpr int FONTHEIGHT    = 10;
constexpr int TEXT_LEFT     = 16;       // initial margins
constexpr int TEXT_RIGHT    = 304;
constexpr int SPACEWIDTH    = 7;
constexpr int WORDLIMIT     = 80;       // a word holds at most WORDLIMIT - 1 characters
constexpr int BACKCOLOR     = 0x11;     // page background
constexpr int ARTICLE_SCAN_LIMIT = 30000;

// Frame pictures of a page.
constexpr int H_TOPWINDOWPIC    = 6;
constexpr int H_LEFTWINDOWPIC   = 7;
constexpr int H_RIGHTWINDOWPIC  = 8;
constexpr int H_BOTTOMINFOPIC   = 9;

extern const char *text;                // read position in the article
extern int32_t     pagenum, numpages;
extern int32_t     leftmargin[TEXTROWS], rightmargin[TEXTROWS];
extern int32_t     rowon;
extern int32_t     picx, picy, picnum, picdelay;
extern bool        layoutdone;

// Sets the article the layout works on: [start, start + length). The end of
// the data ends the article as "^E" would; nothing reads past it.
void SetArticle(const char *start, int32_t length);

void CacheLayoutGraphics();
void PageLayout(bool shownumber);
void BackPage();

// Waits tics x 100 / 7 milliseconds when tics is positive.
void Delay(int32_t tics);

// ---- viewing ------------------------------------------------------------------------

void ShowArticle(const char *article, int32_t length);

// After a completed floor: the article of that floor, if it has one.
void IntermissionText();
// After the victory: the end article.
void EndText();

// The article chunk a completed floor (0-based, within the episode) shows,
// or -1 for none.
int IntermissionChunk(int floor);
