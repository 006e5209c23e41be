#include "platform/terminal_device.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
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

#include "platform/terminal_cp437.h"
#include "platform/terminal_keys.h"

namespace {

// Everything a signal handler may touch is a plain global, constant-initialised.
constexpr int InputFd = 0;
constexpr int OutputFd = 1;
volatile sig_atomic_t TerminalTaken = 0;  // our modes are on
volatile sig_atomic_t KittyPushed = 0;
volatile sig_atomic_t PendingTermination = 0;
volatile sig_atomic_t TerminationUnderway = 0;  // the hook is saving: let it finish
volatile sig_atomic_t PendingStop = 0;
volatile sig_atomic_t PendingContinue = 0;
volatile sig_atomic_t PendingResize = 0;
volatile sig_atomic_t ClearOnGiveBack = 0;  // the terminal has no alternate screen to leave
bool HaveTermios = false;
struct termios OriginalTermios;
int WakePipe[2] = {-1, -1};
char AlternateSignalStack[65536];

constexpr char EnterSequence[] = "\x1b[?1049h\x1b[?7l\x1b[?25l";
constexpr char ResetSequence[] =
    "\x1b[?2026l\x1b[0m\x1b[?1000l\x1b[?1002l\x1b[?1003l\x1b[?1006l\x1b[?1016l\x1b[?25h\x1b[?7h\x1b[?1049l";
// Where leaving the alternate screen does nothing, the last screen is cleared instead, so that the
// farewell and the shell start at the top of an empty screen rather than over the old menus.
constexpr char ClearSequence[] = "\x1b[H\x1b[2J";
constexpr char KittyPush[] = "\x1b[>1u";  // disambiguate: Esc arrives as CSI 27 u
constexpr char KittyPop[] = "\x1b[<u";
constexpr char ProbeBurst[] =
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"
    "\x1b[16t"
    "\x1b[?1016$p"
    "\x1b[?2026$p"
    "\x1b[?u"
    "\x1b[c";
constexpr int ProbeWaitMs = 500;
constexpr int FrameIntervalMs = 16;  // about 60 presentations a second while polling
constexpr int KeyPollMs = 5;         // how long a KeyPressed that finds nothing waits

const int TerminationSignals[] = {SIGINT, SIGTERM, SIGHUP};
const int CrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT, SIGTRAP, SIGSYS};
const int OtherSignals[] = {SIGTSTP, SIGCONT, SIGWINCH};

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
  struct sigaction Saved[NSIG];
  std::terminate_handler PreviousTerminate = nullptr;
};
Session* Current = nullptr;

int64_t NowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void WriteAll(int fd, const char* data, size_t length) {
  while (length > 0) {
    ssize_t n = write(fd, data, length);
    if (n > 0) {
      data += n;
      length -= size_t(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      if (poll(&p, 1, 1000) <= 0) return;
    } else {
      return;  // the terminal is gone: nothing more to do
    }
  }
}
void WriteAll(int fd, const std::string& s) { WriteAll(fd, s.data(), s.size()); }

// --- signal handlers: flags and a byte down the pipe, nothing else ---

void WakeUp() {
  int saved = errno;
  if (WakePipe[1] >= 0) {
    char c = 0;
    ssize_t ignored = write(WakePipe[1], &c, 1);
    (void)ignored;
  }
  errno = saved;
}

// Async-signal-safe: the reset sequence in one write, the saved modes back.
void EmergencyRestore() {
  if (!TerminalTaken) return;
  TerminalTaken = 0;
  if (KittyPushed) {
    ssize_t ignored = write(OutputFd, KittyPop, sizeof KittyPop - 1);
    (void)ignored;
  }
  ssize_t ignored = write(OutputFd, ResetSequence, sizeof ResetSequence - 1);
  if (ClearOnGiveBack) ignored = write(OutputFd, ClearSequence, sizeof ClearSequence - 1);
  (void)ignored;
  if (HaveTermios) tcsetattr(InputFd, TCSANOW, &OriginalTermios);
}

void OnTerminationSignal(int sig) {
  // A hang-up often comes twice (the terminal and the shell); the rescue copy must not be cut short.
  if (TerminationUnderway) return;
  if (PendingTermination) {
    // The first one was never picked up (the program is not waiting): end now.
    EmergencyRestore();
    _exit(128 + sig);
  }
  PendingTermination = sig;
  WakeUp();
}
void OnStopSignal(int) { PendingStop = 1; WakeUp(); }
void OnContinueSignal(int) { PendingContinue = 1; WakeUp(); }
void OnResizeSignal(int) { PendingResize = 1; WakeUp(); }
void OnCrashSignal(int sig) {
  EmergencyRestore();
  raise(sig);  // the handler was reset: the default action follows
}

void Handle(int sig, void (*handler)(int), int flags, struct sigaction* saved) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(sig, &action, saved);
}

void InstallSignalHandlers(Session& s) {
  stack_t stack;
  std::memset(&stack, 0, sizeof stack);
  stack.ss_sp = AlternateSignalStack;
  stack.ss_size = sizeof AlternateSignalStack;
  sigaltstack(&stack, nullptr);  // so that a stack overflow still gets the terminal back
  for (int sig : TerminationSignals) Handle(sig, OnTerminationSignal, SA_RESTART, &s.Saved[sig]);
  for (int sig : CrashSignals) Handle(sig, OnCrashSignal, SA_RESETHAND | SA_ONSTACK | SA_NODEFER, &s.Saved[sig]);
  Handle(SIGTSTP, OnStopSignal, SA_RESTART, &s.Saved[SIGTSTP]);
  Handle(SIGCONT, OnContinueSignal, SA_RESTART, &s.Saved[SIGCONT]);
  Handle(SIGWINCH, OnResizeSignal, SA_RESTART, &s.Saved[SIGWINCH]);
}

void RestoreSignalHandlers(Session& s) {
  for (int sig : TerminationSignals) sigaction(sig, &s.Saved[sig], nullptr);
  for (int sig : CrashSignals) sigaction(sig, &s.Saved[sig], nullptr);
  for (int sig : OtherSignals) sigaction(sig, &s.Saved[sig], nullptr);
}

// --- taking and giving back the terminal ---

void TakeTerminal(Session& s) {
  if (HaveTermios) {
    struct termios raw = OriginalTermios;
    raw.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_oflag &= ~tcflag_t(OPOST);
    raw.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | IEXTEN);
    raw.c_lflag |= ISIG;  // Ctrl-C and Ctrl-Z act as in any terminal program
    raw.c_cflag &= ~tcflag_t(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    TerminalTaken = 1;
    tcsetattr(InputFd, TCSADRAIN, &raw);
  }
  TerminalTaken = 1;
  WriteAll(OutputFd, EnterSequence, sizeof EnterSequence - 1);
  if (s.Features.KittyKeyboard) {
    KittyPushed = 1;
    WriteAll(OutputFd, KittyPush, sizeof KittyPush - 1);
  }
  s.Render.Valid = false;
  s.Render.CursorShown = 0;
}

void GiveBackTerminal() {
  if (!TerminalTaken) return;
  std::string reset;
  if (KittyPushed) reset += KittyPop;
  reset += ResetSequence;
  if (ClearOnGiveBack) reset += ClearSequence;
  WriteAll(OutputFd, reset);
  if (HaveTermios) tcsetattr(InputFd, TCSADRAIN, &OriginalTermios);
  TerminalTaken = 0;
  KittyPushed = 0;
}

void ReadSize(Session& s) {
  winsize ws;
  if (ioctl(OutputFd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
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

// --- input ---

void Suspend(Session& s) {
  GiveBackTerminal();
  Handle(SIGTSTP, SIG_DFL, 0, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);
  // Here again after SIGCONT.
  Handle(SIGTSTP, OnStopSignal, SA_RESTART, nullptr);
  PendingContinue = 0;
  TakeTerminal(s);
  ReadSize(s);
}

void ServiceSignals(Session& s) {
  if (PendingTermination) {
    int sig = PendingTermination;
    TerminationUnderway = 1;
    std::string line;
    if (TerminationHook) {
      try {
        line = TerminationHook(sig);
      } catch (...) {
      }
    }
    GiveBackTerminal();
    RestoreSignalHandlers(s);
    s.Closed = true;
    if (!line.empty()) WriteAll(2, line + "\n");
    std::exit(128 + sig);
  }
  if (PendingStop) {
    PendingStop = 0;
    Suspend(s);
  }
  if (PendingContinue) {
    // Stopped by something other than Ctrl-Z; the shell may have changed the modes meanwhile.
    PendingContinue = 0;
    TakeTerminal(s);
    ReadSize(s);
  }
  if (PendingResize) {
    PendingResize = 0;
    ReadSize(s);
    s.Render.Valid = false;
  }
}

void HangUp() {
  if (!PendingTermination) PendingTermination = SIGHUP;
}

void ReadInput(Session& s, int timeoutMs) {
  pollfd fds[2] = {{InputFd, POLLIN, 0}, {WakePipe[0], POLLIN, 0}};
  int n = poll(fds, 2, timeoutMs);
  if (n > 0 && (fds[1].revents & POLLIN)) {
    char drain[64];
    while (read(WakePipe[0], drain, sizeof drain) > 0) {
    }
  }
  if (n > 0 && (fds[0].revents & POLLIN)) {
    char buffer[4096];
    ssize_t got = read(InputFd, buffer, sizeof buffer);
    if (got > 0) {
      FeedKeyDecoder(s.Decoder, std::string_view(buffer, size_t(got)), NowMs(), s.Keys);
    } else if ((got == 0 && (!s.IsTerminal || (fds[0].revents & POLLHUP))) ||
               (got < 0 && errno != EINTR && errno != EAGAIN)) {
      HangUp();  // the terminal was closed, or the input ended
    }
  } else if (n > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))) {
    HangUp();
  }
  FlushKeyDecoder(s.Decoder, NowMs(), s.Keys);
  for (int sig : s.Decoder.Signals) raise(sig);
  s.Decoder.Signals.clear();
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
  WriteAll(OutputFd, bytes);
  s.LastPresentMs = NowMs();
}

void PresentSoon(Session& s, const Device& d) {
  if (NowMs() - s.LastPresentMs >= FrameIntervalMs) Present(s, d);
}

// Keys typed while the notice for a too small terminal is shown are not the program's.
bool HasKey(Session& s, const Device& d) {
  if (TextTooSmall(s, d)) s.Keys.clear();
  return !s.Keys.empty();
}

void Probe(Session& s) {
  WriteAll(OutputFd, ProbeBurst, sizeof ProbeBurst - 1);
  int64_t deadline = NowMs() + ProbeWaitMs;
  for (;;) {
    int64_t left = deadline - NowMs();
    if (left <= 0) break;
    ReadInput(s, int(left));
    if (ReadProbeReplies(s.Decoder.Replies, s.Features)) break;
  }
  s.Decoder.Replies.clear();
}

std::vector<int> ReplyNumbers(std::string_view body) {
  std::vector<int> out;
  int value = 0;
  bool any = false;
  for (char c : body) {
    if (c >= '0' && c <= '9') {
      value = std::min(value * 10 + (c - '0'), 100000);
      any = true;
    } else if (c == ';') {
      out.push_back(any ? value : 0);
      value = 0;
      any = false;
    }
  }
  out.push_back(any ? value : 0);
  return out;
}

}  // namespace

bool ReadProbeReplies(const std::vector<std::string>& replies, TerminalFeatures& f) {
  bool deviceAttributes = false;
  for (const std::string& r : replies) {
    std::string_view v(r);
    if (v.size() < 3) continue;
    char final = v.back();
    if (v.substr(0, 3) == "\x1b_G") {
      if (v.find("i=31") != std::string_view::npos && v.find(";OK") != std::string_view::npos)
        f.KittyGraphics = true;
    } else if (v.substr(0, 3) == "\x1b[?" && final == 'c') {
      deviceAttributes = true;
      f.Answered = true;
      std::vector<int> n = ReplyNumbers(v.substr(3, v.size() - 4));
      for (size_t i = 1; i < n.size(); ++i)
        if (n[i] == 4) f.Sixel = true;
    } else if (v.substr(0, 3) == "\x1b[?" && final == 'y' && v.size() >= 5 && v[v.size() - 2] == '$') {
      std::vector<int> n = ReplyNumbers(v.substr(3, v.size() - 5));
      bool known = n.size() >= 2 && n[1] >= 1 && n[1] <= 3;
      if (n[0] == 1016 && known) f.SgrPixelMouse = true;
      if (n[0] == 2026 && known) f.SynchronizedOutput = true;
    } else if (v.substr(0, 3) == "\x1b[?" && final == 'u') {
      f.KittyKeyboard = true;
    } else if (v.substr(0, 2) == "\x1b[" && final == 't') {
      std::vector<int> n = ReplyNumbers(v.substr(2, v.size() - 3));
      if (n.size() >= 3 && n[0] == 6) {
        f.CellHeight = n[1];
        f.CellWidth = n[2];
      }
    }
  }
  return deviceAttributes;
}

ColourDepth ColourDepthFor(const char* colorterm, const char* tmux, const char* term) {
  std::string_view ct = colorterm ? colorterm : "";
  if (ct == "truecolor" || ct == "24bit" || (tmux && *tmux)) return ColourDepth::TrueColour;
  if (term && std::strstr(term, "256color")) return ColourDepth::Xterm256;
  return ColourDepth::Ansi16;
}

std::string NormalScreenRows(const Device& d, int firstRow, int lastRow, ColourDepth depth) {
  std::string out;
  uint32_t colour[16];
  for (int i = 0; i < 16; ++i) colour[i] = TerminalColour(d.Palette[i], depth);
  auto blank = [](const TextCell& c) { return c.Char == ' ' || c.Char == 0 || c.Char == 0xFF; };
  for (int r = std::max(1, firstRow); r <= std::min(TextRows, lastRow); ++r) {
    const TextCell* row = d.Text[r - 1];
    int end = TextColumns;
    while (end > 0 && blank(row[end - 1]) && (row[end - 1].Bg & 7) == 0) --end;
    uint32_t fg = DefaultColour, bg = DefaultColour;
    for (int c = 0; c < end; ++c) {
      uint32_t wantFg = blank(row[c]) ? fg : colour[row[c].Fg & 15];
      uint32_t wantBg = colour[row[c].Bg & 7];
      out += SgrChange(fg, bg, wantFg, wantBg, depth);
      fg = wantFg;
      bg = wantBg;
      AppendUtf8(out, blank(row[c]) ? U' ' : Cp437Glyphs[row[c].Char]);
    }
    if (fg != DefaultColour || bg != DefaultColour) out += "\x1b[0m";
    out += '\n';
  }
  return out;
}

TerminalDevice::TerminalDevice() {
  if (Current) throw std::logic_error("a terminal device is already open");
  for (int i = 0; i < 16; ++i) Palette[i] = StandardTextPalette[i];
  Current = new Session;
  Session& s = *Current;
  s.Device = this;
  s.IsTerminal = isatty(InputFd) && isatty(OutputFd);
  HaveTermios = tcgetattr(InputFd, &OriginalTermios) == 0;
  s.Options.LineFeedMovesDown = s.IsTerminal && HaveTermios;  // raw mode turns output processing off

  const char* term = std::getenv("TERM");
  s.Options.Depth = s.Features.Depth = ColourDepthFor(std::getenv("COLORTERM"), std::getenv("TMUX"), term);
  if (const char* g = std::getenv("TUNNELIX_GRAPHICS")) {
    std::string_view v = g;
    if (v == "kitty" || v == "sixel" || v == "blocks") s.Features.GraphicsOverride = v;
  }
  if (const char* e = std::getenv("ESCDELAY")) {
    char* end = nullptr;
    long ms = std::strtol(e, &end, 10);
    if (end != e && ms >= 0 && ms <= 10000) s.Decoder.EscDelayMs = int(ms);
  }

  if (pipe(WakePipe) == 0) {
    for (int fd : WakePipe) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  }
  PendingTermination = 0;
  PendingStop = 0;
  PendingContinue = 0;
  PendingResize = 0;
  InstallSignalHandlers(s);
  s.PreviousTerminate = std::set_terminate(OnTerminate);
  static bool atExitRegistered = false;
  if (!atExitRegistered) atExitRegistered = std::atexit(OnExit) == 0;

  const bool linuxConsole = term && std::strcmp(term, "linux") == 0;
  ClearOnGiveBack = linuxConsole;
  TakeTerminal(s);
  bool probe = s.IsTerminal && !linuxConsole;
  if (probe) {
    Probe(s);
    s.Options.SynchronizedOutput = s.Features.SynchronizedOutput;
    if (s.Features.KittyKeyboard) {
      s.Decoder.KittyKeyboard = true;
      KittyPushed = 1;
      WriteAll(OutputFd, KittyPush, sizeof KittyPush - 1);
    }
  }
  ReadSize(s);
  ServiceSignals(s);
}

TerminalDevice::~TerminalDevice() {
  Close(1, 0);
  delete Current;
  Current = nullptr;
  for (int& fd : WakePipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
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
  RestoreSignalHandlers(*s);
  std::set_terminate(s->PreviousTerminate);
  WriteAll(OutputFd, NormalScreenRows(*this, firstRow, lastRow, s->Options.Depth));
}
