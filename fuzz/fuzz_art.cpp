// fuzz_art.cpp - the art's parameter files (content/art/*.txt) on arbitrary text. Input:
// one byte choosing the file (palette, walls, figures, statics, credits, screens), then
// its text; the files after the palette are read on top of the project's own palette,
// whose names they use. A bad line ends the build with a message (Quit), never worse.
#include "fuzz_common.h"

#include "art/art_sources.h"
#include "content/ct_level.h"

#include <cstdlib>
#include <memory>

static std::string palette;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::Init();
    if (!CT_ReadText(std::string(DROS_CONTENT_DIR) + "/art/palette.txt", palette))
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    using Parser = void (*)(std::string_view, const std::string &, ArtSources &);
    static constexpr Parser parsers[] = {ArtParsePalette, ArtParseWalls,   ArtParseFigures,
                                         ArtParseStatics, ArtParseCredits, ArtParseScreens};
    const int which = data[0] % 6;
    const std::string_view text((const char *)data + 1, size - 1);
    auto src = std::make_unique<ArtSources>();
    fuzz::Run([&] {
        if (which > 0)
            ArtParsePalette(palette, "palette.txt", *src);
        parsers[which](text, "art.txt", *src);
        ArtCheckComplete(*src);
    });
    return 0;
}
