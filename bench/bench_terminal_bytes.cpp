// Bytes on the wire for a scripted session of the real program, next to ncurses replaying the very
// same screens. Figures, never gates: the counters are the note's numbers.
//
// The session runs in an empty temporary folder: the loading screen and the chooser (the first
// screen), menu moves in the chooser, the name prompt, menu moves in the main menu and the title
// prompt, each key one frame as a person types. ncurses gets each screen through newterm() on a pipe
// with the terminal description of the same depth (xterm-16color, xterm-256color, xterm-direct).
#include <benchmark/benchmark.h>

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <fcntl.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/startup.h"
#include "document/state.h"
#include "platform/scripted_device.h"
#include "platform/terminal_features.h"
#include "platform/terminal_cp437.h"
#include "platform/terminal_render.h"
#include "tests/support/scratch_dir.h"

namespace {

bool SameScreen(const Snapshot& a, const Snapshot& b) {
  return std::memcmp(a.Cells, b.Cells, sizeof a.Cells) == 0 && std::memcmp(a.Palette, b.Palette, sizeof a.Palette) == 0 &&
         a.CursorColumn == b.CursorColumn && a.CursorRow == b.CursorRow && a.CursorVisible == b.CursorVisible;
}

// The screens as the terminal device presents them, one each time the program waits.
struct Session {
  std::vector<Snapshot> Screens;
  size_t FirstScreenEnd = 0;  // the loading screen and the chooser, before the first key
  size_t MenuDown = 0;        // the screen after the first Down in the chooser
  size_t TypedKey = 0;        // the screen after the second letter typed into the title prompt
};

const Session& TheSession() {
  static Session session = [] {
    ScratchDir dir(true);
    ScriptedDevice device;
    device.HasMouse = true;
    ResetState();
    SetDevice(&device);
    auto down = [&] { device.TypeExtended(KeyDown); };
    auto up = [&] { device.TypeExtended(KeyUp); };
    // Chooser: two items down, one up, then the name prompt for a new file.
    down(), down(), up();
    device.Type("1LEVEL\r");
    // Main menu: down and back up, then the title prompt.
    down(), down(), down(), up(), up(), up();
    device.Type("1M");
    size_t typed = 2 * 3 + 7 + 2 * 6 + 2;  // the key after this one is read on a screen with one letter more
    device.Type("Y TITLE\r");
    try {
      RunTunnelix();
    } catch (const ScriptEnded&) {
    }
    SetDevice(nullptr);
    Session s;
    std::vector<size_t> atKey;  // the screen shown when each key byte was read
    for (const Snapshot& shot : device.Snapshots) {
      if (shot.Mode != VideoMode::Text) continue;
      if (s.Screens.empty() || !SameScreen(s.Screens.back(), shot)) s.Screens.push_back(shot);
      if (shot.Wait == WaitKind::ReadKey) atKey.push_back(s.Screens.size() - 1);
    }
    s.FirstScreenEnd = atKey[0] + 1;
    s.MenuDown = atKey[2];
    s.TypedKey = atKey[typed + 1];
    return s;
  }();
  return session;
}

Device& AsDevice(const Snapshot& shown, ScriptedDevice& into) {
  std::memcpy(into.Text, shown.Cells, sizeof into.Text);
  std::memcpy(into.Palette, shown.Palette, sizeof shown.Palette);
  into.CursorColumn = shown.CursorColumn;
  into.CursorRow = shown.CursorRow;
  into.CursorVisible = shown.CursorVisible;
  return into;
}

struct Figures {
  size_t FirstScreen = 0, Updates = 0, MenuDown = 0, TypedKey = 0;
};

void Add(Figures& f, const Session& s, size_t screen, size_t bytes) {
  (screen < s.FirstScreenEnd ? f.FirstScreen : f.Updates) += bytes;
  if (screen == s.MenuDown) f.MenuDown = bytes;
  if (screen == s.TypedKey) f.TypedKey = bytes;
}

Figures Ours(ColourDepth depth, const RenderOptions& options) {
  const Session& s = TheSession();
  Figures f;
  RenderState state;
  ScriptedDevice d;
  for (size_t i = 0; i < s.Screens.size(); ++i) {
    TermGrid grid = ComposeTextScreen(AsDevice(s.Screens[i], d), TextColumns, TextRows, depth);
    Add(f, s, i, RenderFrame(grid, state, options).size());
  }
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

Figures Ncurses(ColourDepth depth) {
  const Session& s = TheSession();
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
  out.Drain();  // the start-up (alternate screen and the like) is not a screen
  // As a program written for ncurses would: the screen's background is grey on black, so that a clear
  // leaves black cells that need not be sent, and a blank's invisible foreground is that grey.
  int grey = int(TerminalColour(StandardTextPalette[7], depth)), black = int(TerminalColour(StandardTextPalette[0], depth));
  int background = alloc_pair(grey, black);
  bkgd(COLOR_PAIR(background));
  clearok(stdscr, TRUE);  // the first screen starts from a clear, as ours does
  Figures f;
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
  st.counters["first_screen_B"] = double(f.FirstScreen);
  st.counters["updates_B"] = double(f.Updates);
  st.counters["menu_down_B"] = double(f.MenuDown);
  st.counters["typed_key_B"] = double(f.TypedKey);
}

void NcursesBytes(benchmark::State& st) {
  Figures f;
  for (auto _ : st) f = Ncurses(ColourDepth(st.range(0)));
  Report(st, f);
}

// Ours as three terminals get it, by the name they answer: one that answered nothing (the output
// every terminal shows right), tmux (background erase, REP after ASCII) and xterm (both).
RenderOptions OptionsFor(ColourDepth depth, int terminal) {
  TerminalFeatures f;
  f.Depth = depth;
  f.Answered = terminal > 0;
  f.Version = terminal == 1 ? "tmux 3.3a" : terminal == 2 ? "XTerm(379)" : "";
  RenderOptions o = RenderOptionsFor(f);
  o.LineFeedMovesDown = true;
  return o;
}

void TunnelixBytes(benchmark::State& st) {
  ColourDepth depth = ColourDepth(st.range(0));
  Figures f;
  for (auto _ : st) f = Ours(depth, OptionsFor(depth, int(st.range(1))));
  Figures n = Ncurses(depth);
  Report(st, f);
  st.counters["first_screen_x_ncurses"] = double(f.FirstScreen) / double(n.FirstScreen);
  st.counters["updates_x_ncurses"] = double(f.Updates) / double(n.Updates);
}

BENCHMARK(NcursesBytes)->ArgName("depth")->DenseRange(0, 2)->Iterations(1);
BENCHMARK(TunnelixBytes)->ArgNames({"depth", "terminal"})->ArgsProduct({{0, 1, 2}, {0, 1, 2}})->Iterations(1);

}  // namespace
