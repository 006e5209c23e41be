#include "platform/terminal_blocks.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/terminal_bytes.h"
#include "platform/terminal_cp437.h"
#include "platform/terminal_picture.h"

namespace {

// The 256 colours the user's theme does not change: the cube and the grey ramp.
constexpr int FirstFixedColour = 16, FixedColours = 240;

// The nearest fixed colour to rgb that is not taken, or -1 when all are.
int NearestFree(uint32_t rgb, const bool taken[FixedColours]) {
  static const std::array<uint32_t, FixedColours> fixed = [] {
    std::array<uint32_t, FixedColours> f;
    for (int i = 0; i < FixedColours; ++i) f[size_t(i)] = XtermColourRgb(FirstFixedColour + i);
    return f;
  }();
  int best = -1, bestDistance = 0;
  for (int i = 0; i < FixedColours; ++i) {
    int d = ColourDistance(rgb, fixed[size_t(i)]);
    if (!taken[i] && (best < 0 || d < bestDistance)) best = i, bestDistance = d;
  }
  return best;
}

}  // namespace

void HalfBlockColours(const PaletteEntry palette[256], ColourDepth depth, uint32_t colour[256]) {
  if (depth != ColourDepth::Xterm256) {
    for (int i = 0; i < 256; ++i) colour[i] = TerminalColour(palette[i], depth);
    return;
  }
  const bool none[FixedColours] = {};
  struct Shade {
    uint32_t Rgb;
    bool Exact;  // the 256 colours have it
    int Entry;
  };
  std::vector<Shade> shades;
  for (int i = 0; i < 256; ++i) {
    uint32_t rgb = EightBitRgb(palette[i]);
    if (std::none_of(shades.begin(), shades.end(), [&](const Shade& s) { return s.Rgb == rgb; }))
      shades.push_back(Shade{rgb, XtermColourRgb(FirstFixedColour + NearestFree(rgb, none)) == rgb, -1});
  }
  // Colours the 256 have exactly keep them; then the darkest first: below the cube's first step (0 to
  // 95) the 256 colours are sparsest, so the dark shades have the fewest entries to choose from.
  std::stable_sort(shades.begin(), shades.end(), [](const Shade& a, const Shade& b) {
    if (a.Exact != b.Exact) return a.Exact;
    return ColourDistance(a.Rgb, 0) < ColourDistance(b.Rgb, 0);
  });
  bool taken[FixedColours] = {};
  for (Shade& s : shades) {
    s.Entry = NearestFree(s.Rgb, taken);
    if (s.Entry < 0) s.Entry = NearestFree(s.Rgb, none);  // more colours than the 256 have: they share
    taken[s.Entry] = true;
  }
  for (int i = 0; i < 256; ++i) {
    uint32_t rgb = EightBitRgb(palette[i]);
    auto shade = std::find_if(shades.begin(), shades.end(), [&](const Shade& s) { return s.Rgb == rgb; });
    colour[i] = uint32_t(FirstFixedColour + shade->Entry);
  }
}

void PutHalfBlocks(TermGrid& grid, const uint8_t* surface, const PaletteEntry palette[256], const GraphicsGeometry& g,
                   ColourDepth depth, const uint8_t* rank) {
  uint32_t colour[256];
  HalfBlockColours(palette, depth, colour);
  IndexedImage p = ShownPicture(surface, g, rank);
  for (int cy = 0; cy < g.Rows; ++cy) {
    for (int cx = 0; cx < g.Columns; ++cx) {
      int x = g.Column + cx, y = g.Row + cy;
      if (x < 0 || x >= grid.Width || y < 0 || y >= grid.Height) continue;
      uint8_t upper = p.Pixels[size_t(2 * cy) * p.Width + cx];
      uint8_t lower = 2 * cy + 1 < p.Height ? p.Pixels[size_t(2 * cy + 1) * p.Width + cx] : 0;
      // A cell of one colour is a space on it: no foreground to set, and erasable in runs.
      grid.At(x, y) = upper == lower ? TermCell{U' ', colour[upper], colour[upper]}
                                     : TermCell{UpperHalfBlock, colour[upper], colour[lower]};
    }
  }
}

namespace {

// Code page 437 text in light grey on black from (x, y), at most `width` cells of it.
void PutText(TermGrid& grid, int x, int y, std::string_view text, int width, ColourDepth depth) {
  if (y < 0 || y >= grid.Height) return;
  uint32_t grey = TerminalColour(StandardTextPalette[7], depth), black = TerminalColour(PaletteEntry{0, 0, 0}, depth);
  for (size_t i = 0; i < text.size() && int(i) < width && x >= 0 && x < grid.Width; ++i)
    grid.At(x++, y) = TermCell{Cp437Glyphs[uint8_t(text[i])], grey, black};
}

}  // namespace

void PutStatusLine(TermGrid& grid, const GraphicsGeometry& g, std::string_view status, ColourDepth depth) {
  if (g.StatusRow >= 0) PutText(grid, g.Column, g.StatusRow, status, grid.Width, depth);
}

void PutStatusOverPicture(TermGrid& grid, const GraphicsGeometry& g, std::string_view status, int followX,
                          int followY, ColourDepth depth) {
  if (g.StatusRow >= 0 || status.empty() || g.Columns <= 0 || g.Rows <= 0) return;
  bool point = followX != NoFollow && followY != NoFollow;
  int cx = point ? (followX - g.ViewX) / g.Shrink : 0, cy = point ? (followY - g.ViewY) / (2 * g.Shrink) : 0;
  int width = std::min(int(status.size()), g.Columns);
  int y = cy < g.Rows / 2 ? g.Row + g.Rows - 1 : g.Row;
  int x = point && cx < g.Columns / 2 ? g.Column + g.Columns - width : g.Column;
  PutText(grid, x, y, status, width, depth);
}

TermGrid ComposeGraphicsScreen(const Device& device, const GraphicsGeometry& g, std::string_view status,
                               ColourDepth depth) {
  TermGrid grid = BlankGrid(g.WindowColumns, g.WindowRows);
  grid.PictureBlocks = true;
  uint32_t black = TerminalColour(PaletteEntry{0, 0, 0}, depth);
  for (TermCell& cell : grid.Cells) cell = TermCell{U' ', black, black};
  if (g.Means == GraphicsMeans::Blocks) {
    PutHalfBlocks(grid, device.Pixels, device.Palette, g, depth, device.ShrinkRank);
    PutStatusOverPicture(grid, g, status, device.FollowX, device.FollowY, depth);
  }
  PutStatusLine(grid, g, status, depth);
  return grid;
}
