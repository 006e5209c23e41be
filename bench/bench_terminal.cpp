// What the terminal receives, and what waiting for a key costs. Figures, never gates.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/scripted_device.h"
#include "platform/terminal_device.h"
#include "platform/terminal_render.h"
#include "pty_child.h"
#include "tests/support/device_screen.h"

namespace {

// A main menu as the program draws it: frame, heading, items, panel, status line.
void MainMenuScreen(Device& d) {
  PutFrame(d);
  PutText(d, 1, 2, "CUSTOM WORM LEVEL                       ", 15, 1);
  const char* items[] = {"EDIT TITLE", "DESCRIPTION", "DEFAULTS", "GAME TYPES", "LEVELS "};
  for (int i = 0; i < 5; ++i) {
    PutText(d, 1, 3 + i, std::to_string(i + 1), 14);
    PutText(d, 2, 3 + i, ": ", 7);
    PutText(d, 4, 3 + i, items[i], 7);
  }
  PutText(d, 11, 7, "(0)", 3);
  PutText(d, 2, 3, ">>", 14);
  PutText(d, 42, 2, "WORMLVL1.LVL", 15);
  PutText(d, 42, 3, "FILE VERSION: ", 7);
  PutText(d, 56, 3, "53", 3);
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
    PutText(d, 2, row, ": ", 7);
    row = row == 3 ? 4 : 3;
    PutText(d, 2, row, ">>", 14);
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
    PutText(d, 1, 14, "INPUT                                   ", 15, 1);
    PutText(d, 1, 15, "NEW TITLE:", 7);
    PutText(d, 1, 16, "ENTER FOR DEFAULT:", 8);
    Frame(d, state, ColourDepth::TrueColour);
    MainMenuScreen(d);
    st.ResumeTiming();
    bytes = Frame(d, state, ColourDepth::TrueColour);
  }
  st.counters["bytes"] = double(bytes);
}
BENCHMARK(RedrawAfterPromptBytes);

// A child on a pty waits in ReadKey (or polls KeyPressed) until a key comes after three seconds; it
// reports its CPU time.
double WaitingCpu(bool polling) {
  return MeasureOnPty(nullptr, "\x1b[?62c", 3000, 'x', [&] {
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
    device.Close(1, 0);
    return used;
  });
}

void ReadKeyWaitCpu(benchmark::State& st) {
  double used = 0;
  for (auto _ : st) used = WaitingCpu(st.range(0) != 0);
  st.counters["cpu_ms_per_s_waiting"] = used * 1000 / 2.95;
}
BENCHMARK(ReadKeyWaitCpu)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
