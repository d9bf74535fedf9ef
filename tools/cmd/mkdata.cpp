// mkdata.cpp - writes a whole data set: mkdata --out DIR [--ext av4|dr3|dr1] [--content DIR]
//
// The sources default to the project's own content/ directory; a modder points --content at
// an edited copy.
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

#include "build/db_dataset.h"
#include "content/ct_dataset.h"

int main(int argc, char *argv[])
{
    std::string out, ext = "av4", content = DROS_CONTENT_DIR;
    bool bad = false;
    for (int i = 1; i < argc && !bad; i++) {
        if (!std::strcmp(argv[i], "--out") && i + 1 < argc)
            out = argv[++i];
        else if (!std::strcmp(argv[i], "--ext") && i + 1 < argc)
            ext = argv[++i];
        else if (!std::strcmp(argv[i], "--content") && i + 1 < argc)
            content = argv[++i];
        else
            bad = true;
    }
    if (bad || out.empty()) {
        std::fprintf(stderr, "usage: mkdata --out DIR [--ext av4|dr3|dr1] [--content DIR]\n");
        return 2;
    }
    try {
        // The whole set is built before anything is written, so a source that stops the
        // build leaves no files (and no directory) behind.
        DataSet ds = BuildFreeDataSet(content);
        std::filesystem::create_directories(out);
        WriteDataSet(ds, out, ext);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "mkdata: %s\n", e.what());
        return 1;
    }
    return 0;
}
