// The picture a geometry shows, as palette indices, and what changed in it between two frames.
// Pure: no terminal is needed to run or test any of it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/terminal_geometry.h"

// The picture's pixels: the view, shrunk (each pixel the highest index of its block, or the one
// that ranks highest by `rank`, as Device::ShrinkRank), not enlarged.
struct IndexedImage {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Pixels;  // row-major palette indices
  bool operator==(const IndexedImage&) const = default;
};
IndexedImage ShownPicture(const uint8_t* surface, const GraphicsGeometry& g, const uint8_t* rank = nullptr);

struct PixelRect {
  int X = 0, Y = 0, Width = 0, Height = 0;
  bool operator==(const PixelRect&) const = default;
};
// The rectangles that cover every pixel that differs between two pictures of one size (the whole
// picture when the sizes differ): changed rows grouped into bands, each band's changed columns into
// runs, nearby ones merged.
std::vector<PixelRect> ChangedRectangles(const IndexedImage& before, const IndexedImage& after);
