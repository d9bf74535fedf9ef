// art_dataset.cpp - hands the generated art to the data set being assembled.
#include "art/art.h"

void ArtMakeWalls(DataSet &) {}
void ArtMakeDoors(DataSet &) {}
void ArtMakeSprites(DataSet &) {}
void ArtMakePictures(DataSet &) {}
void ArtMakeFonts(DataSet &) {}
void ArtMakeTiles(DataSet &) {}
