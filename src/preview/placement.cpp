#include "preview/placement.h"

// The placement screen comes with the terminal's graphics; until then it leaves the object alone.
void PlaceObject(int, PlacedPoint) {}
