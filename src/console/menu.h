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
// What ChooseMenuItem returns for M where the caller offers the level's map (and no item is M).
constexpr uint8_t MenuMap = 253;
// A menu runs down the menu area's rows; one longer than that (the balls editor's) runs in two
// columns of 20 cells, the left one holding the first half of the items.
constexpr int MenuRows = MenuArea.Bottom - MenuArea.Top + 1;
constexpr int MenuColumnWidth = 20;
// Before it waits, the menu takes the document as it now is as the change the last answer made
// (CommitChange), named after that answer's item and the level and object the screen shows. While
// it waits, Ctrl-_ or Alt-U undoes the last change and Ctrl-R or Alt-E redoes it (MenuRedraw when
// they did), and a second H or F1 shows the key reference in the help box.
uint8_t ChooseMenuItem(uint8_t count, uint8_t helpTopic, uint8_t columns = 1, uint8_t offers = OffersItemsOnly);

// Set by the program (none: the menu goes without): called before a menu waits for its keys, to
// bring the bottom row's problem count up to date.
extern void (*MenuWaitHook)();
// Set by the program: what F2 opens (the problems list). True when it opened a screen, after which
// the menu answers MenuRedraw; false when it closed, leaving the menu as it was.
extern bool (*ProblemsKeyHook)();
// Puts the cursor, in the MenuArea, where item k of such a menu of `count` items starts.
void MoveToMenuItem(int k, int count, int columns);
