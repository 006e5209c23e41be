// Shared set-up for the graphics tests: a clean state, a scripted device, and a guarded off-screen
// surface whose surroundings show any write outside 320x200.
#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "document/state.h"
#include "preview/surface.h"
#include "tests/support/documents.h"
#include "tests/support/screen.h"

constexpr int Guard = 4096;
constexpr uint8_t GuardByte = 0xA5;

struct PreviewTest : ::testing::Test, ScriptedScreenTest {
  std::vector<uint8_t> memory = std::vector<uint8_t>(SurfaceSize + 2 * Guard, GuardByte);
  Surface off{memory.data() + Guard};

  PreviewTest() { ClearSurface(off); }

  bool GuardsIntact() const {
    for (int i = 0; i < Guard; ++i)
      if (memory[i] != GuardByte || memory[Guard + SurfaceSize + i] != GuardByte) return false;
    return true;
  }
  uint8_t At(int x, int y) const { return GetPixel(int16_t(x), int16_t(y), off); }
  // Every pixel of the given index, in row-major order.
  std::vector<std::pair<int, int>> PixelsOf(uint8_t colour, Surface s) const {
    std::vector<std::pair<int, int>> found;
    for (int y = 0; y < GraphicsHeight; ++y)
      for (int x = 0; x < GraphicsWidth; ++x)
        if (s.Pixels[y * GraphicsWidth + x] == colour) found.push_back({x, y});
    return found;
  }
  std::vector<std::pair<int, int>> PixelsOf(uint8_t colour) const { return PixelsOf(colour, off); }
  int CountOf(uint8_t colour) const { return int(PixelsOf(colour).size()); }
};
