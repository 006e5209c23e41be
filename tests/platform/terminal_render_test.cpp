#include <gtest/gtest.h>

#include <random>
#include <string>

#include "emulated_terminal.h"
#include "platform/scripted_device.h"
#include "platform/terminal_cp437.h"
#include "platform/terminal_device.h"
#include "platform/terminal_farewell.h"
#include "platform/terminal_render.h"

namespace {

// The frame's palette: entry 1 dark red, entry 3 pale khaki.
void FramePalette(Device& d) {
  d.SetTextMode();
  d.SetPaletteEntry(3, 44, 44, 32);
  d.SetPaletteEntry(1, 42, 0, 0);
}

void Fill(Device& d, std::mt19937& random) {
  for (auto& row : d.Text)
    for (auto& cell : row)
      cell = TextCell{uint8_t(random()), uint8_t(random() % 16), uint8_t(random() % 8)};
}

// Every cell the emulator shows is the grid's cell: glyph, colours (a blank's foreground is
// invisible and not compared), and the cursor.
void ExpectShows(const EmulatedTerminal& term, const TermGrid& grid, ColourDepth depth) {
  int wrong = 0;
  for (int y = 0; y < grid.Height; ++y) {
    for (int x = 0; x < grid.Width; ++x) {
      const TermCell& want = grid.At(x, y);
      VTermScreenCell seen = term.Cell(x, y);
      char32_t glyph = seen.chars[0] ? char32_t(seen.chars[0]) : U' ';
      bool blank = want.Glyph == U' ' || want.Glyph == U'\u00A0';
      bool same = glyph == want.Glyph && SameColour(seen.bg, want.Bg, true, depth) &&
                  (blank || SameColour(seen.fg, want.Fg, false, depth));
      if (!same && ++wrong <= 5) ADD_FAILURE() << "cell " << x << "," << y << " glyph U+" << std::hex << uint32_t(glyph);
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(term.cursorVisible, grid.CursorVisible);
  if (grid.CursorVisible) {
    EXPECT_EQ(term.Cursor().col, grid.CursorX);
    EXPECT_EQ(term.Cursor().row, grid.CursorY);
  }
}

struct Setting {
  ColourDepth depth;
  bool sync;
  int width, height;
  bool lineFeeds;
};

TEST(Renderer, FramesAndDiffsShowExactlyTheCellsInAnEmulator) {
  const Setting settings[] = {{ColourDepth::TrueColour, true, 80, 25, true},
                              {ColourDepth::Xterm256, false, 100, 30, true},
                              {ColourDepth::Ansi16, false, 81, 26, false}};
  for (const Setting& s : settings) {
    SCOPED_TRACE(int(s.depth));
    std::mt19937 random(7);
    ScriptedDevice device;
    FramePalette(device);
    Fill(device, random);
    EmulatedTerminal term(s.width, s.height);
    RenderState state;
    RenderOptions options{s.depth, s.sync, s.lineFeeds};
    for (int round = 0; round < 30; ++round) {
      if (round > 0) {
        int changes = round % 3 == 0 ? 400 : 1 + round % 7;
        for (int i = 0; i < changes; ++i) {
          // Mostly a few colours and glyphs, so that runs, gaps and moves of every kind occur.
          TextCell& cell = device.Text[random() % TextRows][random() % TextColumns];
          cell = round % 2 ? TextCell{uint8_t(random()), uint8_t(random() % 16), uint8_t(random() % 8)}
                           : TextCell{uint8_t(" ->\xC4"[random() % 4]), uint8_t(7 + random() % 2 * 7), 0};
        }
        device.CursorColumn = 1 + int(random() % TextColumns);
        device.CursorRow = 1 + int(random() % TextRows);
        device.CursorVisible = round % 4 != 1;
      }
      TermGrid grid = ComposeTextScreen(device, s.width, s.height, s.depth);
      term.Feed(RenderFrame(grid, state, options));
      ExpectShows(term, grid, s.depth);
      if (HasFailure()) return;
    }
  }
}

TEST(Renderer, AllCodePage437BytesAsTheirGlyphsAndNoRawControlBytes) {
  ScriptedDevice device;
  FramePalette(device);
  for (int b = 0; b < 256; ++b) device.Text[b / 64][b % 64] = TextCell{uint8_t(b), 7, 0};
  TermGrid grid = ComposeTextScreen(device, 80, 25, ColourDepth::TrueColour);
  RenderState state;
  std::string bytes = RenderFrame(grid, state, RenderOptions{});
  for (unsigned char c : bytes) EXPECT_TRUE(c >= 0x20 || c == 0x1b || c == '\r' || c == '\n') << int(c);
  EmulatedTerminal term(80, 25);
  term.Feed(bytes);
  EXPECT_EQ(uint32_t(term.Glyph(1, 0)), uint32_t(U'☺'));
  EXPECT_EQ(uint32_t(term.Glyph(0x1F, 0)), uint32_t(U'▼'));
  EXPECT_EQ(uint32_t(term.Glyph(0x3F, 1)), uint32_t(U'⌂'));        // 0x7F
  EXPECT_EQ(uint32_t(term.Glyph(0xC4 % 64, 3)), uint32_t(U'─'));
  EXPECT_EQ(uint32_t(term.Glyph(0xB3 % 64, 2)), uint32_t(U'│'));
  EXPECT_EQ(uint32_t(term.Glyph(0xE1 % 64, 3)), uint32_t(U'ß'));
  EXPECT_EQ(uint32_t(term.Glyph(0xFA % 64, 3)), uint32_t(U'·'));
  EXPECT_EQ(term.Row(0, 64).substr(0, 1), " ");  // 0x00 is blank
  ExpectShows(term, grid, ColourDepth::TrueColour);
}

TEST(Renderer, SmallChangesCostFewBytesAndNoChangeCostsNothing) {
  ScriptedDevice device;
  FramePalette(device);
  std::mt19937 random(3);
  Fill(device, random);
  device.CursorVisible = false;
  RenderState state;
  RenderOptions options{ColourDepth::TrueColour, false};
  std::string first = RenderFrame(ComposeTextScreen(device, 80, 25, options.Depth), state, options);
  EXPECT_GT(first.size(), 2000u);
  EXPECT_EQ(RenderFrame(ComposeTextScreen(device, 80, 25, options.Depth), state, options), "");

  device.Text[10][40] = TextCell{'X', 14, 1};
  std::string one = RenderFrame(ComposeTextScreen(device, 80, 25, options.Depth), state, options);
  EXPECT_LE(one.size(), 50u) << testing::PrintToString(one);
  EXPECT_NE(one.find('X'), std::string::npos);

  // A menu marker moving down: two cells of ">>" become ": " and the next row gets ">>".
  for (int r = 2; r <= 4; ++r) device.Text[r][1] = device.Text[r][2] = TextCell{' ', 7, 0};
  RenderFrame(ComposeTextScreen(device, 80, 25, options.Depth), state, options);
  device.Text[2][1] = TextCell{'>', 14, 0};
  device.Text[2][2] = TextCell{'>', 14, 0};
  RenderFrame(ComposeTextScreen(device, 80, 25, options.Depth), state, options);
  device.Text[2][1] = TextCell{':', 7, 0};
  device.Text[2][2] = TextCell{' ', 7, 0};
  device.Text[3][1] = TextCell{'>', 14, 0};
  device.Text[3][2] = TextCell{'>', 14, 0};
  std::string move = RenderFrame(ComposeTextScreen(device, 80, 25, options.Depth), state, options);
  EXPECT_LE(move.size(), 60u) << testing::PrintToString(move);

  // Moving only the cursor is a move and nothing else.
  device.CursorVisible = true;
  RenderFrame(ComposeTextScreen(device, 80, 25, options.Depth), state, options);
  device.CursorColumn = 7;
  EXPECT_EQ(RenderFrame(ComposeTextScreen(device, 80, 25, options.Depth), state, options), "\x1b[6C");  // from column 1 of row 1
}

TEST(Renderer, SynchronizedOutputBracketsEachFrame) {
  ScriptedDevice device;
  FramePalette(device);
  RenderState state;
  RenderOptions options{ColourDepth::TrueColour, true};
  std::string frame = RenderFrame(ComposeTextScreen(device, 80, 25, options.Depth), state, options);
  EXPECT_EQ(frame.rfind("\x1b[?2026h", 0), 0u);
  EXPECT_EQ(frame.substr(frame.size() - 8), "\x1b[?2026l");
  EXPECT_EQ(RenderFrame(ComposeTextScreen(device, 80, 25, options.Depth), state, options), "");
}

TEST(Renderer, ScreenCentredInALargerTerminalAndANoticeInASmallerOne) {
  ScriptedDevice device;
  FramePalette(device);
  device.Text[0][0] = TextCell{'A', 15, 1};
  device.Text[24][79] = TextCell{'Z', 15, 1};
  device.CursorColumn = 3;
  device.CursorRow = 2;
  TermGrid big = ComposeTextScreen(device, 101, 31, ColourDepth::TrueColour);
  EXPECT_EQ(uint32_t(big.At(10, 3).Glyph), uint32_t('A'));
  EXPECT_EQ(uint32_t(big.At(89, 27).Glyph), uint32_t('Z'));
  EXPECT_EQ(big.At(9, 3).Bg, DefaultColour);  // outside the screen: the terminal's own background
  EXPECT_EQ(big.At(10, 3).Bg, 0xAA0000u);     // colour 1 as the frame set it
  EXPECT_EQ(big.CursorX, 12);
  EXPECT_EQ(big.CursorY, 4);

  EmulatedTerminal term(80, 24);
  RenderState state;
  term.Feed(RenderFrame(ComposeTextScreen(device, 80, 24, ColourDepth::TrueColour), state, RenderOptions{}));
  EXPECT_EQ(term.Row(11, 80), "                           Terminal too small: 80x24");
  EXPECT_EQ(term.Row(12, 80), "                              Tunnelix needs 80x25");
  EXPECT_FALSE(term.cursorVisible);
  EXPECT_TRUE(TerminalTooSmall(79, 30));
  EXPECT_FALSE(TerminalTooSmall(80, 25));
}

TEST(Renderer, RedrawAfterResizeStartsFromAClearScreen) {
  ScriptedDevice device;
  FramePalette(device);
  std::mt19937 random(11);
  Fill(device, random);
  RenderState state;
  EmulatedTerminal term(90, 30);
  term.Feed(RenderFrame(ComposeTextScreen(device, 90, 30, ColourDepth::Xterm256), state,
                        RenderOptions{ColourDepth::Xterm256, false}));
  vterm_set_size(term.vt, 28, 84);
  TermGrid grid = ComposeTextScreen(device, 84, 28, ColourDepth::Xterm256);
  term.Feed(RenderFrame(grid, state, RenderOptions{ColourDepth::Xterm256, false}));
  ExpectShows(term, grid, ColourDepth::Xterm256);
}

TEST(Colours, SixBitPaletteToTerminalColours) {
  EXPECT_EQ(TerminalColour({42, 0, 0}, ColourDepth::TrueColour), 0xAA0000u);
  EXPECT_EQ(TerminalColour({44, 44, 32}, ColourDepth::TrueColour), 0xB2B282u);
  EXPECT_EQ(TerminalColour({63, 63, 63}, ColourDepth::TrueColour), 0xFFFFFFu);
  // The standard text colours land on their ANSI names in 16 colours (blue is ANSI 4, brown 3).
  const int ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(TerminalColour(StandardTextPalette[i], ColourDepth::Ansi16), uint32_t(ansi[i])) << i;
  EXPECT_EQ(TerminalColour({42, 0, 0}, ColourDepth::Ansi16), 1u);
  // Khaki keeps its yellow hue (ANSI 3), apart from the grey item text (7) and the yellow labels (11).
  EXPECT_EQ(TerminalColour({44, 44, 32}, ColourDepth::Ansi16), 3u);
  EXPECT_EQ(TerminalColour({60, 60, 60}, ColourDepth::Ansi16), 15u);
  EXPECT_EQ(TerminalColour({20, 20, 22}, ColourDepth::Ansi16), 8u);
  EXPECT_EQ(TerminalColour({63, 40, 40}, ColourDepth::Ansi16), 9u);
  EXPECT_EQ(TerminalColour({10, 10, 40}, ColourDepth::Ansi16), 4u);
  // 256 colours use the cube and the grey ramp, never the themeable 0-15.
  EXPECT_EQ(TerminalColour({0, 0, 0}, ColourDepth::Xterm256), 16u);
  EXPECT_EQ(TerminalColour({63, 63, 63}, ColourDepth::Xterm256), 231u);
  EXPECT_EQ(TerminalColour({42, 0, 0}, ColourDepth::Xterm256), 124u);  // (175,0,0)
  EXPECT_EQ(TerminalColour({44, 44, 32}, ColourDepth::Xterm256), 144u); // (175,175,135)

  EXPECT_EQ(ColourDepthFor("truecolor", nullptr, "xterm"), ColourDepth::TrueColour);
  EXPECT_EQ(ColourDepthFor("24bit", nullptr, "xterm-256color"), ColourDepth::TrueColour);
  EXPECT_EQ(ColourDepthFor(nullptr, "/tmp/tmux-0/default,1,0", "screen"), ColourDepth::TrueColour);
  EXPECT_EQ(ColourDepthFor(nullptr, nullptr, "xterm-256color"), ColourDepth::Xterm256);
  EXPECT_EQ(ColourDepthFor("", "", "xterm"), ColourDepth::Ansi16);
  EXPECT_EQ(ColourDepthFor(nullptr, nullptr, nullptr), ColourDepth::Ansi16);
}

TEST(Renderer, HalfBlocksForTheGraphicsSurface) {
  ScriptedDevice device;
  device.SetGraphicsMode();
  device.SetPaletteEntry(5, 63, 0, 0);
  device.Pixels[0] = 5;  // one pixel survives the shrinking by 4
  device.Pixels[5 * GraphicsWidth + 319] = 5;
  TermGrid grid = ComposeGraphicsScreen(device, 80, 25, ColourDepth::TrueColour);
  EXPECT_EQ(uint32_t(grid.At(0, 0).Glyph), uint32_t(U'▀'));
  EXPECT_EQ(grid.At(0, 0).Fg, 0xFF0000u);
  EXPECT_EQ(grid.At(0, 0).Bg, 0x000000u);
  EXPECT_EQ(grid.At(79, 0).Bg, 0xFF0000u);
  EXPECT_FALSE(grid.CursorVisible);
}

TEST(NormalScreen, RowsWithColoursTrimmedAndReset) {
  ScriptedDevice device;
  FramePalette(device);
  const std::string farewell = "EXITING TUNNELIX 0.53.";
  for (size_t i = 0; i < farewell.size(); ++i) device.Text[1][i] = TextCell{uint8_t(farewell[i]), 7, 0};
  device.Text[2][0] = TextCell{0xE1, 14, 1};
  std::string bytes = NormalScreenRows(device, 2, 3, ColourDepth::TrueColour);
  EXPECT_EQ(bytes,
            "\x1b[38;2;170;170;170;48;2;0;0;0mEXITING TUNNELIX 0.53.\x1b[0m\n"
            "\x1b[38;2;255;255;85;48;2;170;0;0m\xc3\x9f\x1b[0m\n");
  EXPECT_EQ(NormalScreenRows(device, 5, 4, ColourDepth::TrueColour), "");
  EXPECT_EQ(NormalScreenRows(device, 4, 4, ColourDepth::TrueColour), "\n");
}

}  // namespace
