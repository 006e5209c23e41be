// What the terminal receives, and what waiting for a key costs. Figures, never gates.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/scripted_device.h"
#include "process_clock.h"
#include "platform/terminal_device.h"
#include "platform/terminal_render.h"

namespace {

void Put(Device& d, int column, int row, const std::string& text, uint8_t fg, uint8_t bg = 0) {
  for (size_t i = 0; i < text.size(); ++i) d.Text[row - 1][column - 1 + i] = TextCell{uint8_t(text[i]), fg, bg};
}

// A main menu as the program draws it: frame, heading, items, panel, status line.
void MainMenuScreen(Device& d) {
  d.SetTextMode();
  d.SetPaletteEntry(3, 44, 44, 32);
  d.SetPaletteEntry(1, 42, 0, 0);
  for (int c = 1; c <= 80; ++c) d.Text[0][c - 1] = TextCell{0xC4, 1, 0};
  Put(d, 28, 1, "<", 1);
  Put(d, 29, 1, " Tunnelix \xE1 ", 14);
  Put(d, 41, 1, ">", 1);
  for (int r = 2; r <= 24; ++r) Put(d, 41, r, "\xB3", 7);
  for (int c = 1; c <= 80; ++c) d.Text[24][c - 1] = TextCell{' ', 0, 1};
  Put(d, 74, 25, "v0.53\xE1", 0, 1);
  Put(d, 1, 2, "CUSTOM WORM LEVEL                       ", 15, 1);
  const char* items[] = {"EDIT TITLE", "DESCRIPTION", "DEFAULTS", "GAME TYPES", "LEVELS "};
  for (int i = 0; i < 5; ++i) {
    Put(d, 1, 3 + i, std::to_string(i + 1), 14);
    Put(d, 2, 3 + i, ": ", 7);
    Put(d, 4, 3 + i, items[i], 7);
  }
  Put(d, 11, 7, "(0)", 3);
  Put(d, 2, 3, ">>", 14);
  Put(d, 42, 2, "WORMLVL1.LVL", 15);
  Put(d, 42, 3, "FILE VERSION: ", 7);
  Put(d, 56, 3, "53", 3);
  d.CursorColumn = 2;
  d.CursorRow = 3;
}

size_t Frame(Device& d, RenderState& state, ColourDepth depth) {
  return RenderFrame(ComposeTextScreen(d, 100, 30, depth), state, RenderOptions{depth, true}).size();
}

void FirstScreenBytes(benchmark::State& st) {
  ScriptedDevice d;
  MainMenuScreen(d);
  size_t bytes = 0;
  for (auto _ : st) {
    RenderState state;
    bytes = Frame(d, state, ColourDepth(st.range(0)));
  }
  st.counters["bytes"] = double(bytes);
}
BENCHMARK(FirstScreenBytes)->Arg(int(ColourDepth::TrueColour))->Arg(int(ColourDepth::Xterm256))->Arg(int(ColourDepth::Ansi16));

void OneCellChangeBytes(benchmark::State& st) {
  ScriptedDevice d;
  MainMenuScreen(d);
  RenderState state;
  Frame(d, state, ColourDepth::TrueColour);
  size_t bytes = 0;
  int n = 0;
  for (auto _ : st) {
    d.Text[12][20].Char = uint8_t('A' + n++ % 26);
    bytes = Frame(d, state, ColourDepth::TrueColour);
  }
  st.counters["bytes"] = double(bytes);
}
BENCHMARK(OneCellChangeBytes);

// The marker of a menu moving down one item, and back.
void MenuDownBytes(benchmark::State& st) {
  ScriptedDevice d;
  MainMenuScreen(d);
  RenderState state;
  Frame(d, state, ColourDepth::TrueColour);
  size_t bytes = 0;
  int row = 3;
  for (auto _ : st) {
    Put(d, 2, row, ": ", 7);
    row = row == 3 ? 4 : 3;
    Put(d, 2, row, ">>", 14);
    d.CursorRow = 3;
    bytes = Frame(d, state, ColourDepth::TrueColour);
  }
  st.counters["bytes"] = double(bytes);
}
BENCHMARK(MenuDownBytes);

// Leaving a prompt: the prompt box (rows 14-24 of the left half) redrawn as menu area.
void RedrawAfterPromptBytes(benchmark::State& st) {
  ScriptedDevice d;
  MainMenuScreen(d);
  RenderState state;
  Frame(d, state, ColourDepth::TrueColour);
  size_t bytes = 0;
  for (auto _ : st) {
    st.PauseTiming();
    Put(d, 1, 14, "INPUT                                   ", 15, 1);
    Put(d, 1, 15, "NEW TITLE:", 7);
    Put(d, 1, 16, "ENTER FOR DEFAULT:", 8);
    Frame(d, state, ColourDepth::TrueColour);
    MainMenuScreen(d);
    st.ResumeTiming();
    bytes = Frame(d, state, ColourDepth::TrueColour);
  }
  st.counters["bytes"] = double(bytes);
}
BENCHMARK(RedrawAfterPromptBytes);

// A child on a pty waits in ReadKey (or polls KeyPressed) for two seconds; it reports its CPU time.
double WaitingCpu(bool polling) {
  int report[2];
  if (pipe(report) != 0) return -1;
  int master;
  pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
  if (child == 0) {
    close(report[0]);
    TerminalDevice device;
    MainMenuScreen(device);
    device.Delay(50);
    double before = CpuSeconds();
    if (polling) {
      while (!device.KeyPressed()) {
      }
    }
    device.ReadKey();
    double used = CpuSeconds() - before;
    ssize_t ignored = write(report[1], &used, sizeof used);
    (void)ignored;
    device.Close(1, 0);
    _exit(0);
  }
  close(report[1]);
  timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  bool sent = false;
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 50) > 0) {
      char buffer[4096];
      ssize_t n = read(master, buffer, sizeof buffer);
      if (n > 0 && std::string_view(buffer, size_t(n)).find("\x1b[c") != std::string_view::npos) {
        ssize_t ignored = write(master, "\x1b[?62c", 6);
        (void)ignored;
      }
      if (n <= 0 && sent) break;
    }
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (!sent && now.tv_sec - start.tv_sec >= 3) {
      ssize_t ignored = write(master, "x", 1);
      (void)ignored;
      sent = true;
    }
    int status;
    if (sent && waitpid(child, &status, WNOHANG) == child) break;
  }
  double used = -1;
  if (read(report[0], &used, sizeof used) != sizeof used) used = -1;
  close(report[0]);
  close(master);
  return used;
}

void ReadKeyWaitCpu(benchmark::State& st) {
  double used = 0;
  for (auto _ : st) used = WaitingCpu(st.range(0) != 0);
  st.counters["cpu_ms_per_s_waiting"] = used * 1000 / 2.95;
}
BENCHMARK(ReadKeyWaitCpu)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
