// The information panel at the top of the right half: a title bar, then a side list or facts.
#pragma once

#include <cstdint>

// What DrawHeading puts into the information panel.
enum PanelKind : uint8_t {
  PanelNone = 0,
  PanelLevels = 1,            // the levels list, numbered through the whole file
  PanelObjects = 2,           // the objects list of the current level
  PanelLevelFacts = 3,        // "LEVEL INFO"
  PanelFileFacts = 4,         // the working file's facts
  PanelLevelsByCategory = 5,  // the levels list, numbered within each category
  PanelBalls = 8,             // the bouncy balls editor's: no contents, the separator on the bar colour
};

// Fills the InfoPanel for kinds 1..5, and sets State.SideList to the list it shows (none for the
// facts); DrawHeading calls it with the panel as the cleared output area.
void DrawInfoPanel(uint8_t kind);
