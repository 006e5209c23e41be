// What the terminal receives for the graphics screens, in each of the three means: a preview opening,
// a placement step (an object's end point moved by one pixel), the blinking mouse cursor; and, for
// sixel, what libsixel's img2sixel makes of the same picture. Figures, never gates.
#include <benchmark/benchmark.h>

#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "bench_level.h"
#include "document/state.h"
#include "platform/scripted_device.h"
#include "process_clock.h"
#include "platform/terminal_device.h"
#include "platform/terminal_graphics.h"
#include "preview/png.h"
#include "preview/preview_screens.h"
#include "preview/renderer.h"
#include "preview/surface.h"

namespace {

// The windows measured: a common desktop terminal (kitty and sixel double the picture there) and
// the 80x25 window where half-blocks shrink it by four; placement also in its 1:1 view.
const WindowMetrics Desktop{120, 40, 9, 18};
const WindowMetrics Small{80, 25};
constexpr int Object = 3;  // a short LINE whose end point the placement steps move

// A multiplayer level with a dozen walls of every kind, rendered with object 3 highlighted and
// marked as the placement screen shows it.
ScriptedDevice& PlacementScreen() {
  static ScriptedDevice device;
  SetDevice(&device);
  MakeWallsLevel();
  EnterGraphics();
  RenderLevel(Object, ScreenSurface());
  MarkObject(Object, MarkOn);
  return device;
}

void PlacementStep(int dx) {
  MarkObject(Object, MarkOff);
  LevelAt(1).Objects[Object].X2 = uint8_t(LevelAt(1).Objects[Object].X2 + dx);
  MarkObject(Object, MarkOn);
}

size_t TextBytes(const Device& d, const GraphicsGeometry& g, RenderState& state, const std::string& status) {
  return RenderFrame(ComposeGraphicsScreen(d, g, status, ColourDepth::TrueColour), state, RenderOptions{}).size();
}

GraphicsGeometry Geometry(GraphicsMeans means, const WindowMetrics& window, bool follow) {
  const LevelObject& o = LevelAt(1).Objects[Object];
  return GraphicsGeometryFor(means, window, follow ? o.X2 : NoFollow, follow ? o.Y2 : NoFollow, {});
}

void Report(benchmark::State& st, size_t bytes) { st.counters["bytes"] = double(bytes); }

// --- opening a preview: the whole screen ---

void OpenKitty(benchmark::State& st) {
  ScriptedDevice& d = PlacementScreen();
  GraphicsGeometry g = Geometry(GraphicsMeans::Kitty, Desktop, false);
  size_t bytes = 0;
  for (auto _ : st) {
    RenderState state;
    bytes = TextBytes(d, g, state, "LEVEL 1  \"MULTI 1\"  128 X 57") +
            KittyPlaceImage(ShownPicture(d.Pixels, g), d.Palette, g).size();
  }
  Report(st, bytes);
}
BENCHMARK(OpenKitty)->Unit(benchmark::kMillisecond);

void OpenSixel(benchmark::State& st) {
  ScriptedDevice& d = PlacementScreen();
  GraphicsGeometry g = Geometry(GraphicsMeans::Sixel, Desktop, false);
  size_t bytes = 0;
  for (auto _ : st) {
    RenderState state;
    bytes = TextBytes(d, g, state, "LEVEL 1  \"MULTI 1\"  128 X 57") +
            SixelImage(ShownPicture(d.Pixels, g), d.Palette, g).size();
  }
  Report(st, bytes);
}
BENCHMARK(OpenSixel)->Unit(benchmark::kMillisecond);

void OpenBlocks(benchmark::State& st) {
  ScriptedDevice& d = PlacementScreen();
  GraphicsGeometry g = Geometry(GraphicsMeans::Blocks, Small, false);
  size_t bytes = 0;
  for (auto _ : st) {
    RenderState state;
    bytes = TextBytes(d, g, state, "");
  }
  Report(st, bytes);
}
BENCHMARK(OpenBlocks)->Unit(benchmark::kMillisecond);

// The same picture as libsixel encodes it from a PNG at the same zoom, for comparison.
void Img2SixelOpen(benchmark::State& st) {
  ScriptedDevice& d = PlacementScreen();
  GraphicsGeometry g = Geometry(GraphicsMeans::Sixel, Desktop, false);
  char dir[] = "/tmp/tunnelix-bench-XXXXXX";
  if (!mkdtemp(dir)) {
    st.SkipWithError("no temporary directory");
    return;
  }
  std::string png = std::string(dir) + "/picture.png", six = std::string(dir) + "/picture.six";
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
  std::system(("rm -rf '" + std::string(dir) + "'").c_str());
  Report(st, bytes);
}
BENCHMARK(Img2SixelOpen)->Unit(benchmark::kMillisecond)->Iterations(3);

// --- one placement step, and one blink of the mouse cursor ---

void StepKitty(benchmark::State& st) {
  ScriptedDevice& d = PlacementScreen();
  GraphicsGeometry g = Geometry(GraphicsMeans::Kitty, Desktop, false);
  IndexedImage shown = ShownPicture(d.Pixels, g);
  size_t bytes = 0;
  int dx = 1;
  for (auto _ : st) {
    PlacementStep(dx = -dx);
    IndexedImage next = ShownPicture(d.Pixels, g);
    bytes = KittyEditImage(next, d.Palette, g, ChangedRectangles(shown, next)).size();
    shown = std::move(next);
  }
  Report(st, bytes);
}
BENCHMARK(StepKitty)->Unit(benchmark::kMillisecond);

void BlinkKitty(benchmark::State& st) {
  ScriptedDevice& d = PlacementScreen();
  GraphicsGeometry g = Geometry(GraphicsMeans::Kitty, Desktop, false);
  IndexedImage shown = ShownPicture(d.Pixels, g);
  size_t bytes = 0;
  for (auto _ : st) {
    d.Pixels[100 * GraphicsWidth + 150] ^= 1;
    IndexedImage next = ShownPicture(d.Pixels, g);
    bytes = KittyEditImage(next, d.Palette, g, ChangedRectangles(shown, next)).size();
    shown = std::move(next);
  }
  Report(st, bytes);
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
    const LevelObject& o = LevelAt(1).Objects[Object];
    g = GraphicsGeometryFor(GraphicsMeans::Blocks, Small, follow ? o.X2 : NoFollow, follow ? o.Y2 : NoFollow, g);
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
    int report[2];
    if (pipe(report) != 0) break;
    int master;
    winsize ws{};
    ws.ws_col = 120;
    ws.ws_row = 40;
    pid_t child = forkpty(&master, nullptr, nullptr, &ws);
    if (child == 0) {
      close(report[0]);
      setenv("TUNNELIX_GRAPHICS", means[kind], 1);
      unsetenv("TMUX");
      TerminalDevice device;
      PlacementScreen();  // the document; the device below is the one shown
      SetDevice(&device);
      State.MousePresent = device.ResetMouse();
      double before = CpuSeconds();
      PreviewLevel(Object);
      double cpu = CpuSeconds() - before;
      ssize_t ignored = write(report[1], &cpu, sizeof cpu);
      (void)ignored;
      device.Close(1, 0);
      _exit(0);
    }
    close(report[1]);
    int64_t start = NowMs();
    bool answered = false, sent = false;
    for (;;) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 50) > 0) {
        char buffer[65536];
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n > 0 && !answered && std::string_view(buffer, size_t(n)).find("\x1b[c") != std::string_view::npos) {
          answered = true;
          ssize_t ignored = write(master, answers[kind], std::strlen(answers[kind]));
          (void)ignored;
        }
        // What the idle preview sends once it has been shown (after the first two seconds).
        if (n > 0 && NowMs() - start >= 2000 && !sent) idleBytes += size_t(n);
        if (n <= 0 && sent) break;
      }
      if (!sent && NowMs() - start >= IdleSeconds * 1000) {
        ssize_t ignored = write(master, "0", 1);
        (void)ignored;
        sent = true;
      }
      int status;
      if (sent && waitpid(child, &status, WNOHANG) == child) break;
    }
    if (read(report[0], &used, sizeof used) != sizeof used) used = -1;
    close(report[0]);
    close(master);
  }
  st.counters["cpu_ms_per_s"] = used * 1000 / IdleSeconds;
  st.counters["idle_bytes_per_s"] = double(idleBytes) / (IdleSeconds - 2);
}
BENCHMARK(PreviewIdle)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
