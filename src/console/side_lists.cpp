// Placeholder until the side lists land: the help box only closes, the lists draw nothing.
#include "console/side_lists.h"

#include "console/console.h"

void ShowHelp(uint8_t) { CloseHelpBox(); }
void DrawLevelsList() {}
void DrawObjectsList() {}
void DrawBallsList() {}
void ScrollSideList(uint8_t, int) {}
void DrawInfoPanel(uint8_t) {}
