// Where the worms of level CurrentLevel start and where they head: one worm in a singleplayer level,
// four in every other.
#pragma once

void EditWorms();
