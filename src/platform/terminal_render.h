// What the terminal shows, as a grid of glyphs and colours, and the bytes that take a terminal from
// the grid it last received to a new one. Pure: no terminal is needed to run or test it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/device.h"

enum class ColourDepth : uint8_t { Ansi16, Xterm256, TrueColour };

// A terminal colour: 0xRRGGBB in true colour, else an index of the 256 or 16 colours.
constexpr uint32_t DefaultColour = 0xFFFFFFFF;  // the terminal's own foreground or background

struct TermCell {
  char32_t Glyph = U' ';
  uint32_t Fg = DefaultColour;
  uint32_t Bg = DefaultColour;
  bool operator==(const TermCell&) const = default;
};

struct TermGrid {
  int Width = 0, Height = 0;
  std::vector<TermCell> Cells;  // row-major
  int CursorX = 0, CursorY = 0;  // zero-based
  bool CursorVisible = false;
  // Its half blocks are a picture's pixels: each may be written either way round ('▄' with the
  // colours swapped), which a text screen's own glyphs may not.
  bool PictureBlocks = false;
  TermCell& At(int x, int y) { return Cells[size_t(y) * Width + x]; }
  const TermCell& At(int x, int y) const { return Cells[size_t(y) * Width + x]; }
};

TermGrid BlankGrid(int width, int height);

// What the terminal has, as far as the renderer knows.
struct RenderState {
  bool Valid = false;  // false: the terminal's contents are unknown (start, resize, resume)
  TermGrid Sent;
  int CurX = -1, CurY = -1;  // the terminal's cursor; -1 unknown
  uint32_t Fg = DefaultColour, Bg = DefaultColour;
  int CursorShown = -1;  // -1 unknown
};

// Where REP (CSI n b, the last character again) is known to work: tmux repeats only ASCII.
enum class RepeatSupport : uint8_t { None, AfterAscii, Any };

struct RenderOptions {
  ColourDepth Depth = ColourDepth::TrueColour;
  bool SynchronizedOutput = false;
  bool LineFeedMovesDown = true;  // false where the terminal turns LF into CR LF (output processing on)
  bool BackgroundErase = false;   // erased cells take the current background (EL, EL1, ECH, ED)
  RepeatSupport Repeat = RepeatSupport::None;
  // The sequences that not every terminal has: ECH and EL1 (for erases), HPA and VPA (for moves).
  bool EraseCharacters = true;
  bool EraseLineStart = true;
  bool ColumnAddress = true;
  bool RowAddress = true;
};

// The bytes that show `want`; empty when nothing changed. Updates `state` to what was sent.
std::string RenderFrame(const TermGrid& want, RenderState& state, const RenderOptions& options);

// The one SGR that changes the colours from (fromFg, fromBg) to (fg, bg); empty when they are the same.
std::string SgrChange(uint32_t fromFg, uint32_t fromBg, uint32_t fg, uint32_t bg, ColourDepth depth);

// A 6-bit palette entry as a terminal colour of the given depth.
uint32_t TerminalColour(PaletteEntry entry, ColourDepth depth);
// The RGB values the nearest-colour search assumes for the 16 ANSI colours and the 256 xterm colours.
uint32_t XtermColourRgb(int index);

// The text memory centred in a terminal of the given size, the room around it in the screen's
// black, with the hardware cursor. A terminal of exactly 24 rows (an 80x24 window, tmux's pane in an
// 80x25 one) shows rows 1-24 without the status line, which holds only the version; a smaller one
// gets a notice with its size, the size needed and how to leave, in the terminal's own colours.
TermGrid ComposeTextScreen(const Device& device, int width, int height, ColourDepth depth);
// The same with the screen's top-left cell at (left, top), zero-based, kept inside the terminal.
TermGrid ComposeTextScreen(const Device& device, int width, int height, ColourDepth depth, int left, int top);
bool TerminalTooSmall(int width, int height);
// How many rows of the text screen a terminal of this height shows.
int ShownTextRows(int height);
