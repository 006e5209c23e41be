/*
 * Checks that the bytes the renderer sends make a terminal show the grid they were made from. Text
 * cells in a scripted device are composed into a TermGrid for a window size and colour depth, and
 * RenderFrame turns that grid into bytes, given a RenderState that remembers what the terminal
 * shows. The state belongs to one terminal, so frames go through it in order and the bytes must be
 * fed in that order. Random frames are played into two emulators, while smaller tests pin exact
 * bytes, byte counts, layout, colour conversion and the plain text for the normal screen.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "tests/support/emulated_terminal.h"
#include "platform/scripted_device.h"
#include "platform/terminal_cp437.h"
#include "platform/terminal_device.h"
#include "platform/terminal_farewell.h"
#include "platform/terminal_blocks.h"
#include "platform/terminal_render.h"

namespace {

// The frame's palette: entry 1 dark red, entry 3 pale khaki.
void FramePalette(Device& d) {
  d.SetTextMode();
  // Palette components have six bits, 0 to 63. In 24-bit colour 42 becomes 42 * 255 / 63 = 170, or
  // 0xAA, and 44, 44, 32 becomes 0xB2B282, the values later tests look for.
  d.SetPaletteEntry(3, 44, 44, 32);
  d.SetPaletteEntry(1, 42, 0, 0);
}

// Fills the grid with any glyph byte, foregrounds 0 to 15 and backgrounds 0 to 7. Braced
// initialisers are evaluated left to right, so a given seed yields the same cells whichever
// compiler builds the test.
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
      // The emulator reports a cell that holds no character, such as an erased one, with a zero
      // first character. It is read as a space so that erasing and writing a blank count as the
      // same result.
      char32_t glyph = seen.chars[0] ? char32_t(seen.chars[0]) : U' ';
      bool blank = want.Glyph == U' ' || want.Glyph == U'\u00A0';
      bool same = glyph == want.Glyph && SameColour(seen.bg, want.Bg, true, depth) &&
                  (blank || SameColour(seen.fg, want.Fg, false, depth));
      // The count goes up for each wrong cell, but only the first five are described, so one
      // misplaced cursor move does not flood the log with 2000 messages. The check after the loops
      // still reports the total.
      if (!same && ++wrong <= 5) ADD_FAILURE() << "cell " << x << "," << y << " glyph U+" << std::hex << uint32_t(glyph);
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(term.cursorVisible, grid.CursorVisible);
  // A hidden cursor may be left anywhere by the renderer, so its position is compared only when it
  // can be seen.
  if (grid.CursorVisible) {
    EXPECT_EQ(term.Cursor().col, grid.CursorX);
    EXPECT_EQ(term.Cursor().row, grid.CursorY);
  }
}

// The final bytes of the CSI sequences in the output, each once ('K' for EL, '1K' for EL1).
std::string CsiFinals(const std::string& bytes) {
  // Each entry is kept with a space on both sides, so that a search for " K " does not match
  // inside " 1K ". Callers have to search with the spaces too.
  std::string finals;
  for (size_t i = 0; i + 1 < bytes.size(); ++i) {
    if (bytes[i] != '\x1b' || bytes[i + 1] != '[') continue;
    // Skips the parameters to reach the final byte: in "\x1b[38;5;248m" the search stops at 'm',
    // and in "\x1b[?25l" at 'l'. A sequence cut off by the end of the string has no final byte,
    // and the scan ends there.
    size_t end = bytes.find_first_not_of("0123456789;?$", i + 2);
    if (end == std::string::npos) break;
    std::string final = bytes.substr(end, 1);
    if (final == "K" && bytes.compare(i + 2, 1, "1") == 0) final = "1K";
    if (finals.find(" " + final + " ") == std::string::npos) finals += " " + final + " ";
  }
  return finals;
}

// Some cells in the terminal's own colours, as the margins and the too-small notice have them.
void SomeInTerminalColours(TermGrid& grid, std::mt19937& random, int round) {
  // Acts in rounds 3, 10, 17 and so on. The cells are changed in the grid and not in the device,
  // so the next composed frame has palette colours there again and the renderer must also find its
  // way back from the terminal's own colours.
  if (round % 7 != 3) return;
  for (int i = 0; i < 20; ++i) {
    TermCell& c = grid.At(int(random() % unsigned(grid.Width)), int(random() % unsigned(grid.Height)));
    c.Glyph = U"AZ─ "[random() % 4];
    // The two conditions give three mixtures: i % 3 == 0 sets both colours to the default, 1 only
    // the background and 2 only the foreground. Each mixture needs a different colour change.
    if (i % 3 != 1) c.Fg = DefaultColour;
    if (i % 3 != 2) c.Bg = DefaultColour;
  }
}

// One terminal to render for, listed positionally by the tests. A row that leaves out the last
// value gets the optional sequences, so only the rows ending in false describe a terminal without
// them.
struct Setting {
  ColourDepth depth;
  bool sync;
  int width, height;
  bool lineFeeds;
  bool backgroundErase;
  RepeatSupport repeat;
  bool optional = true;  // ECH, EL1, HPA and VPA, which not every terminal has
};

// Changes of the kinds screens make: scattered cells, a box cleared to one background (a prompt
// closing), a line of one glyph (a frame), a word over a blank row.
void Change(Device& device, std::mt19937& random, int round) {
  auto cell = [&] { return TextCell{uint8_t(random()), uint8_t(random() % 16), uint8_t(random() % 8)}; };
  switch (round % 5) {
    case 0:
    case 1: {
      // Mixes near-full redraws with tiny diffs. Round 6 is divisible by 3 and changes 400 cells,
      // while round 10 changes 1 + 10 % 7 = 4. A position can be drawn twice, so fewer distinct
      // cells may change.
      int changes = round % 3 == 0 ? 400 : 1 + round % 7;
      for (int i = 0; i < changes; ++i) {
        // Mostly a few colours and glyphs, so that runs, gaps and moves of every kind occur.
        TextCell& c = device.Text[random() % TextRows][random() % TextColumns];
        // Odd rounds use arbitrary cells. Even rounds draw from four glyphs on background 0, with
        // foreground 7 + 0 or 7 + 7, that is 7 or 14, which makes equal neighbours likely.
        c = round % 2 ? cell() : TextCell{uint8_t(" ->\xC4"[random() % 4]), uint8_t(7 + random() % 2 * 7), 0};
      }
      break;
    }
    case 2: {
      int row = int(random() % TextRows), from = int(random() % TextColumns), to = int(random() % TextColumns);
      // One cell is drawn at random and then copied along the line, so the whole stretch has the
      // same glyph and colours, as a repeat sequence needs.
      TextCell c{uint8_t("\xC4=\xCD "[random() % 4]), uint8_t(random() % 16), uint8_t(random() % 3)};
      // The ends come in either order, hence min and max. From 50 to 12 fills columns 12 to 50, 39
      // cells, and equal ends still fill one.
      for (int x = std::min(from, to); x <= std::max(from, to); ++x) device.Text[row][x] = c;
      break;
    }
    case 3: {
      int top = int(random() % TextRows), left = int(random() % TextColumns);
      // The box is at most 12 rows by 60 columns and is clamped to the grid. A top of 20 with 11
      // added gives 31, cut to the last row, so the loops below cannot write outside the text
      // array.
      int bottom = std::min(TextRows - 1, top + int(random() % 12)), right = std::min(TextColumns - 1, left + int(random() % 60));
      // About a third of the boxes are stretched to the left edge and, independently, a third to
      // the right. Blanks that reach an edge are what the erases to the start and to the end of a
      // line can cover.
      if (random() % 3 == 0) left = 0;
      if (random() % 3 == 0) right = TextColumns - 1;
      uint8_t bg = uint8_t(random() % 3);
      // The background is shared but each blank gets its own random foreground. That foreground is
      // invisible, so the comparison lets the renderer erase the box without regard to it.
      for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) device.Text[y][x] = TextCell{' ', uint8_t(random() % 16), bg};
      break;
    }
    case 4: {
      int row = int(random() % TextRows);
      for (auto& c : device.Text[row]) c = TextCell{' ', 7, 0};
      const char* word = "FILE VERSION: 53";
      // The word has 16 characters and starts at column 59 at the latest, so it ends by column 74,
      // inside the row. A longer word would need a smaller range here.
      int at = int(random() % 60);
      // The foreground alternates between 7 and 8, so neighbouring letters differ in colour and
      // the word cannot be written under a single colour setting.
      for (int i = 0; word[i]; ++i) device.Text[row][at + i] = TextCell{uint8_t(word[i]), uint8_t(7 + i % 2), 0};
      break;
    }
  }
}

// Sixty rounds of changes, each frame rendered as the setting says and handed on with the grid it
// means; `take` returns false to stop.
void RenderRounds(const Setting& s, unsigned seed, const std::function<bool(const TermGrid&, const std::string&)>& take) {
  std::mt19937 random(seed);
  ScriptedDevice device;
  FramePalette(device);
  Fill(device, random);
  // The state outlives the loop: round 0 meets it fresh and produces a whole frame, and each later
  // round produces only the difference from the one before.
  RenderState state;
  RenderOptions options{s.depth, s.sync, s.lineFeeds, s.backgroundErase, s.repeat, s.optional, s.optional, s.optional, s.optional};
  for (int round = 0; round < 60; ++round) {
    if (round > 0) {
      Change(device, random, round);
      // The device counts cursor positions from 1, while the text array and the grid count from 0.
      device.CursorColumn = 1 + int(random() % TextColumns);
      device.CursorRow = 1 + int(random() % TextRows);
      // The cursor is hidden in rounds 1, 5, 9 and so on, so both hiding it and showing it again
      // occur many times.
      device.CursorVisible = round % 4 != 1;
    }
    TermGrid grid = ComposeTextScreen(device, s.width, s.height, s.depth);
    SomeInTerminalColours(grid, random, round);
    // RenderFrame has already moved the state on to this grid when the callback runs, so the
    // callback must use each frame's bytes. Dropping one would leave its terminal behind the
    // state.
    if (!take(grid, RenderFrame(grid, state, options))) return;
  }
}

TEST(Renderer, FramesAndDiffsShowExactlyTheCellsInAnEmulator) {
  const Setting settings[] = {
      {ColourDepth::TrueColour, true, 80, 25, true, false, RepeatSupport::None},
      {ColourDepth::Xterm256, false, 100, 30, true, false, RepeatSupport::None},
      {ColourDepth::Ansi16, false, 81, 26, false, false, RepeatSupport::None},
      {ColourDepth::TrueColour, true, 80, 25, true, true, RepeatSupport::Any},
      {ColourDepth::Xterm256, false, 80, 25, true, true, RepeatSupport::AfterAscii},
      {ColourDepth::Xterm256, false, 100, 30, true, true, RepeatSupport::Any},
      {ColourDepth::Ansi16, false, 81, 26, false, true, RepeatSupport::None},
      {ColourDepth::Xterm256, false, 80, 25, true, true, RepeatSupport::None, false},
      {ColourDepth::TrueColour, false, 100, 30, true, false, RepeatSupport::None, false},
  };
  std::string everything;
  for (const Setting& s : settings) {
    SCOPED_TRACE(testing::Message() << "depth " << int(s.depth) << " erase " << s.backgroundErase << " repeat "
                                    << int(s.repeat) << " " << s.width << "x" << s.height);
    // One emulator lives through all sixty rounds of a setting. An error in any diff therefore
    // stays on its screen and is caught even if the following diffs are right.
    EmulatedTerminal term(s.width, s.height);
    std::string all;
    RenderRounds(s, 7, [&](const TermGrid& grid, const std::string& bytes) {
      term.Feed(bytes);
      all += bytes;
      ExpectShows(term, grid, s.depth);
      // Stops at the first bad frame, since every later diff would build on a wrong screen and
      // only repeat the failure.
      return !HasFailure();
    });
    // After an early stop the bytes cover only part of the rounds, so the checks below on which
    // sequences occurred would fail for no reason of their own.
    if (HasFailure()) return;
    // The erases and repeats were exercised, and only where the terminal has them.
    std::string finals = CsiFinals(all);
    everything += all;
    auto uses = [&](const char* final) { return finals.find(" " + std::string(final) + " ") != std::string::npos; };
    // The comparison works in both directions: the sequence must turn up where the setting allows
    // it and must be absent where it does not. Sixty rounds with a fixed seed make the first half
    // repeatable.
    EXPECT_EQ(uses("X"), s.backgroundErase && s.optional) << finals;
    if (!s.backgroundErase) {
      EXPECT_FALSE(uses("K") || uses("1K")) << finals;
    } else if (s.width == TextColumns) {  // the screen's rows end at the window's edge
      EXPECT_TRUE(uses("K")) << finals;
      EXPECT_EQ(uses("1K"), s.optional) << finals;
    }
    EXPECT_EQ(uses("b"), s.repeat != RepeatSupport::None) << finals;
    EXPECT_EQ(uses("G"), s.optional) << finals;
    EXPECT_EQ(uses("d"), s.optional) << finals;
  }
  // Every kind of move was exercised.
  std::string finals = CsiFinals(everything);
  for (const char* used : {" A ", " B ", " C ", " D ", " G ", " H "})
    EXPECT_NE(finals.find(used), std::string::npos) << "no" << used << "in" << finals;
  // Reverse index is ESC M without a bracket, and the others are single control characters, so
  // CsiFinals does not collect them and they are looked for directly.
  EXPECT_NE(everything.find("\x1bM"), std::string::npos);
  EXPECT_NE(everything.find('\b'), std::string::npos);
  EXPECT_NE(everything.find('\n'), std::string::npos);
  EXPECT_NE(everything.find('\r'), std::string::npos);
}

// The same frames through a second emulator, pyte (which has no REP): tests/platform/pyte_check.py.
TEST(Renderer, FramesAndDiffsShowExactlyTheCellsInPyte) {
  const Setting settings[] = {
      {ColourDepth::Xterm256, false, 80, 25, true, true, RepeatSupport::None},
      {ColourDepth::TrueColour, true, 100, 30, true, true, RepeatSupport::None},
      {ColourDepth::TrueColour, false, 80, 25, true, false, RepeatSupport::None},
      {ColourDepth::Ansi16, false, 81, 26, true, true, RepeatSupport::None},
      {ColourDepth::Xterm256, false, 80, 25, true, true, RepeatSupport::None, false},
  };
  char path[] = "/tmp/tunnelix-pyte-XXXXXX";
  // mkstemp creates the file and writes its real name over the XXXXXX, which is why the path is a
  // writable array. The descriptor is closed at once because the stream below opens the file by
  // name.
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  {
    // The inner scope closes the stream, and so flushes it, before the script is started. Without
    // it the script could read a file that lacks its last frames.
    std::ofstream file(path, std::ios::binary);
    for (const Setting& s : settings) {
      RenderRounds(s, 5, [&](const TermGrid& grid, const std::string& bytes) {
        // Each frame starts with a decimal header that gives the length of the output, because the
        // output itself may contain newlines and cannot be split by lines. The cells after it are
        // in hexadecimal, one line per row.
        file << "frame " << grid.Width << ' ' << grid.Height << ' ' << int(s.depth) << ' ' << bytes.size() << ' '
             << grid.CursorVisible << ' ' << grid.CursorX << ' ' << grid.CursorY << '\n'
             << bytes << '\n' << std::hex;
        for (int y = 0; y < grid.Height; ++y) {
          for (int x = 0; x < grid.Width; ++x) {
            const TermCell& c = grid.At(x, y);
            file << uint32_t(c.Glyph) << ':' << c.Fg << ':' << c.Bg << ' ';
          }
          file << '\n';
        }
        // The number base sticks to the stream, so it is set back here. Otherwise the next
        // header's sizes would be written in hexadecimal.
        file << std::dec;
        return true;
      });
    }
  }
  std::string command = std::string("/usr/bin/python3 ") + TUNNELIX_SOURCE_DIR "/tests/platform/pyte_check.py " + path;
  // The script's exit status is the whole verdict. The check does not end the test when it fails,
  // so the temporary file is still removed.
  EXPECT_EQ(std::system(command.c_str()), 0);
  unlink(path);
}

TEST(Renderer, AllCodePage437BytesAsTheirGlyphsAndNoRawControlBytes) {
  ScriptedDevice device;
  FramePalette(device);
  // Sixty-four bytes go on each of four rows, so byte b is at column b % 64 of row b / 64. 0xC4 is
  // 196, which puts it at column 4 of row 3.
  for (int b = 0; b < 256; ++b) device.Text[b / 64][b % 64] = TextCell{uint8_t(b), 7, 0};
  TermGrid grid = ComposeTextScreen(device, 80, 25, ColourDepth::TrueColour);
  RenderState state;
  std::string bytes = RenderFrame(grid, state, RenderOptions{});
  // Reading as unsigned char matters: the bytes of multi-byte UTF-8 glyphs are 0x80 and above and
  // would be negative in a signed char, failing the comparison. Of the control characters only
  // ESC, CR and LF may appear, as parts of sequences and moves.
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
  // The frame has 80 * 25 = 2000 cells with random glyphs and colours, so the colour changes alone
  // take it well beyond one byte per cell.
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

// Each case renders an otherwise blank screen with the cursor at the start position, then the same
// screen with only the cursor moved. The second frame is therefore the move alone and can be
// compared byte for byte.
TEST(Renderer, CursorMovesTakeTheShortestForm) {
  struct Case {
    int fromX, fromY, toX, toY;
    const char* bytes;
  };
  // The expected form is the one with the fewest bytes. Three columns left are three backspaces
  // against four bytes for "\x1b[3D", while ten left take "\x1b[10D", five bytes. To 60,20 the
  // single CUP has 8 bytes, where a row move and a column move would need 5 each.
  const Case cases[] = {
      {10, 5, 16, 5, "\x1b[6C"},     // CUF
      {10, 5, 12, 5, "  "},           // over cells that already have the colours
      {10, 5, 9, 5, "\b"},            // BS
      {10, 5, 7, 5, "\b\b\b"},
      {40, 5, 30, 5, "\x1b[10D"},      // CUB
      {10, 5, 2, 5, "\r  "},          // CR, then over cells with the colours
      {10, 5, 0, 5, "\r"},
      {10, 5, 10, 6, "\n"},           // LF, no output processing in raw mode
      {10, 5, 10, 8, "\n\n\n"},
      {10, 5, 10, 4, "\x1bM"},        // RI
      {10, 5, 10, 2, "\x1b[3A"},      // CUU
      {10, 20, 10, 2, "\x1b[3d"},     // VPA: CUU would be 5 bytes
      {10, 5, 0, 6, "\n\r"},
      {10, 5, 9, 4, "\x1bM\b"},
      {-1, 5, 50, 5, "\x1b[51G"},     // HPA from a column not known (after the last one)
      {-1, 5, 0, 6, "\n\r"},
      {10, 5, 60, 20, "\x1b[21;61H"}, // CUP
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fromX << "," << c.fromY << " to " << c.toX << "," << c.toY);
    ScriptedDevice device;  // blank: grey on black
    RenderState state;
    RenderOptions options{ColourDepth::Xterm256, false};
    device.CursorColumn = std::max(c.fromX, 0) + 1;
    device.CursorRow = c.fromY + 1;
    RenderFrame(ComposeTextScreen(device, 80, 25, options.Depth), state, options);
    // A start column of -1 was rendered as column 0 above. Setting the state's column afterwards
    // makes the renderer plan without knowing it, while it still knows the row, so relative column
    // moves are ruled out.
    if (c.fromX < 0) state.CurX = -1;
    device.CursorColumn = c.toX + 1;
    device.CursorRow = c.toY + 1;
    EXPECT_EQ(RenderFrame(ComposeTextScreen(device, 80, 25, options.Depth), state, options), c.bytes);
  }
}

TEST(Renderer, SynchronizedOutputBracketsEachFrame) {
  ScriptedDevice device;
  FramePalette(device);
  RenderState state;
  RenderOptions options{ColourDepth::TrueColour, true};
  std::string frame = RenderFrame(ComposeTextScreen(device, 80, 25, options.Depth), state, options);
  // rfind with position 0 can only match at the very start, so this is a test for a prefix. The
  // closing sequence compared below is 8 bytes long.
  EXPECT_EQ(frame.rfind("\x1b[?2026h", 0), 0u);
  EXPECT_EQ(frame.substr(frame.size() - 8), "\x1b[?2026l");
  EXPECT_EQ(RenderFrame(ComposeTextScreen(device, 80, 25, options.Depth), state, options), "");
}

TEST(Renderer, SmallUpdatesGoOutBareAndLargeOnesHideTheCursorOrAreSynchronized) {
  for (bool sync : {false, true}) {
    SCOPED_TRACE(sync);
    ScriptedDevice device;
    FramePalette(device);
    std::mt19937 random(3);
    Fill(device, random);
    RenderState state;
    RenderOptions options{ColourDepth::Xterm256, sync, true, true, RepeatSupport::Any};
    // A prompt: the cursor where the typing goes, a letter in the prompt's colours typed there.
    for (int c = 1; c <= 40; ++c) device.Text[18][c - 1] = TextCell{' ', 7, 0};
    device.Text[18][0] = TextCell{'>', 7, 0};
    device.CursorColumn = 3;
    device.CursorRow = 19;
    std::string first = RenderFrame(ComposeTextScreen(device, 80, 25, options.Depth), state, options);
    if (sync) {
      EXPECT_EQ(first.rfind("\x1b[?2026h", 0), 0u);
      EXPECT_EQ(first.find("\x1b[?25l"), std::string::npos);
    } else {
      EXPECT_EQ(first.rfind("\x1b[?25l", 0), 0u);
    }
    // The cursor is shown as the last step: 6 bytes for "\x1b[?25h", and with synchronized output
    // 8 more for the closing bracket, which has to come after it.
    EXPECT_EQ(first.substr(first.size() - (sync ? 14 : 6)), sync ? "\x1b[?25h\x1b[?2026l" : "\x1b[?25h");
    device.Text[18][2] = TextCell{'A', 7, 0};
    device.CursorColumn = 4;
    RenderFrame(ComposeTextScreen(device, 80, 25, options.Depth), state, options);  // sets the prompt's colour
    device.Text[18][3] = TextCell{'B', 7, 0};
    device.CursorColumn = 5;
    // The cursor already stands on the cell to be written, and writing the letter moves it one
    // column on, to where the device wants it. With the colours set by the previous frame, one
    // byte is enough.
    EXPECT_EQ(RenderFrame(ComposeTextScreen(device, 80, 25, options.Depth), state, options), "B");
    device.Text[18][3] = TextCell{' ', 7, 0};
    device.CursorColumn = 4;
    // The cursor is one column past the letter. The first backspace reaches it, the space blanks
    // it but moves the cursor on again, and the second backspace returns to the wanted column.
    EXPECT_EQ(RenderFrame(ComposeTextScreen(device, 80, 25, options.Depth), state, options), "\b \b");
  }
}

TEST(Renderer, BackgroundEraseStartsFromOneEraseInTheCommonestBackground) {
  ScriptedDevice device;  // blank: grey on black, the cursor at the top left
  device.Text[0][0] = TextCell{'A', 14, 0};
  RenderState state;
  RenderOptions options{ColourDepth::Xterm256, false, true, true};
  // The colours set before the erase are the letter's own, yellow on black, so one colour change
  // serves both. The erase fills the other 1999 cells, the letter is written at the home position,
  // and a backspace puts the cursor back on it.
  EXPECT_EQ(RenderFrame(ComposeTextScreen(device, 80, 25, options.Depth), state, options),
            "\x1b[0;38;5;227;48;5;16m\x1b[2J\x1b[HA\b\x1b[?25h");
  // Without it: the erase to the terminal's own colours and every cell written.
  RenderState plain;
  options.BackgroundErase = false;
  std::string bytes = RenderFrame(ComposeTextScreen(device, 80, 25, options.Depth), plain, options);
  EXPECT_EQ(bytes.rfind("\x1b[?25l\x1b[0m\x1b[2J", 0), 0u);
  EXPECT_GT(bytes.size(), 2000u);
}

TEST(Renderer, ScreenCentredInALargerTerminalAndANoticeInASmallerOne) {
  ScriptedDevice device;
  FramePalette(device);
  device.Text[0][0] = TextCell{'A', 15, 1};
  device.Text[24][79] = TextCell{'Z', 15, 1};
  device.CursorColumn = 3;
  device.CursorRow = 2;
  // The spare space is halved and rounded down: (101 - 80) / 2 = 10 columns and (31 - 25) / 2 = 3
  // rows. So text cell 79,24 lands at 89,27, and the cursor at column 3, row 2, counted from 1,
  // lands at 12,4.
  TermGrid big = ComposeTextScreen(device, 101, 31, ColourDepth::TrueColour);
  EXPECT_EQ(uint32_t(big.At(10, 3).Glyph), uint32_t('A'));
  EXPECT_EQ(uint32_t(big.At(89, 27).Glyph), uint32_t('Z'));
  // Around the screen its black, on every side (a light terminal's white never shows), and blank.
  for (auto [x, y] : {std::pair{9, 3}, {0, 0}, {100, 30}, {90, 27}, {50, 2}, {50, 28}}) {
    EXPECT_EQ(big.At(x, y).Bg, 0x000000u) << x << "," << y;
    EXPECT_EQ(uint32_t(big.At(x, y).Glyph), uint32_t(' '));
  }
  EXPECT_EQ(big.At(10, 3).Bg, 0xAA0000u);  // colour 1 as the frame set it
  EXPECT_EQ(big.CursorX, 12);
  EXPECT_EQ(big.CursorY, 4);

  EmulatedTerminal term(79, 30);
  RenderState state;
  term.Feed(RenderFrame(ComposeTextScreen(device, 79, 30, ColourDepth::TrueColour), state, RenderOptions{}));
  // The three lines are centred in both directions: they start at row (30 - 3) / 2 = 13, and this
  // one, 25 characters long, is indented by (79 - 25) / 2 = 27. The emulator's rows come back
  // without trailing blanks.
  EXPECT_EQ(term.Row(13, 79), "                           Terminal too small: 79x30");
  EXPECT_EQ(term.Row(14, 79), "                             Tunnelix needs 80x24");
  EXPECT_EQ(term.Row(15, 79), "                                 Ctrl-C quits");
  EXPECT_TRUE(SameColour(term.Cell(0, 0).bg, DefaultColour, true, ColourDepth::TrueColour));  // the notice: the terminal's own
  EXPECT_FALSE(term.cursorVisible);
  EXPECT_TRUE(TerminalTooSmall(79, 30));
  EXPECT_TRUE(TerminalTooSmall(80, 23));
  EXPECT_FALSE(TerminalTooSmall(80, 24));
  EXPECT_FALSE(TerminalTooSmall(80, 25));
}

// Many terminals open at 80x24, and tmux's status line makes an 80x25 window an 80x24 pane.
TEST(Renderer, WithExactly24RowsTheStatusLineIsLeftOut) {
  ScriptedDevice device;
  FramePalette(device);
  device.Text[0][0] = TextCell{'A', 15, 1};
  device.Text[23][79] = TextCell{'Y', 15, 0};
  // A glyph that appears nowhere else marks the 25th row, so finding it in any cell of a 24-row
  // grid would show that the row was not left out.
  device.Text[24][73] = TextCell{'v', 0, 1};
  device.CursorColumn = 80;
  device.CursorRow = 24;
  // The second width shows that leaving out the row goes together with centring: at 100 columns
  // the screen starts at column 10, at 80 at column 0.
  for (int width : {80, 100}) {
    SCOPED_TRACE(width);
    TermGrid g = ComposeTextScreen(device, width, 24, ColourDepth::Xterm256);
    int left = (width - 80) / 2;
    EXPECT_EQ(uint32_t(g.At(left, 0).Glyph), uint32_t('A'));
    EXPECT_EQ(uint32_t(g.At(left + 79, 23).Glyph), uint32_t('Y'));
    for (const TermCell& c : g.Cells) EXPECT_NE(uint32_t(c.Glyph), uint32_t('v'));
    EXPECT_TRUE(g.CursorVisible);
    EXPECT_EQ(g.CursorX, left + 79);
    EXPECT_EQ(g.CursorY, 23);
  }
  device.CursorRow = 25;  // on the status line, which is not shown
  EXPECT_FALSE(ComposeTextScreen(device, 80, 24, ColourDepth::Xterm256).CursorVisible);
  TermGrid full = ComposeTextScreen(device, 80, 26, ColourDepth::Xterm256);
  EXPECT_EQ(uint32_t(full.At(73, 24).Glyph), uint32_t('v'));
  EXPECT_EQ(ShownTextRows(24), 24);
  EXPECT_EQ(ShownTextRows(25), 25);
  EXPECT_EQ(ShownTextRows(60), 25);
}

// The notice always says the size needed and how to leave, however narrow the window.
TEST(Renderer, TheTooSmallNoticeFitsANarrowWindow) {
  struct Case {
    int width, height;
    std::vector<std::string> rows;  // the notice's lines, top to bottom, without their centring
  };
  // Words are wrapped to the width, and a word longer than a line is cut: at 6 columns "Terminal"
  // becomes "Termin" and "al", and "al too" then fills the next line exactly. At 20 by 3 the full
  // notice would need four lines, so the two that matter most remain.
  const Case cases[] = {
      {20, 10, {"Terminal too small:", "20x10", "Tunnelix needs 80x24", "Ctrl-C quits"}},
      {20, 3, {"Tunnelix needs 80x24", "Ctrl-C quits"}},  // no room for the terminal's own size
      {12, 12, {"Terminal too", "small: 12x12", "Tunnelix", "needs 80x24", "Ctrl-C quits"}},
      {6, 12, {"Termin", "al too", "small:", "6x12", "Tunnel", "ix", "needs", "80x24", "Ctrl-C", "quits"}},
  };
  ScriptedDevice device;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    TermGrid g = ComposeTextScreen(device, c.width, c.height, ColourDepth::Xterm256);
    std::vector<std::string> rows;
    for (int y = 0; y < g.Height; ++y) {
      std::string row;
      for (int x = 0; x < g.Width; ++x) AppendUtf8(row, g.At(x, y).Glyph);
      // On a row of blanks the search finds nothing and returns npos, so the whole row is erased.
      // The next search then also returns npos, and adding 1 wraps it to 0, which is valid on the
      // empty string.
      row.erase(0, row.find_first_not_of(' '));
      row.erase(row.find_last_not_of(' ') + 1);
      if (!row.empty()) rows.push_back(row);
    }
    EXPECT_EQ(rows, c.rows);
    EXPECT_FALSE(g.CursorVisible);
  }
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
  // The emulator takes rows before columns, the reverse of the order used elsewhere here. The
  // state is not told of the resize, so RenderFrame has to notice from the new grid's size that
  // its picture of the terminal no longer holds.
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
  // The text palette has blue in bit 0 and red in bit 2, and the ANSI numbers have them the other
  // way round, with bit 3 for brightness in both. So 1 maps to 4, 6 to 3 and 9 to 12.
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
  // The cube's index is 16 + 36r + 6g + b with steps 0 to 5 for the levels 0, 95, 135, 175, 215
  // and 255. Red 170 is nearest to 175, step 3, giving 16 + 108 = 124. Khaki has steps 3, 3, 2 and
  // so gives 144.
  EXPECT_EQ(TerminalColour({42, 0, 0}, ColourDepth::Xterm256), 124u);  // (175,0,0)
  EXPECT_EQ(TerminalColour({44, 44, 32}, ColourDepth::Xterm256), 144u); // (175,175,135)

  EXPECT_EQ(ColourDepthFor("truecolor", nullptr, "xterm"), ColourDepth::TrueColour);
  EXPECT_EQ(ColourDepthFor("24bit", nullptr, "xterm-256color"), ColourDepth::TrueColour);
  EXPECT_EQ(ColourDepthFor(nullptr, "/tmp/tmux-0/default,1,0", "screen"), ColourDepth::TrueColour);
  // With neither of the first two values given, the terminal's name decides, and without a name
  // the depth falls back to 16 colours.
  EXPECT_EQ(ColourDepthFor(nullptr, nullptr, "xterm-256color"), ColourDepth::Xterm256);
  EXPECT_EQ(ColourDepthFor("", "", "xterm"), ColourDepth::Ansi16);
  EXPECT_EQ(ColourDepthFor(nullptr, nullptr, nullptr), ColourDepth::Ansi16);
}

TEST(Colours, OneShortestSgrPerChange) {
  struct Case {
    uint32_t fromFg, fromBg, fg, bg;
    ColourDepth depth;
    const char* bytes;
  };
  const uint32_t D = DefaultColour;
  // Code 0 resets both colours, so in the reset cases a background that is still wanted has to
  // follow it. An exact match goes out as an index: 0x767676 is 118 = 8 + 10 * 11, grey 232 + 11 =
  // 243. 0xAAAAAA is 170, on neither the cube nor the ramp, and needs the longer form.
  const Case cases[] = {
      {D, D, 248, 16, ColourDepth::Xterm256, "\x1b[38;5;248;48;5;16m"},
      {248, 16, 248, 16, ColourDepth::Xterm256, ""},
      {248, 16, D, 16, ColourDepth::Xterm256, "\x1b[39m"},
      {248, 16, D, D, ColourDepth::Xterm256, "\x1b[0m"},             // shorter than 39;49
      {248, 16, D, 124, ColourDepth::Xterm256, "\x1b[0;48;5;124m"},  // shorter than 39;48;5;124
      {7, 0, 15, 4, ColourDepth::Ansi16, "\x1b[97;44m"},
      // 24-bit: what the 256-colour cube or grey ramp has exactly goes out indexed.
      {D, D, 0xFFFFFF, 0x000000, ColourDepth::TrueColour, "\x1b[38;5;231;48;5;16m"},
      {D, D, 0x080808, 0x767676, ColourDepth::TrueColour, "\x1b[38;5;232;48;5;243m"},
      {D, D, 0xAAAAAA, 0xAF5F00, ColourDepth::TrueColour, "\x1b[38;2;170;170;170;48;5;130m"},
      {D, 0x000000, 0xB2B282, 0x000000, ColourDepth::TrueColour, "\x1b[38;2;178;178;130m"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SgrChange(c.fromFg, c.fromBg, c.fg, c.bg, c.depth), c.bytes) << std::hex << c.fg << " " << c.bg;
}

TEST(Renderer, HalfBlocksForTheGraphicsSurface) {
  ScriptedDevice device;
  device.SetGraphicsMode();
  device.SetPaletteEntry(5, 63, 0, 0);
  device.Pixels[0] = 5;  // one pixel survives the shrinking by 4
  // Shrinking by 4 takes row 5, column 319 to picture row 1, column 79. Each cell holds two
  // picture rows, the upper in its foreground and the lower in its background, so this pixel must
  // show up as the background of cell 79,0.
  device.Pixels[5 * GraphicsWidth + 319] = 5;
  WindowMetrics window{80, 25};
  TermGrid grid = ComposeGraphicsScreen(device, GraphicsGeometryFor(GraphicsMeans::Blocks, window, NoFollow, NoFollow, {}),
                                        "", ColourDepth::TrueColour);
  EXPECT_EQ(uint32_t(grid.At(0, 0).Glyph), uint32_t(U'▀'));
  EXPECT_EQ(grid.At(0, 0).Fg, 0xFF0000u);
  EXPECT_EQ(grid.At(0, 0).Bg, 0x000000u);
  EXPECT_EQ(grid.At(79, 0).Bg, 0xFF0000u);
  EXPECT_EQ(grid.At(1, 0), (TermCell{U' ', 0x000000u, 0x000000u}));  // both pixels black: a space
  EXPECT_TRUE(grid.PictureBlocks);
  EXPECT_FALSE(grid.CursorVisible);
}

// A picture's half blocks may go either way round, whichever needs the smaller colour change: the
// emulator shows the same pixels for fewer bytes. A text screen's glyphs stay as they are.
TEST(Renderer, PictureHalfBlocksAreWrittenTheCheaperWayRound) {
  std::mt19937 random(11);
  const uint32_t colours[] = {16, 52, 88, 231, 232, 233};
  TermGrid picture = BlankGrid(80, 25);
  picture.PictureBlocks = true;
  for (int round = 0; round < 4; ++round) {
    for (TermCell& c : picture.Cells) {
      // One time in three the bottom is given the top's colour, which makes a plain blank.
      // Otherwise it comes from the first two colours only, so neighbouring cells often share or
      // swap colours and a choice of block pays off.
      uint32_t top = colours[random() % 6], bottom = random() % 3 ? colours[random() % 2] : top;
      c = top == bottom ? TermCell{U' ', top, top} : TermCell{U'▀', top, bottom};
    }
    EmulatedTerminal either(80, 25), upper(80, 25);
    RenderState eitherState, upperState;
    // The copy has the same cells and differs only in the flag, so any difference in the bytes
    // comes from the freedom to turn blocks round. After an upper block of 52 over 16, a cell of
    // 16 over 52 can be a lower block with no colour change at all.
    TermGrid text = picture;
    text.PictureBlocks = false;
    const RenderOptions options{ColourDepth::Xterm256, false};
    const std::string eitherBytes = RenderFrame(picture, eitherState, options);
    const std::string upperBytes = RenderFrame(text, upperState, options);
    either.Feed(eitherBytes);
    upper.Feed(upperBytes);
    int wrong = 0;
    for (int y = 0; y < 25; ++y)
      for (int x = 0; x < 80; ++x) {
        const TermCell& want = picture.At(x, y);
        const uint32_t bottom = want.Glyph == U' ' ? want.Fg : want.Bg;
        // The pixels are compared and not the glyph, because a turned block with swapped colours
        // is equally right. The other emulator must show the exact glyph, since its grid was
        // rendered as text.
        if (!ShowsPixels(either.Cell(x, y), want.Fg, bottom, options.Depth)) ++wrong;
        if (upper.Glyph(x, y) != (want.Glyph == U' ' ? U' ' : U'▀')) ++wrong;
      }
    EXPECT_EQ(wrong, 0) << round;
    EXPECT_LT(eitherBytes.size(), upperBytes.size()) << round;
  }
}

TEST(NormalScreen, RowsInTheTerminalsOwnColoursTrimmed) {
  ScriptedDevice device;
  FramePalette(device);
  const std::string farewell = "EXITING TUNNELIX 0.53.";
  for (size_t i = 0; i < farewell.size(); ++i) device.Text[1][i] = TextCell{uint8_t(farewell[i]), 7, 0};
  device.Text[2][0] = TextCell{0xE1, 14, 1};
  device.Text[2][1] = TextCell{' ', 14, 4};  // a coloured blank at the end is trimmed too
  device.Text[3][2] = TextCell{0xC4, 15, 2};  // a blank before a glyph is kept
  // The rows are counted from 1 and both ends are included, so 2 to 4 means Text[1] to Text[3].
  // The result holds UTF-8 glyphs and newlines without colour sequences.
  EXPECT_EQ(NormalScreenRows(device, 2, 4), "EXITING TUNNELIX 0.53.\n\xc3\x9f\n  \xe2\x94\x80\n");
  EXPECT_EQ(NormalScreenRows(device, 5, 4), "");
  // A blank row inside the range still yields its newline, so the rows below it would keep their
  // places.
  EXPECT_EQ(NormalScreenRows(device, 5, 5), "\n");
}

}  // namespace
