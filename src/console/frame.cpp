// The fixed layout of every text screen: frame, heading and help box.
#include "console/frame.h"

#include "console/colours.h"
#include "console/console.h"
#include "console/glyphs.h"
#include "console/side_lists.h"
#include "console/text.h"
#include "document/state.h"
#include "platform/device.h"
#include "version.h"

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
  SetPaletteEntry(ValueColour, 44, 44, 32);  // pale khaki
  SetPaletteEntry(BarColour, 42, 0, 0);      // dark red

  SetOutputArea(WholeScreen);
  SetBackground(Black);
  ClearArea();
  SetForeground(BarColour);
  WriteText(RepeatChar(HorizontalRule, 27) + "<");
  SetForeground(LabelColour);
  WriteText(" Tunnelix ");
  WriteChar(Beta);
  WriteChar(' ');
  SetForeground(BarColour);
  WriteChar('>');
  WriteText(RepeatChar(HorizontalRule, uint8_t(TextColumns - 41)));

  // A one-column area: the wrap puts one rule on each of rows 2-24.
  SetOutputArea(41, 2, 41, 25);
  SetForeground(TextColour);
  SetBackground(Black);
  WriteText(RepeatChar(VerticalRule, 23));

  SetOutputArea(StatusLine);
  SetBackground(BarColour);
  ClearArea();
  MoveCursor(74, 1);
  SetForeground(Black);
  WriteText("v" TUNNELIX_VERSION);
  WriteChar(Beta);
  SetBackground(Black);
}

void CloseHelpBox() {
  SetForeground(TextColour);
  SetBackground(Black);
  PutCell(41, 14, VerticalRule, TextColour, Black);
  SetOutputArea(HelpTextArea.Left, HelpBox.Top, HelpTextArea.Right, HelpBox.Bottom);
  ClearArea();
  SetOutputArea(MarkerColumn);
}

void ShowLiveLevel(int level, int16_t highlight) {
  State.LiveLevel = uint8_t(level >= 1 && level <= MaxLevels ? level : 0);
  State.LiveHighlight = highlight;
}

void DrawHeading(uint8_t kind, std::string_view heading) {
  ShowLiveLevel(0);
  CloseHelpBox();
  PutCell(41, 2, VerticalRule, TextColour, kind == PanelNone ? Black : BarColour);

  SetOutputArea(InfoPanel);
  SetBackground(Black);
  ClearArea();
  State.SideList = NoSideList;
  if (kind >= PanelLevels && kind <= PanelLevelsByCategory) DrawInfoPanel(kind);

  // One row taller than the bar: writing its 40th cell wraps into row 3 (cleared below) instead of
  // scrolling the one-row bar away.
  SetOutputArea(HeadingBar.Left, HeadingBar.Top, HeadingBar.Right, HeadingBar.Bottom + 1);
  SetForeground(TitleColour);
  SetBackground(BarColour);
  WriteText(heading.substr(0, 40));
  if (heading.size() < 40) WriteText(RepeatChar(' ', uint8_t(40 - heading.size())));

  SetOutputArea(MenuArea);
  SetBackground(Black);
  ClearArea();
}
