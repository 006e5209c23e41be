// The game settings of level CurrentLevel: peas, delay, length, growth, and the flags of a CTF level
// or the lap borders of a race level.
#pragma once

void EditLevelSettings();
