#include "editors/ball_operations.h"

#include <algorithm>

int BallsIn(const Level& level) { return std::min<int>(level.BallCount, MaxBalls); }

bool BallsFull(const Level& level) { return BallsIn(level) >= MaxBalls; }

int AppendBall(Level& level) {
  if (BallsFull(level)) return 0;
  const int k = BallsIn(level) + 1;
  level.BallCount = uint8_t(k);
  return k;
}

void RemoveBall(Level& level, int k) {
  const int count = BallsIn(level);
  if (k < 1 || k > count) return;
  for (int j = k; j < count; ++j) level.Balls[j] = level.Balls[j + 1];
  level.BallCount = uint8_t(count - 1);
}
