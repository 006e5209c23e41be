// The sprite of level CurrentLevel: its size (0: the default sprite) and its rows.
#pragma once

void SpriteEditor();
