// kt_us_1.cpp - user-interface utilities: the text window, printing through
// the proportional font routines, framed windows, one-line text input, and
// the random number table.
//
// The window and print position are plain globals: whoever draws a window
// owns them until the next one, nothing restores them behind the caller's
// back (US_SaveWindow / US_RestoreWindow do it on request).
#include "ui/kt_us_1.h"

#include "ui/dr_menu.h"

#include "frame/dr_start.h"
#include "game/dr_play.h"
#include "input/kt_in.h"
#include "video/kt_vh.h"
#include "video/kt_vl.h"

#include <SDL.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

// ===========================================================================
// Start-up
// ===========================================================================

bool US_Started;

void US_Startup()
{
    if (US_Started)
        return;
    US_InitRndT(1);
    US_Started = true;
}

void US_Shutdown()
{
    US_Started = false;
}

// ===========================================================================
// Text windows and printing
// ===========================================================================

word WindowX, WindowY, WindowW, WindowH;
word PrintX, PrintY;

constexpr int WINDOW_FILL = 15;                 // what US_ClearWindow fills with
constexpr int US_FORMAT_BUFFER = 256;           // US_Printf cuts at 255 characters
constexpr int US_PRINT_PIECE = 256;             // longest run drawn in one call

void US_SetPrintRoutines(void (*measure)(const char *, word *, word *),
                         void (*print)(const char *))
{
    USL_MeasureString = measure;
    USL_DrawString = print;
}

// Draws one run of text at the print position and moves it on by the run's
// width. Long runs go out in pieces; the pen ends in the same place.
static word USL_PrintRun(const char *text, size_t length)
{
    char piece[US_PRINT_PIECE];
    word height = 0;
    while (length > 0)
    {
        size_t n = length < sizeof(piece) - 1 ? length : sizeof(piece) - 1;
        memcpy(piece, text, n);
        piece[n] = '\0';
        word w, h;
        USL_MeasureString(piece, &w, &h);
        px = PrintX;
        py = PrintY;
        USL_DrawString(piece);
        PrintX = (word)(PrintX + w);
        if (h > height)
            height = h;
        text += n;
        length -= n;
    }
    if (height == 0)
    {
        // An empty line still has the font's height.
        word w;
        USL_MeasureString("", &w, &height);
    }
    return height;
}

void US_Print(const char *text)
{
    if (!text)
        return;
    while (*text)
    {
        const char *end = strchr(text, '\n');
        size_t length = end ? (size_t)(end - text) : strlen(text);
        word h = USL_PrintRun(text, length);
        if (!end)
            break;
        PrintX = WindowX;
        PrintY = (word)(PrintY + h);
        text = end + 1;
    }
}

void US_PrintUnsigned(uint32_t n)
{
    char buffer[16];
    snprintf(buffer, sizeof(buffer), "%lu", (unsigned long)n);
    US_Print(buffer);
}

void US_PrintSigned(int32_t n)
{
    char buffer[16];
    snprintf(buffer, sizeof(buffer), "%ld", (long)n);
    US_Print(buffer);
}

void USL_PrintInCenter(const char *text, Rect r)
{
    word w, h;
    USL_MeasureString(text, &w, &h);
    // The extents are 16-bit values; the halving rounds toward zero.
    const int16_t rw = (int16_t)(r.lr_x - r.ul_x), rh = (int16_t)(r.lr_y - r.ul_y);
    px = r.ul_x + (rw - (int)w) / 2;
    py = r.ul_y + (rh - (int)h) / 2;
    USL_DrawString(text);
}

void US_PrintCentered(const char *text)
{
    Rect r = {WindowX, WindowY, WindowX + WindowW, WindowY + WindowH};
    USL_PrintInCenter(text, r);
}

void US_CPrintLine(const char *text)
{
    word w, h;
    USL_MeasureString(text, &w, &h);
    if (w > WindowW)
        Quit("US_CPrintLine() - String exceeds width");
    px = WindowX + ((int)WindowW - (int)w) / 2;
    py = PrintY;
    USL_DrawString(text);
    PrintY = (word)(PrintY + h);
}

void US_CPrint(const char *text)
{
    if (!text)
        return;
    char line[US_FORMAT_BUFFER];
    while (*text)
    {
        const char *end = strchr(text, '\n');
        size_t length = end ? (size_t)(end - text) : strlen(text);
        // A centred line never fits more than the window, so a cut here only
        // touches lines US_CPrintLine would refuse anyway.
        size_t n = length < sizeof(line) - 1 ? length : sizeof(line) - 1;
        memcpy(line, text, n);
        line[n] = '\0';
        US_CPrintLine(line);
        if (!end)
            break;
        text = end + 1;
    }
}

// Formats into the 256-byte buffer; longer results are cut at 255
// characters (vsnprintf always terminates).
static void USL_Format(char (&buffer)[US_FORMAT_BUFFER], const char *format, va_list args)
{
    if (vsnprintf(buffer, sizeof(buffer), format, args) < 0)
        buffer[0] = '\0';
    buffer[sizeof(buffer) - 1] = '\0';
}

void US_Printf(const char *format, ...)
{
    char buffer[US_FORMAT_BUFFER];
    va_list args;
    va_start(args, format);
    USL_Format(buffer, format, args);
    va_end(args);
    US_Print(buffer);
}

void US_CPrintf(const char *format, ...)
{
    char buffer[US_FORMAT_BUFFER];
    va_list args;
    va_start(args, format);
    USL_Format(buffer, format, args);
    va_end(args);
    US_CPrint(buffer);
}

void US_ClearWindow()
{
    VWB_Bar(WindowX, WindowY, WindowW, WindowH, WINDOW_FILL);
    PrintX = WindowX;
    PrintY = WindowY;
}

// Border tiles of a framed window (8x8 tiles of chunk 135).
enum
{
    tile_topleft, tile_top, tile_topright, tile_left, tile_right,
    tile_bottomleft, tile_bottom, tile_bottomright
};

void US_DrawWindow(word x, word y, word w, word h)
{
    WindowX = (word)(x * 8);
    WindowY = (word)(y * 8);
    WindowW = (word)(w * 8);
    WindowH = (word)(h * 8);
    PrintX = WindowX;
    PrintY = WindowY;
    US_ClearWindow();

    // The frame lies one tile outside the cleared area on every side.
    const int sx = (int)x * 8 - 8, sy = (int)y * 8 - 8;
    const int sw = (int)w * 8 + 8, sh = (int)h * 8 + 8;

    VWB_DrawTile8(sx, sy, tile_topleft);
    VWB_DrawTile8(sx, sy + sh, tile_bottomleft);
    int i;
    for (i = sx + 8; i <= sx + sw - 8; i += 8)
    {
        VWB_DrawTile8(i, sy, tile_top);
        VWB_DrawTile8(i, sy + sh, tile_bottom);
    }
    VWB_DrawTile8(i, sy, tile_topright);
    VWB_DrawTile8(i, sy + sh, tile_bottomright);
    for (i = sy + 8; i <= sy + sh - 8; i += 8)
    {
        VWB_DrawTile8(sx, i, tile_left);
        VWB_DrawTile8(sx + sw, i, tile_right);
    }
}

void US_CenterWindow(word w, word h)
{
    US_DrawWindow((word)((40 - w) / 2), (word)((25 - h) / 2), w, h);
}

void US_SaveWindow(WindowRec *win)
{
    win->x = WindowX;
    win->y = WindowY;
    win->w = WindowW;
    win->h = WindowH;
    win->px = PrintX;
    win->py = PrintY;
}

void US_RestoreWindow(WindowRec *win)
{
    WindowX = (word)win->x;
    WindowY = (word)win->y;
    WindowW = (word)win->w;
    WindowH = (word)win->h;
    PrintX = (word)win->px;
    PrintY = (word)win->py;
}

// ===========================================================================
// Line input
// ===========================================================================

constexpr char US_CURSOR_CHAR = (char)128;     // the cursor glyph of the font
constexpr int  US_MAX_LINE = US_LINE_BUFFER - 1;

// Tics of 1/70 second from the millisecond clock.
static int32_t USL_Now()
{
    return (int32_t)(SDL_GetTicks() * 7 / 100);
}


char USL_RotateChar(char ch, int dir)
{
    int pos = 0;
    for (int i = 0; i < US_ROTATE_COUNT; i++)
        if (US_ROTATE_CHARS[i] == ch)
        {
            pos = i;
            break;
        }
    pos += dir;
    if (pos < 0)
        pos = US_ROTATE_COUNT - 1;
    else if (pos >= US_ROTATE_COUNT)
        pos = 0;
    return US_ROTATE_CHARS[pos];
}

// Draws the cursor after the first `cursor` characters of s on every other
// call and erases it (in backcolor) on the calls between; calls come in
// pairs, so the flag stays in step.
static void USL_XORICursor(int x, int y, char *s, size_t cursor)
{
    static bool status;
    char glyph[2] = {US_CURSOR_CHAR, '\0'};

    char saved = s[cursor];
    s[cursor] = '\0';
    word w, h;
    USL_MeasureString(s, &w, &h);
    s[cursor] = saved;

    px = x + w - 1;
    py = y;
    status = !status;
    if (status)
        USL_DrawString(glyph);
    else
    {
        byte temp = fontcolor;
        fontcolor = backcolor;
        USL_DrawString(glyph);
        fontcolor = temp;
    }
}

static int32_t USL_TextWidth(const char *s)
{
    word w, h;
    USL_MeasureString(s, &w, &h);
    return w;
}

// Room for one more character: below the length limit and, with a pixel
// limit, narrower than it.
static bool USL_MayGrow(const char *s, size_t length, int maxlen, int maxpixels)
{
    return (int)length < maxlen && (maxpixels == 0 || USL_TextWidth(s) < maxpixels);
}

static void USL_DeleteAt(char *s, size_t at)
{
    memmove(s + at, s + at + 1, strlen(s + at + 1) + 1);
}

// The accepted text goes to the caller's buffer cut at maxlen characters.
static void USL_CopyOut(char *buf, const char *s, int maxlen)
{
    size_t n = strlen(s);
    if (n > (size_t)maxlen)
        n = (size_t)maxlen;
    memcpy(buf, s, n);
    buf[n] = '\0';
}

bool US_LineInput(int x, int y, char *buf, const char *initial, bool allowcancel,
                  int maxlen, int maxpixels)
{
    // No caller asks for 0; it means "as much as the editor holds".
    if (maxlen <= 0 || maxlen > US_MAX_LINE)
        maxlen = US_MAX_LINE;

    char s[US_LINE_BUFFER] = "", olds[US_LINE_BUFFER] = "";
    if (initial)
        snprintf(s, sizeof(s), "%s", initial);
    size_t cursor = strlen(s);

    bool redraw = true, cursorvis = false, cursormoved = true;
    bool done = false, result = false;
    Direction lastdir = dir_None;
    const int32_t start = USL_Now();
    int32_t lastdirtime = start, lastdirmovetime = start, blinktime = start;
    int32_t lastbuttontime = start + 17;
    LastASCII = 0;
    LastScan = sc_None;

    while (!done)
    {
        IN_StepEventScript();
        CursorInfo ci;
        ReadAnyControl(&ci);
        if (cursorvis)
            USL_XORICursor(x, y, s, cursor);

        ScanCode sc = LastScan;
        LastScan = sc_None;
        char c = LastASCII;
        LastASCII = 0;
        bool checkkey = true;
        size_t len = strlen(s);

        // Direction editing: one step on a change, then after 18 tics held a
        // step every 9 tics.
        const int32_t curtime = USL_Now();
        bool step = false;
        if (ci.dir != lastdir)
        {
            lastdir = ci.dir;
            lastdirtime = curtime;
            step = true;
        }
        else if (curtime - lastdirtime > 17 && curtime - lastdirmovetime > 8)
            step = true;
        if (step)
        {
            lastdirmovetime = curtime;
            switch (ci.dir)
            {
            case dir_West:
                if (cursor)
                {
                    // A space at the end that was only there to move over goes.
                    if (s[cursor] == ' ' && s[cursor + 1] == '\0')
                        s[cursor] = '\0';
                    cursor--;
                    cursormoved = true;
                    checkkey = false;
                }
                break;
            case dir_East:
                if (cursor < (size_t)US_MAX_LINE)
                {
                    bool moves = true;
                    if (!s[cursor])
                    {
                        if (USL_MayGrow(s, len, maxlen, maxpixels))
                        {
                            s[cursor] = ' ';
                            s[cursor + 1] = '\0';
                        }
                        else
                            moves = false;
                    }
                    if (moves)
                    {
                        cursor++;
                        cursormoved = true;
                    }
                    checkkey = false;
                }
                break;
            case dir_North:
            case dir_South:
            {
                bool ok = true;
                if (!s[cursor])
                {
                    if (len < (size_t)US_MAX_LINE && USL_MayGrow(s, len, maxlen, maxpixels))
                        s[cursor + 1] = '\0';
                    else
                        ok = false;
                }
                if (ok)
                {
                    s[cursor] = USL_RotateChar(s[cursor], ci.dir == dir_North ? 1 : -1);
                    redraw = true;
                }
                checkkey = false;
                break;
            }
            default:
                break;
            }
        }

        // Buttons count only once the first half second is over.
        len = strlen(s);
        if (curtime - lastbuttontime > 17)
        {
            if (ci.button0)
            {
                USL_CopyOut(buf, s, maxlen);
                done = true;
                result = true;
                checkkey = false;
            }
            if (ci.button1 && !done)
            {
                if (allowcancel)
                {
                    done = true;
                    result = false;
                }
                checkkey = false;
            }
            if (ci.button2 && !done)
            {
                lastbuttontime = curtime;
                if (cursor)
                {
                    USL_DeleteAt(s, --cursor);
                    redraw = true;
                    cursormoved = true;
                }
                checkkey = false;
            }
        }

        if (checkkey && !done)
        {
            len = strlen(s);
            switch (sc)
            {
            case sc_LeftArrow:
                if (cursor)
                    cursor--;
                c = 0;
                cursormoved = true;
                break;
            case sc_RightArrow:
                if (s[cursor])
                    cursor++;
                c = 0;
                cursormoved = true;
                break;
            case sc_Home:
                cursor = 0;
                c = 0;
                cursormoved = true;
                break;
            case sc_End:
                cursor = len;
                c = 0;
                cursormoved = true;
                break;
            case sc_Return:
                USL_CopyOut(buf, s, maxlen);
                done = true;
                result = true;
                c = 0;
                break;
            case sc_Escape:
                if (allowcancel)
                {
                    done = true;
                    result = false;
                }
                c = 0;
                break;
            case sc_BackSpace:
                if (cursor)
                {
                    USL_DeleteAt(s, --cursor);
                    redraw = true;
                }
                c = 0;
                cursormoved = true;
                break;
            case SDLK_DELETE:
                if (s[cursor])
                {
                    USL_DeleteAt(s, cursor);
                    redraw = true;
                }
                c = 0;
                cursormoved = true;
                break;
            case sc_UpArrow:
            case sc_DownArrow:
            case SDLK_INSERT:
            case sc_PgUp:
            case sc_PgDn:
            case SDLK_KP5:
                c = 0;
                break;
            default:
                break;
            }

            len = strlen(s);
            if (!done && c >= 32 && c < 127 && len < (size_t)US_MAX_LINE
                && USL_MayGrow(s, len, maxlen, maxpixels))
            {
                memmove(s + cursor + 1, s + cursor, len - cursor + 1);
                s[cursor++] = c;
                redraw = true;
            }
        }

        if (redraw)
        {
            px = x;
            py = y;
            byte temp = fontcolor;
            fontcolor = backcolor;
            USL_DrawString(olds);
            fontcolor = temp;
            memcpy(olds, s, sizeof(olds));
            px = x;
            py = y;
            USL_DrawString(s);
            redraw = false;
        }

        if (cursormoved)
        {
            cursorvis = false;
            blinktime = curtime - 70;   // shows at once
            cursormoved = false;
        }
        if (curtime - blinktime > 35)
        {
            blinktime = curtime;
            cursorvis = !cursorvis;
        }
        else
            SDL_Delay(5);
        if (cursorvis)
            USL_XORICursor(x, y, s, cursor);

        VH_UpdateScreen();
    }

    if (cursorvis)
        USL_XORICursor(x, y, s, cursor);
    if (!result)
    {
        px = x;
        py = y;
        USL_DrawString(olds);
    }
    VH_UpdateScreen();
    IN_ClearKeysDown();
    return result;
}

// ===========================================================================
// Random number table
// ===========================================================================

// Not a permutation: some values repeat and some never occur. The sequence
// is part of what makes recorded demos replay, so it never changes.
const byte rndtable[RNDTABLE_SIZE] = {
    0,   8,   109, 220, 222, 241, 149, 107, 75,  248, 254, 140, 16,  66,  74,  21,
    211, 47,  80,  242, 154, 27,  205, 128, 161, 89,  77,  36,  95,  110, 85,  48,
    212, 140, 211, 249, 22,  79,  200, 50,  28,  188, 52,  140, 202, 120, 68,  145,
    62,  70,  184, 190, 91,  197, 152, 224, 149, 104, 25,  178, 252, 182, 202, 182,
    141, 197, 4,   81,  181, 242, 145, 42,  39,  227, 156, 198, 225, 193, 219, 93,
    122, 175, 249, 0,   175, 143, 70,  239, 46,  246, 163, 53,  163, 109, 168, 135,
    2,   235, 25,  92,  20,  145, 138, 77,  69,  166, 78,  176, 173, 212, 166, 113,
    94,  161, 41,  50,  239, 49,  111, 164, 70,  60,  2,   37,  171, 75,  136, 156,
    11,  56,  42,  146, 138, 229, 73,  146, 77,  61,  98,  196, 135, 106, 63,  197,
    195, 86,  96,  203, 113, 101, 170, 247, 181, 113, 80,  250, 108, 7,   255, 237,
    129, 226, 79,  107, 112, 166, 103, 241, 24,  223, 239, 120, 198, 58,  60,  82,
    128, 3,   184, 66,  143, 224, 145, 224, 81,  206, 163, 45,  63,  90,  168, 114,
    59,  33,  159, 95,  28,  139, 123, 98,  125, 196, 15,  70,  194, 253, 54,  14,
    109, 226, 71,  17,  161, 93,  186, 87,  244, 138, 20,  52,  123, 251, 26,  36,
    17,  46,  52,  231, 232, 76,  31,  221, 84,  37,  216, 165, 212, 106, 197, 242,
    98,  43,  39,  175, 254, 145, 190, 84,  118, 222, 187, 136, 120, 163, 236, 249,
};

int32_t rndindex;

void US_InitRndT(int useclock)
{
    rndindex = useclock ? (int32_t)((SDL_GetTicks() >> 4) & 0xFF) : 0;
}

int US_RndT()
{
    rndindex = (rndindex + 1) & 0xFF;
    return rndtable[rndindex];
}
