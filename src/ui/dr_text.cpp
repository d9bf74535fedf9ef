// dr_text.cpp - the text pages. An article is plain text with commands that
// start with "^": a page start, the end, colour changes, pictures that push
// the margins of the rows beside them aside, pen moves and boxes. Words are
// wrapped in font 0 between each row's margins; a page that overflows drops
// the rest of its text up to the next page start. The viewer pages back and
// forth until the player leaves.
//
// Articles come from the data files, so every scan stops at the end of the
// article's data (which ends it as "^E" would), numbers saturate, and picture
// commands that name no picture or would draw outside the screen are left out.
#include "ui/dr_text.h"

#include "data/kt_ca.h"
#include "frame/dr_start.h"
#include "game/dr_game.h"
#include "game/dr_main.h"
#include "input/kt_in.h"
#include "sound/kt_sd.h"
#include "ui/dr_menu.h"
#include "video/kt_vh.h"
#include "video/kt_vl.h"

#include <SDL.h>

#include <cctype>
#include <cstdio>

// Turns marked-up article text into screen pages and lets the player leaf through them. SetArticle
// fixes the bounds of the data, CacheLayoutGraphics then counts the pages and caches the pictures,
// and PageLayout draws one page at a time. These steps share a single read position, text, so the
// order of calls matters: after a page is laid out it rests at the next page start or at the end,
// which is where the next layout begins and where BackPage starts searching. ShowArticle runs this
// sequence with the input loop, and the chunk functions at the end wrap it for articles held in
// the graphics data.
const char *text;
int32_t     pagenum, numpages;
// Text limits of each row in pixels. PageLayout resets them for every page and picture commands
// then narrow single rows, so they hold only for the page being laid out.
int32_t     leftmargin[TEXTROWS], rightmargin[TEXTROWS];
int32_t     rowon;
int32_t     picx, picy, picnum, picdelay;
// Ends the layout loop. It is set by a page start, by the end command or by running out of rows;
// in the last case rowon equals TEXTROWS and must not index the margins any more.
bool        layoutdone;

static const char *articlestart, *articleend;

constexpr int PAGENUM_COLOR = 0x4F;
constexpr int RIGHT_HALF    = 160;

// Keeps pointers into the caller's data instead of copying it, so the data must stay in place
// while the article is used. A negative length gives an empty article.
void SetArticle(const char *start, int32_t length)
{
    articlestart = text = start;
    articleend = start + (length > 0 ? length : 0);
}

static bool AtEnd(const char *p)
{
    return p >= articleend;
}

// Reads past the end as 0, so callers can look at text + 1 without a check of their own: a caret
// in the last byte simply matches no command. The unsigned cast keeps bytes above 127 valid for
// toupper.
static int Byte(const char *p)
{
    return AtEnd(p) ? 0 : (unsigned char)*p;
}

// "^P" or "^E" (either case) at p.
static bool AtPageOrEnd(const char *p)
{
    if (Byte(p) != '^' || AtEnd(p + 1))
        return false;
    const int c = toupper(Byte(p + 1));
    return c == 'P' || c == 'E';
}

// Swallows the line end as well, so a command on its own line does not also cost a text row
// through NewLine.
static void RipToEOL()
{
    while (!AtEnd(text) && *text != '\n')
        text++;
    if (!AtEnd(text))
        text++;
}

// The next run of digits, after skipping everything before it (line ends
// too). Signs are not read; a long run saturates at 65535.
static int32_t ParseNumber()
{
    while (!AtEnd(text) && !isdigit((unsigned char)*text))
        text++;
    int32_t value = 0;
    while (!AtEnd(text) && isdigit((unsigned char)*text))
    {
        value = value * 10 + (*text - '0');
        // Clamping after each digit keeps the next multiplication far from overflow: at most 65535
        // * 10 + 9.
        if (value > 65535)
            value = 65535;
        text++;
    }
    return value;
}

static int HexDigit(int c)
{
    c = toupper(c);
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

// The numbers come in the order row, column, chunk: y is read before x.
static void ParsePicCommand()
{
    picy = ParseNumber();
    picx = ParseNumber();
    picnum = ParseNumber();
    RipToEOL();
}

static void ParseTimedCommand()
{
    picy = ParseNumber();
    picx = ParseNumber();
    picnum = ParseNumber();
    picdelay = ParseNumber();
    RipToEOL();
}

// A picture command's picture can be drawn: a picture chunk whose size is
// known and which fits the screen where it goes.
static bool PictureFits(int32_t x, int32_t y, int32_t chunk, int *w, int *h)
{
    // Tested before the table is indexed, since the chunk number comes straight from the article.
    if (!pictable || chunk < STARTPICS || chunk >= STARTPICS + NUMPICS)
        return false;
    *w = pictable[chunk - STARTPICS].width;
    *h = pictable[chunk - STARTPICS].height;
    // Tests the column that is really drawn, x rounded down to a multiple of 8: at x = 203 the
    // picture starts at 200, so a width of 120 still fits.
    return *w > 0 && *h > 0 && (x & ~7) + *w <= 320 && y + *h <= 200;
}

// ---- preparing -----------------------------------------------------------------------

void CacheLayoutGraphics()
{
    pagenum = numpages = 0;
    text = articlestart;

    while (text - articlestart < ARTICLE_SCAN_LIMIT)
    {
        if (AtEnd(text) || (*text == '^' && toupper(Byte(text + 1)) == 'E'))
        {
            for (int i = H_TOPWINDOWPIC; i <= H_BOTTOMINFOPIC; i++)
                CA_CacheGrChunk(i);
            text = articlestart;
            return;
        }
        if (*text == '^')
        {
            const int c = toupper(Byte(text + 1));
            if (c == 'P')
                numpages++;
            if (c == 'G' || c == 'T')
            {
                text += 2;
                if (c == 'G')
                    ParsePicCommand();
                else
                    ParseTimedCommand();
                if (picnum >= STARTPICS && picnum < STARTPICS + NUMPICS)
                    CA_CacheGrChunk(picnum);
                // The parser has already moved past the command's line, so the single step below
                // would skip a character.
                continue;
            }
        }
        text++;
    }
    Quit("CacheLayoutGraphics: No ^E to terminate file!");
}

// ---- laying out ------------------------------------------------------------------------

static void NewLine()
{
    if (++rowon == TEXTROWS)
    {
        // The page is full: the rest of its text is dropped.
        layoutdone = true;
        while (!AtEnd(text) && !AtPageOrEnd(text))
            text++;
        return;
    }
    px = leftmargin[rowon];
    py += FONTHEIGHT;
}

static void HandleCommand()
{
    const int c = toupper(Byte(text + 1));
    switch (c)
    {
    case 'P':
    case 'E':
        // text stays on the command, so the next PageLayout or BackPage finds it there.
        layoutdone = true;
        return;

    case 'C':
        text += 2;
        {
            int hi = AtEnd(text) ? 0 : HexDigit(*text++);
            int lo = AtEnd(text) ? 0 : HexDigit(*text++);
            // Two hex digits make the colour: "4F" gives 4 * 16 + 15 = 79. A character that is no
            // hex digit counts as 0 but is still consumed.
            fontcolor = (byte)(hi * 16 + lo);
        }
        return;

    case 'G':
    {
        text += 2;
        ParsePicCommand();
        int w, h;
        if (!PictureFits(picx, picy, picnum, &w, &h))
            return;
        VWB_DrawPic(picx & ~7, picy, picnum);
        int32_t margin;
        int32_t *side;
        // The picture's centre decides which side gives way. With x = 200 and w = 64 the centre is
        // 232, so text must end at 192; with x = 16 and w = 48 it is 40, so text starts at 72.
        if (picx + w / 2 > RIGHT_HALF)
        {
            margin = picx - 8;
            side = rightmargin;
        }
        else
        {
            margin = picx + w + 8;
            side = leftmargin;
        }
        int top = (picy - TEXT_TOP) / FONTHEIGHT;
        int bottom = (picy + h - TEXT_TOP) / FONTHEIGHT;
        if (top < 0)
            top = 0;
        if (bottom > TEXTROWS - 1)
            bottom = TEXTROWS - 1;
        for (int r = top; r <= bottom; r++)
            side[r] = margin;
        // The picture may cover the row being written, so the pen is pushed clear of it. Words
        // already drawn do not move.
        if (px < leftmargin[rowon])
            px = leftmargin[rowon];
        return;
    }

    case 'T':
    {
        text += 2;
        ParseTimedCommand();
        int w, h;
        // Shows what has been laid out so far before waiting; the picture is drawn after the
        // delay.
        VH_UpdateScreen();
        Delay(picdelay);
        if (PictureFits(picx, picy, picnum, &w, &h))
            VWB_DrawPic(picx & ~7, picy, picnum);
        return;
    }

    case 'L':
    {
        text += 2;
        const int32_t y = ParseNumber();
        const int32_t x = ParseNumber();
        rowon = (y - TEXT_TOP) / FONTHEIGHT;
        if (rowon < 0)
            rowon = 0;
        if (rowon > TEXTROWS - 1)
            rowon = TEXTROWS - 1;
        // The y given is snapped to a row, so that py and rowon keep agreeing and the right
        // margins apply.
        py = TEXT_TOP + rowon * FONTHEIGHT;
        px = x;
        RipToEOL();
        return;
    }

    case 'B':
    {
        text += 2;
        int32_t y = ParseNumber();
        int32_t x = ParseNumber();
        int32_t w = ParseNumber();
        int32_t h = ParseNumber();
        RipToEOL();
        // Clips the box to the screen. With x = 300 and w = 50 the width becomes 20; a start
        // beyond the edge makes it zero or negative and the box is skipped.
        if (x + w > 320)
            w = 320 - x;
        if (y + h > 200)
            h = 200 - y;
        if (w > 0 && h > 0)
            VWB_Bar(x, y, w, h, BACKCOLOR);
        return;
    }

    case '>':
        px = RIGHT_HALF;
        text += 2;
        return;

    case ';':
        RipToEOL();
        return;

    default:
        // Not a command: the caret goes, what follows is text.
        text++;
        return;
    }
}

// Takes everything up to a blank, control byte or byte above 127 as one word, carets included, so
// commands are recognised only where a word could begin.
static void HandleWord()
{
    char wordbuf[WORDLIMIT];
    int  length = 0;
    while (!AtEnd(text) && (unsigned char)*text > 32 && (unsigned char)*text < 128)
    {
        wordbuf[length++] = *text++;
        // Stopping at this length leaves room for the terminating zero: the longest word accepted
        // is WORDLIMIT - 1 characters.
        if (length == WORDLIMIT)
            Quit("PageLayout: Word limit exceeded");
    }
    wordbuf[length] = 0;

    word width, height;
    VW_MeasurePropString(wordbuf, &width, &height);
    // Loops because the next row may be narrowed by a picture too. A word too wide for all
    // remaining rows uses up the page.
    while (px + width > rightmargin[rowon])
    {
        NewLine();
        if (layoutdone)
            return;
    }

    const int32_t start = px;
    VWB_DrawPropString(wordbuf);
    // Sets the pen from the measured width, so the position does not depend on what the draw call
    // does to px.
    px = start + width;

    // Only spaces after a word widen the gap; PageLayout skips the others without moving the pen.
    while (!AtEnd(text) && *text == ' ')
    {
        px += SPACEWIDTH;
        text++;
    }
}

// Lays out the page at text, which must be at a page start apart from leading blanks and control
// bytes. Each page begins with colour 0 and full margins, and the caller's font colour is restored
// at the end.
void PageLayout(bool shownumber)
{
    const byte oldfontcolor = fontcolor;
    fontcolor = 0;

    VWB_Bar(0, 0, 320, 200, BACKCOLOR);
    VWB_DrawPic(0, 0, H_TOPWINDOWPIC);
    VWB_DrawPic(0, 8, H_LEFTWINDOWPIC);
    VWB_DrawPic(312, 8, H_RIGHTWINDOWPIC);
    VWB_DrawPic(8, 176, H_BOTTOMINFOPIC);

    for (int i = 0; i < TEXTROWS; i++)
    {
        leftmargin[i] = TEXT_LEFT;
        rightmargin[i] = TEXT_RIGHT;
    }
    px = TEXT_LEFT;
    py = TEXT_TOP;
    rowon = 0;
    layoutdone = false;

    while (!AtEnd(text) && ((unsigned char)*text <= 32 || (unsigned char)*text >= 128))
        text++;
    if (Byte(text) != '^' || toupper(Byte(text + 1)) != 'P')
        Quit("PageLayout: Text not headed with ^P");
    RipToEOL();

    while (!layoutdone)
    {
        if (AtEnd(text))
            break;
        const unsigned char ch = (unsigned char)*text;
        if (ch == '^')
            HandleCommand();
        else if (ch == '\t')
        {
            // Below 248 this moves to the next multiple of 8: 21 + 8 = 29, masked to 24.
            px = (px + 8) & 0xF8;
            text++;
        }
        else if (ch == '\n')
        {
            text++;
            NewLine();
        }
        else if (ch <= 32 || ch >= 128)
            text++;
        else
            HandleWord();
    }

    pagenum++;
    if (shownumber)
    {
        char str[32];
        snprintf(str, sizeof str, "pg %d of %d", (int)pagenum, (int)numpages);
        px = 213;
        py = 183;
        fontcolor = PAGENUM_COLOR;
        VWB_DrawPropString(str);
    }

    fontcolor = oldfontcolor;
}

// Goes back one page start. Since text is already past the displayed page, one call returns to
// that page and a second reaches the one before it.
void BackPage()
{
    pagenum--;
    do
    {
        if (text <= articlestart)
        {
            text = articlestart;
            return;
        }
        text--;
    } while (!(*text == '^' && toupper(Byte(text + 1)) == 'P'));
}

// The tics come from the article (up to 65535, a quarter of an hour): any
// key or button ends the wait, and so does a quit request.
void Delay(int32_t tics)
{
    if (tics > 0)
        IN_UserInput((unsigned)tics);
}

// ---- viewing ---------------------------------------------------------------------------

void ShowArticle(const char *article, int32_t length)
{
    SetArticle(article, length);
    const int32_t oldfontnumber = fontnumber;
    fontnumber = 0;
    CA_CacheGrChunk(STARTFONT);
    VWB_Bar(0, 0, 320, 200, BACKCOLOR);
    CacheLayoutGraphics();

    bool newpage = true, firstpage = true;
    for (;;)
    {
        if (newpage)
        {
            newpage = false;
            PageLayout(true);
            VH_UpdateScreen();
            if (firstpage)
            {
                // Fades in only once, after the first page is on the screen; later pages appear
                // directly.
                VL_FadeIn(0, 255, gamepal, 10);
                firstpage = false;
            }
        }
        SDL_Delay(5);

        // A script of key events (end-to-end tests) moves on by one frame
        // per pass.
        IN_StepEventScript();
        // Cleared before the controls are read, so a key from an earlier pass cannot turn another
        // page.
        LastScan = sc_None;
        CursorInfo ci;
        ReadAnyControl(&ci);
        Direction dir = ci.dir;
        if (dir != dir_North && dir != dir_South && ci.button0)
            dir = dir_South;
        if (LastScan == sc_UpArrow || LastScan == sc_LeftArrow || LastScan == sc_PgUp)
            dir = dir_North;
        else if (LastScan == sc_DownArrow || LastScan == sc_RightArrow || LastScan == sc_PgDn ||
                 LastScan == sc_Return || LastScan == sc_Enter)
            dir = dir_South;

        switch (dir)
        {
        case dir_North:
        case dir_West:
            if (pagenum > 1)
            {
                // From page 3 the two calls take pagenum to 1 and text to the start of page 2;
                // PageLayout then counts up to 2.
                BackPage();
                BackPage();
                newpage = true;
            }
            TicDelay(20);
            break;
        case dir_South:
        case dir_East:
            if (pagenum < numpages)
                newpage = true;
            TicDelay(20);
            break;
        default:
            break;
        }

        if (LastScan == sc_Escape || ci.button1)
            break;
    }

    IN_ClearKeysDown();
    fontnumber = oldfontnumber;
}

// Only floors 0, 2, 4, 6 and 8 have a text; -1 makes ShowArticleChunk refuse, and the caller then
// leaves screen and music alone.
int IntermissionChunk(int floor)
{
    switch (floor)
    {
    case 0: return STARTTEXTS;
    case 2: return STARTTEXTS + 1;
    case 4: return STARTTEXTS + 2;
    case 6: return STARTTEXTS + 3;
    case 8: return STARTTEXTS + 4;
    default: return -1;
    }
}

// Shows an article chunk and puts the screen state back; false when the
// data set does not hold it (nothing is shown then).
static bool ShowArticleChunk(int chunk)
{
    if (chunk < 0 || chunk >= NUMCHUNKS)
        return false;
    CA_CacheGrChunk(chunk);
    if (!grsegs[chunk] || grsegsize[chunk] <= 0)
        return false;
    ShowArticle((const char *)grsegs[chunk], grsegsize[chunk]);
    // Must follow the viewer, which reads the chunk in place. The article pointers still refer to
    // it afterwards, so SetArticle has to come before any further layout.
    UNCACHEGRCHUNK(chunk);

    VL_FadeOut(0, 255, 0, 0, 0, 30);
    fontcolor = 0;
    backcolor = 15;
    IN_ClearKeysDown();
    if (MousePresent && IN_IsInputGrabbed())
        IN_CenterMouse();
    return true;
}

void IntermissionText()
{
    if (!ShowArticleChunk(IntermissionChunk(gamestate.mapon)))
        return;
    DrawPlayScreen();
    FreeMusic();
}

void EndText()
{
    SD_StopDigitized();
    if (ShowArticleChunk(endextern + 5))
        FreeMusic();
}
