// The level map: level CurrentLevel on the graphics screen, edited on its picture. Tab, Shift-Tab or
// a click select an object, a worm, a ball, a flag or the lap borders; the arrows (by 8 with Shift or
// Ctrl) or a drag move it, Enter steps through its points; L, F, B, C draw a new LINE, FAT LINE, BAR
// or CIRCLE (keys, or a drag from press to release); Delete or X removes an object or ball, D
// disables or enables an object, N adds a ball, R turns a worm or a ball. Every change keeps to the
// menus' rules and limits, and each completed action is one step of the document's history. Esc or
// M goes back.
#pragma once

// `object`: the object selected at the opening (0: none).
void LevelMap(int object = 0);
