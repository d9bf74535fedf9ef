// ct_texts.cpp - article sources and the article check: a layout pass with the rules of the
// text pages (15 rows of 10 pixels from y 16, margins 16 and 304, 7-pixel spaces, pictures
// that push the margins aside), reporting instead of drawing.
#include "content/ct_texts.h"

#include <algorithm>
#include <cctype>

#include "kt_def.h"

namespace {

// Checks an article without drawing it, by moving a pen (px, row) over the text just as a page
// layout would and collecting the faults met. CT_CheckArticle finds the closing ^E, makes that the
// end of the text and calls Page until the shared position pos reaches it. Page resets the margins
// and pen, then hands each piece to Command, Word or NewLine, all of which advance pos and may set
// done to close the page. Pictures narrow the margins of the rows they cover, so the order of
// commands and words decides where lines break.
constexpr int CT_ROWS = 15;
constexpr size_t CT_ARTICLE_LIMIT = 30000;

// Holds references to the text and graphics, so both must outlive it. While a page is open, row
// stays below CT_ROWS and can index left and right.
struct Layout {
    const std::string &t;
    const CtArticleGraphics &g;
    std::vector<CtProblem> out;
    size_t pos = 0, end = 0;
    int px = 16, row = 0, page = 0;
    int left[CT_ROWS] = {}, right[CT_ROWS] = {};
    bool done = false;

    Layout(const std::string &text, const CtArticleGraphics &graphics) : t(text), g(graphics) {}

    int LineOf(size_t at) const { return 1 + (int)std::count(t.begin(), t.begin() + std::min(at, t.size()), '\n'); }
    void Fault(size_t at, const std::string &msg) { out.push_back({-1, -1, LineOf(at), msg}); }

    // The first run of digits from pos on; false when none is found before the line ends.
    bool Number(int &value)
    {
        size_t start = pos;
        while (pos < end && !std::isdigit((unsigned char)t[pos]) && t[pos] != '\n')
            pos++;
        if (pos >= end || t[pos] == '\n') {
            Fault(start, "a number is missing");
            value = 0;
            return false;
        }
        long v = 0;
        while (pos < end && std::isdigit((unsigned char)t[pos])) {
            // Capping at each digit keeps long digit strings from overflowing while they are still
            // consumed whole.
            v = std::min(v * 10 + (t[pos] - '0'), 65535L);
            pos++;
        }
        value = (int)v;
        return true;
    }

    void RestOfLine()
    {
        while (pos < end && t[pos] != '\n')
            pos++;
        if (pos < end)
            pos++;
    }

    // A picture command's picture: present and inside the screen at (x AND NOT 7, y).
    bool Picture(size_t at, int y, int x, int pic, int &w, int &h)
    {
        // Must come before the lookup: pictureSize has entries only up to 134.
        if (pic < 3 || pic > 134) {
            Fault(at, "picture " + std::to_string(pic) + " is not a picture chunk (3-134)");
            return false;
        }
        w = g.pictureSize[pic][0];
        h = g.pictureSize[pic][1];
        if (w <= 0 || h <= 0) {
            Fault(at, "picture " + std::to_string(pic) + " is absent");
            return false;
        }
        // The left edge is rounded down to a multiple of 8 before the test: x 130 with width 192
        // fits, because 128 + 192 is exactly 320.
        if ((x & ~7) + w > 320 || y + h > 200) {
            Fault(at, "picture " + std::to_string(pic) + " does not fit the screen at " +
                  std::to_string(x) + ", " + std::to_string(y));
            return false;
        }
        return true;
    }

    // When the page fills, row equals CT_ROWS and is no longer a valid index, so callers must test
    // done before using the margins again. pos is left at the next ^P, ready for the next Page
    // call.
    void NewLine()
    {
        if (++row < CT_ROWS) {
            px = left[row];
            return;
        }
        // The page is full: whatever text remains before the next page is dropped.
        done = true;
        size_t from = pos;
        while (pos < end && !(t[pos] == '^' && pos + 1 < end &&
                              (std::toupper((unsigned char)t[pos + 1]) == 'P' ||
                               std::toupper((unsigned char)t[pos + 1]) == 'E')))
            pos++;
        for (size_t i = from; i < pos; i++)
            if ((unsigned char)t[i] > 32 && (unsigned char)t[i] < 128) {
                Fault(i, "page " + std::to_string(page) + " is full; the text from here to the next page is dropped");
                break;
            }
    }

    void Command()
    {
        size_t at = pos;
        char c = pos + 1 < end ? (char)std::toupper((unsigned char)t[pos + 1]) : 0;
        int y, x, pic, w, h, n;
        switch (c) {
        case 'P':
        case 'E':
            done = true;
            // pos stays on the caret because Page expects to find the ^P there itself.
            return;
        case 'C':
            if (pos + 3 >= end || !std::isxdigit((unsigned char)t[pos + 2]) || !std::isxdigit((unsigned char)t[pos + 3]))
                Fault(at, "^C needs two hexadecimal digits");
            pos += 4;
            return;
        case 'G':
            pos += 2;
            if (Number(y) && Number(x) && Number(pic) && Picture(at, y, x, pic, w, h)) {
                // The picture's centre picks the margin to move. At x 200 and width 96 the centre
                // is 248, so the right margin becomes 192; at x 16 the centre is 64 and the left
                // margin becomes 120.
                bool rightSide = x + w / 2 > 160;
                int margin = rightSide ? x - 8 : x + w + 8;
                // Clipping keeps the loop inside the margin arrays. A picture at y 40 with height
                // 64 covers rows 2 to 8.
                int top = std::max((y - 16) / 10, 0), bottom = std::min((y + h - 16) / 10, CT_ROWS - 1);
                for (int r = top; r <= bottom; r++)
                    (rightSide ? right[r] : left[r]) = margin;
                // The margin of the current row may just have moved past the pen, which must not
                // stay under the picture.
                if (left[row] > px)
                    px = left[row];
            }
            RestOfLine();
            return;
        case 'T':
            pos += 2;
            // Unlike ^G this leaves the margins alone; the fourth number has to be present but its
            // value is not used here.
            if (Number(y) && Number(x) && Number(pic) && Number(n))
                Picture(at, y, x, pic, w, h);
            RestOfLine();
            return;
        case 'L':
            pos += 2;
            if (Number(y) && Number(x)) {
                // y 47 gives row 3. The pen then goes to x as written, whatever the row's margins
                // are.
                row = std::clamp((y - 16) / 10, 0, CT_ROWS - 1);
                px = x;
            }
            RestOfLine();
            return;
        case 'B':
            pos += 2;
            if (Number(y) && Number(x) && Number(w) && Number(h) && (x + w > 320 || y + h > 200))
                Fault(at, "^B box reaches outside the screen");
            RestOfLine();
            return;
        case '>':
            px = 160;
            pos += 2;
            return;
        case ';':
            RestOfLine();
            return;
        default:
            Fault(at, std::string("unknown command ^") + (c ? c : '?'));
            // Steps over the caret alone, so the layout moves on and the next character is read as
            // ordinary text.
            pos++;
            return;
        }
    }

    void Word()
    {
        size_t start = pos;
        int width = 0;
        while (pos < end && (unsigned char)t[pos] > 32 && (unsigned char)t[pos] < 128) {
            width += g.fontWidth[(unsigned char)t[pos]];
            pos++;
        }
        if (pos - start >= 80)
            Fault(start, "word of 80 characters or more");
        // A command only starts where a word would: inside one it is drawn as text.
        if (t.find('^', start) < pos)
            Fault(start, "a ^ inside a word is drawn as text (start the command on its own)");
        for (unsigned char ch : t.substr(start, pos - start))
            if (!g.fontWidth[ch]) {
                Fault(start, std::string("font 0 has no character '") + (char)ch + "'");
                break;
            }
        // 288 is the full row, from 16 to 304.
        if (width > 288)
            Fault(start, "word wider than a whole row");
        // Rows narrowed by pictures may be skipped one after another until the word fits or the
        // page ends.
        while (px + width > right[row]) {
            NewLine();
            if (done)
                return;
        }
        px += width;
        // Trailing spaces widen the row without wrapping; if they pass the margin, the next word
        // wraps.
        while (pos < end && t[pos] == ' ') {
            px += 7;
            pos++;
        }
    }

    void Page()
    {
        while (pos < end && ((unsigned char)t[pos] <= 32 || (unsigned char)t[pos] >= 128))
            pos++;
        if (pos + 1 >= end || t[pos] != '^' || std::toupper((unsigned char)t[pos + 1]) != 'P') {
            Fault(pos, "text not headed with ^P");
            // Abandons the rest of the article, which also ends the caller's loop.
            pos = end;
            return;
        }
        page++;
        // Anything else on the ^P line is discarded, and its newline does not use up a row.
        RestOfLine();
        std::fill(std::begin(left), std::end(left), 16);
        std::fill(std::begin(right), std::end(right), 304);
        px = 16;
        row = 0;
        done = false;
        while (!done && pos < end) {
            unsigned char c = (unsigned char)t[pos];
            if (c == '^')
                Command();
            else if (c == '\t') {
                // Moves to the next multiple of 8: from 20 to 24, and from 24 to 32.
                px = (px + 8) & 0xF8;
                pos++;
            } else if (c == '\n') {
                pos++;
                NewLine();
            } else if (c <= 32 || c >= 128)
                pos++;
            else
                Word();
        }
    }
};

} // namespace

std::map<int, std::string> CT_LoadArticles(const std::string &contentDir)
{
    std::map<int, std::string> texts;
    for (const CtArticleFile &a : ctArticles) {
        std::string path = contentDir + "/texts/" + a.file;
        // Indexing creates the map entry and the file is read straight into it.
        if (!CT_ReadText(path, texts[a.chunk]))
            Quit("Can't open %s!", path.c_str());
    }
    return texts;
}

std::vector<CtProblem> CT_CheckArticle(const std::string &text, const CtArticleGraphics &g)
{
    Layout l(text, g);
    size_t e = std::string::npos;
    for (size_t i = 0; i + 1 < text.size() && i < CT_ARTICLE_LIMIT; i++)
        if (text[i] == '^' && std::toupper((unsigned char)text[i + 1]) == 'E') {
            e = i;
            break;
        }
    if (e == std::string::npos) {
        l.Fault(0, "no ^E within the first 30000 bytes");
        return l.out;
    }
    for (unsigned char c : text.substr(0, e))
        if (c >= 128 || c == '\r') {
            l.Fault(0, "bytes above 127 or carriage returns are skipped by the layout");
            // One report covers the whole article, however many such bytes it has.
            break;
        }
    l.end = e;
    while (l.pos < l.end)
        l.Page();
    return l.out;
}
