#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "geometry_checks.h"
#include "platform/scripted_device.h"
#include "platform/terminal_features.h"
#include "platform/terminal_blocks.h"
#include "platform/terminal_bytes.h"
#include "platform/terminal_kitty.h"
#include "platform/terminal_sixel.h"
#include "platform/terminal_render.h"
#include "tests/support/emulated_terminal.h"
#include "tests/support/kitty_screen.h"
#include "tests/support/png_reader.h"
#include "tests/support/scratch_dir.h"

namespace {

// The colours of the preview screens, set as the graphics screens set them.
const uint8_t PictureColours[][4] = {
    {0, 0, 0, 0},     {1, 32, 0, 0},    {2, 8, 0, 0},     {3, 35, 0, 0},    {4, 12, 0, 0},   {6, 20, 0, 0},
    {8, 28, 0, 0},    {12, 48, 32, 0},  {14, 48, 48, 0},  {16, 32, 32, 32}, {18, 48, 48, 48}, {19, 63, 0, 0},
    {20, 63, 63, 20}, {22, 63, 63, 63}, {23, 63, 0, 0},   {26, 0, 0, 63},   {28, 0, 63, 0},  {29, 0, 48, 0},
};

// A picture with the shapes the previews have (a grid, a frame, walls, a disc), single odd pixels
// as the cursor and the trail leave them, and noise in one corner so that nothing compresses away.
void DrawPicture(Device& d, unsigned seed) {
  d.SetGraphicsMode();
  for (const auto& c : PictureColours) d.SetPaletteEntry(c[0], c[1], c[2], c[3]);
  auto put = [&](int x, int y, uint8_t i) {
    if (x >= 0 && x < GraphicsWidth && y >= 0 && y < GraphicsHeight) d.Pixels[y * GraphicsWidth + x] = i;
  };
  for (int y = 0; y < 192; ++y)
    for (int x = 0; x < 256; ++x)
      if (x % 8 == 3 || y % 8 == 4) put(x, y, 2);
      else if (x % 8 == 7 || y % 8 == 0) put(x, y, 4);
  for (int x = 0; x < 256; ++x) put(x, 0, 22), put(x, 1, 22), put(x, 55, 22), put(x, 56, 22);
  for (int i = 0; i < 120; ++i) put(20 + i, 10 + i / 3, 18), put(200 - i / 2, 30 + i, 20);
  for (int y = -6; y <= 6; ++y)
    for (int x = -6; x <= 6; ++x)
      if (x * x + y * y <= 36) put(90 + x, 150 + y, 26);
  put(5, 5, 19);
  put(318, 198, 29);
  std::mt19937 random(seed);
  for (int y = 160; y < 200; ++y)
    for (int x = 260; x < 320; ++x) put(x, y, PictureColours[random() % std::size(PictureColours)][0]);
}

uint32_t Rgb(const PaletteEntry& e) { return EightBitRgb(e); }

// --- geometry and the mouse ---

TEST(GraphicsGeometry, ScaleAndPlaceForEachMeansAndWindow) {
  struct Case {
    const char* what;
    GraphicsMeans means;
    WindowMetrics window;
    int shrink, zoom, column, row, columns, rows, status;
  };
  const Case cases[] = {
      {"blocks 80x25: shrunk by 4, no room for the status line", GraphicsMeans::Blocks, {80, 25}, 4, 1, 0, 0, 80, 25, -1},
      {"blocks 80x24: shrunk by 5", GraphicsMeans::Blocks, {80, 24}, 5, 1, 8, 1, 64, 20, 21},
      {"blocks 1:1 with a row to spare", GraphicsMeans::Blocks, {330, 110}, 1, 1, 5, 4, 320, 100, 104},
      {"blocks 1:1 exactly", GraphicsMeans::Blocks, {320, 100}, 1, 1, 0, 0, 320, 100, -1},
      {"blocks 160x51: halved", GraphicsMeans::Blocks, {160, 51}, 2, 1, 0, 0, 160, 50, 50},
      {"kitty 80x24 of 10x20 pixels: doubled", GraphicsMeans::Kitty, {80, 24, 10, 20}, 1, 2, 8, 1, 64, 20, 21},
      {"kitty 200x60 of 9x18: five times", GraphicsMeans::Kitty, {200, 60, 9, 18}, 1, 5, 11, 1, 178, 56, 57},
      {"sixel under an image size limit", GraphicsMeans::Sixel, {200, 60, 9, 18, 1000, 1000}, 1, 3, 46, 12, 107, 34, 46},
      {"kitty in a tiny window: shrunk", GraphicsMeans::Kitty, {40, 12, 8, 16}, 2, 1, 10, 2, 20, 7, 9},
      {"kitty without a cell size: blocks", GraphicsMeans::Kitty, {80, 25}, 4, 1, 0, 0, 80, 25, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GraphicsGeometry g = GraphicsGeometryFor(c.means, c.window, NoFollow, NoFollow, {});
    ExpectPlacement(g, c.shrink, c.zoom, c.column, c.row, c.columns, c.rows);
    EXPECT_EQ(g.StatusRow, c.status);
    EXPECT_FALSE(g.Follows);
    EXPECT_EQ(g.ViewWidth, GraphicsWidth);
    EXPECT_EQ(g.ViewHeight, GraphicsHeight);
    if (g.Means != GraphicsMeans::Blocks) {
      // Square pixels, the whole image inside the window and above the status line.
      EXPECT_EQ(g.ImageWidth, (GraphicsWidth + g.Shrink - 1) / g.Shrink * g.Zoom);
      EXPECT_EQ(g.ImageHeight, (GraphicsHeight + g.Shrink - 1) / g.Shrink * g.Zoom);
      EXPECT_LE(g.Column + g.Columns, c.window.Columns);
      EXPECT_LE(g.Row + g.Rows, c.window.Rows - 1);
      if (c.window.MaxImageWidth) {
        EXPECT_LE(g.ImageWidth, c.window.MaxImageWidth);
      }
    }
  }
  EXPECT_EQ(GraphicsGeometryFor(GraphicsMeans::Kitty, {40, 12}, NoFollow, NoFollow, {}).Means, GraphicsMeans::Blocks);
}

// The part of the surface the half-blocks show: its corner and its size.
void ExpectView(const GraphicsGeometry& g, int x, int y, int width, int height) {
  EXPECT_EQ(g.ViewX, x);
  EXPECT_EQ(g.ViewY, y);
  EXPECT_EQ(g.ViewWidth, width);
  EXPECT_EQ(g.ViewHeight, height);
}

TEST(GraphicsGeometry, HalfBlocksFollowAPointOneToOneAndMoveOnlyNearTheEdge) {
  // Pixel modes and a window large enough for 1:1 ignore the point.
  EXPECT_FALSE(GraphicsGeometryFor(GraphicsMeans::Blocks, {320, 100}, 10, 10, {}).Follows);
  EXPECT_FALSE(GraphicsGeometryFor(GraphicsMeans::Kitty, {80, 24, 10, 20}, 10, 10, {}).Follows);

  GraphicsGeometry g = GraphicsGeometryFor(GraphicsMeans::Blocks, {80, 24}, 100, 100, {});
  EXPECT_TRUE(g.Follows);
  EXPECT_EQ(g.Shrink, 1);
  ExpectView(g, 60, 76, 80, 48);
  EXPECT_EQ(g.Columns, 80);
  EXPECT_EQ(g.Rows, 24);
  EXPECT_EQ(g.StatusRow, -1);  // 80x24: every row is the view's

  // Stepping right: the view stays until the point comes within 8 columns of its right edge.
  int x = 100;
  for (; x < 132; ++x) {
    g = GraphicsGeometryFor(GraphicsMeans::Blocks, {80, 24}, x, 100, g);
    ASSERT_EQ(g.ViewX, 60) << x;
  }
  g = GraphicsGeometryFor(GraphicsMeans::Blocks, {80, 24}, x, 100, g);
  EXPECT_EQ(g.ViewX, x - 40);
  // Near the surface's edges the view stops at the edge and the point still moves inside it.
  g = GraphicsGeometryFor(GraphicsMeans::Blocks, {80, 24}, 319, 199, g);
  EXPECT_EQ(g.ViewX, 240);
  EXPECT_EQ(g.ViewY, 152);
  g = GraphicsGeometryFor(GraphicsMeans::Blocks, {80, 24}, 0, 0, g);
  EXPECT_EQ(g.ViewX, 0);
  EXPECT_EQ(g.ViewY, 0);

  // A taller window keeps a row for the status line; a new size centres the view again.
  g = GraphicsGeometryFor(GraphicsMeans::Blocks, {100, 40}, 150, 100, g);
  ExpectView(g, 100, 61, 100, 78);
  EXPECT_EQ(g.Row, 0);
  EXPECT_EQ(g.StatusRow, 39);
}

// The 1:1 view shows no more than the area worth showing (a level's wall area from the top-left
// corner), keeps within it while the point does, and goes beyond it only as far as the point needs.
TEST(GraphicsGeometry, TheOneToOneViewKeepsToTheAreaWorthShowing) {
  struct Case {
    const char* name;
    WindowMetrics window;
    int areaWidth, areaHeight, x, y;
    int viewX, viewY, viewWidth, viewHeight, column, statusRow;
  };
  const Case cases[] = {
      {"80x25, a calculator screen: the left part", {80, 25}, 128, 57, 20, 20, 0, 0, 80, 50, 0, -1},
      {"80x25: never past the area's right edge", {80, 25}, 128, 57, 120, 50, 48, 7, 80, 50, 0, -1},
      {"80x25: a ball beyond the field", {80, 25}, 128, 57, 200, 30, 129, 5, 80, 50, 0, -1},
      {"160x50: the whole area, centred, a status row", {160, 50}, 128, 57, 120, 50, 0, 0, 128, 57, 16, 39},
      {"80x25, a low area: a status row below it", {80, 25}, 200, 40, 150, 20, 110, 0, 80, 40, 0, 22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GraphicsGeometry g = GraphicsGeometryFor(GraphicsMeans::Blocks, c.window, c.x, c.y, {}, c.areaWidth, c.areaHeight);
    EXPECT_TRUE(g.Follows);
    ExpectView(g, c.viewX, c.viewY, c.viewWidth, c.viewHeight);
    EXPECT_EQ(g.Column, c.column);
    EXPECT_EQ(g.StatusRow, c.statusRow);
  }
  // Stepping across a calculator screen in 80x25 the view moves only within it.
  GraphicsGeometry g;
  std::set<int> xs, ys;
  for (int x = 2; x < 126; ++x) {
    g = GraphicsGeometryFor(GraphicsMeans::Blocks, {80, 25}, x, x * 54 / 126, g, 128, 57);
    xs.insert(g.ViewX);
    ys.insert(g.ViewY);
  }
  EXPECT_EQ(*xs.rbegin(), 48);  // the area's right edge, never the surface's
  EXPECT_EQ(ys, (std::set<int>{0, 7}));
}

TEST(GraphicsGeometry, MouseReportsMapOntoTheSurfaceThroughTheGeometryShown) {
  GraphicsGeometry kitty = GraphicsGeometryFor(GraphicsMeans::Kitty, {80, 24, 10, 20}, NoFollow, NoFollow, {});
  GraphicsGeometry blocks = GraphicsGeometryFor(GraphicsMeans::Blocks, {80, 25}, NoFollow, NoFollow, {});
  GraphicsGeometry follow = GraphicsGeometryFor(GraphicsMeans::Blocks, {80, 24, 8, 16}, 100, 100, {});
  GraphicsGeometry shrunk = GraphicsGeometryFor(GraphicsMeans::Sixel, {40, 12, 8, 16}, NoFollow, NoFollow, {});
  struct Case {
    const char* what;
    const GraphicsGeometry& g;
    int x, y;
    bool pixels;
    int wantX, wantY;
  };
  const Case cases[] = {
      {"kitty: the image's first pixel", kitty, 80, 20, true, 0, 0},
      {"kitty: its last", kitty, 80 + 639, 20 + 399, true, 319, 199},
      {"kitty: one screen pixel short of the next surface pixel", kitty, 81, 21, true, 0, 0},
      {"kitty: a cell report takes the cell's centre", kitty, 8, 1, false, 2, 5},
      {"kitty: left of and above the image", kitty, 3, 0, true, 0, 0},
      {"kitty: far right and below", kitty, 5000, 5000, true, 319, 199},
      {"shrunk pixel mode: each screen pixel two of the surface", shrunk, 80 + 17, 32 + 9, true, 34, 18},
      {"blocks shrunk by 4", blocks, 10, 3, false, 40, 24},
      {"blocks: the last cell", blocks, 79, 24, false, 316, 192},
      {"follow view, cell report: the top pixel", follow, 5, 2, false, 65, 80},
      {"follow view, pixel report in a cell's lower half", follow, 5 * 8 + 3, 2 * 16 + 9, true, 65, 81},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int sx = -1, sy = -1;
    MouseToSurface(c.g, c.x, c.y, c.pixels, sx, sy);
    EXPECT_EQ(sx, c.wantX);
    EXPECT_EQ(sy, c.wantY);
  }
}

// --- half blocks, through libvterm ---

// The colour a picture pixel should have: the highest index of its block, as the thumbnails do.
uint8_t Highest(const Device& d, const GraphicsGeometry& g, int px, int py) {
  uint8_t best = 0;
  for (int y = g.ViewY + py * g.Shrink; y < std::min(g.ViewY + (py + 1) * g.Shrink, g.ViewY + g.ViewHeight); ++y)
    for (int x = g.ViewX + px * g.Shrink; x < std::min(g.ViewX + (px + 1) * g.Shrink, g.ViewX + g.ViewWidth); ++x)
      best = std::max(best, d.Pixels[y * GraphicsWidth + x]);
  return best;
}

// Every block in its colours, and the status line on its row; where the window has none, over the
// picture's row and side away from the followed point (the bottom left without one).
TEST(HalfBlocks, AnEmulatorShowsEveryBlockInItsColoursAndTheStatusLine) {
  struct Case {
    const char* what;
    WindowMetrics window;
    int followX, followY;
    ColourDepth depth;
    int statusColumn, statusRow;  // where the status text starts
  };
  const std::string status = "LEVEL 3  \"CAVES\"  128 X 57";
  const int right = 80 - int(status.size());
  const Case cases[] = {
      {"80x25, shrunk by 4: over the bottom row", {80, 25}, NoFollow, NoFollow, ColourDepth::TrueColour, 0, 24},
      {"1:1 in a large window", {322, 102}, NoFollow, NoFollow, ColourDepth::TrueColour, 1, 100},
      {"the view following a point, 256 colours", {90, 30}, 200, 150, ColourDepth::Xterm256, 0, 29},
      {"80x24, shrunk by 5, 256 colours", {80, 24}, NoFollow, NoFollow, ColourDepth::Xterm256, 8, 21},
      {"the 1:1 view of 80x25, the point top left: bottom right", {80, 25}, 5, 5, ColourDepth::TrueColour, right, 24},
      {"the point bottom right: top left", {80, 24}, 300, 190, ColourDepth::TrueColour, 0, 0},
  };
  ScriptedDevice device;
  DrawPicture(device, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    device.FollowX = c.followX;
    device.FollowY = c.followY;
    uint32_t colours[256];
    HalfBlockColours(device.Palette, c.depth, colours);
    GraphicsGeometry g = GraphicsGeometryFor(GraphicsMeans::Blocks, c.window, c.followX, c.followY, {});
    TermGrid grid = ComposeGraphicsScreen(device, g, status, c.depth);
    EmulatedTerminal term(c.window.Columns, c.window.Rows);
    RenderState state;
    term.Feed(RenderFrame(grid, state, RenderOptions{c.depth, false}));
    int wrong = 0;
    int pictureHeight = (g.ViewHeight + g.Shrink - 1) / g.Shrink;
    for (int cy = 0; cy < g.Rows; ++cy) {
      for (int cx = 0; cx < g.Columns; ++cx) {
        int x = g.Column + cx, y = g.Row + cy;
        if (y == c.statusRow && x >= c.statusColumn && x < c.statusColumn + int(status.size())) continue;
        VTermScreenCell cell = term.Cell(x, y);
        uint8_t top = Highest(device, g, cx, 2 * cy);
        uint8_t bottom = 2 * cy + 1 < pictureHeight ? Highest(device, g, cx, 2 * cy + 1) : 0;
        bool same = ShowsPixels(cell, colours[top], colours[bottom], c.depth);
        if (!same && ++wrong <= 3) ADD_FAILURE() << "cell " << cx << "," << cy;
      }
    }
    EXPECT_EQ(wrong, 0);
    std::string row;
    for (int x = c.statusColumn; x < c.statusColumn + int(status.size()); ++x) AppendUtf8(row, term.Glyph(x, c.statusRow));
    EXPECT_EQ(row, status);
    EXPECT_EQ(g.StatusRow < 0, g.Row + g.Rows == c.window.Rows);
    if (HasFailure()) return;
  }
}

// Where the picture is shrunk, each block shows its index that ranks highest: a one-pixel wall (18)
// beside free-space marks (29) that rank below it stays in sight.
TEST(HalfBlocks, ShrinkRanksLetAWallWinOverMarksBesideIt) {
  ScriptedDevice device;
  device.SetGraphicsMode();
  for (int y = 0; y < GraphicsHeight; ++y)
    for (int x = 0; x < 8; ++x) device.Pixels[y * GraphicsWidth + x] = x == 5 ? 18 : 29;
  GraphicsGeometry g = GraphicsGeometryFor(GraphicsMeans::Blocks, {80, 25}, NoFollow, NoFollow, {});
  ASSERT_EQ(g.Shrink, 4);
  EXPECT_EQ(ShownPicture(device.Pixels, g, device.ShrinkRank).Pixels[1], 29);
  device.ShrinkRank[29] = 17;
  IndexedImage shown = ShownPicture(device.Pixels, g, device.ShrinkRank);
  EXPECT_EQ(shown.Pixels[0], 29);
  EXPECT_EQ(shown.Pixels[1], 18);
  EXPECT_EQ(shown.Pixels[size_t(shown.Width) * 49 + 1], 18);
}

// In 256 colours the previews' many dark reds would fall onto a few entries (the grid's two shades
// onto one grey): every two palette entries that differ keep apart, each on a fixed entry (16..255,
// which no theme changes), the exact one where the cube or the ramp has the colour.
TEST(HalfBlocks, InTwoHundredFiftySixColoursNoTwoShadesMerge) {
  ScriptedDevice device;
  DrawPicture(device, 1);
  uint32_t colours[256];
  HalfBlockColours(device.Palette, ColourDepth::Xterm256, colours);
  for (int i = 0; i < 256; ++i) {
    ASSERT_GE(colours[i], 16u) << i;
    ASSERT_LE(colours[i], 255u) << i;
    for (int j = 0; j < i; ++j)
      ASSERT_EQ(colours[i] == colours[j], Rgb(device.Palette[i]) == Rgb(device.Palette[j])) << i << " and " << j;
  }
  EXPECT_EQ(colours[0], 16u) << "black";
  EXPECT_EQ(colours[22], 231u) << "white";
  EXPECT_NE(colours[2], colours[4]) << "the grid's two shades";
  EXPECT_NE(colours[6], colours[8]);
  for (int i = 0; i < 256; ++i) {
    uint32_t nearest = TerminalColour(device.Palette[i], ColourDepth::Xterm256);
    if (XtermColourRgb(int(nearest)) == Rgb(device.Palette[i])) {
      EXPECT_EQ(colours[i], nearest) << i;
    }
  }
}

TEST(HalfBlocks, TheFollowedPointsNeighbourhoodIsShownPixelForPixel) {
  ScriptedDevice device;
  DrawPicture(device, 2);
  GraphicsGeometry g = GraphicsGeometryFor(GraphicsMeans::Blocks, {80, 24}, 5, 5, {});
  TermGrid grid = ComposeGraphicsScreen(device, g, "", ColourDepth::TrueColour);
  // The odd pixel at (5, 5) is the lower half of cell (5, 2) and nothing else is that red.
  uint32_t marked = Rgb(device.Palette[19]);
  int found = 0;
  for (const TermCell& cell : grid.Cells) found += (cell.Fg == marked) + (cell.Bg == marked);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(grid.At(5, 2).Bg, marked);
}

// --- sixel, decoded by libsixel's sixel2png ---

// The image's RGB pixels as sixel2png decodes them, or empty on failure.
std::vector<uint32_t> DecodeSixel(const std::string& sixel, int& width, int& height) {
  ScratchDir dir;
  dir.Write("in.six", sixel);
  std::string command = "sixel2png -i '" + dir.File("in.six") + "' -o '" + dir.File("out.png") + "' 2>&1";
  if (std::system(command.c_str()) != 0) {
    ADD_FAILURE() << "sixel2png failed (Debian: libsixel-bin)";
    return {};
  }
  DecodedRgbPng png = DecodePngRgb(dir.Read("out.png"));
  if (!png.Ok) {
    ADD_FAILURE() << png.Error;
    return {};
  }
  width = png.Width;
  height = png.Height;
  std::vector<uint32_t> rgb;
  for (size_t i = 0; i < png.Rgb.size(); i += 3)
    rgb.push_back(uint32_t(png.Rgb[i]) << 16 | uint32_t(png.Rgb[i + 1]) << 8 | png.Rgb[i + 2]);
  return rgb;
}

bool Near(uint32_t a, uint32_t b) {
  for (int shift = 0; shift <= 16; shift += 8)
    if (std::abs(int(a >> shift & 255) - int(b >> shift & 255)) > 2) return false;
  return true;
}

TEST(Sixel, LibsixelDecodesTheSurfacePixelForPixelAtEachZoom) {
  ScriptedDevice device;
  DrawPicture(device, 3);
  for (int zoom : {1, 2, 3}) {
    SCOPED_TRACE(zoom);
    GraphicsGeometry g = GraphicsGeometryFor(GraphicsMeans::Sixel, {64 * zoom, 21 * zoom + 1, 5, 10}, NoFollow, NoFollow, {});
    ASSERT_EQ(g.Zoom, zoom);
    std::string bytes = SixelImage(ShownPicture(device.Pixels, g), device.Palette, g);
    ASSERT_EQ(bytes.rfind("\x1b[" + std::to_string(g.Row + 1) + ";" + std::to_string(g.Column + 1) + "H\x1bP", 0), 0u);
    int width = 0, height = 0;
    std::vector<uint32_t> rgb = DecodeSixel(bytes.substr(bytes.find('\x1b', 1)), width, height);
    ASSERT_EQ(width, 320 * zoom);
    ASSERT_EQ(height, 200 * zoom);
    int wrong = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        uint32_t want = Rgb(device.Palette[device.Pixels[y / zoom * GraphicsWidth + x / zoom]]);
        if (!Near(rgb[size_t(y) * width + x], want) && ++wrong <= 3) ADD_FAILURE() << x << "," << y;
      }
    EXPECT_EQ(wrong, 0);
  }
}

// Small images over one shown whole: each decoded by libsixel and put at its cell, the screen shows the
// changed picture pixel for pixel, at a zoom whose pixels do not fall on cell edges.
TEST(Sixel, EditsOfTheChangedCellsRebuildThePicture) {
  ScriptedDevice device;
  DrawPicture(device, 7);
  GraphicsGeometry g = GraphicsGeometryFor(GraphicsMeans::Sixel, {120, 40, 7, 15}, NoFollow, NoFollow, {});
  ASSERT_EQ(g.Zoom, 2);
  const int width = GraphicsWidth * g.Zoom, height = GraphicsHeight * g.Zoom;
  IndexedImage shown = ShownPicture(device.Pixels, g);
  std::vector<uint32_t> screen(size_t(width) * height);
  auto paste = [&](const std::string& bytes) {
    for (size_t at = 0; (at = bytes.find("\x1b[", at)) != std::string::npos;) {
      int row = 0, column = 0;
      ASSERT_EQ(sscanf(bytes.c_str() + at, "\x1b[%d;%dH", &row, &column), 2);
      size_t start = bytes.find("\x1bP", at), end = bytes.find("\x1b\\", start);
      ASSERT_NE(end, std::string::npos);
      int w = 0, h = 0;
      std::vector<uint32_t> part = DecodeSixel(bytes.substr(start, end + 2 - start), w, h);
      int x0 = (column - 1 - g.Column) * g.CellWidth, y0 = (row - 1 - g.Row) * g.CellHeight;
      ASSERT_LE(x0 + w, width);
      ASSERT_LE(y0 + h, height);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) screen[size_t(y0 + y) * width + x0 + x] = part[size_t(y) * w + x];
      at = end;
    }
  };
  paste(SixelImage(shown, device.Palette, g));
  std::mt19937 random(8);
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 1 + round * 20; ++i) device.Pixels[random() % (GraphicsWidth * GraphicsHeight)] ^= 1;
    IndexedImage next = ShownPicture(device.Pixels, g);
    std::string edit = SixelEditImage(next, device.Palette, g, ChangedRectangles(shown, next));
    if (round == 0) {
      EXPECT_LT(edit.size(), 600u) << "one pixel: the cells around it";
    }
    paste(edit);
    int wrong = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (!Near(screen[size_t(y) * width + x], Rgb(device.Palette[device.Pixels[y / 2 * GraphicsWidth + x / 2]])) &&
            ++wrong <= 3)
          ADD_FAILURE() << round << ": " << x << "," << y;
    ASSERT_EQ(wrong, 0) << round;
    shown = std::move(next);
  }
  EXPECT_EQ(SixelEditImage(shown, device.Palette, g, {}), "");
}

TEST(Sixel, FewRegistersKeepTheCommonestColoursAndMapTheRestToTheNearest) {
  ScriptedDevice device;
  device.SetGraphicsMode();
  device.SetPaletteEntry(2, 8, 0, 0);
  device.SetPaletteEntry(18, 48, 48, 48);
  device.SetPaletteEntry(19, 63, 0, 0);
  device.SetPaletteEntry(23, 63, 0, 0);  // the same colour as 19: one register for both
  device.SetPaletteEntry(22, 63, 63, 63);
  for (int i = 0; i < GraphicsWidth * GraphicsHeight; ++i) device.Pixels[i] = i % 3 ? 0 : 2;
  device.Pixels[10] = 18;
  device.Pixels[11] = 19;
  device.Pixels[12] = 23;
  device.Pixels[13] = 22;
  GraphicsGeometry g = GraphicsGeometryFor(GraphicsMeans::Sixel, {80, 24, 10, 20}, NoFollow, NoFollow, {});
  g.Zoom = 1;
  std::string all = SixelImage(ShownPicture(device.Pixels, g), device.Palette, g);
  EXPECT_NE(all.find("#4;2;"), std::string::npos);
  EXPECT_EQ(all.find("#5;2;"), std::string::npos);
  std::string four = SixelImage(ShownPicture(device.Pixels, g), device.Palette, g, 4);
  EXPECT_EQ(four.find("#4;2;"), std::string::npos);
  int width = 0, height = 0;
  std::vector<uint32_t> rgb = DecodeSixel(four.substr(four.find('\x1b', 1)), width, height);
  ASSERT_EQ(rgb.size(), size_t(GraphicsWidth * GraphicsHeight));
  EXPECT_TRUE(Near(rgb[1], 0x000000));
  EXPECT_TRUE(Near(rgb[3], Rgb(device.Palette[2])));
  EXPECT_TRUE(Near(rgb[11], 0xFF0000));
  EXPECT_TRUE(Near(rgb[12], 0xFF0000));
  // The two single pixels of grey and white take one of the kept colours: the nearest, red's
  // register lost to them, or grey's: whichever was kept, white shows as it or as grey.
  EXPECT_TRUE(Near(rgb[13], Rgb(device.Palette[22])) || Near(rgb[13], Rgb(device.Palette[18])));
}

// --- kitty graphics, decoded here ---

// What the image should hold: the surface enlarged, each pixel its palette colour in 8 bits.
std::vector<uint8_t> ExpectedRgb(const Device& d, int zoom) {
  std::vector<uint8_t> rgb;
  for (int y = 0; y < GraphicsHeight * zoom; ++y)
    for (int x = 0; x < GraphicsWidth * zoom; ++x) {
      uint32_t c = Rgb(d.Palette[d.Pixels[y / zoom * GraphicsWidth + x / zoom]]);
      rgb.insert(rgb.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
    }
  return rgb;
}

// Edits that replace the frame's pixels and edits blended over it, with the unchanged ones
// transparent, rebuild the same picture.
TEST(Kitty, PlacedImageAndFrameEditsRebuildTheSurfaceAndDeletionRemovesIt) {
  for (bool blend : {false, true}) {
    SCOPED_TRACE(blend ? "blended" : "replacing");
    ScriptedDevice device;
    DrawPicture(device, 4);
    GraphicsGeometry g = GraphicsGeometryFor(GraphicsMeans::Kitty, {100, 30, 9, 18}, NoFollow, NoFollow, {});
    ASSERT_EQ(g.Zoom, 2);
    KittyScreen screen;
    IndexedImage shown = ShownPicture(device.Pixels, g);
    std::string place = KittyPlaceImage(shown, device.Palette, g);
    EXPECT_GT(place.size(), 4096u);  // sent in several chunks
    screen.Feed(place);
    ASSERT_EQ(screen.Images.count(KittyImageId), 1u);
    EXPECT_EQ(screen.Images[KittyImageId].Column, g.Column);
    EXPECT_EQ(screen.Images[KittyImageId].Row, g.Row);
    EXPECT_EQ(screen.Images[KittyImageId].Width, 640);
    EXPECT_EQ(screen.Images[KittyImageId].Rgb, ExpectedRgb(device, 2));

    std::mt19937 random(5);
    for (int round = 0; round < 12; ++round) {
      // A few pixels, or a line of them, or a whole region, as placing and the trail change them.
      int changes = round % 4 == 3 ? 3000 : 1 + round;
      for (int i = 0; i < changes; ++i) device.Pixels[random() % (GraphicsWidth * GraphicsHeight)] ^= 1;
      IndexedImage next = ShownPicture(device.Pixels, g);
      screen.Feed(KittyEditImage(next, device.Palette, g, ChangedRectangles(shown, next), KittyImageId,
                                 blend ? &shown : nullptr));
      ASSERT_EQ(screen.Images[KittyImageId].Rgb, ExpectedRgb(device, 2)) << round;
      shown = next;
    }
    EXPECT_EQ(KittyEditImage(shown, device.Palette, g, ChangedRectangles(shown, shown)), "");
    screen.Feed(KittyDeleteImage());
    EXPECT_TRUE(screen.Images.empty());
  }
}

TEST(Kitty, OnePixelChangeCostsAFewHundredBytesAtAnyZoom) {
  ScriptedDevice device;
  DrawPicture(device, 6);
  for (int zoom : {1, 3, 6}) {
    GraphicsGeometry g = GraphicsGeometryFor(GraphicsMeans::Kitty, {400, 100, 6, 14}, NoFollow, NoFollow, {});
    g.Zoom = zoom;
    IndexedImage before = ShownPicture(device.Pixels, g);
    device.Pixels[100 * GraphicsWidth + 100] ^= 1;
    device.Pixels[101 * GraphicsWidth + 101] ^= 1;
    IndexedImage after = ShownPicture(device.Pixels, g);
    std::vector<PixelRect> rects = ChangedRectangles(before, after);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0], (PixelRect{100, 100, 2, 2}));
    EXPECT_LT(KittyEditImage(after, device.Palette, g, rects).size(), 200u) << zoom;
  }
}

// A selection that moves from one wall to another changes two outlines inside one rectangle: blended,
// the pixels between them cost next to nothing.
TEST(Kitty, ABlendedEditCostsLittleMoreThanThePixelsItChanges) {
  ScriptedDevice device;
  DrawPicture(device, 6);
  GraphicsGeometry g = GraphicsGeometryFor(GraphicsMeans::Kitty, {120, 40, 10, 20}, NoFollow, NoFollow, {});
  ASSERT_EQ(g.Zoom, 3);
  IndexedImage before = ShownPicture(device.Pixels, g);
  for (int i = 0; i < 40; ++i) {
    device.Pixels[(60 + i) * GraphicsWidth + 60 + i] = 20;
    device.Pixels[(60 + i / 2) * GraphicsWidth + 90 + i] = 20;
  }
  IndexedImage after = ShownPicture(device.Pixels, g);
  std::vector<PixelRect> rects = ChangedRectangles(before, after);
  ASSERT_EQ(rects.size(), 1u);
  size_t replacing = KittyEditImage(after, device.Palette, g, rects).size();
  size_t blended = KittyEditImage(after, device.Palette, g, rects, KittyImageId, &before).size();
  EXPECT_LT(blended * 3, replacing * 2) << blended << " against " << replacing;
}

TEST(Kitty, ChangesFarApartGoInRectanglesOfTheirOwn) {
  IndexedImage a;
  a.Width = 100;
  a.Height = 50;
  a.Pixels.assign(100 * 50, 0);
  IndexedImage b = a;
  auto touch = [&](int x, int y) { b.Pixels[size_t(y) * 100 + x] = 255; };
  touch(2, 3);
  touch(90, 3);
  touch(5, 40);
  touch(8, 44);  // near the previous one: the same rectangle
  std::vector<PixelRect> rects = ChangedRectangles(a, b);
  ASSERT_EQ(rects.size(), 3u);
  EXPECT_EQ(rects[0], (PixelRect{2, 3, 1, 1}));
  EXPECT_EQ(rects[1], (PixelRect{90, 3, 1, 1}));
  EXPECT_EQ(rects[2], (PixelRect{5, 40, 4, 5}));
  IndexedImage smaller = a;
  smaller.Width = 99;
  EXPECT_EQ(ChangedRectangles(smaller, b), (std::vector<PixelRect>{{0, 0, 100, 50}}));
}

}  // namespace
