#include "preview/placement.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "console/frame.h"
#include "console/text.h"
#include "document/limits.h"
#include "document/state.h"
#include "platform/device.h"
#include "preview/preview_screens.h"
#include "preview/renderer.h"
#include "preview/surface.h"

void SetPointer(int16_t x, int16_t y) { TheDevice().SetMousePosition(x, y); }

// A disabled object keeps its data and gets its type back when enabled, so it is placed by the rules
// of that type, unseen. NONE has no shape of its own: it moves within a LINE's limits, starts where a
// LINE's point would and is stored as a LINE's point.
int8_t PlacedType(const LevelObject& o) {
  int type = o.Type < 0 ? -o.Type : o.Type;
  return type >= ObjLine && type <= ObjCircle ? int8_t(type) : int8_t(ObjLine);
}

namespace {

// The radius cursor sits on the circle's left edge; where that lies left of column 0 it starts on
// the right edge, at the same distance from the centre, or as near to it as the limit allows.
constexpr int MaxRadiusColumn = 120;

}  // namespace

void PlacementStart(const LevelObject& o, PlacedPoint point, int& x0, int& y0) {
  if (point == BeginPoint) {
    x0 = o.X1;
    y0 = o.Y1;
    return;
  }
  switch (PlacedType(o)) {
    case ObjBar: x0 = o.X2, y0 = o.Y1 + o.Y2; break;
    case ObjCircle:
      x0 = o.X2 <= o.X1 ? o.X1 - o.X2 : std::min(o.X1 + o.X2, MaxRadiusColumn);
      y0 = o.Y1;
      break;
    default: x0 = o.X2, y0 = o.Y2; break;
  }
}

PointLimits PlacementLimits(const LevelObject& o, PlacedPoint point, int fw, int fh) {
  switch (PlacedType(o)) {
    case ObjFatLine: return {2, fw - 4, 2, fh - 4};
    case ObjBar:
      if (point == BeginPoint) return {2, fw - 1, 2, o.Y2 != 0 ? o.Y1 + o.Y2 - 1 : fh - 2};
      return {2, fw - 1, o.Y1 + 1, fh - 2};
    case ObjCircle:
      if (point == BeginPoint) return {0, 255, 0, 255};
      return {0, MaxRadiusColumn, o.Y1, o.Y1};
    default: return {2, fw - 3, 2, fh - 3};
  }
}

void StorePlacedPoint(LevelObject& o, PlacedPoint point, int x, int y) {
  int8_t type = PlacedType(o);
  if (point == BeginPoint) {
    if (type == ObjBar) o.Y2 = uint8_t(o.Y2 + o.Y1 - y);
    o.X1 = uint8_t(x);
    o.Y1 = uint8_t(y);
  } else if (type == ObjBar) {
    o.X2 = uint8_t(x);
    o.Y2 = uint8_t(y - o.Y1);
  } else if (type == ObjCircle) {
    o.X2 = uint8_t(std::abs(x - int(o.X1)));
    o.Y2 = 0;
  } else {
    o.X2 = uint8_t(x);
    o.Y2 = uint8_t(y);
  }
}

bool PointStep(uint8_t key, uint8_t scan, int& dx, int& dy) {
  dx = dy = 0;
  switch (key != KeyExtended ? key : scan) {
    case '2': dy = 1; break;
    case '8': dy = -1; break;
    case '4': dx = -1; break;
    case '6': dx = 1; break;
    default: break;
  }
  if (key == KeyExtended) {
    switch (scan) {
      case KeyDown: dy = 1; break;
      case KeyUp: dy = -1; break;
      case KeyLeft: dx = -1; break;
      case KeyRight: dx = 1; break;
      case KeyCtrlDown: dy = BigStep; break;
      case KeyCtrlUp: dy = -BigStep; break;
      case KeyCtrlLeft: dx = -BigStep; break;
      case KeyCtrlRight: dx = BigStep; break;
      default: break;
    }
  }
  return dx != 0 || dy != 0;
}

void LoadStandingOutMarks() {
  for (uint8_t index : {1, 3, 5, 7, 9}) TheDevice().SetPaletteEntry(index, 63, 0, 0);
}

std::string PointText(int x, int y) { return "(" + IntToStr(x) + "," + IntToStr(y) + ")"; }

std::string ObjectName(const LevelObject& o) {
  int type = std::abs(int(o.Type));
  std::string name = type <= ObjCircle ? ObjectTypeNames[type] : "OBJECT";
  return o.Type < 0 ? name + " (DISABLED)" : name;
}

std::string ObjectValues(const LevelObject& o) {
  switch (std::abs(int(o.Type))) {
    case ObjBar: return PointText(o.X1, o.Y1) + "-" + PointText(o.X2, o.Y1 + o.Y2);
    case ObjCircle: return PointText(o.X1, o.Y1) + " RADIUS " + IntToStr(o.X2);
    default: return PointText(o.X1, o.Y1) + "-" + PointText(o.X2, o.Y2);
  }
}

namespace {

// The cursor is unsigned: a step below 0 wraps to 65535, which the signed comparison then pulls
// to the upper limit (the circle's Left at column 0 jumps to the far side). A big step stops at 0.
uint16_t Stepped(uint16_t v, int d) { return uint16_t(d < -1 && v + d < 0 ? 0 : v + d); }

void Clamp(uint16_t& v, int low, int high) {
  if (int32_t(v) < low) v = uint16_t(low);
  if (int32_t(v) > high) v = uint16_t(high);
}

// What the picture cannot say: where the cursor is, and the object's values as the editor shows them.
std::string PlacementStatus(int k, const LevelObject& o, PlacedPoint point, uint16_t x, uint16_t y) {
  return "OBJECT " + IntToStr(k) + " " + ObjectName(o) + "  " + (point == BeginPoint ? "BEGIN " : "END ") +
         PointText(x, y) + "  " + ObjectValues(o);
}

void ShowPlacement(int k, const LevelObject& o, PlacedPoint point, uint16_t x, uint16_t y) {
  TheDevice().GraphicsCaption = PlacementStatus(k, o, point, x, y);
  KeepInSight(x, y);
}

}  // namespace

void KeepInSight(int x, int y) {
  Device& d = TheDevice();
  const Level& level = CurrentLevelRecord();
  d.FollowX = x;
  d.FollowY = y;
  d.FollowWidth = WallAreaWidth(level);
  d.FollowHeight = WallAreaHeight(level);
}

void PlaceObject(int k, PlacedPoint point) {
  Device& device = TheDevice();
  LevelObject& o = CurrentLevelRecord().Objects[k];
  const LevelObject entry = o;
  const int fw = CurrentLevelRecord().FieldWidth, fh = CurrentLevelRecord().FieldHeight;
  const bool mouse = State.MousePresent;
  int x0, y0;
  PlacementStart(o, point, x0, y0);
  const PointLimits limits = PlacementLimits(o, point, fw, fh);
  uint16_t x = uint16_t(x0), y = uint16_t(y0);
  EnterGraphics();
  LoadStandingOutMarks();
  RenderLevel(State.Document, State.CurrentLevel, int16_t(k), ScreenSurface());
  ShowPlacement(k, o, point, x, y);
  FlushKeyboard();
  // The terminal shows its own pointer: a reading away from where the pointer was left (set to the
  // cursor) is the pointer moving, and the point goes under it. A point the user did not move stays,
  // outside the picture too.
  if (mouse) SetPointer(int16_t(x), int16_t(y));
  int16_t pointerX = int16_t(x), pointerY = int16_t(y);

  bool accept = false;
  while (!accept) {
    MarkObject(State.Document, State.CurrentLevel, k, MarkOn);
    bool cancel = false, moved = false, keyPending = true;
    if (mouse) {
      MouseState m;
      do {
        m = device.ReadMouse();
        keyPending = device.KeyPressed();
      } while (m.X == pointerX && m.Y == pointerY && (m.Buttons & (LeftButton | RightButton)) == 0 && !keyPending);
      if (m.X != pointerX || m.Y != pointerY) {
        x = uint16_t(m.X);
        y = uint16_t(m.Y);
        moved = true;
      }
      accept = (m.Buttons & LeftButton) != 0;
      cancel = (m.Buttons & RightButton) != 0;
    }
    if (keyPending) {
      uint8_t key = device.ReadKey();
      uint8_t scan = key == KeyExtended ? device.ReadKey() : 0;
      accept = key == KeyEnter || key == KeySpace;
      cancel = key == KeyEsc || key == KeyPlus;
      int dx, dy;
      if (PointStep(key, scan, dx, dy)) {
        x = Stepped(x, dx);
        y = Stepped(y, dy);
        moved = true;
      }
    }
    if (moved) {
      Clamp(x, limits.MinX, limits.MaxX);
      Clamp(y, limits.MinY, limits.MaxY);
    }
    if (accept) {
      // A click where the pointer had moved takes the point there first.
      if (moved) StorePlacedPoint(o, point, x, y);
      break;
    }
    MarkObject(State.Document, State.CurrentLevel, k, MarkOff);
    if (cancel) {
      x = uint16_t(x0), y = uint16_t(y0);
      o = entry;  // as it was: the start cursor cannot always give a circle's radius back
    } else if (moved) {
      StorePlacedPoint(o, point, x, y);
    }
    if (mouse) SetPointer(int16_t(x), int16_t(y));
    pointerX = int16_t(x), pointerY = int16_t(y);
    ShowPlacement(k, o, point, x, y);
  }

  DrawScreenFrame();
  if (mouse) {
    MouseState m;
    do m = device.ReadMouse();
    while (m.Buttons & (LeftButton | RightButton));
  }
  FlushKeyboard();
}
