// dr_main.h - new game, view tables and the attract loop.
#pragma once

void DemoLoop();
