// The levels list editor. The level array stays grouped singleplayer, multiplayer, race, CTF; the
// counts and the game type ranges (numbered within a category) follow every insertion and removal.
#include "editors/levels_list_editor.h"

#include <string>

#include "compiler/compiled_data.h"
#include "console/console.h"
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

bool IsLevel(int n) { return n >= 1 && n <= Header().LevelCount && n <= MaxLevels; }

// A multiplayer range that ends at the last multiplayer level grows with a new last level.
void ExtendMultiplayerRanges(int lastGameType) {
  LevelFileHeader& h = Header();
  for (int t = 2; t <= lastGameType; ++t) {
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

uint8_t& CountOf(LevelCategory category) {
  LevelFileHeader& h = Header();
  switch (category) {
    case LevelCategory::Singleplayer: return h.SingleCount;
    case LevelCategory::Multiplayer: return h.MultiCount;
    case LevelCategory::Race: return h.RaceCount;
    case LevelCategory::Ctf: break;
  }
  return h.CtfCount;
}

// Position of the last level of a category, by the counts as they are now.
int EndOf(LevelCategory category) {
  const LevelFileHeader& h = Header();
  int end = h.SingleCount;
  if (category == LevelCategory::Singleplayer) return end;
  end += h.MultiCount;
  if (category == LevelCategory::Multiplayer) return end;
  end += h.RaceCount;
  if (category == LevelCategory::Race) return end;
  return end + h.CtfCount;
}

// Makes room at the end of a category: one more level in it, the later ones one place up.
int InsertAtEnd(LevelCategory category) {
  LevelFileHeader& h = Header();
  ++h.LevelCount;
  ++CountOf(category);
  int p = EndOf(category);
  MoveLevelsUp(p, h.LevelCount - 1);
  return p;
}

void WriteMenuItem(char label, bool canAct, const char* text) {
  SetForeground(canAct ? 14 : 7);
  WriteChar(uint8_t(label));
  SetForeground(7);
  WriteText(text);
  WriteLineEnd();
}

void WriteLevelsItems() {
  const LevelFileHeader& h = Header();
  bool any = h.LevelCount > 0;
  bool room = !LevelsFull();
  WriteMenuItem('1', any, ": EDIT LEVEL");
  WriteMenuItem('2', any && room, ": COPY LEVEL");
  WriteMenuItem('3', any, ": MOVE LEVEL");
  WriteMenuItem('4', any, ": DELETE LEVEL");
  WriteMenuItem('5', room, ": CREATE SINGLEPLAYER LEVEL");
  WriteMenuItem('6', room, ": CREATE MULTIPLAYER LEVEL");
  WriteMenuItem('7', room, ": CREATE RACE LEVEL");
  WriteMenuItem('8', room, ": CREATE CTF LEVEL");
  WriteMenuItem('9', true, ": PREVIEW LEVELS");
  WriteLineEnd();
}

int16_t LevelCountLimit() { return int16_t(Header().LevelCount); }

void EditItem() {
  int n = PromptNumber("EDIT WHICH LEVEL", "0=CANCEL", 0, 0, LevelCountLimit());
  State.CurrentLevel = uint8_t(n);
  // The level editor opens on CurrentLevel here once it exists.
}

void CopyItem() {
  int source = PromptNumber("COPY WHICH LEVEL", "0=CANCEL", 0, 0, LevelCountLimit());
  if (source != 0) CopyLevel(source);
}

void MoveItem() {
  int source = PromptNumber("MOVE WHICH LEVEL", "0=CANCEL", 0, 0, LevelCountLimit());
  if (source == 0) return;
  int destination = PromptNumber("NEW LEVEL NUMBER", "ENTER 0 TO CANCEL", 0, 0, LevelCountLimit());
  State.CurrentLevel = uint8_t(destination);
  if (destination != 0) MoveLevel(source, destination);
}

void DeleteItem() {
  int n = PromptNumber("DELETE WHICH LEVEL", "0=CANCEL", 0, 0, LevelCountLimit());
  State.CurrentLevel = uint8_t(n);
  if (n == 0) return;
  int confirmation = PromptNumber("PLEASE CONFIRM LEVEL TO *REMOVE*", "ENTER 0 TO CANCEL", 0, 0, LevelCountLimit());
  if (confirmation == n) DeleteLevel(n);
}

void CreateItem(LevelCategory category) {
  CreateLevel(category);
  // The level editor opens on the new level here once it exists.
}

void PreviewItem() {
  PromptNumber("MAP SIZE", "4=SHRINK 16 MAPS ON SCREEN", 1, 5, 32);
  // The many-levels preview shows the levels shrunk by this factor here once it exists.
}

}  // namespace

bool LevelsFull() {
  // The counts are looked at too, so that a damaged header can never make a create write past slot 64.
  const LevelFileHeader& h = Header();
  int counted = h.SingleCount + h.MultiCount + h.RaceCount + h.CtfCount;
  return h.LevelCount >= MaxLevels || counted >= MaxLevels;
}

int CopyLevel(int source) {
  if (!IsLevel(source) || LevelsFull()) return 0;
  LevelCategory category = CategoryOf(Header(), source);
  // TIMEMATCH does not follow a copied arena.
  if (category == LevelCategory::Multiplayer) ExtendMultiplayerRanges(6);
  int p = InsertAtEnd(category);
  Level& copy = LevelAt(p);
  copy = LevelAt(source);  // source lies before p, so the move left it in place
  State.CurrentLevel = uint8_t(p);
  copy.Description.Set("Copy of " + copy.Description.Text());
  return p;
}

bool MoveLevel(int source, int destination) {
  const LevelFileHeader& h = Header();
  if (!IsLevel(source) || !IsLevel(destination)) return false;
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
  if (!IsLevel(n)) return false;
  int oldCount = h.LevelCount;
  --CountOf(CategoryOf(h, n));
  --h.LevelCount;
  // The old last slot keeps its bytes.
  MoveLevelsDown(n + 1, oldCount);
  // Ranges are pulled back inside their categories, never shifted.
  for (int t = 2; t <= 7; ++t) ClampRange(t, h.MultiCount);
  ClampRange(8, h.RaceCount);
  ClampRange(9, h.CtfCount);
  return true;
}

int CreateLevel(LevelCategory category) {
  LevelFileHeader& h = Header();
  if (LevelsFull()) return 0;
  switch (category) {
    case LevelCategory::Singleplayer:
      if (h.GameLast[1] == 0) h.GameLast[1] = 1;
      if (h.GameFirst[1] == 0) h.GameFirst[1] = 1;
      break;
    case LevelCategory::Multiplayer:
      ExtendMultiplayerRanges(7);
      break;
    case LevelCategory::Race:
    case LevelCategory::Ctf: {
      int t = category == LevelCategory::Race ? 8 : 9;
      ++h.GameLast[t];
      if (h.GameFirst[t] == 0) h.GameFirst[t] = 1;
      break;
    }
  }
  int p = InsertAtEnd(category);
  State.CurrentLevel = uint8_t(p);
  SetCreationValues(LevelAt(p), category, p);
  // The slot's old size byte may belong to another category; the compiled lengths add these up.
  LevelAt(p).CompiledSize = MeasureLevelRecord(p);
  return p;
}

void LevelsListEditor() {
  for (;;) {
    DrawHeading(1, "EDIT LEVELS");
    WriteLevelsItems();
    uint8_t choice = ChooseMenuItem(9, 5);
    if (choice == MenuBack) return;
    bool any = Header().LevelCount > 0;
    bool room = !LevelsFull();
    switch (choice) {
      case 1: if (any) EditItem(); break;
      case 2: if (any && room) CopyItem(); break;
      case 3: if (any) MoveItem(); break;
      case 4: if (any) DeleteItem(); break;
      case 5: if (room) CreateItem(LevelCategory::Singleplayer); break;
      case 6: if (room) CreateItem(LevelCategory::Multiplayer); break;
      case 7: if (room) CreateItem(LevelCategory::Race); break;
      case 8: if (room) CreateItem(LevelCategory::Ctf); break;
      case 9: PreviewItem(); break;
      default: break;
    }
  }
}
