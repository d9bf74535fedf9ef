// kt_ca.h - cache manager: map, graphics and audio files.
#pragma once

#include "kt_def.h"

struct pictabletype
{
    int16_t width, height;
};

extern pictabletype *pictable;

void CA_Startup();
void CA_Shutdown();
