// The side lists of the information panel: levels, objects and bouncy balls, ten entries each.
#pragma once

#include <cstdint>

// Each draws ten entries from its first-shown index and leaves the marker column as the output area.
void DrawLevelsList();
void DrawObjectsList();  // of level CurrentLevel
void DrawBallsList();    // of level CurrentLevel
// The lists the information panel can show; State.SideList names the one it shows, which Left and
// Right scroll in a menu.
enum SideList : uint8_t { NoSideList = 0, LevelsSideList = 1, ObjectsSideList = 2, BallsSideList = 3 };
// Left (-1) or Right (+1) on that list; a value that names no list is ignored.
void ScrollSideList(uint8_t list, int direction);
