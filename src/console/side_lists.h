// The help box and the side lists of the right-hand panel, and the information panel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Opens the help box with the topic's text (topic 0 closes it). Leaves the marker column as the area.
void ShowHelp(uint8_t topic);
// The key reference of a menu of `count` items with this help topic and these MenuOffer bits, one
// line each, and the help box showing it under a "KEYS" bar.
std::vector<std::string> KeyReferenceLines(uint8_t topic, int count, uint8_t offers);
void ShowKeyReference(uint8_t topic, int count, uint8_t offers);
// Whether Left and Right scroll a list in a menu with this help topic.
bool HasSideList(uint8_t topic);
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
