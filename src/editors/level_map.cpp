// The level map's screen: the picture of the level with the selection, its points and the cursor
// drawn over it, a status line under it, and one loop over keys and mouse readings.
#include "editors/level_map.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "compiler/derived_fields.h"
#include "console/frame.h"
#include "console/text.h"
#include "document/history.h"
#include "document/state.h"
#include "editors/level_operations.h"
#include "editors/map_things.h"
#include "editors/object_operations.h"
#include "platform/device.h"
#include "preview/placement.h"
#include "preview/preview_screens.h"
#include "preview/renderer.h"
#include "preview/surface.h"

namespace {

// Colours of the map's own marks, in palette entries the level's picture never uses.
constexpr uint8_t GripColour = 30;      // the points of the selected thing
constexpr uint8_t HeldGripColour = 32;  // the point (or all of them, for the whole thing) the keys move
constexpr uint8_t CursorColour = 34;
constexpr PreviewPaletteEntry MapColours[] = {{GripColour, 0, 63, 63}, {HeldGripColour, 63, 0, 63}, {CursorColour, 63, 63, 63}};

constexpr int CursorMost = 255;  // the cursor, where new things start, stays on a byte's values

struct MapScreen {
  int LevelNumber = 0;
  MapLevel Map;
  Thing Selected;
  Grip Held = Grip::Whole;
  MapPoint Cursor;
  // A new object being drawn (L, F, B, C): its number, and whether its end point is being placed.
  int NewObject = 0;
  bool PlacingEnd = false;
  Level Before{};  // the level before the new object, or before the drag
  // The mouse: the last reading, and a drag from the press at DragFrom.
  bool Mouse = false;
  MapPoint Pointer;
  bool LeftDown = false, RightDown = false;
  bool Dragging = false;
  MapPoint DragFrom;
  Grip DragGrip = Grip::Whole;
  std::string Run;      // the change a run of arrow steps makes, kept as one step when it ends
  std::string Message;  // shown once in the status line, in place of the keys
  bool Leave = false;
  std::unique_ptr<SurfaceBuffer> Indices = std::make_unique<SurfaceBuffer>();
};

// --- undo steps ----------------------------------------------------------------------------------

// The level's derived fields kept current, as the level editor keeps them, so that each step holds a
// level whose CompiledSize matches its record (an undo gives it back as it was kept).
void Commit(MapScreen& s, const std::string& what) {
  RefreshLevelDerivedFields(State.Document, s.LevelNumber);
  if (CommitChange(what + ", LEVEL " + IntToStr(s.LevelNumber))) State.HistoryRedraw = false;
}

// A run of arrow steps (or turns) on one selection is one change, kept when the run ends.
void EndRun(MapScreen& s) {
  if (!s.Run.empty()) Commit(s, s.Run);
  s.Run.clear();
}

// Before a step of the run `what`: a run of another kind is kept first, as a change of its own.
void StepOfRun(MapScreen& s, const std::string& what) {
  if (s.Run != what) EndRun(s);
}

// --- selection -----------------------------------------------------------------------------------

void Select(MapScreen& s, Thing t, Grip g = Grip::Whole) {
  EndRun(s);
  s.Selected = IsSelectable(s.Map, t) ? t : Thing{};
  s.Held = g;
  if (s.Selected.Kind != ThingKind::None) s.Cursor = GripPoint(s.Map, s.Selected, s.Held);
}

void NextGrip(MapScreen& s) {
  const std::vector<Grip> grips = GripsOf(s.Map, s.Selected);
  auto at = std::find(grips.begin(), grips.end(), s.Held);
  const size_t i = at == grips.end() ? 0 : size_t(at - grips.begin() + 1) % grips.size();
  Select(s, s.Selected, grips[i]);
}

void MoveSelected(MapScreen& s, int dx, int dy) {
  if (s.Selected.Kind == ThingKind::None) {
    s.Cursor = {std::clamp(s.Cursor.X + dx, 0, CursorMost), std::clamp(s.Cursor.Y + dy, 0, CursorMost)};
    return;
  }
  const std::string run = "MOVE " + ThingName(s.Selected);
  StepOfRun(s, run);
  if (MoveThing(s.Map, s.Selected, s.Held, dx, dy))
    s.Run = run;
  else
    s.Message = "AT THE LIMIT";
  s.Cursor = GripPoint(s.Map, s.Selected, s.Held);
}

// --- a new object --------------------------------------------------------------------------------

bool Drawing(const MapScreen& s) { return s.NewObject != 0; }

void StartDrawing(MapScreen& s, int type) {
  EndRun(s);
  if (ObjectsFull(*s.Map.Record)) {
    s.Message = IntToStr(MaxObjects) + " OBJECTS: NO ROOM FOR ANOTHER";
    return;
  }
  s.Before = *s.Map.Record;
  s.NewObject = StartObject(s.Map, type, s.Cursor.X, s.Cursor.Y);
  s.PlacingEnd = false;
  s.Selected = {ThingKind::Object, s.NewObject};
  s.Held = Grip::Begin;
  s.Cursor = GripPoint(s.Map, s.Selected, s.Held);
}

void PlaceBegin(MapScreen& s, MapPoint p) {
  PlaceNewObject(s.Map, s.NewObject, p.X, p.Y);
  s.Cursor = GripPoint(s.Map, s.Selected, Grip::Begin);
}

void PlaceEnd(MapScreen& s, int dx, int dy) {
  MoveThing(s.Map, s.Selected, Grip::End, dx, dy);
  s.Cursor = GripPoint(s.Map, s.Selected, Grip::End);
}

void PlaceEndAt(MapScreen& s, MapPoint p) {
  const MapPoint end = GripPoint(s.Map, s.Selected, Grip::End);
  PlaceEnd(s, p.X - end.X, p.Y - end.Y);
}

void BeginEnd(MapScreen& s) {
  s.PlacingEnd = true;
  s.Held = Grip::End;
  s.Cursor = GripPoint(s.Map, s.Selected, Grip::End);
}

void FinishDrawing(MapScreen& s) {
  const int k = s.NewObject;
  s.NewObject = 0;
  s.Dragging = false;
  Commit(s, "NEW " + std::string(ObjectTypeNames[s.Map.Record->Objects[k].Type]) + " " + IntToStr(k));
  Select(s, {ThingKind::Object, k});
}

void CancelDrawing(MapScreen& s) {
  if (!Drawing(s)) return;
  *s.Map.Record = s.Before;
  s.NewObject = 0;
  s.Dragging = false;
  s.Selected = {};
  s.Held = Grip::Whole;
}

// --- the other changes ---------------------------------------------------------------------------

void Remove(MapScreen& s) {
  EndRun(s);
  const std::string name = ThingName(s.Selected);
  if (!RemoveThing(s.Map, s.Selected)) {
    s.Message = "ONLY OBJECTS AND BALLS CAN BE REMOVED";
    return;
  }
  Commit(s, "REMOVE " + name);
  Select(s, {});
}

void Toggle(MapScreen& s) {
  EndRun(s);
  if (!ToggleObject(s.Map, s.Selected)) {
    s.Message = "ONLY OBJECTS CAN BE DISABLED";
    return;
  }
  const bool enabled = s.Map.Record->Objects[s.Selected.Number].Type > 0;
  Commit(s, (enabled ? "ENABLE " : "DISABLE ") + ThingName(s.Selected));
}

// Turning is a run like the arrows' steps: one change for the presses on one selection.
void Turn(MapScreen& s) {
  const std::string run = "TURN " + ThingName(s.Selected);
  StepOfRun(s, run);
  if (!TurnThing(s.Map, s.Selected)) {
    s.Message = "ONLY WORMS AND BALLS TURN";
    return;
  }
  s.Run = run;
  if (s.Selected.Kind == ThingKind::Worm)
    s.Message = "DIRECTION " + IntToStr(s.Map.Record->Worms[s.Selected.Number].Direction);
}

void NewBall(MapScreen& s) {
  EndRun(s);
  const int b = AddBall(s.Map, s.Cursor.X, s.Cursor.Y);
  if (b == 0) {
    s.Message = IntToStr(MaxBalls) + " BALLS: NO ROOM FOR ANOTHER";
    return;
  }
  Commit(s, "NEW BALL " + IntToStr(b));
  Select(s, {ThingKind::Ball, b});
}

// Undo and redo put the document back, as in the menus; the selection goes where its thing is gone,
// and where the level itself is gone (an undo past its making) the map goes back to the menus.
void TakeBack(MapScreen& s, bool redo) {
  EndRun(s);
  CancelDrawing(s);
  s.Dragging = false;
  bool changed;
  s.Message = WalkHistory(!redo, changed);
  if (!changed) return;
  State.HistoryRedraw = true;
  if (!LevelStillShown(s.LevelNumber)) {
    s.Leave = true;
    return;
  }
  s.Map = MapLevelOf(State.Document, s.LevelNumber);
  if (IsSelectable(s.Map, s.Selected))
    s.Cursor = GripPoint(s.Map, s.Selected, s.Held);  // the view follows what was taken back
  else
    Select(s, {});
}

// --- keys ----------------------------------------------------------------------------------------

int NewObjectType(uint8_t key) {
  switch (key) {
    case 'L': case 'l': return ObjLine;
    case 'F': case 'f': return ObjFatLine;
    case 'B': case 'b': return ObjBar;
    case 'C': case 'c': return ObjCircle;
    default: return ObjNone;
  }
}

void Step(MapScreen& s, int dx, int dy) {
  if (!Drawing(s)) {
    MoveSelected(s, dx, dy);
  } else if (s.PlacingEnd) {
    PlaceEnd(s, dx, dy);
  } else {
    const MapPoint begin = GripPoint(s.Map, s.Selected, Grip::Begin);
    PlaceBegin(s, {begin.X + dx, begin.Y + dy});
  }
}

void Accept(MapScreen& s) {
  if (!Drawing(s))
    NextGrip(s);
  else if (s.PlacingEnd)
    FinishDrawing(s);
  else
    BeginEnd(s);
}

void HandleKey(MapScreen& s, uint8_t key, uint8_t scan) {
  s.Message.clear();
  int dx, dy;
  if (PointStep(key, scan, dx, dy)) return Step(s, dx, dy);
  if (key == KeyEsc || key == 'M' || key == 'm') {
    s.Leave = !Drawing(s) || key != KeyEsc;  // Esc first takes back the object being drawn
    return CancelDrawing(s);
  }
  if (key == KeyEnter || key == KeySpace) return Accept(s);
  if (key == KeyCtrlUnderscore || key == KeyCtrlR) return TakeBack(s, key == KeyCtrlR);
  if (key == KeyExtended && (scan == KeyAltU || scan == KeyAltE)) return TakeBack(s, scan == KeyAltE);
  if (Drawing(s)) return;  // the new object is finished or taken back first
  if (key == KeyTab || (key == KeyExtended && scan == KeyShiftTab))
    return Select(s, NextThing(s.Map, s.Selected, key == KeyTab ? 1 : -1));
  if (const int type = NewObjectType(key)) return StartDrawing(s, type);
  if (key == 'X' || key == 'x' || (key == KeyExtended && scan == KeyDel)) return Remove(s);
  if (key == 'D' || key == 'd') return Toggle(s);
  if (key == 'N' || key == 'n') return NewBall(s);
  if (key == 'R' || key == 'r') return Turn(s);
}

// --- the mouse -----------------------------------------------------------------------------------

void StartDrag(MapScreen& s, MapPoint p, Grip g) {
  s.Before = *s.Map.Record;
  s.Dragging = true;
  s.DragFrom = p;
  s.DragGrip = g;
}

// A press selects what is under the pointer (the selected thing's point, when it is one of them)
// and starts dragging it; on nothing, it lets the selection go and puts the cursor there.
void Press(MapScreen& s, MapPoint p) {
  EndRun(s);
  Grip g = s.Selected.Kind != ThingKind::None ? GripAt(s.Map, s.Selected, p.X, p.Y) : Grip::Whole;
  if (g == Grip::Whole) {
    const std::vector<Thing> drawn = DrawThingIndices(s.Map, s.Selected, OffScreen(*s.Indices));
    const Thing hit = ThingAt(drawn, OffScreen(*s.Indices), p.X, p.Y);
    if (hit.Kind == ThingKind::None) {
      Select(s, {});
      s.Cursor = p;
      return;
    }
    if (!(hit == s.Selected) || s.Held != Grip::Whole) Select(s, hit);
  } else {
    Select(s, s.Selected, g);
  }
  StartDrag(s, p, s.Held);
}

void Drag(MapScreen& s, MapPoint p) {
  *s.Map.Record = s.Before;
  MoveThing(s.Map, s.Selected, s.DragGrip, p.X - s.DragFrom.X, p.Y - s.DragFrom.Y);
  s.Cursor = GripPoint(s.Map, s.Selected, s.Held);
}

void Release(MapScreen& s) {
  s.Dragging = false;
  if (std::memcmp(&s.Before, s.Map.Record, sizeof(Level)) != 0) Commit(s, "MOVE " + ThingName(s.Selected));
}

// While a new object is drawn: its begin point follows the pointer until the press, its end point
// from there; the release ends it where the pointer moved since the press, else a second press does.
void DrawingMouse(MapScreen& s, MapPoint p, bool moved, bool pressed, bool released) {
  if (!s.PlacingEnd) {
    if (moved || pressed) PlaceBegin(s, p);
    if (!pressed) return;
    BeginEnd(s);
    s.Dragging = true;
    s.DragFrom = p;
    return;
  }
  if (moved || pressed) PlaceEndAt(s, p);
  if ((pressed && !s.Dragging) || (released && s.Dragging && !(p == s.DragFrom))) return FinishDrawing(s);
  if (released) s.Dragging = false;
}

bool Left(const MouseState& m) { return (m.Buttons & LeftButton) != 0; }
bool Right(const MouseState& m) { return (m.Buttons & RightButton) != 0; }

void HandleMouse(MapScreen& s, const MouseState& m) {
  const MapPoint p{m.X, m.Y};
  const bool moved = !(p == s.Pointer), pressed = Left(m) && !s.LeftDown, released = !Left(m) && s.LeftDown;
  const bool cancel = Right(m) && !s.RightDown;
  s.Pointer = p;
  s.LeftDown = Left(m);
  s.RightDown = Right(m);
  if (pressed || cancel) s.Message.clear();
  if (cancel) return CancelDrawing(s);
  if (Drawing(s)) return DrawingMouse(s, p, moved, pressed, released);
  if (pressed) return Press(s, p);
  if (s.Dragging && moved) return Drag(s, p);
  if (s.Dragging && released) return Release(s);
  if (moved && !s.Dragging) s.Cursor = {std::clamp(p.X, 0, CursorMost), std::clamp(p.Y, 0, CursorMost)};
}

// --- the picture ---------------------------------------------------------------------------------

// A point's grip: the eight pixels round it.
void DrawGrip(MapPoint p, uint8_t colour, Surface screen) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (dx != 0 || dy != 0) PutPixel(int16_t(p.X + dx), int16_t(p.Y + dy), colour, screen);
}

void DrawCursor(MapPoint p, Surface screen) {
  for (int d = 2; d <= 3; ++d) {
    PutPixel(int16_t(p.X - d), int16_t(p.Y), CursorColour, screen);
    PutPixel(int16_t(p.X + d), int16_t(p.Y), CursorColour, screen);
    PutPixel(int16_t(p.X), int16_t(p.Y - d), CursorColour, screen);
    PutPixel(int16_t(p.X), int16_t(p.Y + d), CursorColour, screen);
  }
}

// The selected thing drawn as the preview highlights an object; a ball is that colour already.
void DrawHighlight(const MapScreen& s, Surface screen) {
  const Level& level = *s.Map.Record;
  const int n = s.Selected.Number;
  switch (s.Selected.Kind) {
    case ThingKind::Object:
      if (level.Objects[n].Type < 0) DrawObjectShape(AsEnabled(level.Objects[n]), HighlightColour, screen);
      break;
    case ThingKind::Worm: DrawHighlightedWorm(level.Worms[n], screen); break;
    case ThingKind::Flag: {
      const uint8_t size = uint8_t(s.Map.FlagSize);
      FillBlock(n == 1 ? level.Flag1X : level.Flag2X, n == 1 ? level.Flag1Y : level.Flag2Y, size, size, HighlightColour,
                screen);
      break;
    }
    case ThingKind::LapBorders: {
      const int v = level.VerticalLapBorder(), h = level.HorizontalLapBorder();
      DrawLine(int16_t(v), 0, int16_t(v), int16_t(level.FieldHeight - 1), HighlightColour, screen);
      DrawLine(0, int16_t(h), int16_t(level.FieldWidth - 1), int16_t(h), HighlightColour, screen);
      break;
    }
    default: break;
  }
}

void DrawMap(const MapScreen& s) {
  Surface screen = ScreenSurface();
  const Level& level = *s.Map.Record;
  const bool object = s.Selected.Kind == ThingKind::Object;
  ClearSurface(screen);
  RenderLevel(State.Document, s.LevelNumber, int16_t(object ? s.Selected.Number : 0), screen);
  // Disabled objects show in the marked colours, so that they can be found and selected.
  for (int k = 1; k <= ObjectsIn(level); ++k)
    if (level.Objects[k].Type < 0 && !(object && k == s.Selected.Number)) MarkObjectShape(AsEnabled(level.Objects[k]), MarkOn);
  DrawHighlight(s, screen);
  bool cursorOnGrip = false;
  for (const GripPlace& g : GripPlaces(s.Map, s.Selected)) {
    DrawGrip(g.At, s.Held == Grip::Whole || s.Held == g.Of ? HeldGripColour : GripColour, screen);
    cursorOnGrip = cursorOnGrip || g.At == s.Cursor;
  }
  if (!cursorOnGrip) DrawCursor(s.Cursor, screen);
}

// --- the status line -----------------------------------------------------------------------------

std::string GripWord(const MapScreen& s) {
  if (s.Held == Grip::Whole || s.Selected.Kind != ThingKind::Object) return "";
  if (GripsOf(s.Map, s.Selected).size() == 2) return "  RIM";
  return s.Held == Grip::Begin ? "  BEGIN" : "  END";
}

// The cursor's position where the selection's values do not give it already.
bool CursorOnHeldPoint(const MapScreen& s) {
  return s.Selected.Kind != ThingKind::None && s.Cursor == GripPoint(s.Map, s.Selected, s.Held);
}

std::string StatusText(const MapScreen& s) {
  std::string text;
  if (Drawing(s)) text = "NEW ";
  text += s.Selected.Kind == ThingKind::None ? "NOTHING SELECTED" : ThingText(s.Map, s.Selected) + GripWord(s);
  text += CursorOnHeldPoint(s) ? "  " : "  AT " + PointText(s.Cursor.X, s.Cursor.Y) + "  ";
  if (!s.Message.empty()) return text + s.Message;
  if (Drawing(s)) return text + (s.PlacingEnd ? "ARROWS/DRAG: END, ENTER: DONE, ESC" : "ARROWS/DRAG: BEGIN, ENTER, ESC");
  return text + "TAB ARROWS ENTER LFBC N R DEL D M";
}

void ShowMap(const MapScreen& s) {
  DrawMap(s);
  Device& d = TheDevice();
  d.GraphicsCaption = StatusText(s);
  KeepInSight(s.Cursor.X, s.Cursor.Y);
}

// --- the loop ------------------------------------------------------------------------------------

void LoadMapColours() {
  LoadStandingOutMarks();
  for (const PreviewPaletteEntry& e : MapColours) TheDevice().SetPaletteEntry(e.Index, e.R, e.G, e.B);
}

// One key or mouse change: keys are read as they come; with a mouse, readings that show nothing new
// are passed over (each waits a little in the device).
void WaitAndHandle(MapScreen& s) {
  Device& device = TheDevice();
  if (s.Mouse) {
    MouseState m;
    bool key = false;
    do {
      m = device.ReadMouse();
      key = device.KeyPressed();
    } while (!key && m.X == s.Pointer.X && m.Y == s.Pointer.Y && Left(m) == s.LeftDown && Right(m) == s.RightDown);
    HandleMouse(s, m);
    if (!key || s.Leave) return;
  }
  const uint8_t key = device.ReadKey();
  HandleKey(s, key, key == KeyExtended ? device.ReadKey() : 0);
}

}  // namespace

void LevelMap(int object) {
  const int n = State.CurrentLevel;
  if (n < 1 || n > MaxLevels) return;
  MapScreen s;
  s.LevelNumber = n;
  s.Map = MapLevelOf(State.Document, n);
  s.Mouse = State.MousePresent;
  const FieldCentre centre = CentreOf(*s.Map.Record);
  s.Cursor = {centre.X, centre.Y};
  Select(s, {ThingKind::Object, object});
  EnterGraphics();
  LoadMapColours();
  ShowMap(s);  // the first picture whole, not a black one and then its change
  FlushKeyboard();
  if (s.Mouse) SetPointer(int16_t(s.Cursor.X), int16_t(s.Cursor.Y));
  s.Pointer = s.Cursor;
  while (!s.Leave) {
    ShowMap(s);
    WaitAndHandle(s);
  }
  if (s.Dragging) Release(s);
  EndRun(s);
  DrawScreenFrame();
  if (s.Mouse) {
    MouseState m;
    do m = TheDevice().ReadMouse();
    while (Left(m) || Right(m));
  }
  FlushKeyboard();
}
