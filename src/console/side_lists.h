// The help box and the side lists of the right-hand panel, and the information panel.
#pragma once

#include <cstdint>

void ShowHelp(uint8_t topic);
void DrawLevelsList();
void DrawObjectsList();
void DrawBallsList();
// Left (-1) or Right (+1) in a menu with this help topic; ignored for topics without a side list.
void ScrollSideList(uint8_t topic, int direction);
// Fills the InfoPanel for kinds 1..5; DrawHeading calls it with the panel as the cleared output area.
void DrawInfoPanel(uint8_t kind);
