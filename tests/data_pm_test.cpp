// data_pm_test.cpp - the page file reader: placement and padding, page sizes,
// accessors, and the rejection of damaged files.
#include "data_fixture.h"
#include "build/db_pagefile.h"

#include <cstring>
#include <optional>

using namespace data_fixture;

namespace {

struct PageEntry
{
    std::optional<Bytes> data;     // no value: absent page
    unsigned storedlength = 0;     // length table entry (0: the data's size)
};

// A page file with the pages back to back after the tables, in page order.
Bytes MakePageFile(const std::vector<PageEntry> &pages, int spritestart, int soundstart)
{
    Bytes file;
    Put16(file, (unsigned)pages.size());
    Put16(file, (unsigned)spritestart);
    Put16(file, (unsigned)soundstart);
    uint32_t pos = 6 + 6 * (uint32_t)pages.size();
    for (const PageEntry &p : pages)
    {
        Put32(file, p.data ? pos : 0);
        if (p.data)
            pos += (uint32_t)p.data->size();
    }
    for (const PageEntry &p : pages)
        Put16(file, p.storedlength ? p.storedlength : (p.data ? (unsigned)p.data->size() : 0));
    for (const PageEntry &p : pages)
        if (p.data)
            file.insert(file.end(), p.data->begin(), p.data->end());
    return file;
}

Bytes Fill(size_t n, uint8_t first)
{
    Bytes b(n);
    for (size_t i = 0; i < n; i++)
        b[i] = (uint8_t)(first + i);
    return b;
}

using PageFile = DataDir;

TEST_F(PageFile, PadsSpritePagesAndTheInformationPageToEvenPositions)
{
    // wall 3 bytes | sprite 4 | sound 3 | info 4: the sprite page and the
    // information page would both start at odd distances.
    WriteFile("vswap.av4", MakePageFile({{Fill(3, 10)}, {Fill(4, 20)}, {Fill(3, 30)}, {Fill(4, 40)}}, 1, 2));
    PM_Startup();

    EXPECT_EQ(ChunksInFile, 4);
    EXPECT_EQ(PMSpriteStart, 1);
    EXPECT_EQ(PMSoundStart, 2);
    EXPECT_EQ(PMPageDataSize, 14 + 2);
    EXPECT_TRUE(PMSoundInfoPagePadded);
    // A padding byte counts to the page before it.
    EXPECT_EQ(PM_GetPageSize(0), 4);
    EXPECT_EQ(PM_GetPageSize(1), 4);
    EXPECT_EQ(PM_GetPageSize(2), 4);
    EXPECT_EQ(PM_GetPageSize(3), 4);
    EXPECT_EQ((PM_GetSprite(0) - PMPageData) % 2, 0);
    EXPECT_EQ((PM_GetPage(3) - PMPageData) % 2, 0);
    EXPECT_EQ(PM_GetTexture(0)[3], 0);      // the padding byte
    EXPECT_EQ(0, memcmp(PM_GetTexture(0), Fill(3, 10).data(), 3));
    EXPECT_EQ(0, memcmp(PM_GetSprite(0), Fill(4, 20).data(), 4));
    EXPECT_EQ(0, memcmp(PM_GetSound(0), Fill(3, 30).data(), 3));
    EXPECT_EQ(0, memcmp(PM_GetPage(3), Fill(4, 40).data(), 4));
    EXPECT_EQ(PM_GetEnd(), PMPageData + PMPageDataSize);

    // Even positions need no padding.
    PM_Shutdown();
    WriteFile("vswap.av4", MakePageFile({{Fill(4, 1)}, {Fill(4, 2)}, {Fill(2, 3)}, {Fill(4, 4)}}, 1, 2));
    PM_Startup();
    EXPECT_EQ(PMPageDataSize, 14);
    EXPECT_FALSE(PMSoundInfoPagePadded);
}

TEST_F(PageFile, AbsentPagesAndSizesFromTheLengthTable)
{
    // Page 1 is absent, so page 0 takes its size from the length table (4 of
    // the 8 bytes up to page 2); the last page runs to the end of the file.
    Bytes file = MakePageFile({{Fill(8, 1)}, {}, {Fill(6, 50)}, {Fill(4, 90)}}, 2, 3);
    Poke16(file, 6 + 4 * 4 + 0, 4);
    Poke16(file, 6 + 4 * 4 + 3 * 2, 1);    // ignored for the last page
    WriteFile("vswap.av4", file);
    PM_Startup();

    EXPECT_EQ(PM_GetPageSize(0), 4);
    EXPECT_EQ(PM_GetPageSize(1), 0);
    EXPECT_EQ(PM_GetPage(1), PM_GetPage(2));
    EXPECT_EQ(PM_GetPageSize(2), 6);
    EXPECT_EQ(PM_GetPageSize(3), 4);
    EXPECT_EQ(0, memcmp(PM_GetPage(2), Fill(6, 50).data(), 6));
    EXPECT_EQ(0, memcmp(PM_GetPage(3), Fill(4, 90).data(), 4));
}

TEST_F(PageFile, AccessorsRejectPagesOutsideTheFile)
{
    WriteFile("vswap.av4", MakePageFile({{Fill(4, 1)}, {Fill(4, 2)}, {Fill(4, 3)}}, 1, 2));
    PM_Startup();
    EXPECT_EQ(QuitMessage([] { PM_GetPage(3); }), "PM_GetPage: Tried to access illegal page: 3");
    EXPECT_EQ(QuitMessage([] { PM_GetPage(-1); }), "PM_GetPage: Tried to access illegal page: -1");
    EXPECT_EQ(QuitMessage([] { PM_GetPageSize(3); }), "PM_GetPageSize: Tried to access illegal page: 3");
    EXPECT_EQ(QuitMessage([] { PM_GetSound(1); }), "PM_GetPage: Tried to access illegal page: 3");

    // The end is handed out without a check, and a whole texture read from
    // the last page stays inside zeroed memory.
    EXPECT_EQ(PM_GetEnd(), PMPages[3]);
    const byte *end = PM_GetEnd();
    for (int i = 0; i < PMGuardBytes; i++)
        ASSERT_EQ(end[i], 0) << i;
}

TEST_F(PageFile, ReadsEveryPageTheWriterLaysOut)
{
    std::vector<Page> pages;
    for (int i = 0; i < 12; i++)
    {
        if (i == 3 || i == 7)
            pages.push_back(std::nullopt);
        else
            pages.push_back(Fill(1 + (size_t)i * 37 % 300, (uint8_t)i));
    }
    WriteFile("vswap.av4", DB_BuildPageFile(pages, 4, 8));
    PM_Startup();
    ASSERT_EQ(ChunksInFile, 12);
    for (int i = 0; i < 12; i++)
    {
        if (!pages[i])
        {
            EXPECT_EQ(PM_GetPage(i), PM_GetPage(i + 1)) << i;
            continue;
        }
        ASSERT_GE(PM_GetPageSize(i), (int32_t)pages[i]->size()) << i;
        ASSERT_LE(PM_GetPageSize(i), (int32_t)pages[i]->size() + 1) << i;
        EXPECT_EQ(0, memcmp(PM_GetPage(i), pages[i]->data(), pages[i]->size())) << i;
    }
}

TEST_F(PageFile, DamagedFilesEndWithAMessageNamingTheFile)
{
    const Bytes good = MakePageFile({{Fill(4, 1)}, {Fill(4, 2)}, {}, {Fill(4, 3)}}, 1, 2);
    const uint32_t size = (uint32_t)good.size();
    const size_t offsets = 6, lengths = 6 + 4 * 4;
    struct Case
    {
        const char *what;
        std::function<void(Bytes &)> damage;
        std::string message;
    };
    const std::string damaged = "vswap.av4 is damaged!";
    const std::string illegal = "Illegal page offset for page ";
    const std::vector<Case> cases = {
        {"empty file", [](Bytes &b) { b.clear(); }, damaged},
        {"short header", [](Bytes &b) { b.resize(5); }, damaged},
        {"no pages", [](Bytes &b) { Poke16(b, 0, 0); }, damaged},
        {"sprites after sounds", [](Bytes &b) { Poke16(b, 2, 3); }, damaged},
        {"sounds start at the last page", [](Bytes &b) { Poke16(b, 4, 4); }, damaged},
        {"tables longer than the file", [](Bytes &b) { Poke16(b, 0, 900); Poke16(b, 4, 2); }, damaged},
        {"offset past the end", [&](Bytes &b) { Poke32(b, offsets + 4, 999); },
         illegal + "1: 999 (filesize: " + std::to_string(size) + ")"},
        {"offset before the data", [&](Bytes &b) { Poke32(b, offsets + 4, 12); },
         illegal + "1: 12 (filesize: " + std::to_string(size) + ")"},
        {"stored length past the end", [&](Bytes &b) { Poke32(b, offsets + 12, 0); Poke16(b, lengths + 2, 600); },
         illegal + "1: 34 (filesize: " + std::to_string(size) + ")"},
    };
    for (const Case &c : cases)
    {
        Bytes file = good;
        c.damage(file);
        WriteFile("vswap.av4", file);
        EXPECT_EQ(QuitMessage(PM_Startup), c.message) << c.what;
        EXPECT_EQ(ChunksInFile, 0) << c.what;
        PM_Shutdown();
    }

    std::remove("vswap.av4");
    EXPECT_EQ(QuitMessage(PM_Startup), "Can't open vswap.av4!\n");
}

// Pages need not follow each other in the file: one may lie before the page
// ahead of it, or run on into the next one. Each is read at its own offset
// with its own size, and the block holds them all.
TEST_F(PageFile, PagesOutOfOrderOrOverlappingAreReadAsTheyAre)
{
    // wall 4 | sprite 4 | (absent) | info 4 at 30, 34, -, 38 in the file.
    const Bytes good = MakePageFile({{Fill(4, 1)}, {Fill(4, 20)}, {}, {Fill(4, 40)}}, 1, 2);
    const size_t offsets = 6, lengths = 6 + 4 * 4;
    struct Case
    {
        const char *what;
        std::function<void(Bytes &)> change;
        int32_t size0, size1, size3;
        uint32_t at1, at3;          // file offsets pages 1 and 3 are read from
    };
    const Case cases[] = {
        // Page 3 lies inside page 0's gap; page 1 (next page absent) takes its
        // stored length; page 3 runs to the end of the file.
        {"out of order", [&](Bytes &b) { Poke32(b, offsets + 4, 35); Poke32(b, offsets + 12, 32); },
         5, 4, 10, 35, 32},
        // Page 1's stored length reaches into page 3.
        {"overlapping", [&](Bytes &b) { Poke16(b, lengths + 2, 6); }, 4, 6, 4, 34, 38},
        // The next page lies before page 1: its stored length counts.
        {"next page earlier", [&](Bytes &b) { Poke32(b, offsets + 8, 31); Poke32(b, offsets + 12, 36); },
         4, 4, 6, 34, 36},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        Bytes file = good;
        c.change(file);
        WriteFile("vswap.av4", file);
        ASSERT_EQ(QuitMessage(PM_Startup), "");
        // Page 0's size includes the byte that keeps the sprite page even.
        EXPECT_EQ(PM_GetPageSize(0), c.size0 + (c.size0 & 1));
        EXPECT_EQ(PM_GetPageSize(3), c.size3);
        EXPECT_EQ(0, memcmp(PM_GetPage(0), file.data() + 30, (size_t)c.size0));
        EXPECT_EQ(0, memcmp(PM_GetSprite(0), file.data() + c.at1, (size_t)c.size1));
        EXPECT_EQ(0, memcmp(PM_GetPage(3), file.data() + c.at3, (size_t)c.size3));
        EXPECT_EQ(PM_GetEnd(), PMPageData + PMPageDataSize);
        PM_Shutdown();
    }
}

// A column's post list ends at an end row of 0, which a word of 1 gives too: the posts
// after it are not checked and must not be drawn (a word of 1 followed by bytes that read
// as a post used to fill the column, or write past the picture).
TEST_F(PageFile, SpritePostListEndsAtAnEndRowOfZero)
{
    Bytes sprite;
    Put16(sprite, 0);                  // columns 0 .. 0
    Put16(sprite, 0);
    Put16(sprite, 6);                  // column 0's posts at 6
    Put16(sprite, 1);                  // end row 0: the list ends
    Put16(sprite, 0);
    Put16(sprite, 0);
    Put16(sprite, 128);                // what would read as a post of rows 0-63
    Put16(sprite, 0);
    Put16(sprite, 0);
    sprite.resize(80, 7);
    WriteFile("vswap.av4", MakePageFile({{Fill(64, 1)}, {sprite}, {Fill(8, 2)}, {Fill(4, 0)}}, 1, 2));
    PM_Startup();
    ASSERT_NE(PM_GetValidSprite(0), nullptr);
    const SpriteImage *image = PM_GetSpriteImage(0);
    ASSERT_NE(image, nullptr);
    for (int y = 0; y < 64; y++)
        EXPECT_EQ(image->opaque[y][0], 0) << y;
}

TEST_F(PageFile, ShutdownIsSafeWithoutStartup)
{
    PM_Shutdown();
    PM_Shutdown();
    EXPECT_EQ(PMPages, nullptr);
    EXPECT_EQ(PM_GetEnd(), nullptr);
}

} // namespace
