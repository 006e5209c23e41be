// What the terminal receives, and what waiting for a key costs. Figures, never gates.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/scripted_device.h"
#include "pty_child.h"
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
