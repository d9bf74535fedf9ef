// dr_act1.cpp - the level's static objects, doors, areas and the push wall.
#include "game/dr_act1.h"

const statinfotype statinfo[STATINFO_COUNT + 1] = {};

statstruct  statobjlist[STATIC_LIMIT];
statstruct *laststatobj = statobjlist;

doorstruct  doorobjlist[DOOR_LIMIT];
doorstruct *lastdoorobj = doorobjlist;
int16_t     doornum;
word        doorposition[DOOR_LIMIT];

byte areaconnect[AREA_COUNT][AREA_COUNT];
bool areabyplayer[AREA_COUNT];

word pwallstate, pwallpos, pwallx, pwally;
byte pwalldir, pwalltile;

const int32_t dirs[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};

void InitStaticList() { laststatobj = statobjlist; }
void SpawnStatic(int, int, int) {}
void PlaceItemType(int, int, int) {}
void GetBonus(statstruct *check) { check->shape = -1; }

void InitDoorList()
{
    doornum = 0;
    lastdoorobj = doorobjlist;
}
void SpawnDoor(int, int, bool, int) {}
void OpenDoor(int) {}
void CloseDoor(int) {}
void OperateDoor(int) {}
void DoorOpen(int) {}
void DoorOpening(int) {}
void DoorClosing(int) {}
void MoveDoors() {}

void InitAreas() {}
void ConnectAreas() {}
void RecursiveConnect(int) {}

void PushWall(int, int, int) {}
void MovePWalls() {}
