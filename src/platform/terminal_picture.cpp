#include "platform/terminal_picture.h"

#include <algorithm>
#include <cstring>

#include "platform/terminal_bytes.h"

IndexedImage ShownPicture(const uint8_t* surface, const GraphicsGeometry& g, const uint8_t* rank) {
  auto beats = [rank](uint8_t v, uint8_t best) { return rank && rank[v] != rank[best] ? rank[v] > rank[best] : v > best; };
  IndexedImage p;
  p.Width = CeilDiv(g.ViewWidth, g.Shrink);
  p.Height = CeilDiv(g.ViewHeight, g.Shrink);
  p.Pixels.assign(size_t(p.Width) * p.Height, 0);
  if (g.Shrink == 1) {  // the common case, and at every presentation: row copies
    for (int py = 0; py < p.Height; ++py)
      std::memcpy(&p.Pixels[size_t(py) * p.Width], surface + (g.ViewY + py) * GraphicsWidth + g.ViewX, size_t(p.Width));
    return p;
  }
  int right = g.ViewX + g.ViewWidth, bottom = g.ViewY + g.ViewHeight;
  for (int py = 0; py < p.Height; ++py) {
    int y0 = g.ViewY + py * g.Shrink, y1 = std::min(y0 + g.Shrink, bottom);
    for (int px = 0; px < p.Width; ++px) {
      int x0 = g.ViewX + px * g.Shrink, x1 = std::min(x0 + g.Shrink, right);
      uint8_t best = 0;
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
          if (beats(surface[y * GraphicsWidth + x], best)) best = surface[y * GraphicsWidth + x];
      p.Pixels[size_t(py) * p.Width + px] = best;
    }
  }
  return p;
}

namespace {

// Changes closer than this (in rows or columns) go into one rectangle: a command costs more than
// a few unchanged pixels, which compress to almost nothing.
constexpr int MergeGap = 8;

}  // namespace

std::vector<PixelRect> ChangedRectangles(const IndexedImage& before, const IndexedImage& after) {
  if (before.Width != after.Width || before.Height != after.Height) return {PixelRect{0, 0, after.Width, after.Height}};
  const int width = after.Width, height = after.Height;
  auto at = [width](const IndexedImage& p, int x, int y) { return p.Pixels[size_t(y) * width + x]; };
  std::vector<uint8_t> rowChanged(static_cast<size_t>(height));
  for (int y = 0; y < height; ++y)
    rowChanged[size_t(y)] = std::memcmp(before.Pixels.data() + size_t(y) * width,
                                        after.Pixels.data() + size_t(y) * width, size_t(width)) != 0;
  std::vector<PixelRect> rects;
  std::vector<uint8_t> columnChanged(static_cast<size_t>(width));
  for (int y = 0; y < height;) {
    if (!rowChanged[size_t(y)]) {
      ++y;
      continue;
    }
    int top = y, bottom = y;  // the band: changed rows with gaps of less than MergeGap
    for (int next = y + 1; next < height && next - bottom <= MergeGap; ++next)
      if (rowChanged[size_t(next)]) bottom = next;
    std::fill(columnChanged.begin(), columnChanged.end(), 0);
    for (int r = top; r <= bottom; ++r)
      if (rowChanged[size_t(r)])
        for (int x = 0; x < width; ++x)
          if (at(before, x, r) != at(after, x, r)) columnChanged[size_t(x)] = 1;
    for (int x = 0; x < width;) {
      if (!columnChanged[size_t(x)]) {
        ++x;
        continue;
      }
      int left = x, right = x;
      for (int next = x + 1; next < width && next - right <= MergeGap; ++next)
        if (columnChanged[size_t(next)]) right = next;
      rects.push_back(PixelRect{left, top, right - left + 1, bottom - top + 1});
      x = right + 1;
    }
    y = bottom + 1;
  }
  return rects;
}
