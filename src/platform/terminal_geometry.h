// Where the 320x200 surface goes in a terminal's window and at what scale, and mouse reports mapped
// back onto it. Pure: no terminal is needed to run or test any of it.
#pragma once

#include <cstdint>

#include "platform/device.h"

enum class GraphicsMeans : uint8_t { Blocks, Sixel, Kitty };

// What is known of the terminal's window.
struct WindowMetrics {
  int Columns = TextColumns, Rows = TextRows;
  int CellWidth = 0, CellHeight = 0;          // pixels, 0 when unknown
  int MaxImageWidth = 0, MaxImageHeight = 0;  // the largest image the terminal shows, 0 for no limit
};

// How the surface is shown: which part of it, shrunk or enlarged by a whole factor, in which cells,
// and the status line's row.
struct GraphicsGeometry {
  GraphicsMeans Means = GraphicsMeans::Blocks;
  int WindowColumns = TextColumns, WindowRows = TextRows;
  // The part of the surface shown: all of it, except in the half-block view that follows a point.
  int ViewX = 0, ViewY = 0, ViewWidth = GraphicsWidth, ViewHeight = GraphicsHeight;
  int Shrink = 1;  // each picture pixel is the highest index of a Shrink x Shrink block of the view
  int Zoom = 1;    // pixel modes: each picture pixel is Zoom x Zoom pixels of the screen
  int Column = 0, Row = 0, Columns = 0, Rows = 0;  // the picture's cells, zero-based
  int ImageWidth = 0, ImageHeight = 0;             // pixel modes: the image sent, in screen pixels
  int CellWidth = 0, CellHeight = 0;
  int StatusRow = -1;  // -1: no room for the status line
  bool Follows = false;  // the 1:1 half-block view around a point
  bool operator==(const GraphicsGeometry&) const = default;
};

// No point to follow.
constexpr int NoFollow = Device::NoPoint;

// The geometry for a window. Pixel modes enlarge by the largest whole factor that fits above a
// status line (or shrink where even 1:1 does not fit). Half-blocks shrink by the smallest factor that
// fits; where a point is given and shrinking would hide single pixels, they show a 1:1 view that
// keeps the point inside and moves only when the point nears its edge (hence `previous`). That view
// is no larger than the area from the surface's top-left corner worth showing (the level's field),
// and stays within it as far as the point allows.
GraphicsGeometry GraphicsGeometryFor(GraphicsMeans means, const WindowMetrics& window, int followX, int followY,
                                     const GraphicsGeometry& previous, int areaWidth = GraphicsWidth,
                                     int areaHeight = GraphicsHeight);

// A whole-factor scale for a picture of width x height pixels: each picture pixel Zoom x Zoom screen
// pixels, or each screen pixel the highest index of a Shrink x Shrink block of the picture; the image
// it makes, in screen pixels, and the cells that takes.
struct PictureScale {
  int Shrink = 1, Zoom = 1;
  int ImageWidth = 0, ImageHeight = 0;
  int Columns = 0, Rows = 0;
};
// Pixel modes, in columns x rows cells of the window's cell size and within its image limits: the
// largest zoom that fits, or where even 1:1 does not, the smallest shrink. The one place that
// chooses a zoom: the graphics screens and the live view both scale through it.
PictureScale PixelScale(int width, int height, const WindowMetrics& window, int columns, int rows);
// The scale's factors, image size and cells copied into a geometry.
void SetScale(GraphicsGeometry& g, const PictureScale& scale);
// Half-blocks: the smallest shrink that fits columns x rows cells of two pixels each.
int BlockShrink(int width, int height, int columns, int rows);

// The surface pixel under a mouse report: zero-based cell coordinates (mode 1006) or pixel
// coordinates (mode 1016), mapped through the geometry shown and clamped to the surface.
void MouseToSurface(const GraphicsGeometry& g, int x, int y, bool pixels, int& surfaceX, int& surfaceY);
