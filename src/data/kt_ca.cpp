// kt_ca.cpp - cache manager (placeholder until the data files land).
#include "data/kt_ca.h"

pictabletype *pictable = nullptr;

void CA_Startup() {}
void CA_Shutdown() {}
