// The side lists of the information panel: levels, objects and bouncy balls, ten entries each.
#include "console/side_lists.h"

#include <algorithm>
#include <string>

#include "console/colours.h"
#include "console/console.h"
#include "console/text.h"
#include "document/state.h"

namespace {

constexpr int ListRows = 10;

void StartList() {
  SetOutputArea(PanelContents);
  SetForeground(TextColour);
  SetBackground(Black);
  ClearArea();
}

// The level the object and ball lists show; none when CurrentLevel names no slot.
const Level* ShownLevel() {
  int n = State.CurrentLevel;
  return n >= 1 && n <= MaxLevels ? &LevelAt(n) : nullptr;
}

// A corrupt count must not read past the record's tables.
int ObjectCountOf(const Level* level) { return level ? std::min<int>(level->ObjectCount, MaxObjects) : 0; }
int BallCountOf(const Level* level) { return level ? std::min<int>(level->BallCount, MaxBalls) : 0; }
int LevelCount() { return std::min<int>(Header().LevelCount, MaxLevels); }

std::string ObjectText(const LevelObject& o) {
  auto n = [](int v) { return IntToStr(v); };
  if (o.Type <= 0) return ": DISABLED";
  // A type the program never stores (from a damaged file) shows its number instead of a name.
  std::string name = o.Type <= ObjCircle ? ObjectTypeNames[o.Type] : n(o.Type);
  std::string s = ": " + name + " (" + n(o.X1) + "," + n(o.Y1) + ")-(";
  switch (o.Type) {
    case ObjBar: return s + n(o.X2) + "," + n(o.Y1 + o.Y2) + ")";
    case ObjCircle: return s + n(o.X2) + ")";
    default: return s + n(o.X2) + "," + n(o.Y2) + ")";
  }
}

// One list entry: its number in the text colour, the rest in `colour`, then back to the text colour.
void WriteEntry(int number, int colour, const std::string& rest) {
  SetForeground(TextColour);
  WriteNumber(number);
  SetForeground(colour);
  WriteText(rest);
  WriteLineEnd();
  SetForeground(TextColour);
}

// Left lowers the first-shown index down to 1, Right raises it while more than ten entries remain
// after it; the list is redrawn only when the index moved.
bool Scroll(uint8_t& top, int count, int direction) {
  if (direction > 0 && int(top) < count - (ListRows - 1)) {
    ++top;
    return true;
  }
  if (direction < 0 && top > 1) {
    --top;
    return true;
  }
  return false;
}

}  // namespace

void DrawLevelsList() {
  StartList();
  const LevelFileHeader& h = Header();
  if (h.LevelCount == 0) {
    WriteText("NONE PRESENT");
    WriteLineEnd();
  }
  int last = std::min(LevelCount(), State.LevelsListTop + ListRows - 1);
  for (int n = State.LevelsListTop; n <= last; ++n) {
    int number = State.LevelsListNumbering == NumberedInCategory ? NumberWithinCategory(h, n) : n;
    // Levels that the singleplayer game skips stay grey.
    int colour = n >= h.GameFirst[GameSingleplayer] ? ValueColour : TextColour;
    WriteEntry(number, colour, ": " + LevelAt(n).Description.Text());
  }
  SetOutputArea(MarkerColumn);
}

void DrawObjectsList() {
  StartList();
  const Level* level = ShownLevel();
  int count = ObjectCountOf(level);
  if (count == 0) {
    WriteText("NONE");
    WriteLineEnd();
  }
  int last = std::min(count, State.ObjectsListTop + ListRows - 1);
  for (int k = State.ObjectsListTop; k <= last; ++k) WriteEntry(k, ValueColour, ObjectText(level->Objects[k]));
  SetOutputArea(MarkerColumn);
}

void DrawBallsList() {
  StartList();
  const Level* level = ShownLevel();
  int count = BallCountOf(level);
  if (count == 0) {
    WriteText("NONE");
    WriteLineEnd();
  }
  int last = std::min(count, State.BallsListTop + ListRows - 1);
  for (int k = State.BallsListTop; k <= last; ++k) {
    const BouncyBall& b = level->Balls[k];
    WriteEntry(k, ValueColour, ": (" + IntToStr(b.X) + "," + IntToStr(b.Y) + ")," + IntToStr(b.Direction));
  }
  SetOutputArea(MarkerColumn);
}

void ScrollSideList(uint8_t list, int direction) {
  switch (list) {
    case LevelsSideList:
      if (Scroll(State.LevelsListTop, LevelCount(), direction)) DrawLevelsList();
      break;
    case ObjectsSideList:
      if (Scroll(State.ObjectsListTop, ObjectCountOf(ShownLevel()), direction)) DrawObjectsList();
      break;
    case BallsSideList:
      if (Scroll(State.BallsListTop, BallCountOf(ShownLevel()), direction)) DrawBallsList();
      break;
    default:
      break;
  }
}
