// Placeholder until the game types editor lands.
#include "editors/game_types_editor.h"
void EditGameTypes() {}
