// The hub for one level, CurrentLevel: its description, name and field size, and the editors of
// its settings, sprite, balls, worms and objects.
#pragma once

void LevelEditor();
