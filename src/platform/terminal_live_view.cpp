#include "platform/terminal_live_view.h"

#include <algorithm>

#include "platform/terminal_blocks.h"
#include "platform/terminal_bytes.h"

namespace {

constexpr int GapColumns = 2;  // between the text screen and a view beside it
constexpr int GapRows = 1;     // between the text screen and a view below it
constexpr int CaptionRows = 1;

bool PixelMeans(GraphicsMeans means, const WindowMetrics& w) {
  return means != GraphicsMeans::Blocks && w.CellWidth > 0 && w.CellHeight > 0;
}

// A picture of width x height pixels in columns x rows cells, the last row kept for the caption;
// Columns 0 where it does not fit.
PictureScale FitPicture(bool pixels, const WindowMetrics& w, int columns, int rows, int width, int height) {
  PictureScale f;
  int pictureRows = rows - CaptionRows;
  if (columns < 1 || pictureRows < 1 || width < 1 || height < 1) return f;
  if (pixels) {
    f = PixelScale(width, height, w, columns, pictureRows);
  } else {
    f.Shrink = BlockShrink(width, height, columns, pictureRows);
    f.Columns = CeilDiv(width, f.Shrink);
    f.Rows = CeilDiv(height, 2 * f.Shrink);
  }
  if (f.Columns > columns || f.Rows > pictureRows) f.Columns = f.Rows = 0;
  return f;
}

bool WorthIt(const PictureScale& f) { return f.Columns > 0 && f.Shrink <= LiveMostShrink; }

}  // namespace

LiveLayout LiveLayoutFor(GraphicsMeans means, const WindowMetrics& window, bool wanted) {
  LiveLayout l;
  const int width = window.Columns, height = window.Rows, rows = ShownTextRows(height);
  l.TextColumn = (width - TextColumns) / 2;
  l.TextRow = (height - rows) / 2;
  if (!wanted || TerminalTooSmall(width, height)) return l;
  bool pixels = PixelMeans(means, window);

  PictureScale beside = FitPicture(pixels, window, width - TextColumns - GapColumns, height, LiveRoomWidth, LiveRoomHeight);
  if (WorthIt(beside)) {
    l.Room = l.Beside = true;
    l.TextColumn = (width - (TextColumns + GapColumns + beside.Columns)) / 2;
    l.RoomColumn = l.TextColumn + TextColumns + GapColumns;
    l.RoomColumns = width - l.RoomColumn;
    l.RoomRows = height;
    return l;
  }
  PictureScale below = FitPicture(pixels, window, width, height - rows - GapRows, LiveRoomWidth, LiveRoomHeight);
  if (WorthIt(below)) {
    l.Room = true;
    l.TextRow = (height - (rows + GapRows + below.Rows + CaptionRows)) / 2;
    l.RoomRow = l.TextRow + rows + GapRows;
    l.RoomColumns = width;
    l.RoomRows = height - l.RoomRow;
  }
  return l;
}

GraphicsGeometry LiveViewGeometry(GraphicsMeans means, const WindowMetrics& window, const LiveLayout& layout,
                                  int width, int height) {
  GraphicsGeometry g;
  bool pixels = PixelMeans(means, window);
  g.Means = pixels ? means : GraphicsMeans::Blocks;
  g.WindowColumns = window.Columns;
  g.WindowRows = window.Rows;
  g.CellWidth = window.CellWidth;
  g.CellHeight = window.CellHeight;
  g.ViewWidth = std::clamp(width, 0, GraphicsWidth);
  g.ViewHeight = std::clamp(height, 0, GraphicsHeight);
  if (!layout.Room) return g;
  PictureScale f = FitPicture(pixels, window, layout.RoomColumns, layout.RoomRows, g.ViewWidth, g.ViewHeight);
  if (f.Columns == 0) return g;
  SetScale(g, f);
  if (layout.Beside) {
    g.Column = layout.RoomColumn;
    g.Row = layout.RoomRow + (layout.RoomRows - g.Rows - CaptionRows) / 2;
  } else {
    g.Column = (window.Columns - g.Columns) / 2;
    g.Row = layout.RoomRow;
  }
  g.StatusRow = g.Row + g.Rows;
  return g;
}

void PutLiveView(TermGrid& grid, const LiveView& view, const GraphicsGeometry& g, ColourDepth depth) {
  if (g.Columns == 0) return;
  if (g.Means == GraphicsMeans::Blocks) {
    PutHalfBlocks(grid, view.Pixels, view.Palette, g, depth);
  } else {
    uint32_t black = TerminalColour(PaletteEntry{0, 0, 0}, depth);
    for (int y = g.Row; y < std::min(g.Row + g.Rows, grid.Height); ++y)
      for (int x = g.Column; x < std::min(g.Column + g.Columns, grid.Width); ++x)
        grid.At(x, y) = TermCell{UnderImage, black, black};
  }
  PutStatusLine(grid, g, view.Caption, depth);
  // The marked part in dark grey (8), the colour of the text screen's hints.
  if (g.StatusRow < 0 || g.StatusRow >= grid.Height) return;
  const uint32_t hint = TerminalColour(StandardTextPalette[8], depth);
  for (int x = g.Column + view.MarkFrom; x < g.Column + view.MarkFrom + view.MarkLength && x < grid.Width; ++x)
    if (x >= 0) grid.At(x, g.StatusRow).Fg = hint;
}
