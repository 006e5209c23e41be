#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/palette_png.h"
#include "platform/terminal_bytes.h"
#include "tests/support/png_reader.h"

namespace {

// libpng reads back every pixel in its colour, enlarged, at the fewest bits that hold the colours
// used; indices of one colour share an entry. Odd widths end rows in the middle of a byte.
TEST(PalettePng, LibpngReadsEveryPixelAtTheFewestBitsTheColoursNeed) {
  struct Case {
    int colours, width, height, zoom, bits;
  };
  const Case cases[] = {
      {1, 7, 3, 1, 1}, {2, 13, 5, 3, 1}, {3, 5, 4, 2, 2}, {4, 9, 9, 1, 2},
      {16, 11, 7, 3, 4}, {17, 10, 6, 2, 8}, {40, 320, 200, 2, 8},
  };
  PaletteEntry palette[256] = {};
  for (int i = 0; i < 256; ++i) palette[i] = {uint8_t(i % 64), uint8_t(i / 4 % 64), uint8_t(63 - i % 64)};
  palette[200] = palette[1];  // a second index of colour 1: no entry of its own
  std::mt19937 random(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.colours << " colours, " << c.width << " wide, zoom " << c.zoom);
    std::vector<uint8_t> pixels(size_t(c.width) * c.height);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i < size_t(c.colours) ? i : random() % c.colours);
    for (size_t i = 0; i < pixels.size(); i += 5)
      if (pixels[i] == 1) pixels[i] = 200;
    for (int x = 0; x < c.width; ++x) pixels[size_t(c.height - 1) * c.width + x] = pixels[size_t(c.height - 2) * c.width + x];
    DecodedRgbPng rgb = DecodePngRgb(PalettePng(pixels.data(), c.width, c.height, c.width, palette, c.zoom));
    ASSERT_TRUE(rgb.Ok) << rgb.Error;
    ASSERT_EQ(rgb.Width, c.width * c.zoom);
    ASSERT_EQ(rgb.Height, c.height * c.zoom);
    int wrong = 0;
    for (int y = 0; y < rgb.Height; ++y)
      for (int x = 0; x < rgb.Width; ++x) {
        uint32_t want = EightBitRgb(palette[pixels[size_t(y / c.zoom) * c.width + x / c.zoom]]);
        const uint8_t* got = &rgb.Rgb[(size_t(y) * rgb.Width + x) * 3];
        if ((uint32_t(got[0]) << 16 | uint32_t(got[1]) << 8 | got[2]) != want && ++wrong <= 3)
          ADD_FAILURE() << x << "," << y;
      }
    EXPECT_EQ(wrong, 0);
    DecodedPng indexed = DecodePng(PalettePng(pixels.data(), c.width, c.height, c.width, palette, c.zoom));
    EXPECT_EQ(indexed.BitDepth, c.bits);
    EXPECT_EQ(indexed.PaletteRgb.size(), size_t(3 * c.colours));
  }
}

}  // namespace
