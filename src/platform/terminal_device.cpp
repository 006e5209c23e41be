#include "platform/terminal_device.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <stdexcept>
#include <vector>

#include "platform/terminal_farewell.h"
#include "platform/terminal_blocks.h"
#include "platform/terminal_image.h"
#include "platform/terminal_kitty.h"
#include "platform/terminal_sixel.h"
#include "platform/terminal_keys.h"
#include "platform/terminal_live_view.h"
#include "platform/terminal_signals.h"
#include "platform/terminal_tty.h"

namespace {

constexpr int ProbeWaitMs = 500;
constexpr int FrameIntervalMs = 16;  // about 60 presentations a second while polling
constexpr int KeyPollMs = 5;         // how long a KeyPressed that finds nothing waits in text mode
constexpr size_t MaxButtonChanges = 64;  // a program that stopped reading the mouse loses the later ones
constexpr int MinIdleWaitMs = 10;    // the idle work never makes a wait spin
// A graphics screen with no input since it was last shown changes only by its blinking cursor: it is
// shown at this pace, and a KeyPressed that finds nothing sleeps until then (or until input comes).
constexpr int BlinkIntervalMs = 500;
constexpr char MouseOn[] = "\x1b[?1000h\x1b[?1003h\x1b[?1006h";  // hover too: the cursor follows it
constexpr char MouseOff[] = "\x1b[?1016l\x1b[?1006l\x1b[?1003l\x1b[?1000l";
constexpr char PixelMouseOn[] = "\x1b[?1016h";
constexpr TerminalMode MouseModes[] = {TerminalMode::MouseButtons, TerminalMode::MouseMotion, TerminalMode::MouseSgr};
// What the terminal says of its size is believed only this far: a window of more cells is drawn in
// this many (more than an 8K screen holds in the smallest font), a cell larger than this counts as
// unknown (no pixel graphics), and no image is larger than this a side (what terminals accept),
// whatever the zoom would make of a large window.
constexpr int MostColumns = 1000;
constexpr int MostRows = 500;
constexpr int MostCellPixels = 256;
constexpr int MostImagePixels = 4096;

struct Session {
  TerminalDevice* Device = nullptr;
  bool IsTerminal = false;
  bool Closed = false;
  TerminalFeatures Features;
  KeyDecoder Decoder;
  std::deque<uint8_t> Keys;
  RenderState Render;
  RenderOptions Options;
  int Width = TextColumns, Height = TextRows;
  int CellWidth = 0, CellHeight = 0;  // pixels, 0 when unknown
  int64_t LastPresentMs = -1000;
  int64_t LastInputMs = 0;
  int64_t NewModeSeenMs = -1;  // when a polling call first found a screen of the other mode
  // The graphics screens: how they are shown, where the picture was, the image (kitty, sixel).
  GraphicsMeans Means = GraphicsMeans::Blocks;
  GraphicsGeometry Geometry;
  ShownImage Image{KittyImageId};
  // The live view beside the text screen: whether the window has room for it now, and its image.
  LiveLayout Layout;
  ShownImage LiveImage{KittyLiveImageId};
  // The mouse: reporting is on while a graphics screen is open. The terminal shows its own pointer,
  // so a report puts the position under it; a position the program sets stays until the next one.
  bool MouseReporting = false;
  bool PixelMouse = false;
  MouseState Mouse;
  // Each press and release, with where it happened, read in turn before the pointer's later moves: a
  // click or a drag whose reports came in one read is still a press, then a release. A change or a
  // move that came after keys still unread waits for them (a Delete typed just before a click removes
  // what was selected, not what the click takes); meanwhile the reading stays the last one given.
  struct ButtonChange {
    MouseState Reading;
    uint64_t AfterKeys;  // how many keys must have been read before it
  };
  std::deque<ButtonChange> ButtonChanges;
  uint64_t KeysRead = 0;
  uint64_t MovedAfterKeys = 0;  // the last report's AfterKeys
  MouseState LastReading;
  // The memory as last presented, so that an unchanged screen costs a comparison, not a frame.
  TextCell ShownText[TextRows][TextColumns];
  PaletteEntry ShownPalette[256];
  std::vector<uint8_t> ShownPixels;
  int ShownCursorColumn = 0, ShownCursorRow = 0;
  bool ShownCursorVisible = false;
  VideoMode ShownMode = VideoMode::Text;
  std::string ShownCaption;
  int ShownFollowX = 0, ShownFollowY = 0, ShownFollowWidth = 0, ShownFollowHeight = 0;
  LiveView ShownLive;  // Shown: the view was drawn (there was room and a picture)
  std::terminate_handler PreviousTerminate = nullptr;
};
Session* Current = nullptr;

int64_t NowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// --- taking and giving back the terminal ---

void Take(Session& s) {
  TakeTerminal(s.Features.KittyKeyboard, s.Features.LinuxConsole);
  if (s.Options.SynchronizedOutput) NoteModeOn(TerminalMode::SynchronizedOutput);
  s.Render.Valid = false;
  s.Render.CursorShown = 0;
  s.MouseReporting = false;  // taking the terminal resets it
  s.Image.Shown = false;
  s.LiveImage.Shown = false;
  s.LastInputMs = NowMs();  // the screen drawn anew at once, as after any input (a resume from Ctrl-Z)
}

// A cell's size in pixels as far as it is believable, else 0 (unknown).
int BelievableCell(int pixels) { return pixels > 0 && pixels <= MostCellPixels ? pixels : 0; }

void ReadSize(Session& s) {
  winsize ws;
  if (ioctl(TerminalOutputFd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    s.Width = std::min<int>(ws.ws_col, MostColumns);
    s.Height = std::min<int>(ws.ws_row, MostRows);
    // The window's size in pixels follows font changes; the probe's cell size is the fallback.
    s.CellWidth = BelievableCell(ws.ws_xpixel > 0 ? ws.ws_xpixel / ws.ws_col : s.Features.CellWidth);
    s.CellHeight = BelievableCell(ws.ws_ypixel > 0 ? ws.ws_ypixel / ws.ws_row : s.Features.CellHeight);
    if (s.CellWidth == 0 || s.CellHeight == 0) s.CellWidth = s.CellHeight = 0;
  } else {
    s.Width = TextColumns;
    s.Height = TextRows;
  }
}

void OnExit() {
  if (Current && !Current->Closed) GiveBackTerminal();
}

[[noreturn]] void OnTerminate() {
  std::terminate_handler previous = Current ? Current->PreviousTerminate : nullptr;
  GiveBackTerminal();
  if (previous) previous();
  std::abort();
}

// An image taken away: a kitty image deleted, a sixel one erased with the full redraw it asks for.
void Hide(Session& s, ShownImage& image, std::string& out) {
  bool erase = false;
  out += HideImage(image, erase);
  if (erase) s.Render.Valid = false;
}

// The kitty images on the screen, noted so that every way out deletes them before the terminal is
// given back (a terminal that keeps images across the alternate screen would keep them otherwise).
void NoteImages(const Session& s) {
  int slot = 0;
  for (const ShownImage* image : {&s.Image, &s.LiveImage}) {
    bool kitty = image->Shown && image->Geometry.Means == GraphicsMeans::Kitty;
    NoteShownImage(slot++, kitty ? KittyDeleteImage(image->KittyId) : "");
  }
}

// --- signals, outside their handlers ---

void Suspend(Session& s) {
  GiveBackTerminal();
  AllowDefaultStop(true);
  raise(SIGTSTP);
  // Here again after SIGCONT.
  AllowDefaultStop(false);
  TakeContinueRequest();
  Take(s);
  ReadSize(s);
}

// At every wait, before anything that could wait on the terminal: the rescue copy brought up to date
// (a signal writes it from its handler), then what the stop, continue and resize signals ask.
void ServiceSignals(Session& s) {
  if (RescueCopyHook) RescueCopyHook();
  if (TakeStopRequest()) Suspend(s);
  if (TakeContinueRequest()) {
    // Stopped by something other than Ctrl-Z; the shell may have changed the modes meanwhile.
    Take(s);
    ReadSize(s);
  }
  if (TakeResizeRequest()) {
    ReadSize(s);
    s.Render.Valid = false;
    s.LastInputMs = NowMs();  // shown at the new size at once, as after any input
    if (s.Means == GraphicsMeans::Sixel && s.Features.Sixel && s.IsTerminal) {
      std::string_view query = SixelImageSizeQuery();
      WriteAll(TerminalOutputFd, query.data(), query.size());
    }
  }
}

// Answers that come after the probe: the largest sixel image asked again after a resize. A new size
// draws the screen anew, the images at the scale it allows.
void TakeLateReplies(Session& s) {
  std::vector<std::string> sizes;
  for (const std::string& r : s.Decoder.Replies)
    if (r.size() > 3 && r.back() == 'S') sizes.push_back(r);
  s.Decoder.Replies.clear();
  if (sizes.empty()) return;
  int width = s.Features.SixelMaxWidth, height = s.Features.SixelMaxHeight;
  ReadProbeReplies(sizes, s.Features);
  if (width != s.Features.SixelMaxWidth || height != s.Features.SixelMaxHeight) s.Render.Valid = false;
}

// --- the mouse ---

// Reports put the pointer where it is over the picture as it is shown; wheel turns are not buttons.
void TakeMouseReports(Session& s) {
  if (!s.Decoder.Mouse.empty()) s.LastInputMs = NowMs();
  for (const MouseReport& r : s.Decoder.Mouse) {
    if (!s.MouseReporting || r.Button >= 64) continue;
    int x = s.PixelMouse ? r.X : r.X - 1, y = s.PixelMouse ? r.Y : r.Y - 1;
    MouseToSurface(s.Geometry, x, y, s.PixelMouse, s.Mouse.X, s.Mouse.Y);
    s.MovedAfterKeys = s.KeysRead + r.KeysBefore;
    if (!r.Motion) {
      int bit = r.Button == 0 ? 1 : r.Button == 2 ? 2 : r.Button == 1 ? 4 : 0;
      s.Mouse.Buttons = r.Released ? s.Mouse.Buttons & ~bit : s.Mouse.Buttons | bit;
      if (s.ButtonChanges.size() < MaxButtonChanges) s.ButtonChanges.push_back({s.Mouse, s.MovedAfterKeys});
    }
  }
  s.Decoder.Mouse.clear();
}

// Mouse reporting on while a graphics screen is open, off on the menus (so that text can be
// selected there); an image left behind by a graphics screen is removed.
void FollowMode(Session& s, const Device& d) {
  bool graphics = d.Mode == VideoMode::Graphics;
  std::string out;
  if (graphics && !s.MouseReporting && s.IsTerminal && MouseUsable(s.Features)) {
    out += MouseOn;
    for (TerminalMode mode : MouseModes) NoteModeOn(mode);
    s.PixelMouse = s.Features.SgrPixelMouse && s.CellWidth > 0 && s.CellHeight > 0;
    if (s.PixelMouse) {
      out += PixelMouseOn;
      NoteModeOn(TerminalMode::MousePixels);
    }
    s.MouseReporting = true;
    s.Mouse.Buttons = s.LastReading.Buttons = 0;
  }
  bool mouseOff = !graphics && s.MouseReporting;
  if (mouseOff) {
    // No report tells of a release from now on: the buttons count as up.
    out += MouseOff;
    s.MouseReporting = false;
    s.Mouse.Buttons = s.LastReading.Buttons = 0;
    s.ButtonChanges.clear();
  }
  if (!graphics && s.Image.Shown) {
    Hide(s, s.Image, out);
    s.Render.Valid = false;  // the text screen drawn anew on the graphics screen's black
  }
  if (graphics && s.LiveImage.Shown) {
    Hide(s, s.LiveImage, out);
    s.Render.Valid = false;
  }
  if (!graphics) s.Geometry = GraphicsGeometry{};
  if (out.empty()) return;
  WriteAll(TerminalOutputFd, out);
  // Noted off only once the terminal was told.
  if (mouseOff) {
    for (TerminalMode mode : MouseModes) NoteModeOff(mode);
    NoteModeOff(TerminalMode::MousePixels);
  }
  NoteImages(s);
}

// --- input ---

void ReadInput(Session& s, int timeoutMs) {
  pollfd fds[2] = {{TerminalInputFd, POLLIN, 0}, {SignalWakeFd(), POLLIN, 0}};
  int n = poll(fds, 2, timeoutMs);
  if (n > 0 && (fds[1].revents & POLLIN)) DrainSignalWake();
  if (n > 0 && (fds[0].revents & POLLIN)) {
    char buffer[4096];
    ssize_t got = read(TerminalInputFd, buffer, sizeof buffer);
    if (got > 0) {
      s.LastInputMs = NowMs();
      FeedKeyDecoder(s.Decoder, std::string_view(buffer, size_t(got)), NowMs(), s.Keys);
    } else if ((got == 0 && (!s.IsTerminal || (fds[0].revents & POLLHUP))) ||
               (got < 0 && errno != EINTR && errno != EAGAIN)) {
      RequestHangUp();  // the terminal was closed, or the input ended
    }
  } else if (n > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))) {
    RequestHangUp();
  }
  FlushKeyDecoder(s.Decoder, NowMs(), s.Keys);
  for (int sig : s.Decoder.Signals) raise(sig);
  s.Decoder.Signals.clear();
  TakeMouseReports(s);
}

// How long a wait may last before the decoder has a lone Esc to deliver.
int WaitLimit(const Session& s, int wanted) {
  int64_t deadline = KeyDecoderDeadline(s.Decoder);
  if (deadline < 0) return wanted;
  int64_t left = std::max<int64_t>(0, deadline - NowMs());
  return wanted < 0 ? int(left) : int(std::min<int64_t>(wanted, left));
}

// The idle work, and how long the wait may last before it wants to run again (-1: until a key).
int RunIdleHook() {
  if (!IdleHook) return -1;
  const int again = IdleHook();
  return again < 0 ? -1 : std::max(again, MinIdleWaitMs);
}

// --- output ---

bool TextTooSmall(const Session& s, const Device& d) {
  return d.Mode == VideoMode::Text && TerminalTooSmall(s.Width, s.Height);
}

int ImageLimit(int terminalLimit) { return terminalLimit > 0 ? std::min(terminalLimit, MostImagePixels) : MostImagePixels; }

WindowMetrics Window(const Session& s) {
  WindowMetrics window{s.Width, s.Height, s.CellWidth, s.CellHeight};
  bool sixel = s.Means == GraphicsMeans::Sixel;
  window.MaxImageWidth = ImageLimit(sixel ? s.Features.SixelMaxWidth : 0);
  window.MaxImageHeight = ImageLimit(sixel ? s.Features.SixelMaxHeight : 0);
  return window;
}

// Text mode: where the text screen and the live view go, and the view brought up to date where the
// window has room for it.
void UpdateLiveLayout(Session& s, Device& d) {
  bool wanted = d.Mode == VideoMode::Text && s.Features.LiveView && LiveViewHook;
  s.Layout = LiveLayoutFor(s.Means, Window(s), wanted);
  if (s.Layout.Room) LiveViewHook(d.Live);
}

bool LiveShown(const Session& s, const Device& d) { return s.Layout.Room && d.Live.Shown; }

bool SameLiveView(const Session& s, const Device& d) {
  const LiveView& shown = s.ShownLive;
  const LiveView& live = d.Live;
  if (LiveShown(s, d) != shown.Shown) return false;
  if (!shown.Shown) return true;
  if (live.Width != shown.Width || live.Height != shown.Height || live.Caption != shown.Caption ||
      std::memcmp(live.Palette, shown.Palette, sizeof live.Palette) != 0)
    return false;
  for (int y = 0; y < std::min(live.Height, GraphicsHeight); ++y)
    if (std::memcmp(live.Pixels + y * GraphicsWidth, shown.Pixels + y * GraphicsWidth,
                    size_t(std::clamp(live.Width, 0, GraphicsWidth))) != 0)
      return false;
  return true;
}

void RememberLiveView(Session& s, const Device& d) {
  LiveView& shown = s.ShownLive;
  shown.Shown = LiveShown(s, d);
  if (!shown.Shown) return;
  shown.Width = d.Live.Width;
  shown.Height = d.Live.Height;
  shown.Caption = d.Live.Caption;
  std::memcpy(shown.Palette, d.Live.Palette, sizeof shown.Palette);
  std::memcpy(shown.Pixels, d.Live.Pixels, sizeof shown.Pixels);
}

bool Unchanged(const Session& s, const Device& d) {
  if (!s.Render.Valid || s.Render.Sent.Width != s.Width || s.Render.Sent.Height != s.Height) return false;
  if (d.Mode != s.ShownMode || d.CursorColumn != s.ShownCursorColumn || d.CursorRow != s.ShownCursorRow ||
      d.CursorVisible != s.ShownCursorVisible || std::memcmp(d.Palette, s.ShownPalette, sizeof d.Palette) != 0)
    return false;
  if (d.Mode == VideoMode::Graphics)
    return s.ShownPixels.size() == sizeof d.Pixels && std::memcmp(d.Pixels, s.ShownPixels.data(), sizeof d.Pixels) == 0 &&
           d.GraphicsCaption == s.ShownCaption && d.FollowX == s.ShownFollowX && d.FollowY == s.ShownFollowY &&
           d.FollowWidth == s.ShownFollowWidth && d.FollowHeight == s.ShownFollowHeight;
  return std::memcmp(d.Text, s.ShownText, sizeof d.Text) == 0 && SameLiveView(s, d);
}

void Remember(Session& s, const Device& d) {
  s.ShownMode = d.Mode;
  s.ShownCursorColumn = d.CursorColumn;
  s.ShownCursorRow = d.CursorRow;
  s.ShownCursorVisible = d.CursorVisible;
  std::memcpy(s.ShownPalette, d.Palette, sizeof d.Palette);
  if (d.Mode == VideoMode::Graphics) {
    s.ShownPixels.assign(d.Pixels, d.Pixels + sizeof d.Pixels);
    s.ShownCaption = d.GraphicsCaption;
    s.ShownFollowX = d.FollowX;
    s.ShownFollowY = d.FollowY;
    s.ShownFollowWidth = d.FollowWidth;
    s.ShownFollowHeight = d.FollowHeight;
  } else {
    std::memcpy(s.ShownText, d.Text, sizeof d.Text);
    RememberLiveView(s, d);
  }
}

// What a change of the picture takes on this terminal: where kitty frame edits are not applied, the
// whole image.
ImageChange ChangeShown(const Session& s, const GraphicsGeometry& g, ImageChange change) {
  bool edits = g.Means != GraphicsMeans::Kitty || KittyEditsApplied(s.Features);
  return change == ImageChange::Edit && !edits ? ImageChange::Whole : change;
}

// mlterm fills what a sixel image leaves uncovered of its last cells with the current background:
// that is made the colour of the cells under the image.
void BackgroundUnderSixel(Session& s, const GraphicsGeometry& g, std::string& out) {
  const TermGrid& sent = s.Render.Sent;
  if (g.Means != GraphicsMeans::Sixel || g.Column >= sent.Width || g.Row >= sent.Height) return;
  uint32_t bg = sent.At(g.Column, g.Row).Bg;
  out += SgrChange(s.Render.Fg, s.Render.Bg, s.Render.Fg, bg, s.Options.Depth);
  s.Render.Bg = bg;
}

// The graphics screen: the cells (half-blocks, or blank under an image) and the status line through
// the text renderer, then the image: placed whole where the terminal lost it or the geometry changed,
// else only what changed (kitty frame edits, small sixel images of the changed cells).
std::string GraphicsFrame(Session& s, const Device& d) {
  WindowMetrics window = Window(s);
  GraphicsGeometry g =
      GraphicsGeometryFor(s.Means, window, d.FollowX, d.FollowY, s.Geometry, d.FollowWidth, d.FollowHeight);
  bool lost = !s.Render.Valid || s.Render.Sent.Width != s.Width || s.Render.Sent.Height != s.Height;
  std::string out = RenderFrame(ComposeGraphicsScreen(d, g, d.GraphicsCaption, s.Options.Depth), s.Render, s.Options);
  s.Geometry = g;
  if (g.Means == GraphicsMeans::Blocks) return out;
  IndexedImage picture = ShownPicture(d.Pixels, g, d.ShrinkRank);
  ImageChange change = ChangeShown(s, g, ImageChangeFor(s.Image, picture, d.Palette, g, lost));
  if (change == ImageChange::None) return out;
  BackgroundUnderSixel(s, g, out);
  out += ShowImage(s.Image, change, std::move(picture), d.Palette, g, s.Features.SixelRegisters,
                   KittyEditsBlended(s.Features));
  s.Render.CurX = s.Render.CurY = -1;  // the image moved the cursor
  return out;
}

// The text screen where the layout puts it, and the live view: its cells (half-blocks, or blank under
// an image, and the caption) through the text renderer, then its image. An image that goes or moves
// is deleted (kitty) or erased with a full redraw (sixel, which only an erase takes away); one that
// stays gets only its changed rectangles (kitty frame edits, small sixel images over it). The cursor
// is hidden while an image is drawn, and put back where the text screen has it afterwards.
std::string TextFrame(Session& s, const Device& d) {
  const LiveLayout& layout = s.Layout;
  bool shown = LiveShown(s, d);
  GraphicsGeometry g = shown ? LiveViewGeometry(s.Means, Window(s), layout, d.Live.Width, d.Live.Height) : GraphicsGeometry{};
  shown = shown && g.Columns > 0;
  bool image = shown && g.Means != GraphicsMeans::Blocks;
  std::string out;
  if (s.LiveImage.Shown && (!image || !(g == s.LiveImage.Geometry) ||
                            std::memcmp(d.Live.Palette, s.LiveImage.Palette, sizeof d.Live.Palette) != 0))
    Hide(s, s.LiveImage, out);
  bool lost = !s.Render.Valid || s.Render.Sent.Width != s.Width || s.Render.Sent.Height != s.Height;
  TermGrid grid = ComposeTextScreen(d, s.Width, s.Height, s.Options.Depth, layout.TextColumn, layout.TextRow);
  if (shown) PutLiveView(grid, d.Live, g, s.Options.Depth);
  out += RenderFrame(grid, s.Render, s.Options);
  if (!image) return out;
  IndexedImage picture = ShownPicture(d.Live.Pixels, g);
  ImageChange change = ChangeShown(s, g, ImageChangeFor(s.LiveImage, picture, d.Live.Palette, g, lost));
  if (change == ImageChange::None) return out;
  if (s.Render.CursorShown != 0) {
    out += "\x1b[?25l";
    s.Render.CursorShown = 0;
  }
  BackgroundUnderSixel(s, g, out);
  out += ShowImage(s.LiveImage, change, std::move(picture), d.Live.Palette, g, s.Features.SixelRegisters,
                   KittyEditsBlended(s.Features));
  s.Render.CurX = s.Render.CurY = -1;  // the image moved the cursor
  out += RenderFrame(grid, s.Render, s.Options);
  return out;
}

// A picture that cannot be had (its memory refused) is shown in half-blocks from then on; the
// screen is drawn anew.
std::string Frame(Session& s, Device& d) {
  try {
    return d.Mode == VideoMode::Graphics ? GraphicsFrame(s, d) : TextFrame(s, d);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  std::string removal;
  Hide(s, s.Image, removal);
  Hide(s, s.LiveImage, removal);
  s.Means = GraphicsMeans::Blocks;
  s.Render.Valid = false;
  UpdateLiveLayout(s, d);
  return removal + (d.Mode == VideoMode::Graphics ? GraphicsFrame(s, d) : TextFrame(s, d));
}

void Present(Session& s, Device& d) {
  TakeLateReplies(s);
  FollowMode(s, d);
  UpdateLiveLayout(s, d);
  s.NewModeSeenMs = -1;
  if (Unchanged(s, d)) return;
  std::string bytes = Frame(s, d);
  Remember(s, d);
  if (bytes.empty()) return;
  NoteImages(s);
  WriteAll(TerminalOutputFd, bytes);
  s.LastPresentMs = NowMs();
}

// A paste is given its reader when the program comes to it, so that keys typed before it (an
// Enter that ends the prompt) are read first: the prompt then reading takes it, else it is dropped.
void TakePastes(Session& s, const Device& d) {
  while (s.Keys.size() >= 2 && s.Keys[0] == KeyExtended && s.Keys[1] == PasteBegins) {
    auto end = std::find(s.Keys.begin() + 2, s.Keys.end(), KeyExtended);  // a pasted key is never 0
    std::string pasted(s.Keys.begin() + 2, end);
    s.Keys.erase(s.Keys.begin(), end == s.Keys.end() ? end : end + 2);
    std::string keys = PastedKeys(pasted, d.PasteReader);
    s.Keys.insert(s.Keys.begin(), keys.begin(), keys.end());
  }
}

// Keys typed while the notice for a too small terminal is shown wait for the screen to come back.
bool HasKey(Session& s, const Device& d) {
  if (TextTooSmall(s, d)) return false;
  TakePastes(s, d);
  return !s.Keys.empty();
}

// When the next polling presentation is due: FrameIntervalMs after the last one, after a polling call
// first found a screen of the other mode and after the program took a key (so that what is shown is
// the screen the program has finished, not the one before it marked its object or acted on the key,
// perhaps by leaving); on a graphics screen that has had no input since it was last shown,
// BlinkIntervalMs after the last one.
int64_t NextPresentMs(const Session& s, const Device& d) {
  bool quiet = d.Mode == VideoMode::Graphics && s.LastInputMs < s.LastPresentMs;
  return std::max({s.LastPresentMs + (quiet ? BlinkIntervalMs : FrameIntervalMs), s.NewModeSeenMs + FrameIntervalMs,
                   d.LastKeyMs + FrameIntervalMs});
}

// A polling presentation, when due. None on a graphics screen while a key waits to be read or is
// still arriving (a lone Esc waits out its delay): the program is about to act on it, and the
// picture may be erased the moment it has been sent.
void PresentSoon(Session& s, Device& d) {
  if (d.Mode != s.ShownMode && s.NewModeSeenMs < 0) s.NewModeSeenMs = NowMs();
  if (d.Mode == VideoMode::Graphics && (HasKey(s, d) || KeyDecoderDeadline(s.Decoder) >= 0)) return;
  if (NowMs() >= NextPresentMs(s, d)) Present(s, d);
}

// How long a polling call may wait for input after PresentSoon, at most `wanted` ms: until the next
// presentation is due, or all of it where that one found nothing to show.
int UntilPresentMs(const Session& s, const Device& d, int wanted) {
  int64_t left = NextPresentMs(s, d) - NowMs();
  return left <= 0 ? wanted : int(std::min<int64_t>(left, wanted));
}

// One burst of queries, then the replies until the device attributes came or the time is up.
void Probe(Session& s, std::string_view queries) {
  WriteAll(TerminalOutputFd, queries.data(), queries.size());
  int64_t deadline = NowMs() + ProbeWaitMs;
  for (;;) {
    int64_t left = deadline - NowMs();
    if (left <= 0) break;
    ReadInput(s, int(left));
    if (ReadProbeReplies(s.Decoder.Replies, s.Features)) break;
  }
  s.Decoder.Replies.clear();
}

}  // namespace

TerminalDevice::TerminalDevice() {
  if (Current) throw std::logic_error("a terminal device is already open");
  for (int i = 0; i < 16; ++i) Palette[i] = StandardTextPalette[i];
  Current = new Session;
  Session& s = *Current;
  s.Device = this;
  s.IsTerminal = isatty(TerminalInputFd) && isatty(TerminalOutputFd);
  bool haveModes = SaveTerminalModes();

  s.Features = FeaturesFromEnvironment();
  if (s.Features.EscDelayMs >= 0) s.Decoder.EscDelayMs = s.Features.EscDelayMs;

  InstallSignalHandlers();
  s.PreviousTerminate = std::set_terminate(OnTerminate);
  static bool atExitRegistered = false;
  if (!atExitRegistered) atExitRegistered = std::atexit(OnExit) == 0;

  Take(s);
  if (s.IsTerminal && !s.Features.LinuxConsole) {
    Probe(s, ProbeQueries(s.Features.Multiplexer));
    if (s.Features.Sixel && GraphicsMeansFor(s.Features) == GraphicsMeans::Sixel) Probe(s, SixelQueries());
    if (s.Features.KittyKeyboard) {
      s.Decoder.KittyKeyboard = true;
      PushKittyKeyboard();
    }
  }
  s.Options = RenderOptionsFor(s.Features);
  s.Options.LineFeedMovesDown = s.IsTerminal && haveModes;  // raw mode turns output processing off
  if (s.Options.SynchronizedOutput) NoteModeOn(TerminalMode::SynchronizedOutput);
  s.Means = GraphicsMeansFor(s.Features);
  ReadSize(s);
  ServiceSignals(s);
}

TerminalDevice::~TerminalDevice() {
  Close(1, 0);
  delete Current;
  Current = nullptr;
  CloseSignalWake();
}

const TerminalFeatures& TerminalDevice::Features() const { return Current->Features; }

bool TerminalDevice::KeyPressed() {
  Session& s = *Current;
  ServiceSignals(s);
  ReadInput(s, 0);
  if (HasKey(s, *this)) return true;
  const int idle = s.Keys.empty() ? RunIdleHook() : -1;
  PresentSoon(s, *this);
  // A graphics screen polling with nothing new to show sleeps until its next blink, the idle work
  // or input.
  int wait = Mode == VideoMode::Graphics ? UntilPresentMs(s, *this, BlinkIntervalMs) : KeyPollMs;
  ReadInput(s, WaitLimit(s, idle < 0 ? wait : std::min(wait, idle)));
  ServiceSignals(s);
  return HasKey(s, *this);
}

uint8_t TerminalDevice::ReadKey() {
  Session& s = *Current;
  for (;;) {
    ServiceSignals(s);
    if (HasKey(s, *this)) {
      uint8_t key = s.Keys.front();
      s.Keys.pop_front();
      ++s.KeysRead;
      LastKeyMs = NowMs();
      return key;
    }
    const int idle = s.Keys.empty() ? RunIdleHook() : -1;
    Present(s, *this);
    ReadInput(s, WaitLimit(s, idle));
  }
}

bool TerminalDevice::ResetMouse() {
  Session& s = *Current;
  return s.IsTerminal && MouseUsable(s.Features);
}

MouseState TerminalDevice::ReadMouse() {
  Session& s = *Current;
  ServiceSignals(s);
  FollowMode(s, *this);
  ReadInput(s, 0);
  PresentSoon(s, *this);
  auto keysFirst = [&](uint64_t afterKeys) { return afterKeys > s.KeysRead && !s.Keys.empty(); };
  if (s.ButtonChanges.empty()) return keysFirst(s.MovedAfterKeys) ? s.LastReading : s.LastReading = s.Mouse;
  const Session::ButtonChange& next = s.ButtonChanges.front();
  if (keysFirst(next.AfterKeys)) return s.LastReading;
  s.LastReading = next.Reading;
  s.ButtonChanges.pop_front();
  return s.LastReading;
}

// Where keys moved the point: the reading until the pointer moves, unclamped, so that a point kept
// outside the picture is not taken for a motion into it.
void TerminalDevice::SetMousePosition(int x, int y) {
  Session& s = *Current;
  s.Mouse.X = s.LastReading.X = x;
  s.Mouse.Y = s.LastReading.Y = y;
}

void TerminalDevice::Delay(int milliseconds) {
  Session& s = *Current;
  int64_t end = NowMs() + std::max(0, milliseconds);
  for (;;) {
    ServiceSignals(s);
    PresentSoon(s, *this);
    int64_t now = NowMs();
    if (now >= end) break;
    ReadInput(s, WaitLimit(s, UntilPresentMs(s, *this, int(end - now))));
  }
}

int64_t TerminalDevice::NowMs() { return ::NowMs(); }

void TerminalDevice::Close(int firstRow, int lastRow) {
  Session* s = Current;
  if (!s || s->Closed) return;
  s->Closed = true;
  GiveBackTerminal();
  RestoreSignalHandlers();
  std::set_terminate(s->PreviousTerminate);
  WriteAll(TerminalOutputFd, NormalScreenRows(*this, firstRow, lastRow));
}
