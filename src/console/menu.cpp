// The numbered menu through which every choice is made.
#include "console/menu.h"

#include <string>

#include "console/colours.h"
#include "console/console.h"
#include "console/side_lists.h"
#include "console/status_row.h"
#include "console/text.h"
#include "document/history.h"
#include "document/state.h"
#include "platform/device.h"

void (*MenuWaitHook)() = nullptr;
bool (*ProblemsKeyHook)() = nullptr;

namespace {

// The marker is drawn cell by cell, not through the marker column's area, so that writing on the
// area's last row never scrolls the column; it can go down to the menu area's last row, and in a
// two-column menu it stands over the ": " of the right column's items as well.

// Where item k of a menu stands: the column it is in (0 or 1) and its row from 0.
struct ItemPlace {
  int Column, Row;
};

ItemPlace PlaceOf(int k, int count, int columns) {
  const int rows = columns > 1 && count > 1 ? (count + 1) / 2 : MenuRows;
  return ItemPlace{(k - 1) / rows, (k - 1) % rows};
}

// The ">>" on one item, and the two cells it covers, which go back when it moves on: the ": " of
// the item line, or the second digit of a two-digit label.
struct Marker {
  int Item;
  ItemPlace Place;
  TextCell Covered[2];
};

TextCell& MarkerCell(ItemPlace place, int i) {
  return TheDevice().Text[MarkerColumn.Top + place.Row - 1]
                         [MarkerColumn.Left + place.Column * MenuColumnWidth + i - 1];
}

void PlaceMarker(Marker& marker, int item, ItemPlace place) {
  marker.Item = item;
  marker.Place = place;
  for (int i = 0; i < 2; ++i) {
    marker.Covered[i] = MarkerCell(place, i);
    MarkerCell(place, i) = TextCell{'>', LabelColour, Black};
  }
}

void LiftMarker(const Marker& marker) {
  for (int i = 0; i < 2; ++i) MarkerCell(marker.Place, i) = marker.Covered[i];
}

// The item a key selects at once, or 0.
int ItemOfKey(uint8_t key, int count, int highlighted) {
  if (key == KeySpace) return MenuSpace;
  if (key >= '1' && key <= '9' && key - '0' <= count) return key - '0';
  if (count >= 10) {
    const uint8_t upper = (key >= 'a' && key <= 'z') ? uint8_t(key - 'a' + 'A') : key;
    if (upper >= 'A' && upper <= 'Z' && upper - 'A' + 10 <= count) return upper - 'A' + 10;
  }
  if (key == KeyEnter) return highlighted;
  if (key == KeyEsc || key == KeyMinus || key == KeyPlus) return MenuBack;
  return 0;
}

// The text of item k as the screen shows it, without its label and value: "FIELD SIZE". The marker's
// cells are read from what it covers.
std::string ItemText(const Marker& marker, int k, ItemPlace place, int columns) {
  const int first = MarkerColumn.Left + place.Column * MenuColumnWidth;
  const int last = columns > 1 ? first + MenuColumnWidth - 2 : MenuArea.Right;
  const TextCell* row = TheDevice().Text[MenuArea.Top + place.Row - 1];
  std::string text;
  bool labelDone = false;
  for (int c = first; c <= last; ++c) {
    const int i = c - first;
    const TextCell cell = marker.Item == k && (i == 0 || i == 1) ? marker.Covered[i] : row[c - 1];
    if (!labelDone) {
      labelDone = cell.Char == ':';
      continue;
    }
    if (cell.Fg == ValueColour) break;
    text += char(cell.Char);
  }
  const size_t begin = text.find_first_not_of(' ');
  const size_t end = text.find_last_not_of(" (");
  return begin == std::string::npos || end == std::string::npos ? "" : text.substr(begin, end - begin + 1);
}

// The change the last answer made, named after its item and what the screen now shows it on.
std::string ChangeName() {
  std::string name = State.ActionName.Text();
  if (State.LiveHighlight > 0) name += ", OBJECT " + IntToStr(State.LiveHighlight);
  if (State.LiveLevel > 0) name += ", LEVEL " + IntToStr(State.LiveLevel);
  return name;
}

// Undo (back) or redo, said on the status row; true when the document changed.
bool TakeBackOrRedo(bool back) {
  bool changed;
  ShowStatusMessage(WalkHistory(back, changed));
  return changed;
}

// The help box: the topic's text on the first H or F1, the key reference on the next, and so on.
struct HelpState {
  bool KeysNext = false;
};

void PressHelp(HelpState& help, uint8_t topic, int count, uint8_t offers) {
  if (help.KeysNext)
    ShowKeyReference(count, State.SideList != NoSideList, offers);
  else
    ShowHelp(topic);
  help.KeysNext = !help.KeysNext;
}

}  // namespace

void MoveToMenuItem(int k, int count, int columns) {
  const ItemPlace place = PlaceOf(k, count, columns);
  MoveCursor(1 + place.Column * MenuColumnWidth, 1 + place.Row);
}

uint8_t ChooseMenuItem(uint8_t count, uint8_t helpTopic, uint8_t columns, uint8_t offers) {
  CommitChange(ChangeName());  // the action the last answer began is complete
  if (MenuWaitHook) MenuWaitHook();
  const int lastReachable = count < columns * MenuRows ? count : columns * MenuRows;
  auto place = [&](int k) { return PlaceOf(k, count, columns); };
  Marker marker;
  HelpState help;
  SetOutputArea(MarkerColumn);
  SetForeground(LabelColour);
  PlaceMarker(marker, 1, place(1));
  // Only the marker shows which item is selected: the terminal's cursor is hidden while the menu waits.
  TheDevice().CursorVisible = false;
  // `walked`: the answer is MenuRedraw after an undo or redo.
  auto answer = [&](uint8_t result, bool walked = false) {
    SetForeground(TextColour);
    TheDevice().CursorVisible = true;
    State.HistoryRedraw = walked;
    return result;
  };
  for (;;) {
    DrawStatusRow();
    SetOutputArea(MarkerColumn);  // the cursor rests on its first row while waiting
    const uint8_t key = TheDevice().ReadKey();
    if (const int item = ItemOfKey(key, count, marker.Item)) {
      if (item != MenuBack) State.ActionName.Set(item <= count ? ItemText(marker, item, place(item), columns) : "");
      return answer(uint8_t(item));
    }
    if ((offers & OffersMap) && (key == 'M' || key == 'm')) {
      State.ActionName.Set("");  // the map names its own changes
      return answer(MenuMap);
    }
    if (key == 'H' || key == 'h') {
      PressHelp(help, helpTopic, count, offers);
      continue;
    }
    if (key == KeyCtrlUnderscore || key == KeyCtrlR) {
      if (TakeBackOrRedo(key == KeyCtrlUnderscore)) return answer(MenuRedraw, true);
      continue;
    }
    if (key != KeyExtended) continue;
    switch (const uint8_t scan = PlainArrow(TheDevice().ReadKey())) {
      case KeyDown:
        if (marker.Item < lastReachable) {
          LiftMarker(marker);
          PlaceMarker(marker, marker.Item + 1, place(marker.Item + 1));
        }
        break;
      case KeyUp:
        if (marker.Item > 1) {
          LiftMarker(marker);
          PlaceMarker(marker, marker.Item - 1, place(marker.Item - 1));
        }
        break;
      case KeyLeft: ScrollSideList(State.SideList, -1); break;
      case KeyRight: ScrollSideList(State.SideList, +1); break;
      case KeyF1: PressHelp(help, helpTopic, count, offers); break;
      case KeyF2:
        if (ProblemsKeyHook && ProblemsKeyHook()) return answer(MenuRedraw);
        break;
      case KeyAltU:
      case KeyAltE:
        if (TakeBackOrRedo(scan == KeyAltU)) return answer(MenuRedraw, true);
        break;
      default: break;
    }
  }
}
