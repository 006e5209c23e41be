// The 320x200 surface in a terminal: where the picture sits and at what scale, the half-block cells,
// sixel images, kitty graphics images and their frame edits, and mouse reports mapped back onto
// the surface. Pure: no terminal is needed to run or test any of it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device.h"
#include "platform/terminal_render.h"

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
// keeps the point inside and moves only when the point nears its edge (hence `previous`).
GraphicsGeometry GraphicsGeometryFor(GraphicsMeans means, const WindowMetrics& window, int followX, int followY,
                                     const GraphicsGeometry& previous);

// A whole-factor scale for a picture of width x height pixels: each picture pixel Zoom x Zoom screen
// pixels, or each screen pixel the highest index of a Shrink x Shrink block of the picture; the image
// it makes, in screen pixels, and the cells that takes.
struct PictureScale {
  int Shrink = 1, Zoom = 1;
  int ImageWidth = 0, ImageHeight = 0;
  int Columns = 0, Rows = 0;
};
// Pixel modes, in columns x rows cells of the window's cell size and within its image limits: the
// largest zoom that fits, or where even 1:1 does not, the smallest shrink.
PictureScale PixelScale(int width, int height, const WindowMetrics& window, int columns, int rows);
// Half-blocks: the smallest shrink that fits columns x rows cells of two pixels each.
int BlockShrink(int width, int height, int columns, int rows);

// The surface pixel under a mouse report: zero-based cell coordinates (mode 1006) or pixel
// coordinates (mode 1016), mapped through the geometry shown and clamped to the surface.
void MouseToSurface(const GraphicsGeometry& g, int x, int y, bool pixels, int& surfaceX, int& surfaceY);

// The picture's pixels: the view, shrunk (each pixel the highest index of its block, or the one
// that ranks highest by `rank`, as Device::ShrinkRank), not enlarged.
struct IndexedImage {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Pixels;  // row-major palette indices
};
IndexedImage ShownPicture(const uint8_t* surface, const GraphicsGeometry& g, const uint8_t* rank = nullptr);

// The whole terminal while the graphics mode is on: black, the picture as half blocks ('▀', top pixel
// as foreground, bottom as background) in block mode, blank cells under the image in pixel modes,
// and the status text (code page 437) on its row, or over the half-block picture where it has none.
TermGrid ComposeGraphicsScreen(const Device& device, const GraphicsGeometry& g, std::string_view status,
                               ColourDepth depth);
// The same pieces drawn into a grid: the half blocks of a surface, and the status text.
void PutHalfBlocks(TermGrid& grid, const uint8_t* surface, const PaletteEntry palette[256], const GraphicsGeometry& g,
                   ColourDepth depth, const uint8_t* rank = nullptr);
void PutStatusLine(TermGrid& grid, const GraphicsGeometry& g, std::string_view status, ColourDepth depth);
// Half-blocks with no row for the status line (the 1:1 view of an 80x25 or 80x24 window): the status
// over the picture's first or last row, whichever is further from the followed point, at the side
// away from it (the bottom left without one), so that the point's position stays in sight.
void PutStatusOverPicture(TermGrid& grid, const GraphicsGeometry& g, std::string_view status, int followX,
                          int followY, ColourDepth depth);

// Sixel: a cursor move to the picture's cell, then one image: colour registers for the distinct colours
// (at most maxRegisters; the rarest beyond that take the nearest kept colour), run-length coded bands.
std::string SixelImage(const IndexedImage& picture, const PaletteEntry palette[256], const GraphicsGeometry& g,
                       int maxRegisters = 256);

struct PixelRect {
  int X = 0, Y = 0, Width = 0, Height = 0;
  bool operator==(const PixelRect&) const = default;
};
// The rectangles that cover every pixel that differs between two pictures of one size (the whole
// picture when the sizes differ): changed rows grouped into bands, each band's changed columns into
// runs, nearby ones merged.
std::vector<PixelRect> ChangedRectangles(const IndexedImage& before, const IndexedImage& after);

// Sixel again, for a picture already shown whole: each rectangle (picture pixels) widened to the cells
// it touches and sent as a small image of its own at its first cell, drawn over the one shown.
std::string SixelEditImage(const IndexedImage& picture, const PaletteEntry palette[256], const GraphicsGeometry& g,
                           const std::vector<PixelRect>& rects, int maxRegisters = 256);

// Kitty graphics: the picture enlarged by the geometry's zoom, in 24-bit colour, zlib-compressed. The
// graphics screens' image and the live view's beside the text screen have ids of their own.
constexpr uint32_t KittyImageId = 7286;
constexpr uint32_t KittyLiveImageId = 7287;
// The image sent and placed at the picture's cell (the cursor not moved by the placement, no replies).
std::string KittyPlaceImage(const IndexedImage& picture, const PaletteEntry palette[256], const GraphicsGeometry& g,
                            uint32_t id = KittyImageId);
// The given rectangles of the picture (picture pixels) written over the placed image's root frame.
std::string KittyEditImage(const IndexedImage& picture, const PaletteEntry palette[256], const GraphicsGeometry& g,
                           const std::vector<PixelRect>& rects, uint32_t id = KittyImageId);
// The image and its data gone from the terminal.
std::string KittyDeleteImage(uint32_t id = KittyImageId);
