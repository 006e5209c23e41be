#include "document/new_level.h"

#include "document/limits.h"
#include "document/state.h"

namespace {

void SetWorm(Level& level, int w, uint8_t direction, uint8_t y, uint8_t x) {
  level.Worms[w] = WormStart{direction, y, x};
}

}  // namespace

std::string TwoDigitName(int n) {
  std::string s = std::to_string(n);
  if (s.size() < 2) s.insert(0, 1, '0');
  return s;
}

void SetCreationValues(Level& level, LevelCategory category, int n) { SetCreationValues(level, Header(), category, n); }

void SetCreationValues(Level& level, const LevelFileHeader& h, LevelCategory category, int n) {
  level.Growth = 15;
  level.StartLength = 15;
  level.SpriteSize = 0;
  level.BallCount = 0;
  level.ObjectCount = 0;
  level.FieldWidth = CalculatorScreenWidth;
  level.FieldHeight = CalculatorScreenHeight;
  switch (category) {
    case LevelCategory::Singleplayer:
      level.Description.Set("Level #" + std::to_string(n));
      level.PeaCount = 8;
      level.Delay = 4;
      SetWorm(level, 1, 0, 2, 63);
      break;
    case LevelCategory::Multiplayer:
      level.Description.Set("Arena #" + std::to_string(h.MultiCount));
      level.Name.Set(TwoDigitName(h.MultiCount));
      level.Delay = 4;
      SetWorm(level, 1, 64, 28, 2);
      SetWorm(level, 2, 192, 28, 125);
      SetWorm(level, 3, 0, 2, 63);
      SetWorm(level, 4, 128, 54, 63);
      break;
    case LevelCategory::Race:
      level.Description.Set("Track #" + std::to_string(n));
      level.Name.Set(TwoDigitName(h.RaceCount));
      level.Delay = 8;
      SetWorm(level, 1, 64, 23, 2);
      SetWorm(level, 2, 192, 23, 125);
      SetWorm(level, 3, 64, 35, 2);
      SetWorm(level, 4, 192, 35, 125);
      level.Flag1Y = 63;  // vertical lap border
      level.Flag1X = 28;  // horizontal lap border
      level.Flag2Y = 0;
      level.Flag2X = 0;
      break;
    case LevelCategory::Ctf:
      level.Description.Set("Field #" + std::to_string(n));
      level.Name.Set(TwoDigitName(h.CtfCount));
      level.Delay = 5;
      SetWorm(level, 1, 64, 23, 2);
      SetWorm(level, 2, 192, 23, 125);
      SetWorm(level, 3, 64, 35, 2);
      SetWorm(level, 4, 192, 35, 125);
      level.Flag1Y = 27;
      level.Flag1X = 8;
      level.Flag2Y = 27;
      level.Flag2X = uint8_t(120 - h.DefaultSprite.Size);
      break;
  }
}
