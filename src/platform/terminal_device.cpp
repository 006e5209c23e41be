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
#include "platform/terminal_keys.h"
#include "platform/terminal_signals.h"
#include "platform/terminal_tty.h"

namespace {

constexpr int ProbeWaitMs = 500;
constexpr int FrameIntervalMs = 16;  // about 60 presentations a second while polling
constexpr int KeyPollMs = 5;         // how long a KeyPressed that finds nothing waits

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
  int64_t LastPresentMs = -1000;
  MouseState Mouse;
  // The memory as last presented, so that an unchanged screen costs a comparison, not a frame.
  TextCell ShownText[TextRows][TextColumns];
  PaletteEntry ShownPalette[256];
  std::vector<uint8_t> ShownPixels;
  int ShownCursor[3] = {};
  VideoMode ShownMode = VideoMode::Text;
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
  s.Render.Valid = false;
  s.Render.CursorShown = 0;
}

void ReadSize(Session& s) {
  winsize ws;
  if (ioctl(TerminalOutputFd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    s.Width = ws.ws_col;
    s.Height = ws.ws_row;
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

void ServiceSignals(Session& s) {
  if (int sig = PendingTermination()) {
    MarkTerminationUnderway();
    std::string line;
    if (TerminationHook) {
      try {
        line = TerminationHook(sig);
      } catch (...) {
      }
    }
    GiveBackTerminal();
    RestoreSignalHandlers();
    s.Closed = true;
    if (!line.empty()) WriteAll(2, line + "\n");
    std::exit(128 + sig);
  }
  if (TakeStopRequest()) Suspend(s);
  if (TakeContinueRequest()) {
    // Stopped by something other than Ctrl-Z; the shell may have changed the modes meanwhile.
    Take(s);
    ReadSize(s);
  }
  if (TakeResizeRequest()) {
    ReadSize(s);
    s.Render.Valid = false;
  }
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
  s.Decoder.Mouse.clear();  // no screen reads the mouse yet
}

// How long a wait may last before the decoder has a lone Esc to deliver.
int WaitLimit(const Session& s, int wanted) {
  int64_t deadline = KeyDecoderDeadline(s.Decoder);
  if (deadline < 0) return wanted;
  int64_t left = std::max<int64_t>(0, deadline - NowMs());
  return wanted < 0 ? int(left) : int(std::min<int64_t>(wanted, left));
}

// --- output ---

bool TextTooSmall(const Session& s, const Device& d) {
  return d.Mode == VideoMode::Text && TerminalTooSmall(s.Width, s.Height);
}

bool Unchanged(const Session& s, const Device& d) {
  if (!s.Render.Valid || s.Render.Sent.Width != s.Width || s.Render.Sent.Height != s.Height) return false;
  if (d.Mode != s.ShownMode || d.CursorColumn != s.ShownCursor[0] || d.CursorRow != s.ShownCursor[1] ||
      int(d.CursorVisible) != s.ShownCursor[2] || std::memcmp(d.Palette, s.ShownPalette, sizeof d.Palette) != 0)
    return false;
  if (d.Mode == VideoMode::Graphics)
    return s.ShownPixels.size() == sizeof d.Pixels && std::memcmp(d.Pixels, s.ShownPixels.data(), sizeof d.Pixels) == 0;
  return std::memcmp(d.Text, s.ShownText, sizeof d.Text) == 0;
}

void Remember(Session& s, const Device& d) {
  s.ShownMode = d.Mode;
  s.ShownCursor[0] = d.CursorColumn;
  s.ShownCursor[1] = d.CursorRow;
  s.ShownCursor[2] = d.CursorVisible;
  std::memcpy(s.ShownPalette, d.Palette, sizeof d.Palette);
  if (d.Mode == VideoMode::Graphics)
    s.ShownPixels.assign(d.Pixels, d.Pixels + sizeof d.Pixels);
  else
    std::memcpy(s.ShownText, d.Text, sizeof d.Text);
}

void Present(Session& s, const Device& d) {
  if (Unchanged(s, d)) return;
  Remember(s, d);
  TermGrid want = d.Mode == VideoMode::Graphics ? ComposeGraphicsScreen(d, s.Width, s.Height, s.Options.Depth)
                                                : ComposeTextScreen(d, s.Width, s.Height, s.Options.Depth);
  std::string bytes = RenderFrame(want, s.Render, s.Options);
  if (bytes.empty()) return;
  WriteAll(TerminalOutputFd, bytes);
  s.LastPresentMs = NowMs();
}

void PresentSoon(Session& s, const Device& d) {
  if (NowMs() - s.LastPresentMs >= FrameIntervalMs) Present(s, d);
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

// Keys typed while the notice for a too small terminal is shown are not the program's.
bool HasKey(Session& s, const Device& d) {
  if (TextTooSmall(s, d)) s.Keys.clear();
  TakePastes(s, d);
  return !s.Keys.empty();
}

// One burst of queries, then the replies until the device attributes came or the time is up.
void Probe(Session& s) {
  WriteAll(TerminalOutputFd, ProbeQueries(s.Features.Multiplexer));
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
  s.Options.LineFeedMovesDown = s.IsTerminal && haveModes;  // raw mode turns output processing off

  s.Features = FeaturesFromEnvironment();
  s.Options.Depth = s.Features.Depth;
  if (s.Features.EscDelayMs >= 0) s.Decoder.EscDelayMs = s.Features.EscDelayMs;

  InstallSignalHandlers();
  s.PreviousTerminate = std::set_terminate(OnTerminate);
  static bool atExitRegistered = false;
  if (!atExitRegistered) atExitRegistered = std::atexit(OnExit) == 0;

  Take(s);
  if (s.IsTerminal && !s.Features.LinuxConsole) {
    Probe(s);
    s.Options.SynchronizedOutput = s.Features.SynchronizedOutput;
    if (s.Features.KittyKeyboard) {
      s.Decoder.KittyKeyboard = true;
      PushKittyKeyboard();
    }
  }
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
  PresentSoon(s, *this);
  ReadInput(s, WaitLimit(s, KeyPollMs));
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
      return key;
    }
    Present(s, *this);
    ReadInput(s, WaitLimit(s, -1));
  }
}

bool TerminalDevice::ResetMouse() {
  Session& s = *Current;
  return s.IsTerminal && s.Features.Answered;
}

MouseState TerminalDevice::ReadMouse() {
  Session& s = *Current;
  ServiceSignals(s);
  ReadInput(s, 0);
  PresentSoon(s, *this);
  return s.Mouse;
}

void TerminalDevice::SetMousePosition(int x, int y) {
  Session& s = *Current;
  s.Mouse.X = std::clamp(x, 0, GraphicsWidth - 1);
  s.Mouse.Y = std::clamp(y, 0, GraphicsHeight - 1);
}

void TerminalDevice::Delay(int milliseconds) {
  Session& s = *Current;
  int64_t end = NowMs() + std::max(0, milliseconds);
  for (;;) {
    ServiceSignals(s);
    PresentSoon(s, *this);
    int64_t now = NowMs();
    if (now >= end) break;
    int64_t wait = end - now;
    int64_t sinceFrame = now - s.LastPresentMs;
    if (sinceFrame < FrameIntervalMs) wait = std::min<int64_t>(wait, FrameIntervalMs - sinceFrame);
    ReadInput(s, WaitLimit(s, int(wait)));
  }
}

void TerminalDevice::Close(int firstRow, int lastRow) {
  Session* s = Current;
  if (!s || s->Closed) return;
  s->Closed = true;
  GiveBackTerminal();
  RestoreSignalHandlers();
  std::set_terminate(s->PreviousTerminate);
  WriteAll(TerminalOutputFd, NormalScreenRows(*this, firstRow, lastRow, s->Options.Depth));
}
