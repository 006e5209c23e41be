// The levels list: edit, copy, move, delete and create levels, and the many-levels preview.
#pragma once

void LevelsListEditor();
