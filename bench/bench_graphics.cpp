// What the terminal receives for the graphics screens, in each of the three means: a preview opening,
// a placement step (an object's end point moved by one pixel), the blinking mouse cursor; and, for
// sixel, what libsixel's img2sixel makes of the same picture. Figures, never gates.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "bench_level.h"
#include "document/state.h"
#include "platform/scripted_device.h"
#include "platform/terminal_device.h"
#include "platform/terminal_blocks.h"
#include "platform/terminal_kitty.h"
#include "platform/terminal_sixel.h"
#include "preview/png.h"
#include "preview/preview_screens.h"
#include "preview/renderer.h"
#include "preview/surface.h"
#include "pty_child.h"
#include "tests/support/scratch_dir.h"

namespace {

// The windows measured: a common desktop terminal (kitty and sixel double the picture there) and
// the 80x25 window where half-blocks shrink it by four; placement also in its 1:1 view.
const WindowMetrics Desktop{120, 40, 9, 18};
const WindowMetrics Small{80, 25};
constexpr int Object = 3;  // a short LINE whose end point the placement steps move
const std::string LevelStatus = "LEVEL 1  \"MULTI 1\"  128 X 57";  // 80x25 half-blocks have no room for it

// A multiplayer level with a dozen walls of every kind, rendered with object 3 highlighted and
// marked as the placement screen shows it.
ScriptedDevice& PlacementScreen() {
  static ScriptedDevice device;
  SetDevice(&device);
  MakeWallsLevel();
  EnterGraphics();
  RenderLevel(State.Document, State.CurrentLevel, Object, ScreenSurface());
  MarkObject(State.Document, State.CurrentLevel, Object, MarkOn);
  return device;
}

void PlacementStep(int dx) {
  MarkObject(State.Document, State.CurrentLevel, Object, MarkOff);
  LevelAt(1).Objects[Object].X2 = uint8_t(LevelAt(1).Objects[Object].X2 + dx);
  MarkObject(State.Document, State.CurrentLevel, Object, MarkOn);
}

size_t TextBytes(const Device& d, const GraphicsGeometry& g, RenderState& state, const std::string& status) {
  return RenderFrame(ComposeGraphicsScreen(d, g, status, ColourDepth::TrueColour), state, RenderOptions{}).size();
}

// The geometry in a window, following the placed end point or not.
GraphicsGeometry Geometry(GraphicsMeans means, const WindowMetrics& window, bool follow,
                          const GraphicsGeometry& previous = {}) {
  const LevelObject& o = LevelAt(1).Objects[Object];
  return GraphicsGeometryFor(means, window, follow ? o.X2 : NoFollow, follow ? o.Y2 : NoFollow, previous);
}

void Report(benchmark::State& st, size_t bytes) { st.counters["bytes"] = double(bytes); }

// --- opening a preview: the whole screen ---

// The picture sent whole in the geometry's means (half-blocks are text: counted with the screen).
size_t WholeImageBytes(const Device& d, const GraphicsGeometry& g) {
  if (g.Means == GraphicsMeans::Blocks) return 0;
  IndexedImage shown = ShownPicture(d.Pixels, g);
  return g.Means == GraphicsMeans::Kitty ? KittyPlaceImage(shown, d.Palette, g).size()
                                         : SixelImage(shown, d.Palette, g).size();
}

// Opening a preview in `means`: the text screen with `status`, and the picture.
void Open(benchmark::State& st, GraphicsMeans means, const WindowMetrics& window, const std::string& status) {
  ScriptedDevice& d = PlacementScreen();
  GraphicsGeometry g = Geometry(means, window, false);
  size_t bytes = 0;
  for (auto _ : st) {
    RenderState state;
    bytes = TextBytes(d, g, state, status) + WholeImageBytes(d, g);
  }
  Report(st, bytes);
}

void OpenKitty(benchmark::State& st) { Open(st, GraphicsMeans::Kitty, Desktop, LevelStatus); }
BENCHMARK(OpenKitty)->Unit(benchmark::kMillisecond);

void OpenSixel(benchmark::State& st) { Open(st, GraphicsMeans::Sixel, Desktop, LevelStatus); }
BENCHMARK(OpenSixel)->Unit(benchmark::kMillisecond);

void OpenBlocks(benchmark::State& st) { Open(st, GraphicsMeans::Blocks, Small, ""); }
BENCHMARK(OpenBlocks)->Unit(benchmark::kMillisecond);

// The same picture as libsixel encodes it from a PNG at the same zoom, for comparison.
void Img2SixelOpen(benchmark::State& st) {
  ScriptedDevice& d = PlacementScreen();
  GraphicsGeometry g = Geometry(GraphicsMeans::Sixel, Desktop, false);
  ScratchDir dir;
  std::string png = dir.File("picture.png"), six = dir.File("picture.six");
  WritePng(png, ScreenSurface(), d.Palette, g.Zoom);
  size_t bytes = 0;
  for (auto _ : st) {
    if (std::system(("img2sixel -o '" + six + "' '" + png + "' 2>/dev/null").c_str()) != 0) {
      st.SkipWithError("img2sixel failed (Debian: libsixel-bin)");
      break;
    }
    std::ifstream in(six, std::ios::binary | std::ios::ate);
    bytes = size_t(in.tellg());
  }
  Report(st, bytes);
}
BENCHMARK(Img2SixelOpen)->Unit(benchmark::kMillisecond)->Iterations(3);

// --- one placement step, and one blink of the mouse cursor ---

// The kitty frame edits after each `change` of the picture.
void KittyEdits(benchmark::State& st, const std::function<void(Device&)>& change) {
  ScriptedDevice& d = PlacementScreen();
  GraphicsGeometry g = Geometry(GraphicsMeans::Kitty, Desktop, false);
  IndexedImage shown = ShownPicture(d.Pixels, g);
  size_t bytes = 0;
  for (auto _ : st) {
    change(d);
    IndexedImage next = ShownPicture(d.Pixels, g);
    bytes = KittyEditImage(next, d.Palette, g, ChangedRectangles(shown, next)).size();
    shown = std::move(next);
  }
  Report(st, bytes);
}

void StepKitty(benchmark::State& st) {
  int dx = 1;
  KittyEdits(st, [&](Device&) { PlacementStep(dx = -dx); });
}
BENCHMARK(StepKitty)->Unit(benchmark::kMillisecond);

void BlinkKitty(benchmark::State& st) {
  KittyEdits(st, [](Device& d) { d.Pixels[100 * GraphicsWidth + 150] ^= 1; });
}
BENCHMARK(BlinkKitty)->Unit(benchmark::kMillisecond);

void StepSixel(benchmark::State& st) {
  ScriptedDevice& d = PlacementScreen();
  GraphicsGeometry g = Geometry(GraphicsMeans::Sixel, Desktop, false);
  size_t bytes = 0;
  int dx = 1;
  for (auto _ : st) {
    PlacementStep(dx = -dx);
    bytes = SixelImage(ShownPicture(d.Pixels, g), d.Palette, g).size();
  }
  Report(st, bytes);
}
BENCHMARK(StepSixel)->Unit(benchmark::kMillisecond);

// Half-blocks at 80x25: the whole picture shrunk (arg 0) or the 1:1 view around the point (arg 1).
void StepBlocks(benchmark::State& st) {
  ScriptedDevice& d = PlacementScreen();
  bool follow = st.range(0) != 0;
  GraphicsGeometry g = Geometry(GraphicsMeans::Blocks, Small, follow);
  RenderState state;
  TextBytes(d, g, state, "");
  size_t bytes = 0;
  int dx = 1;
  for (auto _ : st) {
    PlacementStep(dx = -dx);
    g = Geometry(GraphicsMeans::Blocks, Small, follow, g);
    bytes = TextBytes(d, g, state, "");
  }
  Report(st, bytes);
}
BENCHMARK(StepBlocks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BlinkBlocks(benchmark::State& st) {
  ScriptedDevice& d = PlacementScreen();
  GraphicsGeometry g = Geometry(GraphicsMeans::Blocks, Small, true);
  RenderState state;
  TextBytes(d, g, state, "");
  size_t bytes = 0;
  for (auto _ : st) {
    d.Pixels[(g.ViewY + 10) * GraphicsWidth + g.ViewX + 10] ^= 1;
    bytes = TextBytes(d, g, state, "");
  }
  Report(st, bytes);
}
BENCHMARK(BlinkBlocks)->Unit(benchmark::kMillisecond);

// --- an open preview with nothing happening: the CPU it costs and the bytes it sends ---

constexpr int IdleSeconds = 10;

// A child on a pty opens the single-level preview (a mouse present, never moved) as a terminal of
// each kind answers the probe; after IdleSeconds a key closes it. The child reports its CPU time.
void PreviewIdle(benchmark::State& st) {
  static const char* const means[] = {"blocks", "sixel", "kitty"};
  static const char* const answers[] = {"\x1b[?62;22c", "\x1b[6;20;10t\x1b[?62;4;22c", "\x1b_Gi=31;OK\x1b\\\x1b[6;20;10t\x1b[?62c"};
  const int kind = int(st.range(0));
  double used = -1;
  size_t idleBytes = 0;
  for (auto _ : st) {
    winsize ws{};
    ws.ws_col = 120;
    ws.ws_row = 40;
    // What the idle preview sends once it has been shown (after the first two seconds).
    auto idle = [&](size_t bytes, int64_t ms) {
      if (ms >= 2000) idleBytes += bytes;
    };
    used = MeasureOnPty(&ws, answers[kind], IdleSeconds * 1000, '0', [&] {
      setenv("TUNNELIX_GRAPHICS", means[kind], 1);
      unsetenv("TMUX");
      TerminalDevice device;
      PlacementScreen();  // the document; the device below is the one shown
      SetDevice(&device);
      State.MousePresent = device.ResetMouse();
      double before = CpuSeconds();
      PreviewLevel(Object);
      double cpu = CpuSeconds() - before;
      device.Close(1, 0);
      return cpu;
    }, idle);
  }
  st.counters["cpu_ms_per_s"] = used * 1000 / IdleSeconds;
  st.counters["idle_bytes_per_s"] = double(idleBytes) / (IdleSeconds - 2);
}
BENCHMARK(PreviewIdle)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
