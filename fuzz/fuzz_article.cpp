// fuzz_article.cpp - the text pages: an article's layout and its commands (page starts,
// colours, pictures, timed pictures, pen moves, boxes) on arbitrary text, with the
// font and pictures of the free data set. Input: the article. It is prepared as the
// viewer prepares it, laid out page by page to its end and paged back to its start
// again; a damaged article ends with a message (Quit), never worse.
#include "fuzz_common.h"
#include "fuzz_clock.h"

#include "content/ct_dataset.h"
#include "ui/dr_text.h"
#include "video/kt_vh.h"
#include "video/kt_vl.h"

#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::Init();
    fuzz::OpenScreen();
    fuzz::StageDataSet(BuildFreeDataSet(DROS_CONTENT_DIR));
    CA_CacheGrChunk(STARTFONT);
    return 0;
}

// The viewer's limit on pages turned for one input: enough for every article of the
// game, few enough to keep each run short.
constexpr int PAGES_TURNED = 24;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::ResetClock();
    // The article as the cache holds a chunk: a block of its own length.
    std::unique_ptr<char[]> article(new char[size ? size : 1]);
    memcpy(article.get(), data, size);
    fontnumber = 0;
    fontcolor = 0;
    fuzz::Run([&] {
        SetArticle(article.get(), (int32_t)size);
        CacheLayoutGraphics();
        int turned = 0;
        PageLayout(true);
        while (pagenum < numpages && ++turned < PAGES_TURNED)
            PageLayout(true);
        while (pagenum > 1 && ++turned < 2 * PAGES_TURNED)
        {
            BackPage();
            BackPage();
            PageLayout(true);
        }
    });
    return 0;
}
