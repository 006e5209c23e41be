// The device on a real terminal (stdin/stdout): raw mode, the alternate screen, the text memory drawn
// with code page 437 glyphs and our own colours, keys decoded into PC key bytes, and the terminal
// given back as it was on every way out. Only one may exist at a time.
#pragma once

#include <string>

#include "platform/device.h"
#include "platform/terminal_render.h"

// What the start-up probe found out about the terminal.
struct TerminalFeatures {
  bool Answered = false;             // a terminal emulator answered the device attributes request
  bool KittyGraphics = false;
  bool Sixel = false;
  bool SgrPixelMouse = false;        // mode 1016
  bool SynchronizedOutput = false;   // mode 2026
  bool KittyKeyboard = false;
  int CellWidth = 0, CellHeight = 0; // pixels, 0 when unknown
  std::string GraphicsOverride;      // TUNNELIX_GRAPHICS: "kitty", "sixel", "blocks" or empty
  ColourDepth Depth = ColourDepth::Ansi16;
};

// Reads the replies the decoder collected into `features`; true once the device attributes came.
bool ReadProbeReplies(const std::vector<std::string>& replies, TerminalFeatures& features);
// The colour depth that COLORTERM, TMUX and TERM ask for.
ColourDepth ColourDepthFor(const char* colorterm, const char* tmux, const char* term);

class TerminalDevice : public Device {
 public:
  // Takes over the terminal: raw mode, alternate screen, signal handlers, the probe.
  TerminalDevice();
  // Gives the terminal back if Close was not called.
  ~TerminalDevice() override;
  TerminalDevice(const TerminalDevice&) = delete;
  TerminalDevice& operator=(const TerminalDevice&) = delete;

  bool KeyPressed() override;
  uint8_t ReadKey() override;
  bool ResetMouse() override;
  MouseState ReadMouse() override;
  void SetMousePosition(int x, int y) override;
  void Delay(int milliseconds) override;
  void Close(int firstRow, int lastRow) override;

  const TerminalFeatures& Features() const;
};

// The normal-screen form of text rows first..last: UTF-8 glyphs, the cells' colours as SGR, trailing
// blanks trimmed, a reset at each line end and a newline after each row. The cells keep their own
// background, black too: white and light grey text must stay readable on a light terminal.
std::string NormalScreenRows(const Device& device, int firstRow, int lastRow, ColourDepth depth);
