// The numbered menu through which every choice is made.
#include "console/console.h"
#include "console/side_lists.h"
#include "platform/device.h"

namespace {

// The marker is drawn cell by cell, not through the marker column's area, so that the row below the
// area never scrolls it; it can go down to the menu area's last row.
constexpr int MarkerRows = MenuArea.Bottom - MarkerColumn.Top + 1;
constexpr uint8_t Enter = 13, Esc = 27;

void DrawMarker(int item, std::string_view text, int colour) {
  const int row = MarkerColumn.Top + item - 1;
  PutCell(MarkerColumn.Left, row, uint8_t(text[0]), colour, 0);
  PutCell(MarkerColumn.Left + 1, row, uint8_t(text[1]), colour, 0);
}

// The item a key selects at once, or 0.
int ItemOfKey(uint8_t key, int count, int highlighted) {
  if (key == ' ') return MenuSpace;
  if (key >= '1' && key <= '9' && key - '0' <= count) return key - '0';
  if (count >= 10) {
    const uint8_t upper = (key >= 'a' && key <= 'z') ? uint8_t(key - 'a' + 'A') : key;
    if (upper >= 'A' && upper <= 'Z' && upper - 'A' + 10 <= count) return upper - 'A' + 10;
  }
  if (key == Enter) return highlighted;
  if (key == Esc || key == '-' || key == '+') return MenuBack;
  return 0;
}

}  // namespace

uint8_t ChooseMenuItem(uint8_t count, uint8_t helpTopic) {
  const int lastReachable = count < MarkerRows ? count : MarkerRows;
  int highlighted = 1;
  SetOutputArea(MarkerColumn);
  SetForeground(14);
  DrawMarker(1, ">>", 14);
  for (;;) {
    SetOutputArea(MarkerColumn);  // the cursor rests on its first row while waiting
    const uint8_t key = ReadKey();
    if (const int item = ItemOfKey(key, count, highlighted)) {
      SetForeground(7);
      return uint8_t(item);
    }
    if (key == 'H' || key == 'h') {
      ShowHelp(helpTopic);
      continue;
    }
    if (key != 0) continue;
    switch (ReadKey()) {
      case KeyDown:
        if (highlighted < lastReachable) {
          DrawMarker(highlighted, ": ", 7);
          DrawMarker(++highlighted, ">>", 14);
        }
        break;
      case KeyUp:
        if (highlighted > 1) {
          DrawMarker(highlighted, ": ", 7);
          DrawMarker(--highlighted, ">>", 14);
        }
        break;
      case KeyLeft: ScrollSideList(helpTopic, -1); break;
      case KeyRight: ScrollSideList(helpTopic, +1); break;
      case KeyF1: ShowHelp(helpTopic); break;
      default: break;
    }
  }
}
