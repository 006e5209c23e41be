#include "platform/terminal_blocks.h"

#include "platform/terminal_cp437.h"
#include "platform/terminal_picture.h"

void PutHalfBlocks(TermGrid& grid, const uint8_t* surface, const PaletteEntry palette[256], const GraphicsGeometry& g,
                   ColourDepth depth) {
  uint32_t colour[256];
  for (int i = 0; i < 256; ++i) colour[i] = TerminalColour(palette[i], depth);
  IndexedImage p = ShownPicture(surface, g);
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

void PutStatusLine(TermGrid& grid, const GraphicsGeometry& g, std::string_view status, ColourDepth depth) {
  if (g.StatusRow < 0 || g.StatusRow >= grid.Height) return;
  uint32_t grey = TerminalColour(StandardTextPalette[7], depth), black = TerminalColour(PaletteEntry{0, 0, 0}, depth);
  int x = g.Column;
  for (char c : status) {
    if (x >= grid.Width) break;
    grid.At(x++, g.StatusRow) = TermCell{Cp437Glyphs[uint8_t(c)], grey, black};
  }
}

TermGrid ComposeGraphicsScreen(const Device& device, const GraphicsGeometry& g, std::string_view status,
                               ColourDepth depth) {
  TermGrid grid = BlankGrid(g.WindowColumns, g.WindowRows);
  uint32_t black = TerminalColour(PaletteEntry{0, 0, 0}, depth);
  for (TermCell& cell : grid.Cells) cell = TermCell{U' ', black, black};
  if (g.Means == GraphicsMeans::Blocks) PutHalfBlocks(grid, device.Pixels, device.Palette, g, depth);
  PutStatusLine(grid, g, status, depth);
  return grid;
}
