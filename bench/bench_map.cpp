// What the level map costs as a user's terminal gets it: the real map on the terminal device in a pty
// that answers the probe as half-blocks (an 80x25 window, where the map shows its 1:1 view, and a
// larger one), kitty or sixel; bytes for opening, for selection steps (Tab: from a long wall to a
// short one; the median and largest of the steps on through every wall and worm, and the last of
// them, from one worm to the other, which changes about as many pixels as a placement step) and for
// a one-pixel move of the selected wall, beside a placement step (PLACE's end point moved one pixel)
// on the same level in the same window; and the CPU the map takes while it waits with a mouse
// present. Figures, never gates.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <vector>
#include <string>

#include "bench_level.h"
#include "document/state.h"
#include "editors/level_map.h"
#include "platform/terminal_device.h"
#include "preview/placement.h"
#include "pty_child.h"

namespace {

const TerminalKind Modes[] = {
    {"blocks", "\x1b[?62;22c", 80, 25},
    {"blocks", "\x1b[?62;22c", 160, 50},
    {"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[6;20;10t\x1bP>|kitty(0.26.5)\x1b\\\x1b[?62c", 120, 40},
    {"sixel", "\x1b[6;20;10t\x1b[?62;4;22c", 120, 40},
};
constexpr int Steps = 8;      // moves measured, each one pixel
constexpr int Object = 3;     // the short LINE of the walls level
constexpr int SelectionSteps = 11;  // Tab from object 3 through objects 4 to 12 and the two worms
const char* const Right = "\x1b[C";

// The screen in a child on a pty of the kind, the walls level as its document.
PtyChild Start(const TerminalKind& kind, void (*screen)()) {
  return StartScreen(kind, [&] {
    MakeWallsLevel();
    State.MousePresent = TheDevice().ResetMouse();
    screen();
  });
}

void Map() { LevelMap(); }
void Placement() { PlaceObject(Object, EndPoint); }

// Steps of one key: the median step's bytes, and the largest (where the 1:1 view re-centres on the
// point as it nears the view's edge, the whole view is sent again).
struct Stepped {
  size_t Median = 0, Most = 0, Last = 0;
};
Stepped StepBytes(PtyChild& s, const std::string& key, int steps = Steps) {
  std::vector<size_t> bytes;
  for (int i = 0; i < steps; ++i) bytes.push_back(s.Key(key.c_str()));
  const size_t last = bytes.back();
  std::sort(bytes.begin(), bytes.end());
  return {bytes[bytes.size() / 2], bytes.back(), last};
}

struct Figures {
  size_t Opening = 0, Selection = 0;
  Stepped Selections, Move, PointMove, Placement;
};

Figures Measure(const TerminalKind& mode) {
  Figures f;
  PtyChild map = Start(mode, Map);
  f.Opening = map.Drain(800);
  map.Key("\t\t");  // objects 1 and 2
  f.Selection = map.Key("\t");  // from object 2, a long FAT LINE, to object 3, a short LINE
  f.Move = StepBytes(map, Right);  // all of it
  map.Key("\r\r");
  f.PointMove = StepBytes(map, Right);  // its end point alone
  f.Selections = StepBytes(map, "\t", SelectionSteps);  // on through the other walls and the worms
  map.End();
  PtyChild place = Start(mode, Placement);
  place.Drain(800);
  f.Placement = StepBytes(place, Right);  // the same end point on the placement screen
  place.End();
  return f;
}

void MapBytes(benchmark::State& st) {
  const TerminalKind& mode = Modes[st.range(0)];
  Figures f;
  for (auto _ : st) f = Measure(mode);
  st.SetLabel(mode.Label());
  st.counters["opening"] = double(f.Opening);
  st.counters["selection_step"] = double(f.Selection);
  st.counters["selection_median"] = double(f.Selections.Median);
  st.counters["selection_most"] = double(f.Selections.Most);
  st.counters["selection_worm_to_worm"] = double(f.Selections.Last);
  st.counters["move"] = double(f.Move.Median);
  st.counters["move_most"] = double(f.Move.Most);
  st.counters["point_move"] = double(f.PointMove.Median);
  st.counters["point_move_most"] = double(f.PointMove.Most);
  st.counters["placement_step"] = double(f.Placement.Median);
  st.counters["placement_step_most"] = double(f.Placement.Most);
}
BENCHMARK(MapBytes)->DenseRange(0, int(std::size(Modes)) - 1)->Iterations(1)->Unit(benchmark::kSecond);

// The map open with a mouse present and nothing happening, then M closes it; the child reports the
// CPU time the map took. Two runs, a short and a long one, so that what opening costs drops out.
constexpr int ShortSeconds = 2, LongSeconds = 6;

double MapCpu(const TerminalKind& mode, int seconds, size_t& idleBytes) {
  const winsize ws = mode.Size();
  auto idle = [&](size_t bytes, int64_t ms) {
    if (ms >= ShortSeconds * 1000) idleBytes += bytes;
  };
  return MeasureOnPty(&ws, mode.Answer, seconds * 1000, 'M', [&] {
    setenv("TUNNELIX_GRAPHICS", mode.Means, 1);
    unsetenv("TMUX");
    TerminalDevice device;
    SetDevice(&device);
    MakeWallsLevel();
    State.MousePresent = device.ResetMouse();
    double before = CpuSeconds();
    LevelMap();
    double cpu = CpuSeconds() - before;
    device.Close(1, 0);
    return cpu;
  }, idle);
}

void MapIdle(benchmark::State& st) {
  const TerminalKind& mode = Modes[st.range(0)];
  double shortRun = -1, longRun = -1;
  size_t ignored = 0, idleBytes = 0;
  for (auto _ : st) {
    shortRun = MapCpu(mode, ShortSeconds, ignored);
    longRun = MapCpu(mode, LongSeconds, idleBytes);
  }
  st.SetLabel(mode.Label());
  st.counters["cpu_ms_per_s"] = (longRun - shortRun) * 1000 / (LongSeconds - ShortSeconds);
  st.counters["idle_bytes_per_s"] = double(idleBytes) / (LongSeconds - ShortSeconds);
}
BENCHMARK(MapIdle)->Arg(0)->Arg(2)->Arg(3)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
