// ct_dataset.cpp - assembly of the free data set.
#include "content/ct_dataset.h"

#include <algorithm>

#include "art/art.h"
#include "content/ct_demo.h"
#include "content/ct_level.h"
#include "content/ct_sound.h"
#include "content/ct_texts.h"

namespace {

constexpr int CT_DEMO_FRAMES = 900;     // about 51 seconds at most

} // namespace

DataSet BuildFreeDataSet(const std::string &contentDir)
{
    DataSet ds;
    ArtLoadSources(contentDir);
    ArtMakeWalls(ds);
    ArtMakeDoors(ds);
    ArtMakeSprites(ds);
    ArtMakePictures(ds);
    ArtMakeFonts(ds);
    ArtMakeTiles(ds);

    std::vector<CtLevel> levels = CT_LoadLevels(contentDir);
    for (int m = 0; m < CT_MAPS; m++) {
        Map map;
        map.number = m;
        map.name = levels[m].name.substr(0, 15);
        std::copy(levels[m].planes.wall.begin(), levels[m].planes.wall.end(), map.planes[0].begin());
        std::copy(levels[m].planes.info.begin(), levels[m].planes.info.end(), map.planes[1].begin());
        ds.maps.push_back(map);
    }

    for (int d = 0; d < CT_DEMOS; d++)
        ds.grchunks[CT_DEMO_FIRSTCHUNK + d] = CT_PlanDemo(levels[ctDemoMap[d]].planes, ctDemoMap[d], CT_DEMO_FRAMES);
    for (const auto &[chunk, text] : CT_LoadArticles(contentDir))
        ds.grchunks[chunk] = std::vector<uint8_t>(text.begin(), text.end());

    CT_MakeEffects(ds, contentDir);
    CT_MakeRecordings(ds, contentDir);
    CT_MakeSongs(ds, contentDir);
    return ds;
}
