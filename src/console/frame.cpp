// The fixed layout of every text screen: frame, heading and help box.
#include "console/console.h"
#include "console/side_lists.h"
#include "document/state.h"
#include "platform/device.h"

void SetTextMode() {
  TheDevice().SetTextMode();
  State.Console = ConsoleModel{1, 1, TextColumns, TextRows, 1, 1, 7, 0};
  SetOutputArea(WholeScreen);
}

void SetPaletteEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  TheDevice().SetPaletteEntry(index, red, green, blue);
}

void DrawScreenFrame() {
  SetTextMode();
  SetPaletteEntry(3, 44, 44, 32);  // pale khaki for values
  SetPaletteEntry(1, 42, 0, 0);    // dark red for the bars

  SetOutputArea(WholeScreen);
  SetBackground(0);
  ClearArea();
  SetForeground(1);
  WriteText(RepeatChar(HorizontalRule, 27) + "<");
  SetForeground(14);
  WriteText(" Tunnelix ");
  WriteChar(Beta);
  WriteChar(' ');
  SetForeground(1);
  WriteChar('>');
  WriteText(RepeatChar(HorizontalRule, uint8_t(TextColumns - 41)));

  // A one-column area: the wrap puts one rule on each of rows 2-24.
  SetOutputArea(41, 2, 41, 25);
  SetForeground(7);
  SetBackground(0);
  WriteText(RepeatChar(VerticalRule, 23));

  SetOutputArea(StatusLine);
  SetBackground(1);
  ClearArea();
  MoveCursor(74, 1);
  SetForeground(0);
  WriteText("v0.53");
  WriteChar(Beta);
  SetBackground(0);
}

void CloseHelpBox() {
  SetForeground(7);
  SetBackground(0);
  PutCell(41, 14, VerticalRule, 7, 0);
  SetOutputArea(HelpTextArea.Left, HelpBox.Top, HelpTextArea.Right, HelpBox.Bottom);
  ClearArea();
  SetOutputArea(MarkerColumn);
}

void DrawHeading(uint8_t kind, std::string_view heading) {
  CloseHelpBox();
  PutCell(41, 2, VerticalRule, 7, kind == 0 ? 0 : 1);

  SetOutputArea(InfoPanel);
  SetBackground(0);
  ClearArea();
  if (kind >= 1 && kind <= 5) DrawInfoPanel(kind);

  // One row taller than the bar: writing its 40th cell wraps into row 3 (cleared below) instead of
  // scrolling the one-row bar away.
  SetOutputArea(HeadingBar.Left, HeadingBar.Top, HeadingBar.Right, HeadingBar.Bottom + 1);
  SetForeground(15);
  SetBackground(1);
  WriteText(heading.substr(0, 40));
  if (heading.size() < 40) WriteText(RepeatChar(' ', uint8_t(40 - heading.size())));

  SetOutputArea(MenuArea);
  SetBackground(0);
  ClearArea();
}
