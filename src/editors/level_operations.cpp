// The level array stays grouped singleplayer, multiplayer, race, CTF; the counts and the game type
// ranges (numbered within a category) follow every insertion and removal.
#include "editors/level_operations.h"

#include "compiler/compiled_data.h"
#include "document/history.h"
#include "document/new_level.h"
#include "document/state.h"

namespace {

// Levels first..last move one place up (to first+1..last+1); the highest is copied first.
void MoveLevelsUp(int first, int last) {
  for (int k = last + 1; k > first; --k) LevelAt(k) = LevelAt(k - 1);
}

// Levels first..last move one place down (to first-1..last-1); the lowest is copied first.
void MoveLevelsDown(int first, int last) {
  for (int k = first - 1; k < last; ++k) LevelAt(k) = LevelAt(k + 1);
}

// A multiplayer range that ends at the last multiplayer level grows with a new last level.
void ExtendMultiplayerRanges(int lastGameType) {
  LevelFileHeader& h = Header();
  for (int t = GamePeaworm; t <= lastGameType; ++t) {
    if (h.GameLast[t] != h.MultiCount) continue;
    ++h.GameLast[t];
    if (h.GameFirst[t] == 0) h.GameFirst[t] = 1;
  }
}

void ClampRange(int t, int count) {
  LevelFileHeader& h = Header();
  if (h.GameLast[t] > count) h.GameLast[t] = uint8_t(count);
  if (h.GameFirst[t] > h.GameLast[t]) h.GameFirst[t] = h.GameLast[t];
}

// Makes room at the end of a category: one more level in it, the later ones one place up.
int InsertAtEnd(LevelCategory category) {
  LevelFileHeader& h = Header();
  ++h.LevelCount;
  ++CategoryCount(h, category);
  int p = LastLevelOf(h, category);
  MoveLevelsUp(p, h.LevelCount - 1);
  return p;
}

}  // namespace

bool LevelExists(int n) { return n >= 1 && n <= Header().LevelCount && n <= MaxLevels; }

bool LevelStillShown(int n) { return LevelExists(n) && !(State.HistoryRedraw && LevelReplaced(n)); }

bool LevelsFull() {
  // The counts are looked at too, so that a damaged header can never make a create write past slot 64.
  const LevelFileHeader& h = Header();
  int counted = h.SingleCount + h.MultiCount + h.RaceCount + h.CtfCount;
  return h.LevelCount >= MaxLevels || counted >= MaxLevels;
}

int CopyLevel(int source) {
  if (!LevelExists(source) || LevelsFull()) return 0;
  LevelCategory category = CategoryOf(Header(), source);
  // TIMEMATCH does not follow a copied arena.
  if (category == LevelCategory::Multiplayer) ExtendMultiplayerRanges(GameMultifoodm);
  int p = InsertAtEnd(category);
  Level& copy = LevelAt(p);
  copy = LevelAt(source);  // source lies before p, so the move left it in place
  State.CurrentLevel = uint8_t(p);
  copy.Description.Set("Copy of " + copy.Description.Text());
  return p;
}

bool MoveLevel(int source, int destination) {
  const LevelFileHeader& h = Header();
  if (!LevelExists(source) || !LevelExists(destination)) return false;
  if (CategoryOf(h, source) != CategoryOf(h, destination)) return false;
  State.SpareLevel = LevelAt(source);
  if (destination > source)
    MoveLevelsDown(source + 1, destination);
  else
    MoveLevelsUp(destination, source - 1);
  LevelAt(destination) = State.SpareLevel;
  return true;
}

bool DeleteLevel(int n) {
  LevelFileHeader& h = Header();
  if (!LevelExists(n)) return false;
  int oldCount = h.LevelCount;
  --CategoryCount(h, CategoryOf(h, n));
  --h.LevelCount;
  // The old last slot keeps its bytes.
  MoveLevelsDown(n + 1, oldCount);
  // Ranges are pulled back inside their categories, never shifted.
  for (int t = GamePeaworm; t <= GameTimematch; ++t) ClampRange(t, h.MultiCount);
  ClampRange(GameRace, h.RaceCount);
  ClampRange(GameCtf, h.CtfCount);
  return true;
}

int CreateLevel(LevelCategory category) {
  LevelFileHeader& h = Header();
  if (LevelsFull()) return 0;
  switch (category) {
    case LevelCategory::Singleplayer:
      if (h.GameLast[GameSingleplayer] == 0) h.GameLast[GameSingleplayer] = 1;
      if (h.GameFirst[GameSingleplayer] == 0) h.GameFirst[GameSingleplayer] = 1;
      break;
    case LevelCategory::Multiplayer:
      ExtendMultiplayerRanges(GameTimematch);
      break;
    case LevelCategory::Race:
    case LevelCategory::Ctf: {
      int t = category == LevelCategory::Race ? GameRace : GameCtf;
      ++h.GameLast[t];
      if (h.GameFirst[t] == 0) h.GameFirst[t] = 1;
      break;
    }
  }
  int p = InsertAtEnd(category);
  State.CurrentLevel = uint8_t(p);
  SetCreationValues(LevelAt(p), category, p);
  // The slot's old size byte may belong to another category; the compiled lengths add these up.
  LevelAt(p).CompiledSize = MeasureLevelRecord(State.Document, p);
  return p;
}
