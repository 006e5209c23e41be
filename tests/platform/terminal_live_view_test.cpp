#include <gtest/gtest.h>

#include <string>

#include "tests/support/emulated_terminal.h"
#include "geometry_checks.h"
#include "live_picture.h"
#include "platform/scripted_device.h"
#include "platform/terminal_bytes.h"
#include "platform/terminal_live_view.h"

namespace {

TEST(LiveLayout, TheRoomBesideFirstElseBelowElseNoneAndTheTextScreenMovesAside) {
  struct Case {
    const char* what;
    GraphicsMeans means;
    WindowMetrics window;
    bool room, beside;
    int textColumn, textRow;
    // The geometry of a 256 x 192 picture in the room.
    int shrink, zoom, column, row, columns, rows;
  };
  const Case cases[] = {
      {"80x25: no room, as ever", GraphicsMeans::Blocks, {80, 25}, false, false, 0, 0, 0, 0, 0, 0, 0, 0},
      {"80x24", GraphicsMeans::Blocks, {80, 24}, false, false, 0, 0, 0, 0, 0, 0, 0, 0},
      {"160x24, a 160x25 tmux window: a fifth of the size", GraphicsMeans::Blocks, {160, 24}, true, true, 13, 0, 5, 1, 95, 1, 52, 20},
      {"130x25: too narrow for a fifth beside, too low below", GraphicsMeans::Blocks, {130, 25}, false, false, 25, 0, 0, 0, 0, 0, 0, 0},
      {"160x25: a quarter of the size beside the menus", GraphicsMeans::Blocks, {160, 25}, true, true, 7, 0, 4, 1, 89, 0, 64, 24},
      {"150x60: beside, both centred", GraphicsMeans::Blocks, {150, 60}, true, true, 2, 17, 4, 1, 84, 17, 64, 24},
      {"100x60: no room beside, below", GraphicsMeans::Blocks, {100, 60}, true, false, 10, 0, 3, 1, 7, 26, 86, 32},
      {"120x40: too little beside and below", GraphicsMeans::Blocks, {120, 40}, false, false, 20, 7, 0, 0, 0, 0, 0, 0},
      {"a full-screen tmux window: 1:1", GraphicsMeans::Blocks, {400, 120}, true, true, 31, 47, 1, 1, 113, 11, 256, 96},
      {"kitty 160x40 of 10x20 pixels: three times", GraphicsMeans::Kitty, {160, 40, 10, 20}, true, true, 0, 7, 1, 3, 82, 5, 77, 29},
      {"xterm's sixel 160x25 of 6x13 pixels: 1:1", GraphicsMeans::Sixel, {160, 25, 6, 13}, true, true, 17, 0, 1, 1, 99, 4, 43, 15},
      {"sixel within the terminal's image limit", GraphicsMeans::Sixel, {200, 60, 9, 18, 200, 200}, true, true, 51, 17, 2, 1, 133, 26, 15, 6},
      {"kitty without a cell size: half-blocks", GraphicsMeans::Kitty, {160, 25}, true, true, 7, 0, 4, 1, 89, 0, 64, 24},
      {"too small for the text screen", GraphicsMeans::Blocks, {70, 30}, false, false, -5, 2, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LiveLayout l = LiveLayoutFor(c.means, c.window);
    EXPECT_EQ(l.Room, c.room);
    EXPECT_EQ(l.Beside, c.beside);
    EXPECT_EQ(l.TextColumn, c.textColumn);
    EXPECT_EQ(l.TextRow, c.textRow);
    GraphicsGeometry g = LiveViewGeometry(c.means, c.window, l, LiveRoomWidth, LiveRoomHeight);
    if (!c.room) {
      EXPECT_EQ(g.Columns, 0);
      continue;
    }
    ExpectPlacement(g, c.shrink, c.zoom, c.column, c.row, c.columns, c.rows);
    EXPECT_EQ(g.StatusRow, g.Row + g.Rows);
    // Clear of the text screen, inside the window, the caption row included.
    int textRows = ShownTextRows(c.window.Rows);
    if (l.Beside) {
      EXPECT_GE(g.Column, l.TextColumn + TextColumns + 1);
    } else {
      EXPECT_GE(g.Row, l.TextRow + textRows + 1);
    }
    EXPECT_LE(g.Column + g.Columns, c.window.Columns);
    EXPECT_LT(g.StatusRow, c.window.Rows);
    EXPECT_GE(l.TextColumn, 0);
    EXPECT_LE(l.TextColumn + TextColumns, c.window.Columns);
    if (g.Means != GraphicsMeans::Blocks) {
      EXPECT_EQ(g.ImageWidth, (LiveRoomWidth + g.Shrink - 1) / g.Shrink * g.Zoom);
      EXPECT_LE(g.Rows * c.window.CellHeight, (c.window.Rows - 1) * c.window.CellHeight);
      if (c.window.MaxImageWidth) {
        EXPECT_LE(g.ImageWidth, c.window.MaxImageWidth);
      }
    }
  }
  // Not wanted (TUNNELIX_LIVE=off, no hook): the text screen centred, no room.
  LiveLayout off = LiveLayoutFor(GraphicsMeans::Blocks, {160, 25}, false);
  EXPECT_FALSE(off.Room);
  EXPECT_EQ(off.TextColumn, 40);
}

TEST(LiveLayout, APictureLargerThanTheGridShrinksWithinTheSameRoom) {
  WindowMetrics window{160, 25};
  LiveLayout l = LiveLayoutFor(GraphicsMeans::Blocks, window);
  GraphicsGeometry grid = LiveViewGeometry(GraphicsMeans::Blocks, window, l, 256, 192);
  GraphicsGeometry wide = LiveViewGeometry(GraphicsMeans::Blocks, window, l, 300, 200);
  EXPECT_EQ(wide.Column, grid.Column);  // where the text screen is does not change with the picture
  EXPECT_EQ(wide.ViewWidth, 300);
  EXPECT_EQ(wide.ViewHeight, 200);
  EXPECT_EQ(wide.Shrink, 5);
  EXPECT_EQ(wide.Columns, 60);
  EXPECT_EQ(wide.Rows, 20);
}

// A device whose text screen has a character and colours in every cell, and a live view.
void FillDevice(ScriptedDevice& d) {
  for (int r = 0; r < TextRows; ++r)
    for (int c = 0; c < TextColumns; ++c) d.Text[r][c] = TextCell{uint8_t('A' + (r + c) % 26), uint8_t(r % 16), uint8_t(c % 8)};
  d.CursorColumn = 3;
  d.CursorRow = 3;
  DrawLivePicture(d.Live, 2);
}

TEST(LiveView, TheTextScreensCellsAreTheSameWithTheViewBesideOrBelowIt) {
  ScriptedDevice d;
  FillDevice(d);
  TermGrid plain = ComposeTextScreen(d, TextColumns, TextRows, ColourDepth::TrueColour);
  for (WindowMetrics window : {WindowMetrics{160, 25}, WindowMetrics{100, 60}, WindowMetrics{240, 67, 9, 18}}) {
    SCOPED_TRACE(window.Columns);
    for (GraphicsMeans means : {GraphicsMeans::Blocks, GraphicsMeans::Kitty}) {
      LiveLayout l = LiveLayoutFor(means, window);
      ASSERT_TRUE(l.Room);
      GraphicsGeometry g = LiveViewGeometry(means, window, l, d.Live.Width, d.Live.Height);
      TermGrid grid = ComposeTextScreen(d, window.Columns, window.Rows, ColourDepth::TrueColour, l.TextColumn, l.TextRow);
      PutLiveView(grid, d.Live, g, ColourDepth::TrueColour);
      for (int r = 0; r < TextRows; ++r)
        for (int c = 0; c < TextColumns; ++c)
          ASSERT_EQ(grid.At(l.TextColumn + c, l.TextRow + r), plain.At(c, r)) << c << "," << r;
      EXPECT_EQ(grid.CursorX, l.TextColumn + 2);
      EXPECT_EQ(grid.CursorY, l.TextRow + 2);
      // The caption on its row, in the status line's grey on black.
      std::string caption;
      for (int x = g.Column; x < g.Column + int(d.Live.Caption.size()); ++x) AppendUtf8(caption, grid.At(x, g.StatusRow).Glyph);
      EXPECT_EQ(caption, d.Live.Caption);
      // The picture's cells from corner to corner, and nothing right of it.
      if (g.Means == GraphicsMeans::Blocks) {
        const TermGrid bare = ComposeTextScreen(d, window.Columns, window.Rows, ColourDepth::TrueColour, l.TextColumn, l.TextRow);
        EXPECT_NE(grid.At(g.Column, g.Row), bare.At(g.Column, g.Row));
        EXPECT_NE(grid.At(g.Column + g.Columns - 1, g.Row + g.Rows - 1), bare.At(g.Column + g.Columns - 1, g.Row + g.Rows - 1));
      } else {
        EXPECT_EQ(grid.At(g.Column, g.Row).Glyph, UnderImage);
        EXPECT_EQ(grid.At(g.Column + g.Columns - 1, g.Row + g.Rows - 1).Glyph, UnderImage);
      }
      EXPECT_EQ(grid.At(g.Column + g.Columns, g.Row).Glyph, U' ');
    }
  }
}

// The caption's marked part in the text screen's hint colour (dark grey), the rest in its grey.
TEST(LiveView, TheCaptionsMarkedPartIsInTheHintColour) {
  ScriptedDevice d;
  FillDevice(d);
  d.Live.Caption = "LEVEL 1 CTF 1  01  128X57  303 BYTES OVER 255, 95000 FREE";
  d.Live.MarkFrom = 27;
  d.Live.MarkLength = 18;
  const WindowMetrics window{160, 25};
  LiveLayout l = LiveLayoutFor(GraphicsMeans::Blocks, window);
  GraphicsGeometry g = LiveViewGeometry(GraphicsMeans::Blocks, window, l, d.Live.Width, d.Live.Height);
  TermGrid grid = ComposeTextScreen(d, window.Columns, window.Rows, ColourDepth::TrueColour, l.TextColumn, l.TextRow);
  PutLiveView(grid, d.Live, g, ColourDepth::TrueColour);
  const uint32_t grey = TerminalColour(StandardTextPalette[7], ColourDepth::TrueColour);
  const uint32_t hint = TerminalColour(StandardTextPalette[8], ColourDepth::TrueColour);
  std::string colours;
  for (int x = g.Column; x < g.Column + int(d.Live.Caption.size()); ++x) {
    const uint32_t fg = grid.At(x, g.StatusRow).Fg;
    colours += fg == hint ? 'h' : fg == grey ? '-' : '?';
  }
  EXPECT_EQ(colours, std::string(27, '-') + std::string(18, 'h') + std::string(d.Live.Caption.size() - 45, '-'));
}

// Writing over a sixel image, or erasing under it, takes it away (xterm): the cells under the image
// are never in an erase, and a change beside them is drawn without touching them.
TEST(LiveView, NoEraseReachesTheCellsUnderAnImage) {
  ScriptedDevice d;
  FillDevice(d);
  WindowMetrics window{160, 40, 10, 20};
  LiveLayout l = LiveLayoutFor(GraphicsMeans::Sixel, window);
  GraphicsGeometry g = LiveViewGeometry(GraphicsMeans::Sixel, window, l, 256, 192);
  ASSERT_EQ(g.Means, GraphicsMeans::Sixel);
  ASSERT_LT(g.Row, l.TextRow + 20);  // the image stands beside rows of the text screen
  auto frame = [&] {
    TermGrid grid = ComposeTextScreen(d, window.Columns, window.Rows, ColourDepth::TrueColour, l.TextColumn, l.TextRow);
    PutLiveView(grid, d.Live, g, ColourDepth::TrueColour);
    return grid;
  };
  RenderOptions options{ColourDepth::TrueColour, false, true, true, RepeatSupport::Any};
  RenderState state;
  EmulatedTerminal term(window.Columns, window.Rows);
  term.Feed(RenderFrame(frame(), state, options));
  // Right half of the text screen blanked, as closing the help box does: blank runs up to the image.
  for (int r = 0; r < TextRows - 1; ++r)
    for (int c = 41; c < TextColumns; ++c) d.Text[r][c] = TextCell{' ', 7, 0};
  std::string update = RenderFrame(frame(), state, options);
  EXPECT_EQ(update.find("\x1b[K"), std::string::npos);
  EXPECT_EQ(update.find("\x1b[J"), std::string::npos);
  term.Feed(update);
  // What the erases and writes reached, as an emulator saw it: the text's blanks, never the image.
  for (int y = g.Row; y < g.Row + g.Rows; ++y)
    for (int x = g.Column; x < g.Column + g.Columns; ++x) ASSERT_EQ(term.Glyph(x, y), UnderImage) << x << "," << y;
  for (int r = 0; r < TextRows - 1; ++r) ASSERT_EQ(term.Glyph(l.TextColumn + 50, l.TextRow + r), U' ') << r;
}

}  // namespace
