// What the terminal can do: the start-up probe's queries, the reading of its replies, and what the
// environment says (colour depth, overrides).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal_render.h"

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
  int EscDelayMs = -1;               // ESCDELAY, or -1 for the decoder's own wait
  bool LinuxConsole = false;         // TERM=linux: no alternate screen, nothing answers a probe
  bool Multiplexer = false;          // inside tmux or screen
};

// The queries of the start-up probe, in one burst that ends with the device attributes request;
// without the graphics query inside a multiplexer.
std::string ProbeQueries(bool multiplexer);
// Reads the replies the decoder collected into `features`; true once the device attributes came.
bool ReadProbeReplies(const std::vector<std::string>& replies, TerminalFeatures& features);
// The colour depth that COLORTERM, TMUX and TERM ask for.
ColourDepth ColourDepthFor(const char* colorterm, const char* tmux, const char* term);
// Whether TMUX, STY (screen's session) or TERM say that the program runs inside tmux or screen.
bool UnderMultiplexer(const char* tmux, const char* sty, const char* term);
// The features the environment decides: colour depth, TUNNELIX_GRAPHICS, ESCDELAY, TERM=linux, a
// multiplexer.
TerminalFeatures FeaturesFromEnvironment();
