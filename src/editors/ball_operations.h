// The bouncy balls of a level: at most 32, and nothing is ever stored beyond them.
#pragma once

#include "document/records.h"

// BallCount as the list uses it: never more than the record holds.
int BallsIn(const Level& level);
bool BallsFull(const Level& level);
// A new last ball whose bytes keep what the slot held; returns its number, or 0 when the level
// already has 32.
int AppendBall(Level& level);
// Ball k goes; the later ones move down one place, and the old last slot keeps its bytes.
void RemoveBall(Level& level, int k);
