// The side lists of the information panel: levels, objects and bouncy balls, ten entries each.
#pragma once

#include <cstdint>

// Each draws ten entries from its first-shown index and leaves the marker column as the output area.
void DrawLevelsList();
void DrawObjectsList();  // of level CurrentLevel
void DrawBallsList();    // of level CurrentLevel
// Left (-1) or Right (+1) in a menu with this help topic: 5 levels, 6 objects, 8 balls; other topics
// have no side list and ignore it.
void ScrollSideList(uint8_t topic, int direction);
