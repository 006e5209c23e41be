// The live view's picture in the pty tests, drawn alike by the child program's hook and the test that
// checks what the terminal shows: a white border round the grid's 256 x 192 pixels, a grey wall that
// moves four pixels (a cell of the quarter-size view) right at each step, a red pixel, and the step
// in the caption.
#pragma once

#include <string>

#include "platform/device.h"

inline void DrawLivePicture(LiveView& v, int step) {
  v.Shown = true;
  v.Width = 256;
  v.Height = 192;
  v.Palette[18] = {48, 48, 48};
  v.Palette[19] = {63, 0, 0};
  v.Palette[22] = {63, 63, 63};
  for (int y = 0; y < GraphicsHeight; ++y)
    for (int x = 0; x < GraphicsWidth; ++x) {
      bool border = x < 256 && y < 192 && (x < 2 || y < 2 || x >= 254 || y >= 190);
      bool wall = x == 40 + 4 * step && y >= 20 && y < 120;
      v.Pixels[y * GraphicsWidth + x] = border ? 22 : wall ? 18 : 0;
    }
  v.Pixels[150 * GraphicsWidth + 200] = 19;
  v.Caption = "STEP " + std::to_string(step);
}
