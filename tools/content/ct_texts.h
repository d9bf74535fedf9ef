// ct_texts.h - the text articles of the free data set (intermission texts, end text and the
// help stub) and their check: the article mark-up is laid out the way the text pages do it,
// so that a bad command, an unknown picture, an over-long word or text that would be dropped
// at the bottom of a page is found before the game shows it.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "content/ct_level.h"

// Graphics chunk of each article source in content/texts/.
struct CtArticleFile { int chunk; const char *file; };
constexpr CtArticleFile ctArticles[] = {
    {138, "help.txt"},    {143, "floor01.txt"}, {144, "floor03.txt"}, {145, "floor05.txt"},
    {146, "floor07.txt"}, {147, "floor09.txt"}, {148, "end.txt"},
};

// Reads the article sources; Quits naming a file that cannot be read.
std::map<int, std::string> CT_LoadArticles(const std::string &contentDir);

// What the layout needs to know of the graphics: picture sizes by chunk (absent = 0 x 0)
// and the advance width of each character of font 0.
struct CtArticleGraphics {
    std::array<std::array<int, 2>, 135> pictureSize{};
    std::array<uint8_t, 256> fontWidth{};
};

// Lays the article out page by page and returns every fault found (line = source line).
std::vector<CtProblem> CT_CheckArticle(const std::string &text, const CtArticleGraphics &g);
