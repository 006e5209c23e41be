// What the terminal can do: the start-up probe's queries, the reading of its replies, and what the
// environment says (colour depth, overrides).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal_geometry.h"
#include "platform/terminal_render.h"
#include "platform/terminfo.h"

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
  std::string Version;               // the name and version XTVERSION answered ("XTerm(379)"), or empty
  bool Multiplexer = false;          // tmux or screen: no graphics queries, half-blocks
  bool GnuScreen = false;            // screen itself, not tmux
  int SixelRegisters = 256;          // colour registers a sixel image may use
  int SixelMaxWidth = 0, SixelMaxHeight = 0;  // the largest sixel image shown, 0 for no limit
  bool LiveView = true;              // the level beside the menus where there is room; TUNNELIX_LIVE=off
  TerminfoEntry Terminfo;            // what TERM's terminfo entry says
  int MultiplexerEscapeMs = -1;      // how long tmux holds a lone Esc (its escape-time), -1 unknown
};

// The queries of the start-up probe, in one burst that ends with the device attributes request. Under
// a multiplexer, which would show a graphics query as a window title, only the others.
std::string ProbeQueries(bool multiplexer);
// A second burst for a terminal whose device attributes name sixel: its colour registers and largest
// image (XTSMGRAPHICS), again ending with the device attributes request.
std::string_view SixelQueries();
// The largest sixel image alone, asked again after a resize: the terminal's answer follows its window.
std::string_view SixelImageSizeQuery();
// Reads the replies the decoder collected into `features`; true once the device attributes came.
bool ReadProbeReplies(const std::vector<std::string>& replies, TerminalFeatures& features);
// The colour depth that COLORTERM, TMUX and TERM ask for.
ColourDepth ColourDepthFor(const char* colorterm, const char* tmux, const char* term);
// Whether TMUX, STY (screen's session) or TERM say that the program runs inside tmux or screen.
bool UnderMultiplexer(const char* tmux, const char* sty, const char* term);
// Whether STY or TERM (with no TMUX) say that it is GNU screen.
bool UnderGnuScreen(const char* tmux, const char* sty, const char* term);
// Whether the graphics screens may turn mouse reporting on: a terminal emulator answered the probe,
// and it is not GNU screen, which then holds a lone Esc until the next key and sends both as one.
bool MouseUsable(const TerminalFeatures& features);
// tmux's escape-time as `tmux show-options -sv escape-time` says it, or -1 where that says no number
// within half a second.
int TmuxEscapeTimeMs();
// The colour depth a terminfo entry's colour count gives (-1: none said).
ColourDepth ColourDepthOfColours(int colours);
// The features the environment decides: colour depth (COLORTERM, TMUX, TERM and its terminfo entry's
// colours, the deepest), TUNNELIX_GRAPHICS, TUNNELIX_LIVE, ESCDELAY, TERM=linux, a multiplexer (and
// under tmux its escape-time), the terminfo entry.
TerminalFeatures FeaturesFromEnvironment();
// How the renderer may drive this terminal. A terminal that said which it is and is known gets what
// that one is known to have (xterm, kitty, tmux; the Linux console by TERM). Any other, and one that
// answered nothing, gets what TERM's terminfo entry says, as ncurses does: background erase, ECH,
// EL1, HPA, VPA; never REP, which ncurses does not send on a UTF-8 screen either, so no terminal that
// takes the name of another was ever tried with it. Without an entry: the output every terminal
// shows right.
RenderOptions RenderOptionsFor(const TerminalFeatures& features);
// Whether the terminal applies kitty frame edits to an image it shows; where not, a change goes as
// the whole image again.
bool KittyEditsApplied(const TerminalFeatures& features);
// Whether the terminal is known to blend a kitty frame edit over the image (the protocol's default
// composition), so that an edit may leave pixels transparent; elsewhere edits replace pixels.
bool KittyEditsBlended(const TerminalFeatures& features);
// How the graphics screens are shown: as TUNNELIX_GRAPHICS says, else half-blocks under a multiplexer,
// else kitty graphics or sixel where the probe found them, else half-blocks.
GraphicsMeans GraphicsMeansFor(const TerminalFeatures& features);
