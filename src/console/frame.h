// The fixed layout of every text screen: text mode and its palette, the frame, the heading with its
// information panel, the help box's closing, and the level the live view pictures.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/info_panel.h"

void SetTextMode();
void SetPaletteEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);
void DrawScreenFrame();
// The heading bar, the information panel of kind `kind` (PanelKind) and a cleared menu area, which is
// left as the output area.
void DrawHeading(uint8_t kind, std::string_view heading);
void CloseHelpBox();
// The level pictured beside the screen where the window has room (0: none), with object `highlight`
// on top as the preview highlights it. DrawHeading clears it: a screen that works on one level asks
// for it again after its heading.
void ShowLiveLevel(int level, int16_t highlight = 0);
