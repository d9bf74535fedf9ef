// kt_pm.cpp - page manager (interface in place; reading lands next).
#include "data/kt_pm.h"

int32_t ChunksInFile = 0;
int32_t PMSpriteStart = 0;
int32_t PMSoundStart = 0;
bool    PMSoundInfoPagePadded = false;
byte   *PMPageData = nullptr;
int32_t PMPageDataSize = 0;
byte  **PMPages = nullptr;

void PM_Startup() {}
void PM_Shutdown() {}

byte *PM_GetPage(int32_t page)
{
    if (page < 0 || page >= ChunksInFile)
        Quit("PM_GetPage: Tried to access illegal page: %i", page);
    return PMPages[page];
}

int32_t PM_GetPageSize(int32_t page)
{
    if (page < 0 || page >= ChunksInFile)
        Quit("PM_GetPageSize: Tried to access illegal page: %i", page);
    return (int32_t)(PMPages[page + 1] - PMPages[page]);
}
