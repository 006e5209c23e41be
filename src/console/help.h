// The help box: row 14 of the right half is its bar, rows 15-24 its text.
#pragma once

#include <cstdint>

// What H and F1 show in a menu.
enum HelpTopic : uint8_t {
  HelpNone = 0,  // the help box only closes
  HelpPressF1 = 1,
  HelpChooser = 2,
  HelpMainMenu = 3,
  HelpWorms = 4,
  HelpLevels = 5,
  HelpObjects = 6,
  HelpEmpty = 7,
  HelpBalls = 8,
};

// Opens the help box with the topic's text (topic 0 closes it). Leaves the marker column as the area.
void ShowHelp(uint8_t topic);
// The help text of a topic ("" for topics without one).
const char* HelpTopicText(uint8_t topic);
