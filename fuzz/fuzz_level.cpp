// fuzz_level.cpp - the level sources a designer edits: the shared legend and a level's
// character grid with its own legend section, then the level check on what parses.
// Input: a legend added to the project's own (content/levels/legend.txt), then the
// level source. A source either parses or names a problem; a parsed level holds only
// wall codes the map can carry, and the check runs on it to the end.
#include "fuzz_common.h"

#include "content/ct_check.h"
#include "content/ct_level.h"

#include <cstdlib>

static CtLegend shared;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::Init();
    std::string text;
    std::vector<CtProblem> problems;
    if (!CT_ReadText(std::string(DROS_CONTENT_DIR) + "/levels/legend.txt", text) ||
        !CT_ParseLegend(text, shared, problems, true))
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    auto files = fuzz::Split(data, size, 2);
    const std::string legendText(files[0].begin(), files[0].end());
    const std::string levelText(files[1].begin(), files[1].end());
    std::vector<CtProblem> problems;
    CtLegend legend = shared;
    if (!legendText.empty() && !CT_ParseLegend(legendText, legend, problems, true))
    {
        fuzz::Require(!problems.empty());
        return 0;
    }
    CtLevel level;
    fuzz::Run([&] {
        if (!CT_ParseLevel(levelText, legend, level, problems))
        {
            fuzz::Require(!problems.empty());
            return;
        }
        for (uint16_t w : level.planes.wall)
            fuzz::Require(w < 256);
        CT_CheckLevel(level.planes, CT_RulesOf(level));
        CT_LevelStats(level.planes);
    });
    return 0;
}
