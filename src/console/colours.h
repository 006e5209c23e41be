// The text colours by their use; DrawScreenFrame makes 1 dark red and 3 pale khaki.
#pragma once

#include <cstdint>

constexpr uint8_t Black = 0;         // every area's background; the version on the status line
constexpr uint8_t BarColour = 1;     // the title bar's rules, the background of every bar
constexpr uint8_t ValueColour = 3;   // current values in items and lists
constexpr uint8_t TextColour = 7;    // item texts, captions, typed input; a label that cannot act
constexpr uint8_t HintColour = 8;    // hints, defaults and the words of the range line
constexpr uint8_t LabelColour = 14;  // item labels, the ">>" marker, the program's name
constexpr uint8_t TitleColour = 15;  // headings and the titles of the bars
