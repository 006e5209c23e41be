#include "platform/terminal_blocks.h"

#include <algorithm>

#include "platform/terminal_cp437.h"
#include "platform/terminal_picture.h"

void PutHalfBlocks(TermGrid& grid, const uint8_t* surface, const PaletteEntry palette[256], const GraphicsGeometry& g,
                   ColourDepth depth, const uint8_t* rank) {
  uint32_t colour[256];
  for (int i = 0; i < 256; ++i) colour[i] = TerminalColour(palette[i], depth);
  IndexedImage p = ShownPicture(surface, g, rank);
  for (int cy = 0; cy < g.Rows; ++cy) {
    for (int cx = 0; cx < g.Columns; ++cx) {
      int x = g.Column + cx, y = g.Row + cy;
      if (x < 0 || x >= grid.Width || y < 0 || y >= grid.Height) continue;
      uint8_t upper = p.Pixels[size_t(2 * cy) * p.Width + cx];
      uint8_t lower = 2 * cy + 1 < p.Height ? p.Pixels[size_t(2 * cy + 1) * p.Width + cx] : 0;
      grid.At(x, y) = TermCell{U'▀', colour[upper], colour[lower]};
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
  uint32_t black = TerminalColour(PaletteEntry{0, 0, 0}, depth);
  for (TermCell& cell : grid.Cells) cell = TermCell{U' ', black, black};
  if (g.Means == GraphicsMeans::Blocks) {
    PutHalfBlocks(grid, device.Pixels, device.Palette, g, depth, device.ShrinkRank);
    PutStatusOverPicture(grid, g, status, device.FollowX, device.FollowY, depth);
  }
  PutStatusLine(grid, g, status, depth);
  return grid;
}
