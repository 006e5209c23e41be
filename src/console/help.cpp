// The help box: row 14 of the right half is its bar, rows 15-24 its text.
#include "console/console.h"
#include "console/side_lists.h"

const char* HelpTopicText(uint8_t topic) {
  switch (topic) {
    case 1: return "PRESS <F1> OR <H> FOR HELP";
    case 2: return "YOU UNDERSTAND EVERYTHING";
    case 3: return "THIS AIN'T A BUG, IT A FEATURE!";
    case 4: return "ALL YOUR WORMS ARE BELONG TO US!";
    case 5: return "PRESS LEFT AND RIGHT TO VIEW ALL LEVELS";
    case 6: return "PRESS LEFT AND RIGHT TO VIEW ALL OBJECTS";
    case 8: return "PRESS LEFT AND RIGHT TO VIEW ALL BOUNCIES";
    default: return "";
  }
}

void ShowHelp(uint8_t topic) {
  if (topic == 0) {
    CloseHelpBox();
    return;
  }
  SetOutputArea(HelpBox);
  SetBackground(1);
  SetForeground(7);
  WriteChar(VerticalRule);
  SetForeground(15);
  WriteText("HELP");
  WriteText(RepeatChar(' ', 35));
  SetOutputArea(HelpTextArea);
  SetBackground(0);
  SetForeground(7);
  ClearArea();
  WriteText(HelpTopicText(topic));
  SetOutputArea(MarkerColumn);
}
