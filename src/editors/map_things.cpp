#include "editors/map_things.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "console/text.h"
#include "document/limits.h"
#include "editors/ball_operations.h"
#include "editors/object_operations.h"
#include "preview/placement.h"
#include "preview/renderer.h"

namespace {

// The ranges the worms editor and the level settings ask for, made non-empty where a field too small
// would leave none; balls go anywhere a byte reaches.
using Range = ValueRange;
Range NonEmpty(Range r) { return {r.Low, std::max(r.Low, r.High)}; }
constexpr int ByteMost = 255;
constexpr Range AnyByte{0, ByteMost};

// A worm's direction is in 256ths of a turn; one key turns it by an eighth.
constexpr int WormTurnStep = 32;

// Far beyond any value a byte holds: a range open on that side.
constexpr int Open = 1 << 20;

// How far a move may go on one axis: each value stays within its range, or, where it is outside
// already, moves only towards it. Always holds 0.
struct Reach {
  int Low = -Open, High = Open;
  void Keep(int value, Range r) {
    Low = std::max(Low, std::min(0, r.Low - value));
    High = std::min(High, std::max(0, r.High - value));
  }
  int Of(int d) const { return std::clamp(d, Low, High); }
};

int Worms(const MapLevel& m) { return WormsOf(m.Category); }
int FlagCount(const MapLevel& m) { return m.Category == LevelCategory::Ctf ? 2 : 0; }
int LapBorderCount(const MapLevel& m) { return m.Category == LevelCategory::Race ? 1 : 0; }
int FieldWidth(const MapLevel& m) { return m.Record->FieldWidth; }
int FieldHeight(const MapLevel& m) { return m.Record->FieldHeight; }

uint8_t& FlagX(Level& level, int f) { return f == 1 ? level.Flag1X : level.Flag2X; }
uint8_t& FlagY(Level& level, int f) { return f == 1 ? level.Flag1Y : level.Flag2Y; }

// A byte moved by d, which the reach keeps within 0..255.
void Add(uint8_t& v, int d) { v = uint8_t(v + d); }

// Moves one point (x, y) within its ranges.
bool MovePoint(uint8_t& x, uint8_t& y, Range rx, Range ry, int dx, int dy) {
  Reach across, down;
  across.Keep(x, rx);
  down.Keep(y, ry);
  dx = across.Of(dx);
  dy = down.Of(dy);
  Add(x, dx);
  Add(y, dy);
  return dx != 0 || dy != 0;
}

Range Of(int low, int high) { return {low, high}; }

// The whole object moves: both points of a line within their limits; a bar's columns and its top and
// bottom edges (its height stays); a circle's centre.
bool MoveWholeObject(const MapLevel& m, LevelObject& o, int dx, int dy) {
  const int fw = FieldWidth(m), fh = FieldHeight(m);
  const PointLimits b = PlacementLimits(o, BeginPoint, fw, fh), e = PlacementLimits(o, EndPoint, fw, fh);
  Reach across, down;
  switch (PlacedType(o)) {
    case ObjCircle:
      return MovePoint(o.X1, o.Y1, Of(b.MinX, b.MaxX), Of(b.MinY, b.MaxY), dx, dy);
    case ObjBar:
      across.Keep(o.X1, Of(b.MinX, b.MaxX));
      across.Keep(o.X2, Of(e.MinX, e.MaxX));
      down.Keep(o.Y1, Of(b.MinY, Open));
      down.Keep(o.Y1 + o.Y2, Of(-Open, e.MaxY));
      dx = across.Of(dx);
      dy = down.Of(dy);
      Add(o.X1, dx);
      Add(o.X2, dx);
      Add(o.Y1, dy);
      return dx != 0 || dy != 0;
    default:
      across.Keep(o.X1, Of(b.MinX, b.MaxX));
      across.Keep(o.X2, Of(e.MinX, e.MaxX));
      down.Keep(o.Y1, Of(b.MinY, b.MaxY));
      down.Keep(o.Y2, Of(e.MinY, e.MaxY));
      dx = across.Of(dx);
      dy = down.Of(dy);
      Add(o.X1, dx);
      Add(o.X2, dx);
      Add(o.Y1, dy);
      Add(o.Y2, dy);
      return dx != 0 || dy != 0;
  }
}

// One point of the object, by the placement screen's rules: its cursor moved within its limits,
// then stored as that screen stores it.
bool MoveObjectPoint(const MapLevel& m, LevelObject& o, PlacedPoint point, int dx, int dy) {
  const PointLimits l = PlacementLimits(o, point, FieldWidth(m), FieldHeight(m));
  int x, y;
  PlacementStart(o, point, x, y);
  Reach across, down;
  across.Keep(x, Of(l.MinX, l.MaxX));
  down.Keep(y, Of(l.MinY, l.MaxY));
  dx = across.Of(dx);
  dy = down.Of(dy);
  if (dx == 0 && dy == 0) return false;
  const LevelObject before = o;
  StorePlacedPoint(o, point, x + dx, y + dy);
  return std::memcmp(&before, &o, sizeof o) != 0;
}

bool IsObjectThing(const MapLevel& m, int k) {
  return k >= 1 && k <= ObjectsIn(*m.Record) && !IsBorderBar(m.Record->Objects[k]);
}

std::string Named(const char* word, int number) { return std::string(word) + " " + IntToStr(number); }

}  // namespace

LevelObject AsEnabled(const LevelObject& o) {
  LevelObject shown = o;
  shown.Type = int8_t(std::abs(int(o.Type)));
  return shown;
}

MapLevel MapLevelOf(LevelFile& document, int n) {
  Level& level = document.Levels[n];
  return MapLevel{&level, CategoryOf(document.Header, n), SpriteSizeInUse(level, document.Header)};
}

std::vector<Thing> ThingsInOrder(const MapLevel& m) {
  std::vector<Thing> things;
  for (int k = 1; k <= ObjectsIn(*m.Record); ++k)
    if (IsObjectThing(m, k)) things.push_back({ThingKind::Object, k});
  for (int w = 1; w <= Worms(m); ++w) things.push_back({ThingKind::Worm, w});
  for (int b = 1; b <= BallsIn(*m.Record); ++b) things.push_back({ThingKind::Ball, b});
  for (int f = 1; f <= FlagCount(m); ++f) things.push_back({ThingKind::Flag, f});
  if (LapBorderCount(m)) things.push_back({ThingKind::LapBorders, 1});
  return things;
}

Thing NextThing(const MapLevel& m, Thing current, int step) {
  std::vector<Thing> things = ThingsInOrder(m);
  things.insert(things.begin(), Thing{});
  const int n = int(things.size());
  auto at = std::find(things.begin(), things.end(), current);
  const int i = at == things.end() ? 0 : int(at - things.begin());
  return things[size_t(((i + step) % n + n) % n)];
}

bool IsSelectable(const MapLevel& m, Thing t) {
  switch (t.Kind) {
    case ThingKind::Object: return IsObjectThing(m, t.Number);
    case ThingKind::Worm: return t.Number >= 1 && t.Number <= Worms(m);
    case ThingKind::Ball: return t.Number >= 1 && t.Number <= BallsIn(*m.Record);
    case ThingKind::Flag: return t.Number >= 1 && t.Number <= FlagCount(m);
    case ThingKind::LapBorders: return t.Number == 1 && LapBorderCount(m);
    case ThingKind::None: return false;
  }
  return false;
}

std::vector<Grip> GripsOf(const MapLevel& m, Thing t) {
  if (t.Kind != ThingKind::Object || !IsSelectable(m, t)) return {Grip::Whole};
  const LevelObject& o = m.Record->Objects[t.Number];
  if (o.Type == ObjNone) return {Grip::Whole};
  if (PlacedType(o) == ObjCircle) return {Grip::Whole, Grip::End};
  return {Grip::Whole, Grip::Begin, Grip::End};
}

MapPoint GripPoint(const MapLevel& m, Thing t, Grip g) {
  Level& level = *m.Record;
  switch (t.Kind) {
    case ThingKind::Object: {
      MapPoint p;
      PlacementStart(level.Objects[t.Number], g == Grip::End ? EndPoint : BeginPoint, p.X, p.Y);
      return p;
    }
    case ThingKind::Worm: return {level.Worms[t.Number].X, level.Worms[t.Number].Y};
    case ThingKind::Ball: return {level.Balls[t.Number].X, level.Balls[t.Number].Y};
    case ThingKind::Flag: return {FlagX(level, t.Number), FlagY(level, t.Number)};
    case ThingKind::LapBorders: return {level.VerticalLapBorder(), level.HorizontalLapBorder()};
    case ThingKind::None: return {};
  }
  return {};
}

bool MoveThing(MapLevel& m, Thing t, Grip g, int dx, int dy) {
  if (!IsSelectable(m, t)) return false;
  Level& level = *m.Record;
  const int fw = FieldWidth(m), fh = FieldHeight(m);
  switch (t.Kind) {
    case ThingKind::Object: {
      LevelObject& o = level.Objects[t.Number];
      if (o.Type == ObjNone) return false;
      if (g == Grip::Whole) return MoveWholeObject(m, o, dx, dy);
      return MoveObjectPoint(m, o, g == Grip::End ? EndPoint : BeginPoint, dx, dy);
    }
    case ThingKind::Worm: {
      WormStart& w = level.Worms[t.Number];
      return MovePoint(w.X, w.Y, NonEmpty(WormRange(fw)), NonEmpty(WormRange(fh)), dx, dy);
    }
    case ThingKind::Ball: {
      BouncyBall& b = level.Balls[t.Number];
      return MovePoint(b.X, b.Y, AnyByte, AnyByte, dx, dy);
    }
    case ThingKind::Flag:
      return MovePoint(FlagX(level, t.Number), FlagY(level, t.Number), NonEmpty(FlagRange(fw, m.FlagSize)),
                       NonEmpty(FlagRange(fh, m.FlagSize)), dx, dy);
    case ThingKind::LapBorders:
      return MovePoint(level.VerticalLapBorder(), level.HorizontalLapBorder(), NonEmpty(LapBorderRange(fw)),
                       NonEmpty(LapBorderRange(fh)), dx, dy);
    case ThingKind::None: return false;
  }
  return false;
}

int StartObject(MapLevel& m, int type, int x, int y) {
  const int k = AppendObject(*m.Record);
  if (k == 0) return 0;
  m.Record->Objects[k].Type = int8_t(type);
  PlaceNewObject(m, k, x, y);
  return k;
}

void PlaceNewObject(MapLevel& m, int k, int x, int y) {
  Level& level = *m.Record;
  LevelObject& o = level.Objects[k];
  o.X2 = o.Y2 = 0;
  PointLimits l = PlacementLimits(o, BeginPoint, level.FieldWidth, level.FieldHeight);
  // A bar's first row leaves room for the row below it, where its end row goes.
  if (o.Type == ObjBar) l.MaxY = std::max(l.MinY, l.MaxY - 1);
  o.X1 = uint8_t(std::clamp(x, l.MinX, std::max(l.MinX, l.MaxX)));
  o.Y1 = uint8_t(std::clamp(y, l.MinY, std::max(l.MinY, l.MaxY)));
  switch (o.Type) {
    case ObjBar: o.X2 = o.X1, o.Y2 = 1; break;
    case ObjCircle: o.X2 = uint8_t(DefaultRadius(level)); break;
    default: o.X2 = o.X1, o.Y2 = o.Y1; break;
  }
}

bool RemoveThing(MapLevel& m, Thing t) {
  if (!IsSelectable(m, t)) return false;
  if (t.Kind == ThingKind::Object) RemoveObject(*m.Record, t.Number);
  else if (t.Kind == ThingKind::Ball) RemoveBall(*m.Record, t.Number);
  else return false;
  return true;
}

bool ToggleObject(MapLevel& m, Thing t) {
  if (t.Kind != ThingKind::Object || !IsSelectable(m, t)) return false;
  LevelObject& o = m.Record->Objects[t.Number];
  if (o.Type == ObjNone) return false;
  o.Type = int8_t(-o.Type);
  return true;
}

int AddBall(MapLevel& m, int x, int y) {
  const int b = AppendBall(*m.Record);
  if (b != 0) m.Record->Balls[b] = BouncyBall{uint8_t(std::clamp(y, 0, ByteMost)), uint8_t(std::clamp(x, 0, ByteMost)), 0};
  return b;
}

bool TurnThing(MapLevel& m, Thing t) {
  if (!IsSelectable(m, t)) return false;
  if (t.Kind == ThingKind::Worm) {
    WormStart& w = m.Record->Worms[t.Number];
    w.Direction = uint8_t(w.Direction + WormTurnStep);
    return true;
  }
  if (t.Kind != ThingKind::Ball) return false;
  // Each diagonal's next one the same way round as a worm turns (bit 0 right, bit 1 up).
  static constexpr uint8_t next[BallDirections] = {1, 3, 0, 2};
  BouncyBall& b = m.Record->Balls[t.Number];
  b.Direction = next[b.Direction % BallDirections];
  return true;
}

std::vector<Thing> DrawThingIndices(const MapLevel& m, Thing selected, Surface indices) {
  ClearSurface(indices);
  std::vector<Thing> drawn;
  const Level& level = *m.Record;
  auto next = [&](Thing t) {
    drawn.push_back(t);
    return uint8_t(drawn.size());
  };
  if (LapBorderCount(m)) {
    const uint8_t i = next({ThingKind::LapBorders, 1});
    const int v = level.VerticalLapBorder(), h = level.HorizontalLapBorder();
    DrawLine(int16_t(v), 0, int16_t(v), int16_t(level.FieldHeight - 1), i, indices);
    DrawLine(0, int16_t(h), int16_t(level.FieldWidth - 1), int16_t(h), i, indices);
  }
  for (int w = 1; w <= Worms(m); ++w) FillDisc(level.Worms[w].X, level.Worms[w].Y, 2, next({ThingKind::Worm, w}), indices);
  for (int f = 1; f <= FlagCount(m); ++f) {
    const uint8_t size = uint8_t(m.FlagSize);
    FillBlock(f == 1 ? level.Flag1X : level.Flag2X, f == 1 ? level.Flag1Y : level.Flag2Y, size, size,
              next({ThingKind::Flag, f}), indices);
  }
  std::vector<Thing> objects;
  for (const Thing& t : ThingsInOrder(m))
    if (t.Kind == ThingKind::Object && !(t == selected)) objects.push_back(t);
  if (selected.Kind == ThingKind::Object && IsSelectable(m, selected)) objects.push_back(selected);
  for (const Thing& t : objects) DrawObjectShape(AsEnabled(level.Objects[t.Number]), next(t), indices);
  for (int b = 1; b <= BallsIn(level); ++b)
    FillBlock(level.Balls[b].X, level.Balls[b].Y, 2, 2, next({ThingKind::Ball, b}), indices);
  return drawn;
}

Thing ThingAt(const std::vector<Thing>& drawn, Surface indices, int x, int y) {
  constexpr int Near = 3;
  int best = 0, bestDistance = INT_MAX;
  for (int dy = -Near; dy <= Near; ++dy)
    for (int dx = -Near; dx <= Near; ++dx) {
      const int i = GetPixel(int16_t(x + dx), int16_t(y + dy), indices), distance = dx * dx + dy * dy;
      if (i == 0 || distance > Near * Near) continue;
      if (distance < bestDistance || (distance == bestDistance && i > best)) best = i, bestDistance = distance;
    }
  return best >= 1 && best <= int(drawn.size()) ? drawn[size_t(best - 1)] : Thing{};
}

std::vector<GripPlace> GripPlaces(const MapLevel& m, Thing t) {
  const std::vector<Grip> grips = GripsOf(m, t);
  if (!IsSelectable(m, t) || (t.Kind == ThingKind::Object && grips.size() == 1)) return {};
  if (grips.size() == 1) return {{Grip::Whole, GripPoint(m, t, Grip::Whole)}};
  const Grip first = grips.size() == 2 ? Grip::Whole : Grip::Begin;  // a circle's centre moves all of it
  return {{first, GripPoint(m, t, Grip::Begin)}, {Grip::End, GripPoint(m, t, Grip::End)}};
}

Grip GripAt(const MapLevel& m, Thing t, int x, int y) {
  constexpr int Near = 2;
  for (const GripPlace& g : GripPlaces(m, t))
    if (std::abs(g.At.X - x) <= Near && std::abs(g.At.Y - y) <= Near) return g.Of;
  return Grip::Whole;
}

std::string ThingName(Thing t) {
  switch (t.Kind) {
    case ThingKind::Object: return Named("OBJECT", t.Number);
    case ThingKind::Worm: return Named("WORM", t.Number);
    case ThingKind::Ball: return Named("BALL", t.Number);
    case ThingKind::Flag: return Named("FLAG", t.Number);
    case ThingKind::LapBorders: return "LAP BORDERS";
    case ThingKind::None: return "";
  }
  return "";
}

std::string ThingText(const MapLevel& m, Thing t) {
  if (!IsSelectable(m, t)) return "";
  const Level& level = *m.Record;
  const std::string name = ThingName(t);
  switch (t.Kind) {
    case ThingKind::Object: {
      const LevelObject& o = level.Objects[t.Number];
      return name + " " + ObjectName(o) + (o.Type == ObjNone ? "" : " " + ObjectValues(o));
    }
    case ThingKind::Ball: {
      const BouncyBall& b = level.Balls[t.Number];
      return name + " " + PointText(b.X, b.Y) + " DIR " + IntToStr(b.Direction);
    }
    case ThingKind::LapBorders:
      return name + " (" + IntToStr(level.HorizontalLapBorder()) + "; " + IntToStr(level.VerticalLapBorder()) + ")";
    default: {
      const MapPoint p = GripPoint(m, t, Grip::Whole);
      return name + " " + PointText(p.X, p.Y);
    }
  }
}
