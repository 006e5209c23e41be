#include "platform/terminal_geometry.h"

#include <algorithm>

#include "platform/terminal_bytes.h"

PictureScale PixelScale(int width, int height, const WindowMetrics& w, int columns, int rows) {
  int roomWidth = columns * w.CellWidth, roomHeight = rows * w.CellHeight;
  if (w.MaxImageWidth > 0) roomWidth = std::min(roomWidth, w.MaxImageWidth);
  if (w.MaxImageHeight > 0) roomHeight = std::min(roomHeight, w.MaxImageHeight);
  PictureScale scale;
  scale.Zoom = std::max(1, std::min(roomWidth / width, roomHeight / height));
  while (scale.Shrink < width && (CeilDiv(width, scale.Shrink) > roomWidth || CeilDiv(height, scale.Shrink) > roomHeight))
    ++scale.Shrink;
  scale.ImageWidth = CeilDiv(width, scale.Shrink) * scale.Zoom;
  scale.ImageHeight = CeilDiv(height, scale.Shrink) * scale.Zoom;
  scale.Columns = CeilDiv(scale.ImageWidth, w.CellWidth);
  scale.Rows = CeilDiv(scale.ImageHeight, w.CellHeight);
  return scale;
}

void SetScale(GraphicsGeometry& g, const PictureScale& scale) {
  g.Shrink = scale.Shrink;
  g.Zoom = scale.Zoom;
  g.ImageWidth = scale.ImageWidth;
  g.ImageHeight = scale.ImageHeight;
  g.Columns = scale.Columns;
  g.Rows = scale.Rows;
}

int BlockShrink(int width, int height, int columns, int rows) {
  int shrink = 1;
  while (shrink < width && (CeilDiv(width, shrink) > columns || CeilDiv(height, 2 * shrink) > rows)) ++shrink;
  return shrink;
}

namespace {

// The status line needs a row of its own below the picture; in an 80x24 or 80x25 window the 1:1
// half-block view takes every row instead.
constexpr int SmallWindowRows = TextRows;
// How near the edge of the 1:1 view the followed point may come before the view moves.
constexpr int FollowMargin = 8;

GraphicsGeometry PixelGeometry(GraphicsGeometry g, const WindowMetrics& w) {
  g.CellWidth = w.CellWidth;
  g.CellHeight = w.CellHeight;
  int statusRows = w.Rows > 1 ? 1 : 0;
  SetScale(g, PixelScale(GraphicsWidth, GraphicsHeight, w, w.Columns, w.Rows - statusRows));
  g.Column = std::max(0, (w.Columns - g.Columns) / 2);
  g.Row = std::max(0, (w.Rows - g.Rows - statusRows) / 2);
  if (statusRows) g.StatusRow = g.Row + g.Rows;
  return g;
}

// Where the 1:1 view starts on one axis: where it was while the point stays clear of its edges,
// else centred on the point; always within the area (or as far past it as a point beyond it needs)
// and the surface.
int FollowOrigin(int previous, bool keep, int point, int view, int area, int surface) {
  int margin = std::min(FollowMargin, view / 4);
  int origin = previous;
  if (!keep || point < origin + margin || point >= origin + view - margin) origin = point - view / 2;
  int extent = std::clamp(point < area ? area : point + margin + 1, view, surface);
  return std::clamp(origin, 0, extent - view);
}

GraphicsGeometry BlockGeometry(GraphicsGeometry g, const WindowMetrics& w, int followX, int followY,
                               const GraphicsGeometry& previous, int areaWidth, int areaHeight) {
  g.Means = GraphicsMeans::Blocks;
  g.CellWidth = w.CellWidth;
  g.CellHeight = w.CellHeight;
  int columns = std::max(1, w.Columns), rows = std::max(1, w.Rows);
  g.Shrink = BlockShrink(GraphicsWidth, GraphicsHeight, columns, rows);
  if (g.Shrink > 1 && followX != NoFollow) {
    g.Follows = true;
    g.Shrink = 1;
    areaWidth = std::clamp(areaWidth, 1, GraphicsWidth);
    areaHeight = std::clamp(areaHeight, 1, GraphicsHeight);
    int statusRows = rows > SmallWindowRows || CeilDiv(areaHeight, 2) < rows ? 1 : 0;
    g.ViewWidth = std::min(areaWidth, columns);
    g.ViewHeight = std::min(areaHeight, 2 * (rows - statusRows));
    bool keep = previous.Follows && previous.ViewWidth == g.ViewWidth && previous.ViewHeight == g.ViewHeight;
    g.ViewX = FollowOrigin(previous.ViewX, keep, followX, g.ViewWidth, areaWidth, GraphicsWidth);
    g.ViewY = FollowOrigin(previous.ViewY, keep, followY, g.ViewHeight, areaHeight, GraphicsHeight);
    g.Columns = g.ViewWidth;
    g.Rows = CeilDiv(g.ViewHeight, 2);
    g.Column = (columns - g.Columns) / 2;
    g.Row = (rows - g.Rows - statusRows) / 2;
    if (statusRows) g.StatusRow = g.Row + g.Rows;
    return g;
  }
  g.Columns = CeilDiv(GraphicsWidth, g.Shrink);
  g.Rows = CeilDiv(GraphicsHeight, 2 * g.Shrink);
  int statusRows = g.Rows < rows ? 1 : 0;
  g.Column = (columns - g.Columns) / 2;
  g.Row = (rows - g.Rows - statusRows) / 2;
  if (statusRows) g.StatusRow = g.Row + g.Rows;
  return g;
}

}  // namespace

GraphicsGeometry GraphicsGeometryFor(GraphicsMeans means, const WindowMetrics& window, int followX, int followY,
                                     const GraphicsGeometry& previous, int areaWidth, int areaHeight) {
  GraphicsGeometry g;
  g.Means = means;
  g.WindowColumns = window.Columns;
  g.WindowRows = window.Rows;
  // Without the cell size the image's cells, and so the status line's row, are unknown.
  bool pixels = means != GraphicsMeans::Blocks && window.CellWidth > 0 && window.CellHeight > 0;
  return pixels ? PixelGeometry(g, window) : BlockGeometry(g, window, followX, followY, previous, areaWidth, areaHeight);
}

void MouseToSurface(const GraphicsGeometry& g, int x, int y, bool pixels, int& surfaceX, int& surfaceY) {
  int sx, sy;
  if (g.Means != GraphicsMeans::Blocks) {
    int px = pixels ? x - g.Column * g.CellWidth : (x - g.Column) * g.CellWidth + g.CellWidth / 2;
    int py = pixels ? y - g.Row * g.CellHeight : (y - g.Row) * g.CellHeight + g.CellHeight / 2;
    sx = g.ViewX + FloorDiv(px, g.Zoom) * g.Shrink;
    sy = g.ViewY + FloorDiv(py, g.Zoom) * g.Shrink;
  } else if (pixels && g.CellWidth > 0 && g.CellHeight > 0) {
    sx = g.ViewX + FloorDiv((x - g.Column * g.CellWidth) * g.Shrink, g.CellWidth);
    sy = g.ViewY + FloorDiv((y - g.Row * g.CellHeight) * 2 * g.Shrink, g.CellHeight);
  } else {
    sx = g.ViewX + (x - g.Column) * g.Shrink;
    sy = g.ViewY + (y - g.Row) * 2 * g.Shrink;
  }
  surfaceX = std::clamp(sx, 0, GraphicsWidth - 1);
  surfaceY = std::clamp(sy, 0, GraphicsHeight - 1);
}
