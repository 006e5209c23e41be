// The help box: row 14 of the right half is its bar, rows 15-24 its text.
#include "console/help.h"

#include <string>
#include <vector>

#include "console/colours.h"
#include "console/console.h"
#include "console/frame.h"
#include "console/glyphs.h"
#include "console/text.h"

namespace {

// The bar over the help text, then the cleared text area as the output area.
void OpenHelpBox(std::string_view title) {
  SetOutputArea(HelpBox);
  SetBackground(BarColour);
  SetForeground(TextColour);
  WriteChar(VerticalRule);
  SetForeground(TitleColour);
  WriteText(title);
  WriteText(RepeatChar(' ', uint8_t(HelpBox.Right - HelpBox.Left - int(title.size()))));
  SetOutputArea(HelpTextArea);
  SetBackground(Black);
  SetForeground(TextColour);
  ClearArea();
}

// "1-9" for a menu of nine items or more, "1-5" for five, "1-9 A-C" for twelve.
std::string ItemKeys(int count) {
  std::string keys = count <= 1 ? "1" : "1-" + IntToStr(count < 9 ? count : 9);
  if (count >= 10) keys += count == 10 ? " A" : " A-" + std::string(1, char('A' + count - 10));
  return keys;
}

}  // namespace

const char* HelpTopicText(uint8_t topic) {
  switch (topic) {
    case HelpPressF1: return "PRESS <F1> OR <H> FOR HELP";
    case HelpChooser: return "YOU UNDERSTAND EVERYTHING";
    case HelpMainMenu: return "THIS AIN'T A BUG, IT A FEATURE!";
    case HelpWorms: return "ALL YOUR WORMS ARE BELONG TO US!";
    case HelpLevels: return "PRESS LEFT AND RIGHT TO VIEW ALL LEVELS";
    case HelpObjects: return "PRESS LEFT AND RIGHT TO VIEW ALL OBJECTS";
    case HelpBalls: return "PRESS LEFT AND RIGHT TO VIEW ALL BOUNCIES";
    default: return "";
  }
}

void ShowHelp(uint8_t topic) {
  if (topic == HelpNone) {
    CloseHelpBox();
    return;
  }
  OpenHelpBox("HELP");
  WriteText(HelpTopicText(topic));
  SetOutputArea(MarkerColumn);
}

std::vector<std::string> KeyReferenceLines(int count, bool sideList, uint8_t offers) {
  std::vector<std::string> lines{ItemKeys(count) + ": ITEM  ESC - +: BACK", "UP DOWN: MARK  ENTER: THE MARKED ITEM",
                                 "H F1: HELP; AGAIN: THESE KEYS"};
  if (sideList) lines.push_back("LEFT RIGHT: SCROLL THE LIST");
  lines.push_back("CTRL-/ ALT-U: UNDO  CTRL-R ALT-E: REDO");
  lines.push_back(offers & OffersMap ? "M: MAP OF THE LEVEL  F2: PROBLEMS" : "F2: PROBLEMS");
  lines.push_back("PROMPT: ENTER ANSWERS, EMPTY: DEFAULT");
  lines.push_back("LEFT RIGHT HOME END ^A ^E: MOVE");
  lines.push_back("BKSP DEL ^D: CHAR ^W: WORD ^U ^K: REST");
  lines.push_back("ESC DOWN: CLEAR  UP: RECALL");
  return lines;
}

void ShowKeyReference(int count, bool sideList, uint8_t offers) {
  OpenHelpBox("KEYS");
  const std::vector<std::string> lines = KeyReferenceLines(count, sideList, offers);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) WriteLineEnd();  // none after the last: the text area's last row would scroll
    WriteText(lines[i]);
  }
  SetOutputArea(MarkerColumn);
}
