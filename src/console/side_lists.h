// The help box and the side lists of the right-hand panel, and the information panel.
#pragma once

#include <cstdint>

// Opens the help box with the topic's text (topic 0 closes it). Leaves the marker column as the area.
void ShowHelp(uint8_t topic);
// The three side lists, ten entries from their first-shown index. Each leaves the marker column as
// the output area.
void DrawLevelsList();
void DrawObjectsList();  // of level CurrentLevel
void DrawBallsList();    // of level CurrentLevel
// Left (-1) or Right (+1) in a menu with this help topic: 5 levels, 6 objects, 8 balls; other topics
// have no side list and ignore it.
void ScrollSideList(uint8_t topic, int direction);
// Fills the InfoPanel for kinds 1..5; DrawHeading calls it with the panel as the cleared output area.
void DrawInfoPanel(uint8_t kind);

// The help text of a topic ("" for topics without one).
const char* HelpTopicText(uint8_t topic);
