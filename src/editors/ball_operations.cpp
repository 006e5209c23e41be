#include "editors/ball_operations.h"

#include "editors/level_tables.h"

int BallsIn(const Level& level) { return EntriesInUse(level.BallCount, level.Balls); }

bool BallsFull(const Level& level) { return BallsIn(level) >= MaxBalls; }

int AppendBall(Level& level) { return AppendEntry(level.BallCount, level.Balls); }

void RemoveBall(Level& level, int k) { RemoveEntry(level.BallCount, level.Balls, k); }
