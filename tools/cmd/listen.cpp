// listen.cpp - the listening aid of the sound sources.
//   listen --list [--content DIR]      every song: number, name, length, voices, title
// Songs are built from the content directory exactly as mkdata builds them.
#include <cstdio>
#include <cstring>
#include <string>

#include "audio/au_song.h"
#include "content/ct_sound.h"

int main(int argc, char *argv[])
{
    std::string content = DROS_CONTENT_DIR;
    bool list = false, bad = false;
    for (int i = 1; i < argc && !bad; i++) {
        if (!std::strcmp(argv[i], "--content") && i + 1 < argc)
            content = argv[++i];
        else if (!std::strcmp(argv[i], "--list"))
            list = true;
        else
            bad = true;
    }
    if (bad || !list) {
        std::fprintf(stderr, "usage: listen --list [--content DIR]\n");
        return 2;
    }
    DataSet ds;
    std::vector<CtSongSource> songs = CT_MakeSongs(ds, content);
    for (const CtSongSource &s : songs) {
        const Song &song = ds.songs[(std::size_t)s.number];
        unsigned ch = AU_SongChannels(song);
        int voices = 0;
        for (int c = 1; c <= 8; c++)
            voices += (ch >> c) & 1;
        std::printf("%2d %-12s %6.1f s %d ch %5zu events  %s\n", s.number, s.name.c_str(), AU_SongTicks(song) / 700.0,
                    voices, song.events.size(), s.title.c_str());
    }
    return 0;
}
