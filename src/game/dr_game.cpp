// dr_game.cpp - the world arrays, the actor pool and level setup.
#include "game/dr_game.h"
#include "frame/dr_start.h"

#include <cstring>

byte       tilemap[MAPSIZE][MAPSIZE];
objstruct *actorat[MAPSIZE][MAPSIZE];
byte       spotvis[MAPSIZE][MAPSIZE];

// ---- actor pool -----------------------------------------------------------------
//
// A fixed pool of records; the records in use form a doubly linked list with
// the player first. Free records are chained through prev.

objstruct  objlist[MAX_ACTORS];
objstruct *player;
objstruct *newobj;
objstruct *lastobj;
objstruct *objfreelist;

void InitActorList()
{
    for (int i = 0; i < MAX_ACTORS; i++)
    {
        objlist[i].prev = i + 1 < MAX_ACTORS ? &objlist[i + 1] : nullptr;
        objlist[i].next = nullptr;
    }
    objfreelist = &objlist[0];
    lastobj = nullptr;
    GetNewActor();
    player = newobj;
}

void GetNewActor()
{
    if (!objfreelist)
        Quit("GetNewActor: No free spots in objlist!");
    newobj = objfreelist;
    objfreelist = newobj->prev;
    *newobj = objstruct{};
    if (lastobj)
        lastobj->next = newobj;
    newobj->prev = lastobj;
    newobj->active = 0;
    lastobj = newobj;
}

void RemoveObj(objstruct *ob)
{
    if (ob == player)
        Quit("RemoveObj: Tried to remove the player!");
    ob->state = nullptr;
    if (ob == lastobj)
        lastobj = ob->prev;
    else
        ob->next->prev = ob->prev;
    ob->prev->next = ob->next;
    ob->prev = objfreelist;
    objfreelist = ob;
}
