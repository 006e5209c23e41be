// The numbered menu through which every choice is made.
#pragma once

#include <cstdint>

#include "console/areas.h"
#include "console/help.h"

constexpr uint8_t MenuSpace = 10;
constexpr uint8_t MenuBack = 255;
// What ChooseMenuItem returns when the document changed under the menu (undo, redo, a problem opened
// from F2): the caller re-checks its subject, returns to its parent when the subject is gone, and
// redraws. Every editor loop handles it.
constexpr uint8_t MenuRedraw = 254;
// A menu runs down the menu area's rows; one longer than that (the balls editor's) runs in two
// columns of 20 cells, the left one holding the first half of the items.
constexpr int MenuRows = MenuArea.Bottom - MenuArea.Top + 1;
constexpr int MenuColumnWidth = 20;
uint8_t ChooseMenuItem(uint8_t count, uint8_t helpTopic, uint8_t columns = 1);
// Puts the cursor, in the MenuArea, where item k of such a menu of `count` items starts.
void MoveToMenuItem(int k, int count, int columns);
