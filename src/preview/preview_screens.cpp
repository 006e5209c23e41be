#include "preview/preview_screens.h"

#include "platform/device.h"

// The views come with the terminal's graphics; until then they show nothing.
void PreviewLevel(int16_t) {}
void ShowManyLevels(uint8_t) {}

void FlushKeyboard() {
  while (TheDevice().KeyPressed()) TheDevice().ReadKey();
}
