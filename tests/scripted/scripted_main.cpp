// scripted_main.cpp - the game driven by a file of key events, for end-to-end tests.
//
//   dros4sdl_scripted <event script> <report file> [game options ...]
//
// Installs the event script in the input layer (format in input/kt_in.h) and
// then runs the real program main with the remaining arguments, so the game's
// option table, output and exit statuses are exactly the shipped program's.
// Each time the play loop ends, one line is appended to the report file:
//   "level ended: playstate <n>, player at tile <x>,<y>"
// The report is emptied at start, so a run whose level never ended leaves it
// empty. Tests run it through RunScriptedGame (support/run_program.h).
//
// When the program ends (by Quit or a return from the main), the player's
// figures and the pickups left on the floor are written to the report file's
// name + ".state":
//   "ammo <n> health <n> score <n> kills <n> weapon <n>"
//   "pickup <kind> at <x>,<y>"        one line per pickup still on the floor
#include "frame/dr_start.h"
#include "game/dr_act1.h"
#include "game/dr_def.h"
#include "game/dr_play.h"
#include "input/kt_in.h"

#include <cstdio>
#include <cstdlib>
#include <string>

static const char *reportPath;

static void ReportLevelEnd()
{
    FILE *f = fopen(reportPath, "a");
    if (!f)
        return;
    fprintf(f, "level ended: playstate %d, player at tile %d,%d\n", (int)playstate,
            player ? player->tilex : -1, player ? player->tiley : -1);
    fclose(f);
}

static void WriteFinalState()
{
    FILE *f = fopen((std::string(reportPath) + ".state").c_str(), "w");
    if (!f)
        return;
    fprintf(f, "ammo %d health %d score %d kills %d weapon %d\n", gamestate.ammo,
            gamestate.health, (int)gamestate.score, gamestate.killsmade, (int)gamestate.weapon);
    for (const statstruct *st = statobjlist; st < laststatobj; st++)
        if (st->shape != -1 && (st->flags & OF_PICKUP))
            fprintf(f, "pickup %d at %d,%d\n", st->itemkind, st->tilex, st->tiley);
    fclose(f);
}

int main(int argc, char *argv[])
{
    if (argc < 3)
    {
        fprintf(stderr, "usage: %s <event script> <report file> [game options ...]\n", argv[0]);
        return 2;
    }
    reportPath = argv[2];
    if (FILE *f = fopen(reportPath, "w"))
        fclose(f);
    IN_LoadEventScript(argv[1]);
    PlayLoopEndHook = ReportLevelEnd;
    atexit(WriteFinalState);

    // The game sees its own name followed by the game options.
    argv[2] = argv[0];
    return SDL_main(argc - 2, argv + 2);
}
