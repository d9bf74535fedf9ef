// au_text.cpp - the shared line reader of the audio sources.
#include "audio/au_text.h"

#include <charconv>
#include <fstream>
#include <sstream>

// Cuts a text into numbered lines without comments, splits lines into words, parses bounded
// integers and reads whole files. AU_Lines cuts the comment first and trims afterwards, so a line
// with only a comment drops out. Lines and words are views into the caller's text, which must
// outlive them unchanged.
std::string_view AU_Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

std::vector<AuLine> AU_Lines(std::string_view text)
{
    std::vector<AuLine> out;
    int number = 0;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Without the test, npos + 1 would wrap to 0 and a last line lacking a newline would be
        // read forever.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Counts blank lines too, so messages show the line of the file.
        number++;
        // A comment starts at a '#' that begins a word, so a sharp such as f#4 stays a note.
        for (std::size_t i = 0; i < line.size(); i++)
            if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
                line = line.substr(0, i);
                break;
            }
        line = AU_Trim(line);
        if (!line.empty())
            out.push_back({number, line});
    }
    return out;
}

std::vector<std::string_view> AU_Words(std::string_view s)
{
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == ',' || s[i] == '\r'))
            i++;
        std::size_t start = i;
        while (i < s.size() && !(s[i] == ' ' || s[i] == '\t' || s[i] == ',' || s[i] == '\r'))
            i++;
        if (i > start)
            out.push_back(s.substr(start, i - start));
    }
    return out;
}

bool AU_Int(std::string_view s, int lo, int hi, int &out)
{
    // std::from_chars takes a minus sign but no plus.
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The end check refuses trailing characters, as in "12x"; `out` keeps its old value on
    // failure.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

bool AU_ReadFile(const std::string &path, std::string &out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}
