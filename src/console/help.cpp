// The help box: row 14 of the right half is its bar, rows 15-24 its text.
#include "console/help.h"

#include "console/colours.h"
#include "console/console.h"
#include "console/frame.h"
#include "console/glyphs.h"
#include "console/text.h"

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
  SetOutputArea(HelpBox);
  SetBackground(BarColour);
  SetForeground(TextColour);
  WriteChar(VerticalRule);
  SetForeground(TitleColour);
  WriteText("HELP");
  WriteText(RepeatChar(' ', 35));
  SetOutputArea(HelpTextArea);
  SetBackground(Black);
  SetForeground(TextColour);
  ClearArea();
  WriteText(HelpTopicText(topic));
  SetOutputArea(MarkerColumn);
}
