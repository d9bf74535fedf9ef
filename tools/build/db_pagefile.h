// db_pagefile.h - the page file writer: compiled sprites, recordings split into sound
// pages, the sound-information page, and the page table laid out so that the pages tile
// the data area in page order.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "build/db_bytes.h"
#include "build/db_dataset.h"

// A page as the writer takes it: no value = absent page (offset 0 in the table).
using Page = std::optional<Bytes>;

// Longest piece of a recording on one sound page.
constexpr int DB_SOUNDPAGESIZE = 4096;

// The compiled form of a sprite: first and last opaque column, one post-list offset per
// column, the opaque texels of each column and its posts (end row * 2, source offset,
// start row * 2), each list ended by a 0 word. A wholly transparent sprite becomes
// column 0 with an empty post list.
Bytes DB_CompileSprite(const Sprite &sprite);

// Appends the sound pages of the recordings to `pages` (each recording on consecutive
// pages of at most `pagesize` bytes, at least one page each, so every start page but the
// first is non-zero) and returns the sound-information page: per recording its first page
// counted from the first sound page and its length modulo 65536.
Bytes DB_SplitRecordings(std::span<const Recording> recordings, std::vector<Page> &pages,
                         int pagesize = DB_SOUNDPAGESIZE);

// The whole page file of the given pages (the last one is the sound-information page).
// Present pages follow the table back to back; a present empty page that would start at
// the end of the file is stored absent (its offset could not point inside the file).
// Throws DB_Error for a page count, range or size the format cannot hold, or an absent or
// empty page 0 (the data area starts at page 0).
Bytes DB_BuildPageFile(std::span<const Page> pages, int spritestart, int soundstart);

// The page file of a data set: walls, doors, sprites, recordings, information page.
Bytes DB_PageFileOf(const DataSet &ds);
