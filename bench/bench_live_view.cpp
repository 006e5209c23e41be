// What the live view costs on the wire: the object editor of the level with a dozen walls, run on the
// terminal device in a pty whose "terminal" answers the probe as half-blocks, kitty or sixel; bytes
// for a menu marker move and for each answered prompt of a begin point (two prompts: its column, its
// row), with the view on and with TUNNELIX_LIVE=off; and the time the view's hook takes. Figures,
// never gates.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/live_view.h"
#include "bench_level.h"
#include "console/frame.h"
#include "document/state.h"
#include "editors/objects_editor.h"
#include "platform/terminal_device.h"
#include "pty_child.h"

namespace {

const TerminalKind Modes[] = {
    {"blocks", "\x1b[?62;22c", 160, 25},
    {"blocks", "\x1b[?62;22c", 266, 76},  // a full-screen window: 1:1
    {"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[6;20;10t\x1bP>|kitty(0.26.5)\x1b\\\x1b[?62c", 160, 40},
    {"sixel", "\x1b_Gi=31;OK\x1b\\\x1b[6;20;10t\x1b[?62;4c", 160, 40},
};

struct Figures {
  size_t Opening = 0, Marker = 0, FirstAnswer = 0, SecondAnswer = 0;
};

Figures Measure(const TerminalKind& mode, bool live) {
  PtyChild c = StartScreen(mode, [] {
    LiveViewHook = DrawLiveView;
    MakeWallsLevel();
    EditObject(3);
  }, {{"TUNNELIX_LIVE", live ? "on" : "off"}});
  Figures f;
  f.Opening = c.Drain(800);
  f.Marker = c.Key("\x1b[B");
  c.Key("\x1b[A");
  c.Key("2");                 // the begin point's column: the prompt opens
  c.Key("40");                // typed
  f.FirstAnswer = c.Key("\r");  // its row asked, the line moved in the picture
  c.Key("20");
  f.SecondAnswer = c.Key("\r");  // the menu again, the line moved again
  c.End();
  return f;
}

void LiveViewBytes(benchmark::State& st) {
  const TerminalKind& mode = Modes[st.range(0)];
  Figures on, off;
  for (auto _ : st) {
    on = Measure(mode, true);
    off = Measure(mode, false);
  }
  st.SetLabel(mode.Label());
  st.counters["opening"] = double(on.Opening);
  st.counters["opening_off"] = double(off.Opening);
  st.counters["marker"] = double(on.Marker);
  st.counters["marker_off"] = double(off.Marker);
  st.counters["answer1"] = double(on.FirstAnswer);
  st.counters["answer1_off"] = double(off.FirstAnswer);
  st.counters["answer2"] = double(on.SecondAnswer);
  st.counters["answer2_off"] = double(off.SecondAnswer);
}
BENCHMARK(LiveViewBytes)->DenseRange(0, int(std::size(Modes)) - 1)->Iterations(1)->Unit(benchmark::kSecond);

// The hook's own cost at each presentation: with the document as it was (a comparison), and after an
// answer moved a wall (a new picture and caption).
void RefreshUnchanged(benchmark::State& st) {
  MakeWallsLevel();
  ShowLiveLevel(1, 3);
  static LiveView view;
  DrawLiveView(view);
  for (auto _ : st) DrawLiveView(view);
}
BENCHMARK(RefreshUnchanged)->Unit(benchmark::kMicrosecond);

void RefreshAfterAnAnswer(benchmark::State& st) {
  MakeWallsLevel();
  ShowLiveLevel(1, 3);
  static LiveView view;
  int dx = 1;
  for (auto _ : st) {
    LevelAt(1).Objects[3].X1 = uint8_t(LevelAt(1).Objects[3].X1 + (dx = -dx));
    DrawLiveView(view);
  }
}
BENCHMARK(RefreshAfterAnAnswer)->Unit(benchmark::kMicrosecond);

}  // namespace
