// The objects editor: the list of a level's objects, and each object's type and points, typed in or
// placed on the level's picture.
#include "editors/objects_editor.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "compiler/derived_fields.h"
#include "console/console.h"
#include "console/frame.h"
#include "console/menu.h"
#include "console/prompts.h"
#include "console/text.h"
#include "document/limits.h"
#include "document/state.h"
#include "editors/level_map.h"
#include "editors/level_operations.h"
#include "editors/object_operations.h"
#include "editors/problems_list.h"
#include "preview/placement.h"
#include "preview/preview_screens.h"

namespace {

std::string Point(int x, int y) { return "(" + IntToStr(x) + "," + IntToStr(y) + ")"; }

int16_t PromptObjectType() {
  return PromptNumber("ENTER OBJECT TYPE", NumberedLines(ObjectTypeNames, ObjCircle + 1), 0, 0, ObjCircle);
}

// --- the list screen ------------------------------------------------------------------------------

void WriteListItems(const Level& level) {
  const bool any = ObjectsIn(level) > 0, room = !ObjectsFull(level);
  WriteItem("1", "EDIT OBJECT", any);
  WriteLineEnd();
  WriteItem("2", "DELETE OBJECT", any);
  WriteLineEnd();
  WriteItem("3", "CREATE OBJECT", room);
  WriteLineEnd();
  WriteItem("4", "PLACE OBJECT", room);
  WriteLineEnd();
  WriteItem("5", "VIEW OBJECT");
}

void DeleteItem(Level& level) {
  const int16_t count = int16_t(ObjectsIn(level));
  const int k = PromptNumber("DELETE WHICH OBJECT", "0=CANCEL", 0, 0, count);
  if (k == 0) return;
  ShowLiveLevel(State.CurrentLevel, int16_t(k));
  const int confirmation = PromptNumber("PLEASE CONFIRM OBJECT TO *REMOVE*", "ENTER 0 TO CANCEL", 0, 0, count);
  if (confirmation == k) RemoveObject(level, k);
}

// A new object placed on the picture: its begin point, from the point of its limits nearest (0,0),
// then its end point, from the begin point: a line's end on it, a bar one row high under it, a
// circle's rim at the radius a typed CIRCLE would get.
void PlaceItem(Level& level) {
  const int k = AppendObject(level);
  if (k == 0) return;
  LevelObject& o = level.Objects[k];
  o.Type = int8_t(PromptObjectType());
  o.X1 = o.Y1 = o.X2 = o.Y2 = 0;
  const PointLimits begin = PlacementLimits(o, BeginPoint, level.FieldWidth, level.FieldHeight);
  o.X1 = uint8_t(std::max(0, begin.MinX));
  o.Y1 = uint8_t(std::max(0, begin.MinY));
  if (o.Type == ObjCircle) o.X2 = uint8_t(DefaultRadius(level));
  PlaceObject(k, BeginPoint);
  if (o.Type == ObjBar) {
    o.X2 = o.X1;
    o.Y2 = 1;
  } else if (o.Type != ObjCircle) {
    o.X2 = o.X1;
    o.Y2 = o.Y1;
  }
  PlaceObject(k, EndPoint);
}

// --- the screen of one object ---------------------------------------------------------------------

void WriteObjectItems(const LevelObject& o, int type) {
  const int kind = std::abs(type);
  const bool enabled = type > 0;
  WriteItem("1", "OBJECT TYPE ");
  WriteValue("(" + IntToStr(kind) + ")");
  WriteLineEnd();
  if (type == ObjNone) return;
  WriteItem("2", kind == ObjCircle ? "OBJECT POSITION " : "OBJECT BEGIN", enabled);
  if (enabled) WriteValue(" " + Point(o.X1, o.Y1));
  WriteLineEnd();
  WriteItem("3", "SELECT", enabled);
  WriteLineEnd();
  WriteItem("4", kind == ObjCircle ? "OBJECT SIZE " : "OBJECT END ", enabled);
  if (type == ObjBar) WriteValue(Point(o.X2, o.Y1 + o.Y2));
  if (type == ObjCircle) WriteValue("(" + IntToStr(o.X2) + ")");
  if (type == ObjLine || type == ObjFatLine) WriteValue(Point(o.X2, o.Y2));
  WriteLineEnd();
  WriteItem("5", "SELECT", enabled);
  WriteLineEnd();
  WriteItem("6", "PREVIEW");
  WriteLineEnd();
  WriteItem("7", enabled ? "DISABLE" : "ENABLE");
}

// "SCREEN=(lo,lo)-(w,h); CENTER=(cx,cy)", the bounds the two points' hints give.
std::string ScreenHint(int low, int width, int height, const FieldCentre& c) {
  return "SCREEN=" + Point(low, low) + "-" + Point(width, height) + "; CENTER=" + Point(c.X, c.Y);
}

// A typed coordinate of a line or bar point.
int16_t PromptPoint(const char* caption, const std::string& hint, int current, int fieldSize, int type) {
  const ValueRange r = ObjectPointRange(fieldSize, type);
  return PromptNumber(caption, hint, int16_t(r.Low), int16_t(current), int16_t(r.High));
}

void EditBegin(const Level& level, LevelObject& o) {
  const FieldCentre c = CentreOf(level);
  const ValueRange x = InsideFrame(level.FieldWidth), y = InsideFrame(level.FieldHeight);
  const std::string hint = ScreenHint(x.Low, x.High, y.High, c);
  if (o.Type == ObjCircle) {
    o.X1 = uint8_t(PromptNumber("ENTER X", hint + "   BE CAREFUL DRAWING OFF-SCREEN!", 0, o.X1, 255));
    o.Y1 = uint8_t(PromptNumber("ENTER Y", hint + "   DON'T TRY Y<0; MIGHT CRASH CALC!!!", 0, o.Y1, 255));
  } else if (o.Type > 0) {
    o.X1 = uint8_t(PromptPoint("ENTER BEGIN X", hint, o.X1, level.FieldWidth, o.Type));
    const int row = PromptPoint("ENTER BEGIN Y", hint, o.Y1, level.FieldHeight, o.Type);
    if (o.Type == ObjBar)
      SetBarBeginRow(o, row);
    else
      o.Y1 = uint8_t(row);
  }
}

void EditEnd(const Level& level, LevelObject& o) {
  const FieldCentre c = CentreOf(level);
  if (o.Type == ObjCircle) {
    o.X2 = uint8_t(PromptNumber("ENTER SIZE", "CROSSING BOUNDARIES NOT CHECKED", 3, o.X2, 255));
    o.Y2 = 0;
  } else if (o.Type > 0) {
    const std::string hint = ScreenHint(0, level.FieldWidth - 2, level.FieldHeight - 2, c);
    o.X2 = uint8_t(PromptPoint("ENTER END X", hint, o.X2, level.FieldWidth, o.Type));
    const bool bar = o.Type == ObjBar;
    const int row = PromptPoint("ENTER END Y", hint, bar ? o.Y1 + o.Y2 : o.Y2, level.FieldHeight, o.Type);
    if (bar)
      SetBarEndRow(o, row);
    else
      o.Y2 = uint8_t(row);
  }
}

}  // namespace

void EditObject(int k) {
  if (k < 1 || k > MaxObjects) return;
  const int n = State.CurrentLevel;
  Level& level = CurrentLevelRecord();
  LevelObject& o = level.Objects[k];
  const int listed = ObjectsIn(level);  // an undo that changes the list puts other objects under the numbers
  for (;;) {
    // Undone: the objects list shows what there is.
    if (!LevelStillShown(n) || k > ObjectsIn(level) || (State.HistoryRedraw && ObjectsIn(level) != listed)) return;
    if (!State.HistoryRedraw) RefreshLevelDerivedFields(State.Document, n);  // the size follows the objects
    DrawHeading(PanelObjects, "EDIT OBJECT #" + IntToStr(k) + " IN LEVEL " + IntToStr(n));
    ShowLiveLevel(n, int16_t(k));  // the object on top, as its preview shows it
    WriteObjectItems(o, o.Type);
    switch (ChooseMenuItemOf(ProblemScreen::Object, n, k, o.Type != ObjNone ? 7 : 1, HelpObjects, OffersMap)) {
      case 1: SetObjectType(level, k, PromptObjectType()); break;
      case 2: EditBegin(level, o); break;
      case 3: PlaceObject(k, BeginPoint); break;
      case 4: EditEnd(level, o); break;
      case 5: PlaceObject(k, EndPoint); break;
      case 6: PreviewLevel(int16_t(k)); break;
      case 7: o.Type = int8_t(-o.Type); break;
      case MenuMap:
        LevelMap(k);
        // One removed on the map moved the later ones down: the list shows what is left.
        if (k > ObjectsIn(level) || ObjectsIn(level) < listed) return;
        break;
      case MenuBack: return;
      default: break;
    }
  }
}

void EditObjects() {
  Level& level = CurrentLevelRecord();
  for (;;) {
    if (!LevelStillShown(State.CurrentLevel)) return;
    if (!State.HistoryRedraw) RefreshLevelDerivedFields(State.Document, State.CurrentLevel);
    DrawHeading(PanelObjects, "EDIT LEVEL OBJECTS");
    ShowLiveLevel(State.CurrentLevel);
    WriteListItems(level);
    const bool any = ObjectsIn(level) > 0;
    switch (ChooseMenuItem(5, HelpObjects, 1, OffersMap)) {
      case 1:
        if (any) EditObject(PromptNumber("EDIT WHICH OBJECT", "", 1, 1, int16_t(ObjectsIn(level))));
        break;
      case 2:
        if (any) DeleteItem(level);
        break;
      case 3:
        if (const int k = AppendObject(level)) EditObject(k);
        break;
      case 4: PlaceItem(level); break;
      case 5:
        PreviewLevel(PromptNumber("ENTER OBJECT TO HIGHLIGHT", "0 FOR NONE", 0, 0, int16_t(ObjectsIn(level))));
        break;
      case MenuMap: LevelMap(); break;
      case MenuBack: return;
      default: break;
    }
  }
}
