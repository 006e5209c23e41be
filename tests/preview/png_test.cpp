#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "preview/png.h"
#include "tests/support/png_reader.h"
#include "tests/support/preview_fixture.h"
#include "tests/support/scratch_dir.h"

namespace {

uint32_t Be32(const std::string& s, size_t at) {
  return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 | uint32_t(uint8_t(s[at + 2])) << 8 |
         uint8_t(s[at + 3]);
}

TEST_F(PreviewTest, PngIsAnEightBitPaletteImageWithThePreviewColours) {
  for (int i = 0; i < SurfaceSize; ++i) off.Pixels[i] = uint8_t((i * 7) ^ (i >> 9));
  PaletteEntry colours[256];
  PreviewPaletteColours(colours);
  std::string png = EncodePng(off, colours);

  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(Be32(png, 16), 320u);
  EXPECT_EQ(Be32(png, 20), 200u);
  EXPECT_EQ(png.substr(24, 5), std::string("\x08\x03\x00\x00\x00", 5));

  DecodedPng d = DecodePng(png);
  ASSERT_TRUE(d.Ok) << d.Error;
  EXPECT_EQ(d.ColourType, 3);
  EXPECT_EQ(d.BitDepth, 8);
  ASSERT_EQ(d.Indices.size(), size_t(SurfaceSize));
  EXPECT_TRUE(std::equal(d.Indices.begin(), d.Indices.end(), off.Pixels));
  ASSERT_EQ(d.PaletteRgb.size(), 768u);
  // 6-bit intensities spread to 8 bits: v * 255 / 63, rounded.
  struct Entry {
    int index, r, g, b;
  } entries[] = {{0, 0, 0, 0}, {2, 32, 0, 0}, {12, 194, 130, 0}, {20, 255, 255, 81}, {29, 0, 194, 0}, {255, 0, 0, 0}};
  for (const Entry& e : entries) {
    EXPECT_EQ(d.PaletteRgb[3 * e.index], e.r) << e.index;
    EXPECT_EQ(d.PaletteRgb[3 * e.index + 1], e.g) << e.index;
    EXPECT_EQ(d.PaletteRgb[3 * e.index + 2], e.b) << e.index;
  }
}

TEST_F(PreviewTest, PngScaledAndCroppedRoundTrips) {
  PaletteEntry colours[256] = {};
  colours[7] = PaletteEntry{63, 31, 1};
  struct Case {
    int width, height, scale;
  } cases[] = {{1, 1, 1}, {3, 2, 3}, {320, 200, 2}, {17, 5, 1}};
  for (const Case& c : cases) {
    ClearSurface(off);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) PutPixel(int16_t(x), int16_t(y), uint8_t((x * 3 + y) % 5 == 0 ? 7 : x + y), off);
    DecodedPng d = DecodePng(EncodePng(off.Pixels, c.width, c.height, GraphicsWidth, colours, c.scale));
    ASSERT_TRUE(d.Ok) << d.Error;
    ASSERT_EQ(d.Width, c.width * c.scale);
    ASSERT_EQ(d.Height, c.height * c.scale);
    for (int y = 0; y < d.Height; ++y)
      for (int x = 0; x < d.Width; ++x)
        ASSERT_EQ(d.Indices[size_t(y) * d.Width + x], At(x / c.scale, y / c.scale)) << x << "," << y;
    EXPECT_EQ(d.PaletteRgb[21], 255);
    EXPECT_EQ(d.PaletteRgb[22], 125);
    EXPECT_EQ(d.PaletteRgb[23], 4);
  }
}

TEST_F(PreviewTest, PngOfAFlatPictureIsSmall) {
  PaletteEntry colours[256] = {};
  EXPECT_LT(EncodePng(off, colours).size(), 2000u);
}

TEST_F(PreviewTest, WritePngWritesTheEncodedBytes) {
  PaletteEntry colours[256] = {};
  PutPixel(5, 5, 3, off);
  std::string path = ::testing::TempDir() + "tunnelix_png_test.png";
  ASSERT_EQ(WritePng(path, off, colours, 1), 0);
  EXPECT_EQ(ReadFile(path), EncodePng(off, colours));
  std::remove(path.c_str());
  EXPECT_NE(WritePng("/nonexistent-dir/x.png", off, colours), 0);
}

}  // namespace
