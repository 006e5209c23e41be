#include "preview/placement.h"

#include <cstdlib>
#include <string>

#include "console/frame.h"
#include "console/text.h"
#include "document/state.h"
#include "platform/device.h"
#include "preview/preview_screens.h"
#include "preview/renderer.h"
#include "preview/surface.h"

void SetPointer(int16_t x, int16_t y) { TheDevice().SetMousePosition(x, y); }

namespace {

struct Limits {
  int MinX, MaxX, MinY, MaxY;
};

// A disabled object keeps its data and gets its type back when enabled, so it is placed by the rules
// of that type, unseen. NONE has no shape of its own: it moves within a LINE's limits, starts where a
// LINE's point would and is stored as a LINE's point.
int8_t PlacedType(const LevelObject& o) {
  int type = o.Type < 0 ? -o.Type : o.Type;
  return type >= ObjLine && type <= ObjCircle ? int8_t(type) : int8_t(ObjLine);
}

// The radius cursor sits on the circle's left edge; where that lies left of column 0 it starts on
// the right edge, at the same distance from the centre, or as near to it as the limit allows.
constexpr int MaxRadiusColumn = 120;

void StartPosition(const LevelObject& o, PlacedPoint point, int& x0, int& y0) {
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

Limits PlacementLimits(const LevelObject& o, PlacedPoint point, int fw, int fh) {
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

// The cursor is unsigned: a step below 0 wraps to 65535, which the signed comparison then pulls
// to the upper limit.
void Clamp(uint16_t& v, int low, int high) {
  if (int32_t(v) < low) v = uint16_t(low);
  if (int32_t(v) > high) v = uint16_t(high);
}

void Store(LevelObject& o, PlacedPoint point, uint16_t x, uint16_t y) {
  int8_t type = PlacedType(o);
  if (point == BeginPoint) {
    if (type == ObjBar) o.Y2 = uint8_t(o.Y2 + o.Y1 - y);
    o.X1 = uint8_t(x);
    o.Y1 = uint8_t(y);
  } else if (type == ObjBar) {
    o.X2 = uint8_t(x);
    o.Y2 = uint8_t(y - o.Y1);
  } else if (type == ObjCircle) {
    o.X2 = uint8_t(std::abs(int(x) - int(o.X1)));
    o.Y2 = 0;
  } else {
    o.X2 = uint8_t(x);
    o.Y2 = uint8_t(y);
  }
}

std::string Pair(int a, int b) { return "(" + IntToStr(a) + "," + IntToStr(b) + ")"; }

// What the picture cannot say: where the cursor is, and the object's values as the editor shows them.
std::string PlacementStatus(int k, const LevelObject& o, PlacedPoint point, uint16_t x, uint16_t y) {
  int type = std::abs(int(o.Type));
  std::string name = type <= ObjCircle ? ObjectTypeNames[type] : "OBJECT";
  if (o.Type < 0) name += " (DISABLED)";
  std::string values = type == ObjBar      ? Pair(o.X1, o.Y1) + "-" + Pair(o.X2, o.Y1 + o.Y2)
                       : type == ObjCircle ? Pair(o.X1, o.Y1) + " RADIUS " + IntToStr(o.X2)
                                           : Pair(o.X1, o.Y1) + "-" + Pair(o.X2, o.Y2);
  return "OBJECT " + IntToStr(k) + " " + name + "  " + (point == BeginPoint ? "BEGIN " : "END ") + Pair(x, y) +
         "  " + values;
}

void ShowPlacement(int k, const LevelObject& o, PlacedPoint point, uint16_t x, uint16_t y) {
  Device& d = TheDevice();
  d.GraphicsCaption = PlacementStatus(k, o, point, x, y);
  d.FollowX = x;
  d.FollowY = y;
}

}  // namespace

void PlaceObject(int k, PlacedPoint point) {
  Device& device = TheDevice();
  LevelObject& o = CurrentLevelRecord().Objects[k];
  const int fw = CurrentLevelRecord().FieldWidth, fh = CurrentLevelRecord().FieldHeight;
  const bool mouse = State.MousePresent;
  int x0, y0;
  StartPosition(o, point, x0, y0);
  const Limits limits = PlacementLimits(o, point, fw, fh);
  uint16_t x = uint16_t(x0), y = uint16_t(y0);
  EnterGraphics();
  RenderLevel(State.Document, State.CurrentLevel, int16_t(k), ScreenSurface());
  ShowPlacement(k, o, point, x, y);
  FlushKeyboard();
  if (mouse) SetPointer(int16_t(x), int16_t(y));

  bool accept = false, havePrevious = false;
  MouseState previous{};
  while (!accept) {
    MarkObject(State.Document, State.CurrentLevel, k, MarkOn);
    bool cancel = false, keyPending = true;
    if (mouse) {
      MouseState m;
      do {
        m = device.ReadMouse();
        keyPending = device.KeyPressed();
      } while (havePrevious && m == previous && (m.Buttons & (LeftButton | RightButton)) == 0 && !keyPending);
      previous = m;
      havePrevious = true;
      x = uint16_t(m.X);
      y = uint16_t(m.Y);
      accept = (m.Buttons & LeftButton) != 0;
      cancel = (m.Buttons & RightButton) != 0;
    }
    if (keyPending) {
      uint8_t key = device.ReadKey();
      accept = key == KeyEnter || key == KeySpace;
      cancel = key == KeyEsc || key == KeyPlus;
      if (key == '2') ++y;
      if (key == '8') --y;
      if (key == '4') --x;
      if (key == '6') ++x;
      if (key == KeyExtended) {
        uint8_t scan = device.ReadKey();
        if (scan == KeyDown) ++y;
        if (scan == KeyUp) --y;
        if (scan == KeyLeft) --x;
        if (scan == KeyRight) ++x;
      }
    }
    if (accept) break;
    Clamp(x, limits.MinX, limits.MaxX);
    Clamp(y, limits.MinY, limits.MaxY);
    if (cancel) x = uint16_t(x0), y = uint16_t(y0);
    if (mouse) SetPointer(int16_t(x), int16_t(y));
    MarkObject(State.Document, State.CurrentLevel, k, MarkOff);
    Store(o, point, x, y);
    ShowPlacement(k, o, point, x, y);
  }

  DrawScreenFrame();
  if (mouse) {
    while (device.ReadMouse().Buttons & (LeftButton | RightButton)) {
    }
  }
  FlushKeyboard();
}
