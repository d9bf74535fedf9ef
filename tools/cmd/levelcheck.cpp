// levelcheck.cpp - runs the level check on level sources or finished map files and prints
// every failure with its tile; exit status 1 when any level fails.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <cstdlib>
#include <unistd.h>

#include "build/db_dataset.h"
#include "content/ct_budget.h"
#include "content/ct_dataset.h"
#include "content/ct_check.h"
#include "content/ct_level.h"
#include "content/ct_mapfile.h"

namespace {

void Usage()
{
    std::puts("Usage: levelcheck [--content DIR] [--legend FILE] [--stats] [--budget] [--autopilot] [FILE ...]\n"
              "  Without files: checks the ten level sources of the content directory.\n"
              "  FILE.lvl     a level source (drawn with the shared legend, see legend.txt)\n"
              "  maphead.EXT  every map of maphead.EXT and gamemaps.EXT beside it (map 8 must end\n"
              "               in victory, every other map with an exit switch)\n"
              "  --stats      also areas, doors, objects and enemies per difficulty\n"
              "  --budget     also the combat budget per difficulty: enemies and their hit points,\n"
              "               the rounds offered (12 hit points each), expected damage and health");
}

bool EndsWith(const std::string &s, const std::string &tail)
{
    // The size test comes first because the subtraction is unsigned and would wrap around for a
    // string shorter than the tail.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A path without a slash is returned whole. CheckMapFiles also uses the length of the result to
// cut off the directory part.
std::string Base(const std::string &path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Prints the findings of one level; returns true when there were none.
bool showBudget = false;

// Only the problems from CT_CheckLevel decide the result. The statistics and the budget are
// information: a SHORT printed below doesn't by itself make the level fail.
bool Report(const std::string &name, const CtPlanes &planes, const CtCheckRules &rules, bool stats)
{
    std::vector<CtProblem> problems = CT_CheckLevel(planes, rules);
    for (const CtProblem &p : problems)
        std::printf("%s\n", CT_FormatProblem(name, p).c_str());
    if (stats) {
        CtLevelStats s = CT_LevelStats(planes);
        std::printf("%s: %d areas, %d doors, %d statics, %d treasures, %d secrets, enemies %d/%d/%d/%d\n",
                    name.c_str(), s.areas, s.doors, s.statics, s.treasures, s.secrets,
                    s.enemies[0], s.enemies[1], s.enemies[2], s.enemies[3]);
    }
    if (showBudget) {
        std::array<CtBudget, 4> b = CT_CombatBudget(planes);
        for (int d = 0; d < 4; d++)
            std::printf("%s: difficulty %d: %3d enemies %5d hit points, %3d rounds %5d damage %s; "
                        "expected damage %4d, health %4d %s\n",
                        name.c_str(), d, b[d].enemies, b[d].hitpoints, b[d].rounds, b[d].rounds * CT_ROUND_DAMAGE,
                        b[d].AmmoOk() ? "ok  " : "SHORT", b[d].threat, b[d].health, b[d].HealthOk() ? "ok" : "SHORT");
    }
    return problems.empty();
}

// Goes through reading, parsing and checking, and stops at the first stage that fails after
// printing the reason. The exit rules come from the level source itself, unlike those for finished
// map files.
bool CheckSource(const std::string &path, const CtLegend &legend, bool stats)
{
    std::string text;
    if (!CT_ReadText(path, text)) {
        std::printf("%s: cannot be read\n", path.c_str());
        return false;
    }
    CtLevel level;
    std::vector<CtProblem> problems;
    if (!CT_ParseLevel(text, legend, level, problems)) {
        for (const CtProblem &p : problems)
            std::printf("%s\n", CT_FormatProblem(path, p).c_str());
        return false;
    }
    return Report(path, level.planes, CT_RulesOf(level), stats);
}

// The base name must begin with "maphead", which main tests before calling, since the extension is
// found by cutting off that many characters.
bool CheckMapFiles(const std::string &maphead, bool stats)
{
    // For data/maphead.av4 this gives the directory data/ and the extension .av4, so the companion
    // file is data/gamemaps.av4. The slash stays with the directory, so a bare file name works
    // too.
    std::string dir = maphead.substr(0, maphead.size() - Base(maphead).size());
    std::string ext = Base(maphead).substr(std::strlen("maphead"));
    CtMapSet maps;
    std::string error;
    if (!CT_ReadMapFiles(maphead, dir + "gamemaps" + ext, maps, error)) {
        std::printf("%s\n", error.c_str());
        return false;
    }
    // The level flow fixes how each map must end: a normal exit from map 8 would lead to the
    // secret map 9 and from there back to map 1, so map 8 ends in victory; every other map
    // needs an exit switch.
    bool ok = true;
    // Empty map slots are skipped and don't count as failures.
    for (int m = 0; m < CT_MAPS; m++)
        if (maps[m]) {
            CtCheckRules rules{m == 8 ? CtExit::Victory : CtExit::Switch, -1};
            ok &= Report(dir + "gamemaps" + ext + " map " + std::to_string(m), *maps[m], rules, stats);
        }
    return ok;
}

// The floors (1-10) whose level source differs from the main branch, as a
// list for the autopilot table; every floor when the shared legend differs.
std::string ChangedFloors(const std::string &content)
{
    // git diff --quiet exits with 0 only when nothing differs. Any other status counts as a
    // difference, including git failing or having no main branch, so in doubt a floor is run
    // rather than left out.
    auto differs = [&](const std::string &file) {
        const std::string cmd = "git -C '" + content + "' diff --quiet main -- '" + file + "' 2>/dev/null";
        return std::system(cmd.c_str()) != 0;
    };
    const bool all = differs("levels/legend.txt");
    std::string floors;
    for (int m = 0; m < CT_MAPS; m++) {
        // File numbers start at 0 and floor numbers at 1, so map03.lvl is listed as floor 4.
        char name[32];
        std::snprintf(name, sizeof name, "levels/map%02d.lvl", m);
        if (all || differs(name))
            floors += (floors.empty() ? "" : " ") + std::to_string(m + 1);
    }
    return floors;
}

// Builds the data set into a scratch directory and runs the autopilot table on
// the changed floors; true when every run found its exit.
bool RunAutopilot(const std::string &content, const char *argv0)
{
    // Having nothing to run counts as success, and it is settled before any scratch directory or
    // data set is made.
    const std::string floors = ChangedFloors(content);
    if (floors.empty()) {
        std::printf("autopilot: no level source differs from the main branch\n");
        return true;
    }
    std::string self = argv0;
    const size_t slash = self.find_last_of('/');
    const std::string bindir = slash == std::string::npos ? "." : self.substr(0, slash);
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal. From then on scratch holds the real path.
    char scratch[] = "/tmp/levelcheck-autopilot.XXXXXX";
    if (!mkdtemp(scratch)) {
        std::printf("autopilot: no scratch directory\n");
        return false;
    }
    WriteDataSet(BuildFreeDataSet(content), scratch, "av4");
    std::printf("autopilot: floors %s\n", floors.c_str());
    // The child process writes to the same output on its own. Without the flush, the buffered
    // heading could appear after the table when output goes to a file or pipe.
    std::fflush(stdout);
    const std::string cmd = "'" + content + "/../tools/autopilot/autopilot-table' '" + bindir + "/autopilot' '"
                          + scratch + "' 8 '" + floors + "'";
    // The result is taken before the cleanup, so the scratch directory goes away after failed runs
    // too and the status of rm can't replace it.
    const bool ok = std::system(cmd.c_str()) == 0;
    std::system(("rm -rf '" + std::string(scratch) + "'").c_str());
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    std::string content = DROS_CONTENT_DIR, legendPath;
    bool stats = false, autopilot = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        // An option that lacks its value fails the count test and falls through to the branch for
        // unknown options, which prints the usage and exits with 1.
        if ((a == "--content" || a == "--legend") && i + 1 < argc)
            (a == "--content" ? content : legendPath) = argv[++i];
        else if (a == "--stats")
            stats = true;
        else if (a == "--budget")
            showBudget = true;
        else if (a == "--autopilot")
            autopilot = true;
        else if (a == "--help" || a[0] == '-') {
            Usage();
            return a == "--help" ? 0 : 1;
        } else
            files.push_back(a);
    }
    // Set after all arguments are read, so --content moves the default legend wherever it stands
    // on the command line, while an explicit --legend wins.
    if (legendPath.empty())
        legendPath = content + "/levels/legend.txt";

    CtLegend legend{};
    std::string text;
    std::vector<CtProblem> problems;
    // The legend is needed for level sources only, so finished map files can be checked without a
    // content directory.
    bool needLegend = files.empty();
    for (const std::string &f : files)
        needLegend |= EndsWith(f, ".lvl");
    if (needLegend) {
        if (!CT_ReadText(legendPath, text)) {
            std::printf("%s: cannot be read\n", legendPath.c_str());
            return 1;
        }
        // A legend that doesn't parse ends the run here, because the level sources are drawn with
        // it and none could be read properly.
        if (!CT_ParseLegend(text, legend, problems, true)) {
            for (const CtProblem &p : problems)
                std::printf("%s\n", CT_FormatProblem(legendPath, p).c_str());
            return 1;
        }
    }
    if (files.empty())
        for (int m = 0; m < CT_MAPS; m++) {
            char name[32];
            std::snprintf(name, sizeof name, "/levels/map%02d.lvl", m);
            files.push_back(content + name);
        }

    bool ok = true;
    // The base name picks the check: names beginning with "maphead" are finished maps, anything
    // else is read as a level source. A failure doesn't end the loop, so one run reports on all
    // files.
    for (const std::string &f : files) {
        if (Base(f).rfind("maphead", 0) == 0)
            ok &= CheckMapFiles(f, stats);
        else
            ok &= CheckSource(f, legend, stats);
    }
    if (ok)
        std::printf("%zu file(s) checked, no problems\n", files.size());
    // The autopilot starts only once the checks have passed. It works on the content directory,
    // even when other files were named on the command line.
    if (ok && autopilot)
        ok = RunAutopilot(content, argv[0]);
    return ok ? 0 : 1;
}
