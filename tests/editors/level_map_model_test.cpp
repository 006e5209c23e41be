// The level map against a model of its rules: random keys and drags on random levels, the level
// compared byte for byte with the model's after every action, the rest of the document never touched,
// and undo and redo of each completed action giving back the level before and after it. The model states the rules anew (Tab order, points, the placement screen's limits and
// stores, the menus' ranges, what drawing, removing, disabling, adding and turning do) without the
// map's code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "document/history.h"
#include "document/state.h"
#include "editors/level_map.h"
#include "editors/map_things.h"
#include "tests/support/documents.h"
#include "tests/support/screen.h"

namespace {

// --- the model ----------------------------------------------------------------------------------

struct Span {
  int Low, High;
};

// How far one value may move: within its span, or only towards it from outside.
void Keep(Span& reach, int value, Span limits) {
  reach.Low = std::max(reach.Low, std::min(0, limits.Low - value));
  reach.High = std::min(reach.High, std::max(0, limits.High - value));
}
int Within(int d, Span reach) { return std::clamp(d, reach.Low, reach.High); }
constexpr Span Unbounded{-100000, 100000};

struct Model {
  Level Lv;
  LevelCategory Category;
  int FlagSize;
  Thing Selected;
  Grip Held = Grip::Whole;
  int CursorX, CursorY;
  int Drawing = 0;  // the new object's number
  bool PlacingEnd = false;
  Level BeforeDrawing{};
  // The level at each step the map keeps in the history: where an action ends a run of arrow steps or
  // completes a change, and it differs from the last one kept.
  std::vector<Level> Kept;
  char Run = 0;  // the run of steps on the selection: 'm' arrow moves, 't' turns

  void KeepStep() {
    if (Kept.empty() || std::memcmp(&Kept.back(), &Lv, sizeof Lv) != 0) Kept.push_back(Lv);
    Run = 0;
  }

  int Fw() const { return Lv.FieldWidth; }
  int Fh() const { return Lv.FieldHeight; }
  int Objects() const { return std::min<int>(Lv.ObjectCount, MaxObjects); }
  int Balls() const { return std::min<int>(Lv.BallCount, MaxBalls); }
  int Worms() const { return Category == LevelCategory::Singleplayer ? 1 : 4; }
  static bool Border(const LevelObject& o) { return (o.Type == 3 || o.Type == -3) && o.Y1 + o.Y2 == 255; }
  // The rules a point follows: its type's, NONE and stray types a LINE's.
  static int RuleType(const LevelObject& o) {
    int t = std::abs(int(o.Type));
    return t >= 1 && t <= 4 ? t : 1;
  }

  std::vector<Thing> Order() const {
    std::vector<Thing> all;
    for (int k = 1; k <= Objects(); ++k)
      if (!Border(Lv.Objects[k])) all.push_back({ThingKind::Object, k});
    for (int w = 1; w <= Worms(); ++w) all.push_back({ThingKind::Worm, w});
    for (int b = 1; b <= Balls(); ++b) all.push_back({ThingKind::Ball, b});
    if (Category == LevelCategory::Ctf) all.insert(all.end(), {{ThingKind::Flag, 1}, {ThingKind::Flag, 2}});
    if (Category == LevelCategory::Race) all.push_back({ThingKind::LapBorders, 1});
    return all;
  }
  bool Exists(Thing t) const {
    std::vector<Thing> all = Order();
    return std::find(all.begin(), all.end(), t) != all.end();
  }
  std::vector<Grip> Grips(Thing t) const {
    if (t.Kind != ThingKind::Object) return {Grip::Whole};
    const LevelObject& o = Lv.Objects[t.Number];
    if (o.Type == 0) return {Grip::Whole};
    return RuleType(o) == 4 ? std::vector<Grip>{Grip::Whole, Grip::End} : std::vector<Grip>{Grip::Whole, Grip::Begin, Grip::End};
  }

  // The placement screen's cursor and limits for a point.
  static void Start(const LevelObject& o, bool end, int& x, int& y) {
    if (!end) x = o.X1, y = o.Y1;
    else if (RuleType(o) == 3) x = o.X2, y = o.Y1 + o.Y2;
    else if (RuleType(o) == 4) x = o.X2 <= o.X1 ? o.X1 - o.X2 : std::min(o.X1 + o.X2, 120), y = o.Y1;
    else x = o.X2, y = o.Y2;
  }
  void Limits(const LevelObject& o, bool end, Span& x, Span& y) const {
    switch (RuleType(o)) {
      case 2: x = {2, Fw() - 4}, y = {2, Fh() - 4}; break;
      case 3:
        x = {2, Fw() - 1};
        y = end ? Span{o.Y1 + 1, Fh() - 2} : Span{2, o.Y2 != 0 ? o.Y1 + o.Y2 - 1 : Fh() - 2};
        break;
      case 4: x = end ? Span{0, 120} : Span{0, 255}, y = end ? Span{o.Y1, o.Y1} : Span{0, 255}; break;
      default: x = {2, Fw() - 3}, y = {2, Fh() - 3}; break;
    }
  }
  static void Store(LevelObject& o, bool end, int x, int y) {
    const int t = RuleType(o);
    if (!end) {
      if (t == 3) o.Y2 = uint8_t(o.Y2 + o.Y1 - y);
      o.X1 = uint8_t(x), o.Y1 = uint8_t(y);
    } else if (t == 3) {
      o.X2 = uint8_t(x), o.Y2 = uint8_t(y - o.Y1);
    } else if (t == 4) {
      o.X2 = uint8_t(std::abs(x - o.X1)), o.Y2 = 0;
    } else {
      o.X2 = uint8_t(x), o.Y2 = uint8_t(y);
    }
  }
  void Point(Thing t, Grip g, int& x, int& y) const {
    switch (t.Kind) {
      case ThingKind::Object: Start(Lv.Objects[t.Number], g == Grip::End, x, y); break;
      case ThingKind::Worm: x = Lv.Worms[t.Number].X, y = Lv.Worms[t.Number].Y; break;
      case ThingKind::Ball: x = Lv.Balls[t.Number].X, y = Lv.Balls[t.Number].Y; break;
      case ThingKind::Flag: x = t.Number == 1 ? Lv.Flag1X : Lv.Flag2X, y = t.Number == 1 ? Lv.Flag1Y : Lv.Flag2Y; break;
      case ThingKind::LapBorders: x = Lv.Flag1Y, y = Lv.Flag1X; break;
      default: x = y = 0; break;
    }
  }

  static void MoveBytes(uint8_t& x, uint8_t& y, Span sx, Span sy, int dx, int dy) {
    Span rx = Unbounded, ry = Unbounded;
    Keep(rx, x, sx);
    Keep(ry, y, sy);
    x = uint8_t(x + Within(dx, rx));
    y = uint8_t(y + Within(dy, ry));
  }
  static Span Inside(int size, int room) { return {2, std::max(2, size - 2 - room)}; }

  void Move(Thing t, Grip g, int dx, int dy) {
    switch (t.Kind) {
      case ThingKind::Object: {
        LevelObject& o = Lv.Objects[t.Number];
        if (o.Type == 0) return;
        if (g != Grip::Whole) {
          Span sx, sy, rx = Unbounded, ry = Unbounded;
          const bool end = g == Grip::End;
          Limits(o, end, sx, sy);
          int x, y;
          Start(o, end, x, y);
          Keep(rx, x, sx);
          Keep(ry, y, sy);
          dx = Within(dx, rx), dy = Within(dy, ry);
          if (dx || dy) Store(o, end, x + dx, y + dy);
          return;
        }
        Span rx = Unbounded, ry = Unbounded;
        switch (RuleType(o)) {
          case 4: return MoveBytes(o.X1, o.Y1, {0, 255}, {0, 255}, dx, dy);
          case 3:
            Keep(rx, o.X1, {2, Fw() - 1});
            Keep(rx, o.X2, {2, Fw() - 1});
            Keep(ry, o.Y1, {2, 100000});
            Keep(ry, o.Y1 + o.Y2, {-100000, Fh() - 2});
            dx = Within(dx, rx), dy = Within(dy, ry);
            o.X1 = uint8_t(o.X1 + dx), o.X2 = uint8_t(o.X2 + dx), o.Y1 = uint8_t(o.Y1 + dy);
            return;
          default: {
            const int m = RuleType(o) == 2 ? 4 : 3;
            for (int v : {int(o.X1), int(o.X2)}) Keep(rx, v, {2, Fw() - m});
            for (int v : {int(o.Y1), int(o.Y2)}) Keep(ry, v, {2, Fh() - m});
            dx = Within(dx, rx), dy = Within(dy, ry);
            o.X1 = uint8_t(o.X1 + dx), o.X2 = uint8_t(o.X2 + dx), o.Y1 = uint8_t(o.Y1 + dy), o.Y2 = uint8_t(o.Y2 + dy);
            return;
          }
        }
      }
      case ThingKind::Worm:
        return MoveBytes(Lv.Worms[t.Number].X, Lv.Worms[t.Number].Y, Inside(Fw(), 1), Inside(Fh(), 1), dx, dy);
      case ThingKind::Ball: return MoveBytes(Lv.Balls[t.Number].X, Lv.Balls[t.Number].Y, {0, 255}, {0, 255}, dx, dy);
      case ThingKind::Flag:
        if (t.Number == 1) return MoveBytes(Lv.Flag1X, Lv.Flag1Y, Inside(Fw(), FlagSize), Inside(Fh(), FlagSize), dx, dy);
        return MoveBytes(Lv.Flag2X, Lv.Flag2Y, Inside(Fw(), FlagSize), Inside(Fh(), FlagSize), dx, dy);
      case ThingKind::LapBorders: return MoveBytes(Lv.Flag1Y, Lv.Flag1X, Inside(Fw(), 0), Inside(Fh(), 0), dx, dy);
      default: return;
    }
  }

  void Select(Thing t, Grip g = Grip::Whole) {
    Selected = Exists(t) ? t : Thing{};
    Held = g;
    if (Selected.Kind != ThingKind::None) Point(Selected, Held, CursorX, CursorY);
  }
  void Tab(int step) {
    KeepStep();
    std::vector<Thing> all = Order();
    all.insert(all.begin(), Thing{});
    int i = int(std::find(all.begin(), all.end(), Selected) - all.begin());
    if (i == int(all.size())) i = 0;
    Select(all[size_t(((i + step) % int(all.size()) + int(all.size())) % int(all.size()))]);
  }

  // A new object's shape from its begin point.
  void PlaceNew(int x, int y) {
    LevelObject& o = Lv.Objects[Drawing];
    o.X2 = o.Y2 = 0;
    Span sx, sy;
    Limits(o, false, sx, sy);
    if (o.Type == 3) sy.High = std::max(sy.Low, sy.High - 1);
    o.X1 = uint8_t(std::clamp(x, sx.Low, std::max(sx.Low, sx.High)));
    o.Y1 = uint8_t(std::clamp(y, sy.Low, std::max(sy.Low, sy.High)));
    if (o.Type == 3) o.X2 = o.X1, o.Y2 = 1;
    else if (o.Type == 4) o.X2 = uint8_t(std::min(Fh() - 3, Fw() - 3) / 4);
    else o.X2 = o.X1, o.Y2 = o.Y1;
    Point(Selected, Grip::Begin, CursorX, CursorY);
  }

  void Step(int dx, int dy) {
    if (Drawing && PlacingEnd) {
      Move(Selected, Grip::End, dx, dy);
      Point(Selected, Grip::End, CursorX, CursorY);
    } else if (Drawing) {
      PlaceNew(Lv.Objects[Drawing].X1 + dx, Lv.Objects[Drawing].Y1 + dy);
    } else if (Selected.Kind != ThingKind::None) {
      if (Run != 'm') KeepStep();
      Run = 'm';
      Move(Selected, Held, dx, dy);
      Point(Selected, Held, CursorX, CursorY);
    } else {
      CursorX = std::clamp(CursorX + dx, 0, 255), CursorY = std::clamp(CursorY + dy, 0, 255);
    }
  }
  // R: a worm by an eighth of a turn, a ball to its next diagonal (down-right, up-right, up-left,
  // down-left), a run of its own.
  void Turn() {
    if (Run != 't') KeepStep();
    if (!Exists(Selected)) return;
    if (Selected.Kind == ThingKind::Worm) Lv.Worms[Selected.Number].Direction = uint8_t(Lv.Worms[Selected.Number].Direction + 32);
    if (Selected.Kind == ThingKind::Ball) {
      uint8_t& d = Lv.Balls[Selected.Number].Direction;
      const uint8_t next[] = {1, 3, 0, 2};
      d = next[d % 4];
    }
    if (Selected.Kind == ThingKind::Worm || Selected.Kind == ThingKind::Ball) Run = 't';
  }

  void Enter() {
    if (!Drawing) {
      KeepStep();
      std::vector<Grip> grips = Grips(Selected);
      size_t i = size_t(std::find(grips.begin(), grips.end(), Held) - grips.begin());
      return Select(Selected, grips[(i + 1) % grips.size()]);
    }
    if (!PlacingEnd) {
      PlacingEnd = true;
      Held = Grip::End;
      return Point(Selected, Grip::End, CursorX, CursorY);
    }
    const int k = Drawing;
    Drawing = 0;
    KeepStep();
    Select({ThingKind::Object, k});
  }
  void Draw(int type) {
    KeepStep();
    if (Objects() >= MaxObjects) return;
    BeforeDrawing = Lv;
    Drawing = Objects() + 1;
    Lv.ObjectCount = uint8_t(Drawing);
    Lv.Objects[Drawing].Type = int8_t(type);
    Selected = {ThingKind::Object, Drawing};
    Held = Grip::Begin;
    PlacingEnd = false;
    PlaceNew(CursorX, CursorY);
  }
  void CancelDrawing() {
    Lv = BeforeDrawing;
    Drawing = 0;
    Selected = {};
    Held = Grip::Whole;
  }
  void Remove() {
    KeepStep();
    if (!Exists(Selected)) return;
    if (Selected.Kind == ThingKind::Object) {
      const int n = Objects();
      for (int j = Selected.Number; j < n; ++j) Lv.Objects[j] = Lv.Objects[j + 1];
      Lv.ObjectCount = uint8_t(n - 1);
    } else if (Selected.Kind == ThingKind::Ball) {
      const int n = Balls();
      for (int j = Selected.Number; j < n; ++j) Lv.Balls[j] = Lv.Balls[j + 1];
      Lv.BallCount = uint8_t(n - 1);
    } else {
      return;
    }
    KeepStep();
    Select({});
  }
  void Toggle() {
    KeepStep();
    if (Selected.Kind == ThingKind::Object && Exists(Selected) && Lv.Objects[Selected.Number].Type != 0)
      Lv.Objects[Selected.Number].Type = int8_t(-Lv.Objects[Selected.Number].Type);
    KeepStep();
  }
  void AddBall() {
    KeepStep();
    if (Balls() >= MaxBalls) return;
    const int b = Balls() + 1;
    Lv.BallCount = uint8_t(b);
    Lv.Balls[b] = BouncyBall{uint8_t(CursorY), uint8_t(CursorX), 0};
    KeepStep();
    Select({ThingKind::Ball, b});
  }
  // A press on the selected object's point at (x, y) (the first point within 2 pixels), dragged by
  // (dx, dy) and released.
  void DragPoint(int x, int y, int dx, int dy) {
    CursorX = std::clamp(x, 0, 255), CursorY = std::clamp(y, 0, 255);
    Grip g = Grip::Whole;
    for (Grip candidate : {Grip::Begin, Grip::End}) {
      int px, py;
      Point(Selected, candidate, px, py);
      if (g == Grip::Whole && std::abs(px - x) <= 2 && std::abs(py - y) <= 2) g = candidate;
    }
    KeepStep();
    Select(Selected, g);
    Move(Selected, g, dx, dy);
    Point(Selected, g, CursorX, CursorY);
    KeepStep();
  }
};

// --- the device that checks between actions ------------------------------------------------------

// A level without the fields derived from the rest (CompiledSize, a singleplayer level's name), which
// the map keeps current as the level editor does and the model leaves to them.
Level WithoutDerived(Level level) {
  level.CompiledSize = 0;
  level.Name = {};
  return level;
}

// Where two levels differ, derived fields aside: the first byte's offset, the map's byte and the
// model's; empty when equal.
std::string FirstDifference(const Level& actualLevel, const Level& expectedLevel) {
  const Level actual = WithoutDerived(actualLevel), expected = WithoutDerived(expectedLevel);
  const auto* a = reinterpret_cast<const uint8_t*>(&actual);
  const auto* e = reinterpret_cast<const uint8_t*>(&expected);
  for (size_t i = 0; i < sizeof(Level); ++i)
    if (a[i] != e[i])
      return "byte " + std::to_string(i) + ": " + std::to_string(a[i]) + " where the model has " + std::to_string(e[i]);
  return "";
}

// Compares the level with the model's after each action, at the first wait once the action's last
// event has been taken: events left in the script mark where each action begins.
struct CheckingDevice : ScriptedDevice {
  int LevelNumber = 0;
  std::vector<size_t> Starts;   // events left when action i begins (the last: 0, after them all)
  std::vector<Level> Expected;  // the level when action i begins
  std::vector<std::string> Actions;
  size_t Next = 0;
  LevelFile Untouched;  // the rest of the document, which must stay as it was

  // The actions up to the n-th, and the level's first object and field before it, for a failure.
  std::string Trail(size_t n) const {
    std::string out = "\n  field " + std::to_string(Expected[0].FieldWidth) + "x" + std::to_string(Expected[0].FieldHeight);
    for (size_t i = 0; i < n && i < Actions.size(); ++i) {
      const LevelObject& o = Expected[i].Objects[1];
      out += "\n  " + std::to_string(i + 1) + ": " + Actions[i] + "   (object 1 before: " + std::to_string(o.Type) + " " +
             std::to_string(o.X1) + "," + std::to_string(o.Y1) + " " + std::to_string(o.X2) + "," + std::to_string(o.Y2) +
             ", " + std::to_string(Expected[i].ObjectCount) + " objects)";
    }
    return out;
  }
  void Check() {
    const size_t left = KeysLeft() + MouseEventsLeft();
    while (Next < Starts.size() && left <= Starts[Next]) {
      if (left == Starts[Next]) {
        const Level& actual = LevelAt(LevelNumber);
        EXPECT_EQ(FirstDifference(actual, Expected[Next]), "")
            << "after " << (Next == 0 ? std::string("opening") : Actions[Next - 1]) << " (action " << Next << ")"
            << Trail(Next);
      }
      ++Next;
    }
  }
  bool KeyPressed() override {
    Check();
    return ScriptedDevice::KeyPressed();
  }
  uint8_t ReadKey() override {
    Check();
    return ScriptedDevice::ReadKey();
  }
  MouseState ReadMouse() override {
    Check();
    return ScriptedDevice::ReadMouse();
  }
};

// --- random levels and actions -------------------------------------------------------------------

struct Random {
  std::mt19937 engine;
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine); }
  bool OneIn(int n) { return Between(1, n) == 1; }
};

LevelObject RandomObject(Random& r, const Level& lv) {
  const int type = r.Between(0, 4) * (r.OneIn(4) ? -1 : 1);
  const int w = lv.FieldWidth, h = lv.FieldHeight;
  LevelObject o{int8_t(type), uint8_t(r.Between(0, w)), uint8_t(r.Between(0, h)), 0, 0};
  if (std::abs(type) == 4) o.X2 = uint8_t(r.Between(0, 60));
  else if (std::abs(type) == 3) o.X2 = uint8_t(r.Between(0, w)), o.Y2 = uint8_t(r.Between(0, 20));
  else o.X2 = uint8_t(r.Between(0, w)), o.Y2 = uint8_t(r.Between(0, h));
  return o;
}

void RandomLevel(Random& r, Level& lv) {
  lv.FieldWidth = uint8_t(r.OneIn(8) ? r.Between(5, 12) : r.Between(40, 255));
  lv.FieldHeight = uint8_t(r.OneIn(8) ? r.Between(5, 12) : r.Between(30, 200));
  const int objects = r.OneIn(10) ? MaxObjects : r.Between(0, 8);
  lv.ObjectCount = 0;
  for (int k = 1; k <= objects; ++k) SetObject(lv, k, 0, 0, 0, 0, 0), lv.Objects[k] = RandomObject(r, lv);
  if (r.OneIn(3) && objects < MaxObjects) SetObject(lv, objects + 1, ObjBar, 2, lv.FieldHeight, lv.FieldWidth - 1, 255 - lv.FieldHeight);
  lv.BallCount = uint8_t(r.OneIn(10) ? MaxBalls : r.Between(0, 4));
  for (int b = 1; b <= MaxBalls; ++b) lv.Balls[b] = BouncyBall{uint8_t(r.Between(0, 255)), uint8_t(r.Between(0, 255)), uint8_t(r.Between(0, 3))};
  for (int w = 1; w <= MaxWorms; ++w) lv.Worms[w] = WormStart{uint8_t(r.Between(0, 255)), uint8_t(r.Between(0, 60)), uint8_t(r.Between(0, 130))};
  lv.Flag1X = uint8_t(r.Between(0, 130)), lv.Flag1Y = uint8_t(r.Between(0, 130));
  lv.Flag2X = uint8_t(r.Between(0, 130)), lv.Flag2Y = uint8_t(r.Between(0, 60));
  lv.SpriteSize = uint8_t(r.Between(0, 8));
}

std::string Key(uint8_t scan) { return std::string(1, '\0') + char(scan); }

// One random action: typed into the script, played on the model; its name for the failure message.
std::string Act(Random& r, Model& m, CheckingDevice& d, bool mouse) {
  static const uint8_t arrows[] = {KeyUp, KeyDown, KeyLeft, KeyRight, KeyCtrlUp, KeyCtrlDown, KeyCtrlLeft, KeyCtrlRight};
  static const int dx[] = {0, 0, -1, 1, 0, 0, -8, 8}, dy[] = {-1, 1, 0, 0, -8, 8, 0, 0};
  const int choice = r.Between(0, 99);
  if (choice < 40) {
    const int a = r.Between(0, 7);
    d.Type(Key(arrows[a]));
    m.Step(dx[a], dy[a]);
    return "arrow " + std::to_string(a);
  }
  if (choice < 45) {
    static const char keypad[] = "2468";
    const int a = r.Between(0, 3);
    d.Type(std::string(1, keypad[a]));
    m.Step(a == 1 ? -1 : a == 2 ? 1 : 0, a == 0 ? 1 : a == 3 ? -1 : 0);
    return std::string("keypad ") + keypad[a];
  }
  if (choice < 55) {
    d.Type("\r");
    m.Enter();
    return "Enter";
  }
  if (choice < 70 && !m.Drawing) {
    const bool back = r.OneIn(3);
    d.Type(back ? Key(KeyShiftTab) : "\t");
    m.Tab(back ? -1 : 1);
    return back ? "Shift-Tab" : "Tab";
  }
  if (choice < 76 && !m.Drawing) {
    const int type = r.Between(1, 4);
    d.Type(std::string(1, "LFBC"[type - 1]));
    m.Draw(type);
    return std::string("draw ") + "LFBC"[type - 1];
  }
  if (choice < 79 && m.Drawing) {
    d.Type("\x1b");
    m.CancelDrawing();
    return "Esc while drawing";
  }
  if (choice < 83 && !m.Drawing) {
    d.Type(r.OneIn(2) ? "x" : Key(KeyDel));
    m.Remove();
    return "remove";
  }
  if (choice < 87 && !m.Drawing) {
    d.Type("D");
    m.Toggle();
    return "D";
  }
  if (choice < 90 && !m.Drawing) {
    d.Type("N");
    m.AddBall();
    return "N";
  }
  if (choice < 94 && !m.Drawing) {
    d.Type(r.OneIn(2) ? "R" : "r");
    m.Turn();
    return "R";
  }
  // A drag of one of the selected object's points, where it is on the picture.
  if (mouse && !m.Drawing && m.Selected.Kind == ThingKind::Object && m.Exists(m.Selected) && m.Grips(m.Selected).size() == 3) {
    int x, y;
    m.Point(m.Selected, r.OneIn(2) ? Grip::Begin : Grip::End, x, y);
    const int x1 = std::clamp(x + r.Between(-30, 30), 0, 319), y1 = std::clamp(y + r.Between(-30, 30), 0, 199);
    if (x < GraphicsWidth && y < GraphicsHeight) {
      d.QueueMouse({x, y, 0});
      d.QueueMouse({x, y, LeftButton});
      d.QueueMouse({x1, y1, LeftButton});
      d.QueueMouse({x1, y1, 0});
      m.DragPoint(x, y, x1 - x, y1 - y);
      return "drag (" + std::to_string(x) + "," + std::to_string(y) + ") to (" + std::to_string(x1) + "," + std::to_string(y1) + ")";
    }
  }
  d.Type("q");  // a key the map does not use
  return "q";
}

TEST(LevelMapModel, RandomKeysAndDragsKeepToTheRulesByteForByteAndEachActionIsOneStep) {
  int steps = 0;
  for (unsigned seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ResetState();
    CheckingDevice device;
    SetDevice(&device);
    device.HasMouse = State.MousePresent = seed % 2 == 0;
    Random r{std::mt19937(seed)};
    MakeDocument(1, 1, 1, 1);
    const int n = r.Between(1, 4);
    State.CurrentLevel = uint8_t(n);
    RandomLevel(r, LevelAt(n));
    device.LevelNumber = n;
    device.Untouched = State.Document;

    MapLevel shown = MapLevelOf(State.Document, n);
    Model m;
    m.Lv = LevelAt(n);
    m.Category = shown.Category;
    m.FlagSize = shown.FlagSize;
    m.CursorX = (m.Fw() - 1) / 2;
    m.CursorY = (m.Fh() - 1) / 2;
    ResetHistory();
    m.KeepStep();
    device.Pause();
    const int actions = 40;
    std::vector<size_t> sizes;
    for (int i = 0; i < actions; ++i) {
      const size_t before = device.KeysLeft() + device.MouseEventsLeft();
      device.Expected.push_back(m.Lv);
      device.Actions.push_back(Act(r, m, device, State.MousePresent));
      sizes.push_back(device.KeysLeft() + device.MouseEventsLeft() - before);
    }
    device.Expected.push_back(m.Lv);
    size_t left = device.KeysLeft() + device.MouseEventsLeft();
    for (size_t i = 0; i < sizes.size(); ++i) {
      device.Starts.push_back(left);
      left -= sizes[i];
    }
    device.Starts.push_back(0);
    try {
      LevelMap();
    } catch (const ScriptEnded&) {
    }
    device.Check();
    EXPECT_EQ(device.Next, device.Starts.size()) << "every action checked";
    EXPECT_EQ(FirstDifference(LevelAt(n), m.Lv), "") << "at the end";
    // Nothing outside the level changed.
    LevelFile now = State.Document;
    now.Levels[n] = device.Untouched.Levels[n];
    EXPECT_EQ(std::memcmp(&now, &device.Untouched, sizeof now), 0);
    // Each action the map completed is one step: undo gives back the level before it, byte for byte,
    // and redo the level after it (the run of arrow steps the script ended in kept first).
    CommitChange("THE LAST STEPS");
    m.KeepStep();
    for (size_t i = m.Kept.size() - 1; i >= 1; --i) {
      ASSERT_TRUE(Undo()) << "step " << i;
      ASSERT_EQ(FirstDifference(LevelAt(n), m.Kept[i - 1]), "") << "undoing step " << i << " of " << m.Kept.size() - 1;
    }
    EXPECT_FALSE(Undo());
    for (size_t i = 1; i < m.Kept.size(); ++i) {
      ASSERT_TRUE(Redo());
      ASSERT_EQ(FirstDifference(LevelAt(n), m.Kept[i]), "") << "redoing step " << i;
    }
    EXPECT_FALSE(Redo());
    steps += int(m.Kept.size()) - 1;
    SetDevice(nullptr);
    if (HasFailure()) return;
  }
  EXPECT_GE(steps, 1500) << "the runs made changes to take back";
  ResetState();
}

}  // namespace
