#include "platform/device.h"

#include <cstring>
#include <stdexcept>

const PaletteEntry StandardTextPalette[16] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};

void Device::SetTextMode() {
  Mode = VideoMode::Text;
  for (auto& row : Text)
    for (auto& cell : row) cell = TextCell{};
  for (int i = 0; i < 16; ++i) Palette[i] = StandardTextPalette[i];
  CursorColumn = 1;
  CursorRow = 1;
}

void Device::SetGraphicsMode() {
  Mode = VideoMode::Graphics;
  std::memset(Pixels, 0, sizeof Pixels);
  GraphicsCaption.clear();
  FollowX = FollowY = NoPoint;
  FollowWidth = GraphicsWidth;
  FollowHeight = GraphicsHeight;
  for (int i = 0; i < 256; ++i) ShrinkRank[i] = uint8_t(i);
}

void Device::SetPaletteEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  Palette[index] = PaletteEntry{uint8_t(red & 63), uint8_t(green & 63), uint8_t(blue & 63)};
}

std::string PastedKeys(std::string_view pasted, PasteTarget reader) {
  std::string keys;
  for (char c : pasted)
    if (reader == PasteTarget::Line || (reader == PasteTarget::Number && c >= '0' && c <= '9')) keys += c;
  return keys;
}

void (*RescueCopyHook)() = nullptr;
void (*LiveViewHook)(LiveView& view) = nullptr;
int (*IdleHook)() = nullptr;

namespace {
Device* current = nullptr;
}

Device& TheDevice() {
  if (!current) throw std::logic_error("no device set");
  return *current;
}

void SetDevice(Device* device) { current = device; }

void FlushKeyboard() {
  while (TheDevice().KeyPressed()) TheDevice().ReadKey();
}

void DiscardKey() {
  if (TheDevice().ReadKey() == KeyExtended) TheDevice().ReadKey();
}
