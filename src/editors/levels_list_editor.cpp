// Placeholder until the levels list editor lands.
#include "editors/levels_list_editor.h"
void LevelsListEditor() {}
