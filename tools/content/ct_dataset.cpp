// ct_dataset.cpp - assembly of the free data set.
#include "content/ct_dataset.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "art/art.h"
#include "content/ct_demo.h"
#include "content/ct_level.h"
#include "content/ct_sound.h"
#include "content/ct_texts.h"
#include "frame/dr_start.h"

namespace {

// The stored demos are runs of the autopilot recorded in the engine by mkdemos; a content
// directory without them builds a set without demos (the attract loop passes over absent ones).
std::vector<uint8_t> LoadDemo(const std::string &contentDir, int d)
{
    std::ifstream in(contentDir + "/demos/demo" + std::to_string(d) + ".dem", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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
        if (std::vector<uint8_t> demo = LoadDemo(contentDir, d); !demo.empty())
            ds.grchunks[CT_DEMO_FIRSTCHUNK + d] = demo;
    for (const auto &[chunk, text] : CT_LoadArticles(contentDir))
        ds.grchunks[chunk] = std::vector<uint8_t>(text.begin(), text.end());

    CT_MakeEffects(ds, contentDir);
    CT_MakeRecordings(ds, contentDir);
    std::vector<CtSongSource> songs = CT_MakeSongs(ds, contentDir);
    // The mix as the game plays it: a set whose effects drown in the music (or the music
    // in them) is not written.
    std::vector<std::string> faults = CT_CheckMix(ds, songs, CT_EffectNames(contentDir));
    if (!faults.empty()) {
        for (std::size_t i = 0; i + 1 < faults.size(); i++)
            std::printf("%s\n", faults[i].c_str());
        Quit("%s", faults.back().c_str());
    }
    return ds;
}
