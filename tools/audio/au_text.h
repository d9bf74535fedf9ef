// au_text.h - the small line reader the audio sources share: one record per line, '#' starts
// a comment, words split at blanks. Faults are collected as "file:line: message" so a
// source with several slips reports them all, and the caller decides whether to stop.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct AuErrors {
    std::vector<std::string> list;

    void Add(const std::string &file, int line, const std::string &msg)
    {
        list.push_back(line > 0 ? file + ":" + std::to_string(line) + ": " + msg : file + ": " + msg);
    }
    bool Empty() const { return list.empty(); }
};

struct AuLine {
    int number = 0;                 // 1-based line in the file
    std::string_view text;          // without comment and surrounding blanks
};

std::string_view AU_Trim(std::string_view s);
// The lines of a text that hold something after removing comments (from a '#' that
// starts a word to the end of the line).
std::vector<AuLine> AU_Lines(std::string_view text);
// Words split at blanks, tabs and commas.
std::vector<std::string_view> AU_Words(std::string_view s);
// A whole decimal number (optionally signed) in lo..hi; false when it is not one.
bool AU_Int(std::string_view s, int lo, int hi, int &out);
// Reads a whole file; false if it cannot be opened.
bool AU_ReadFile(const std::string &path, std::string &out);
