// The help box: row 14 of the right half is its bar, rows 15-24 its text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
// Keys a menu answers besides its items, for its key reference (a second H or F1).
enum MenuOffer : uint8_t { OffersItemsOnly = 0, OffersMap = 1 };
// The key reference of a menu of `count` items, with a side list that Left and Right scroll or
// without, and these MenuOffer bits: one line each, and the help box showing it under a "KEYS" bar.
std::vector<std::string> KeyReferenceLines(int count, bool sideList, uint8_t offers);
void ShowKeyReference(int count, bool sideList, uint8_t offers);
