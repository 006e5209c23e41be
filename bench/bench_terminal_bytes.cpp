// Bytes on the wire for a scripted session: the real program in a pty, the parent playing a terminal
// that answers nothing, one that answers as tmux and one that answers as xterm; next to ncurses
// replaying the very same screens. Figures, never gates: the counters are the note's numbers.
//
// The session runs in an empty temporary folder: the loading screen and the chooser (the first
// screen; a terminal that answers nothing has no mouse, and the key the loading screen then waits for
// is part of it), menu moves in the chooser, the name prompt, menu moves in the main menu and the
// title prompt, each key one frame as a person types. ncurses gets each screen through newterm() on a
// pipe with the terminal description of the same depth (xterm-16color, xterm-256color, xterm-direct).
#include <benchmark/benchmark.h>

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "document/state.h"
#include "platform/scripted_device.h"
#include "platform/terminal_cp437.h"
#include "platform/terminal_render.h"
#include "tests/support/child_pty.h"
#include "tests/support/scratch_dir.h"

namespace {

constexpr char Down[] = "\x1b[B", Up[] = "\x1b[A";

// The keys, one at a time. Without a mouse the loading screen waits for a key first.
std::vector<std::string> Script(bool mouse) {
  std::vector<std::string> keys;
  if (!mouse) keys.push_back(" ");
  // Chooser: two items down, one up, then the name prompt for a new file.
  for (const char* key : {Down, Down, Up, "1", "L", "E", "V", "E", "L", "\r"}) keys.push_back(key);
  // Main menu: down and back up, then the title prompt.
  for (const char* key : {Down, Down, Down, Up, Up, Up, "1", "M", "Y", " ", "T", "I", "T", "L", "E", "\r"}) keys.push_back(key);
  return keys;
}
size_t FirstChooserKey(bool mouse) { return mouse ? 0 : 1; }
// The second letter typed into the title prompt.
size_t TypedKey(bool mouse) { return FirstChooserKey(mouse) + 18; }

struct Figures {
  size_t Setup = 0, FirstScreen = 0, Updates = 0, MenuDown = 0, TypedKey = 0;
};

bool SameScreen(const Snapshot& a, const Snapshot& b) {
  return std::memcmp(a.Cells, b.Cells, sizeof a.Cells) == 0 && std::memcmp(a.Palette, b.Palette, sizeof a.Palette) == 0 &&
         a.CursorColumn == b.CursorColumn && a.CursorRow == b.CursorRow && a.CursorVisible == b.CursorVisible;
}

// The screens of the script as the terminal device presents them, one each time the program waits,
// for ncurses to replay.
struct Session {
  std::vector<Snapshot> Screens;
  size_t FirstScreenEnd = 0;  // the loading screen and the chooser, before the first key
  size_t MenuDown = 0;        // the screen after the first Down in the chooser
  size_t TypedKey = 0;        // the screen after the second letter typed into the title prompt
};

Session ScriptedSession(bool mouse) {
  ScratchDir dir(true);
  ScriptedDevice device;
  device.HasMouse = mouse;
  ResetState();
  SetDevice(&device);
  std::vector<size_t> keyAt;  // each key's first byte among the bytes read
  size_t bytes = 0;
  for (const std::string& key : Script(mouse)) {
    keyAt.push_back(bytes);
    if (key == Down || key == Up) {
      device.TypeExtended(key == Down ? KeyDown : KeyUp);
      bytes += 2;
    } else {
      device.Type(key);
      bytes += key.size();
    }
  }
  keyAt.push_back(bytes);
  try {
    RunTunnelix();
  } catch (const ScriptEnded&) {
  }
  SetDevice(nullptr);
  Session s;
  std::vector<size_t> atByte;  // the screen shown when each key byte was read
  for (const Snapshot& shot : device.Snapshots) {
    if (shot.Mode != VideoMode::Text) continue;
    if (s.Screens.empty() || !SameScreen(s.Screens.back(), shot)) s.Screens.push_back(shot);
    if (shot.Wait == WaitKind::ReadKey) atByte.push_back(s.Screens.size() - 1);
  }
  size_t first = FirstChooserKey(mouse);
  s.FirstScreenEnd = atByte[keyAt[first]] + 1;
  s.MenuDown = atByte[keyAt[first + 1]];
  s.TypedKey = atByte[keyAt[TypedKey(mouse) + 1]];
  return s;
}

const Session& TheSession(bool mouse) {
  static Session with = ScriptedSession(true), without = ScriptedSession(false);
  return mouse ? with : without;
}

Device& AsDevice(const Snapshot& shown, ScriptedDevice& into) {
  std::memcpy(into.Text, shown.Cells, sizeof into.Text);
  std::memcpy(into.Palette, shown.Palette, sizeof shown.Palette);
  into.CursorColumn = shown.CursorColumn;
  into.CursorRow = shown.CursorRow;
  into.CursorVisible = shown.CursorVisible;
  return into;
}

void Add(Figures& f, const Session& s, size_t screen, size_t bytes) {
  (screen < s.FirstScreenEnd ? f.FirstScreen : f.Updates) += bytes;
  if (screen == s.MenuDown) f.MenuDown = bytes;
  if (screen == s.TypedKey) f.TypedKey = bytes;
}

// --- the program in a pty ---

// The terminals the parent plays: what each answers to the start-up probe.
struct PlayedTerminal {
  const char* Name;
  const char* Answer;  // nullptr: nothing at all
};
const PlayedTerminal Terminals[] = {
    {"answers nothing", nullptr},
    {"tmux", "\x1bP>|tmux 3.3a\x1b\\\x1b[?1;2c"},
    {"xterm", "\x1b[?1016;2$y\x1b[?2026;0$y\x1bP>|XTerm(379)\x1b\\\x1b[?65;1;2;6;9;15;16;17;18;21;22;28;29c"},
};

constexpr int ReplyLimitMs = 5000;

// What /proc says of the child: how often it has gone to sleep, and whether it sleeps in the wait for
// a key (poll with no timeout; ppoll with none where there is no poll). A timed wait (the probe, a
// delay) is not one.
long Sleeps(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with("voluntary_ctxt_switches:")) return std::atol(line.c_str() + 24);
  return -1;
}

bool WaitsForKey(pid_t pid) {
  std::ifstream syscall("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  std::string fds, count, timeout;
  syscall >> number >> fds >> count >> timeout;
#ifdef SYS_poll
  if (number == SYS_poll) return timeout == "0xffffffff" || timeout == "0xffffffffffffffff";
#endif
  return number == SYS_ppoll && timeout == "0x0";
}

struct Pty {
  int Master = -1;
  pid_t Pid = -1;
  std::string Output;  // everything the program wrote
  ProbeAnswer Answer;
  size_t Counted = 0;  // of Output, the bytes already counted

  void Read(int ms) {
    if (ReadFromChild(Master, ms, Output, Answer) < 0) std::abort();
  }

  // The bytes that came since the last count.
  size_t Take() {
    size_t bytes = Output.size() - Counted;
    Counted = Output.size();
    return bytes;
  }

  // Reads until the program, having slept more often than `sleeps` times, waits for a key, and has
  // nothing more to write.
  void UntilItWaitsForAKey(long sleeps) {
    for (int64_t start = NowMs(); NowMs() - start < ReplyLimitMs;) {
      size_t before = Output.size();
      Read(5);
      if (Output.size() > before || Sleeps(Pid) <= sleeps || !WaitsForKey(Pid)) continue;
      for (size_t seen = 0; seen != Output.size();) {
        seen = Output.size();
        Read(0);
      }
      return;
    }
    std::abort();  // the program never came back to a key
  }

  // Everything up to the end of the probe (the device attributes request, which comes last).
  size_t UntilTheProbe() {
    for (int64_t start = NowMs(); Output.find("\x1b[c") == std::string::npos;) {
      if (NowMs() - start > ReplyLimitMs) std::abort();
      Read(50);
    }
    return Output.find("\x1b[c") + 3;
  }

  // Sends a key and returns the bytes of the program's answer to it.
  size_t Press(const std::string& key) {
    long sleeps = Sleeps(Pid);
    if (!SendToChild(Master, key)) std::abort();
    UntilItWaitsForAKey(sleeps);
    return Take();
  }
};

// The environment of each depth: TERM, and COLORTERM for 24-bit.
void SetDepthEnvironment(ColourDepth depth) {
  setenv("TERM", depth == ColourDepth::Ansi16 ? "xterm-16color" : "xterm-256color", 1);
  if (depth == ColourDepth::TrueColour)
    setenv("COLORTERM", "truecolor", 1);
  else
    unsetenv("COLORTERM");
  unsetenv("TMUX");
  unsetenv("STY");
  unsetenv("TUNNELIX_GRAPHICS");
}

Figures Ours(ColourDepth depth, const PlayedTerminal& terminal) {
  ScratchDir dir;
  winsize ws{};
  ws.ws_col = TextColumns;
  ws.ws_row = TextRows;
  Pty pty;
  pty.Answer.Answer = terminal.Answer ? terminal.Answer : "";
  pty.Pid = StartOnPty(pty.Master, &ws, nullptr, [&] {
    if (chdir(dir.Path.c_str()) != 0) _exit(126);
    SetDepthEnvironment(depth);
    execl(TUNNELIX_PROGRAM, TUNNELIX_PROGRAM, static_cast<char*>(nullptr));
    _exit(127);
  });
  if (pty.Pid < 0) std::abort();
  Figures f;
  f.Setup = pty.Counted = pty.UntilTheProbe();
  pty.UntilItWaitsForAKey(-1);  // no wait for a key comes before the first screen's
  f.FirstScreen = pty.Take();
  bool mouse = terminal.Answer != nullptr;
  std::vector<std::string> keys = Script(mouse);
  for (size_t i = 0; i < keys.size(); ++i) {
    size_t bytes = pty.Press(keys[i]);
    (i < FirstChooserKey(mouse) ? f.FirstScreen : f.Updates) += bytes;
    if (i == FirstChooserKey(mouse)) f.MenuDown = bytes;
    if (i == TypedKey(mouse)) f.TypedKey = bytes;
  }
  kill(pty.Pid, SIGKILL);
  int status;
  waitpid(pty.Pid, &status, 0);
  close(pty.Master);
  return f;
}

// --- ncurses on a pipe ---

struct Pipe {
  int fds[2] = {-1, -1};
  Pipe() {
    if (pipe(fds) != 0) std::abort();
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
  }
  ~Pipe() {
    close(fds[0]);
    close(fds[1]);
  }
  size_t Drain() {
    size_t total = 0;
    char buffer[65536];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) total += size_t(n);
    return total;
  }
};

const char* TermFor(ColourDepth depth) {
  switch (depth) {
    case ColourDepth::Ansi16: return "xterm-16color";
    case ColourDepth::Xterm256: return "xterm-256color";
    case ColourDepth::TrueColour: return "xterm-direct";
  }
  return "xterm";
}

int CursesColour(uint32_t colour) { return colour == DefaultColour ? -1 : int(colour); }

// A blank's foreground cannot be seen, so the replay gives it the one that costs ncurses least: that
// of the text around it ("CHOOSE LEVELFILE" in one colour pair), else the screen background's.
int BlankForeground(const TermGrid& g, int x, int y, int background) {
  int left = x, right = x;
  while (left >= 0 && g.At(left, y).Glyph == U' ') --left;
  while (right < g.Width && g.At(right, y).Glyph == U' ') ++right;
  if (left < 0 || right >= g.Width) return background;
  const TermCell &a = g.At(left, y), &b = g.At(right, y), &cell = g.At(x, y);
  bool inside = a.Fg == b.Fg && a.Bg == cell.Bg && b.Bg == cell.Bg;
  return inside ? CursesColour(a.Fg) : background;
}

Figures Ncurses(ColourDepth depth, bool mouse) {
  const Session& s = TheSession(mouse);
  std::setlocale(LC_ALL, "C.UTF-8");
  setenv("LINES", "25", 1);
  setenv("COLUMNS", "80", 1);
  Pipe out;
  FILE* output = fdopen(dup(out.fds[1]), "w");
  FILE* input = std::fopen("/dev/null", "r");
  SCREEN* screen = newterm(TermFor(depth), output, input);
  if (!screen) std::abort();
  start_color();
  use_default_colors();
  refresh();
  Figures f;
  f.Setup = out.Drain();  // the start-up (alternate screen and the like) is not a screen
  // As a program written for ncurses would: the screen's background is grey on black, so that a clear
  // leaves black cells that need not be sent, and a blank's invisible foreground is that grey.
  int grey = int(TerminalColour(StandardTextPalette[7], depth)), black = int(TerminalColour(StandardTextPalette[0], depth));
  int background = alloc_pair(grey, black);
  bkgd(COLOR_PAIR(background));
  clearok(stdscr, TRUE);  // the first screen starts from a clear, as ours does
  ScriptedDevice d;
  for (size_t i = 0; i < s.Screens.size(); ++i) {
    TermGrid grid = ComposeTextScreen(AsDevice(s.Screens[i], d), TextColumns, TextRows, depth);
    for (int y = 0; y < grid.Height; ++y) {
      for (int x = 0; x < grid.Width; ++x) {
        const TermCell& cell = grid.At(x, y);
        wchar_t text[2] = {wchar_t(cell.Glyph), 0};
        int pair = alloc_pair(cell.Glyph == U' ' ? BlankForeground(grid, x, y, grey) : CursesColour(cell.Fg),
                              CursesColour(cell.Bg));
        cchar_t c;
        setcchar(&c, text, A_NORMAL, 0, &pair);
        mvadd_wch(y, x, &c);
      }
    }
    curs_set(grid.CursorVisible ? 1 : 0);
    if (grid.CursorVisible) move(grid.CursorY, grid.CursorX);
    refresh();
    Add(f, s, i, out.Drain());
  }
  endwin();
  delscreen(screen);
  std::fclose(output);
  std::fclose(input);
  return f;
}

void Report(benchmark::State& st, const Figures& f) {
  st.counters["setup_B"] = double(f.Setup);
  st.counters["first_screen_B"] = double(f.FirstScreen);
  st.counters["updates_B"] = double(f.Updates);
  st.counters["menu_down_B"] = double(f.MenuDown);
  st.counters["typed_key_B"] = double(f.TypedKey);
}

void NcursesBytes(benchmark::State& st) {
  Figures f;
  bool mouse = st.range(1) != 0;
  for (auto _ : st) f = Ncurses(ColourDepth(st.range(0)), mouse);
  st.SetLabel(mouse ? "the screens with a mouse" : "the screens without a mouse");
  Report(st, f);
}

void TunnelixBytes(benchmark::State& st) {
  ColourDepth depth = ColourDepth(st.range(0));
  const PlayedTerminal& terminal = Terminals[st.range(1)];
  Figures f;
  for (auto _ : st) f = Ours(depth, terminal);
  Figures n = Ncurses(depth, terminal.Answer != nullptr);
  st.SetLabel(terminal.Name);
  Report(st, f);
  st.counters["first_screen_x_ncurses"] = double(f.FirstScreen) / double(n.FirstScreen);
  st.counters["updates_x_ncurses"] = double(f.Updates) / double(n.Updates);
}

BENCHMARK(NcursesBytes)->ArgNames({"depth", "mouse"})->ArgsProduct({{0, 1, 2}, {0, 1}})->Iterations(1);
BENCHMARK(TunnelixBytes)
    ->ArgNames({"depth", "terminal"})
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
