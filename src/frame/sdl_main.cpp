// sdl_main.cpp - process entry: hands the process arguments to SDL_main.
#include "frame/dr_start.h"

int main(int argc, char *argv[])
{
    return SDL_main(argc, argv);
}
