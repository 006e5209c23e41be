// What the terminal receives from the graphics screens, read from the running program on a pty as
// a terminal of each kind would get it: opening the placement screen, one-pixel placement steps and
// leaving it; opening the preview; with a mouse present, the blinking cursor while nothing happens, a
// key that changes nothing and leaving; and the CPU the waiting screens cost. Also the encoders' own
// time, and what libsixel's img2sixel makes of the same picture. Figures, never gates.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "bench_level.h"
#include "document/state.h"
#include "platform/scripted_device.h"
#include "platform/terminal_device.h"
#include "platform/terminal_kitty.h"
#include "platform/terminal_sixel.h"
#include "preview/placement.h"
#include "preview/png.h"
#include "preview/preview_screens.h"
#include "preview/renderer.h"
#include "preview/surface.h"
#include "pty_child.h"
#include "tests/support/scratch_dir.h"

namespace {

constexpr int Object = 3;  // a short LINE whose end point the placement steps move

// A terminal of each kind, as it answers the probe, and a window that gives the picture its zoom.
struct Terminal {
  const char* Label;
  const char* Means;  // TUNNELIX_GRAPHICS
  const char* Answer;
  int Columns, Rows;
};
const Terminal Terminals[] = {
    {"blocks 80x25", "blocks", "\x1b[?62;22c", 80, 25},
    {"blocks 1:1 330x110", "blocks", "\x1b[?62;22c", 330, 110},
    {"sixel 1x", "sixel", "\x1b[6;16;8t\x1b[?62;4;22c", 80, 25},
    {"sixel 2x", "sixel", "\x1b[6;20;10t\x1b[?62;4;22c", 80, 25},
    {"sixel 3x", "sixel", "\x1b[6;18;9t\x1b[?62;4;22c", 120, 40},
    {"kitty 1x", "kitty", "\x1b_Gi=31;OK\x1b\\\x1b[6;16;8t\x1bP>|kitty(0.26.5)\x1b\\\x1b[?62;22c", 80, 25},
    {"kitty 2x", "kitty", "\x1b_Gi=31;OK\x1b\\\x1b[6;20;10t\x1bP>|kitty(0.26.5)\x1b\\\x1b[?62;22c", 80, 25},
    {"kitty 3x", "kitty", "\x1b_Gi=31;OK\x1b\\\x1b[6;18;9t\x1bP>|kitty(0.26.5)\x1b\\\x1b[?62;22c", 120, 40},
};

// The bytes of the sixel (DCS) and kitty (APC) images in a terminal's output.
size_t ImageBytes(const std::string& out) {
  size_t bytes = 0;
  for (size_t at = 0; (at = out.find('\x1b', at)) != std::string::npos;) {
    if (at + 1 < out.size() && (out[at + 1] == 'P' || out[at + 1] == '_')) {
      size_t end = out.find("\x1b\\", at + 2);
      if (end == std::string::npos) end = out.size();
      bytes += end + 2 - at;
      at = end + 2;
    } else {
      ++at;
    }
  }
  return bytes;
}

// What the screen shows after the probe: the output from the last device attributes request on.
std::string AfterProbe(const std::string& out) {
  size_t probe = out.rfind("\x1b[c");
  return probe == std::string::npos ? out : out.substr(probe + 3);
}

// Starts the program's screen on a pty as `t` answers, the walls level open, the mouse present or not.
void Open(PtyChild& c, const Terminal& t, bool mouse, void (*screen)()) {
  winsize ws{};
  ws.ws_col = uint16_t(t.Columns);
  ws.ws_row = uint16_t(t.Rows);
  c.Probe.Answer = t.Answer;
  c.Pid = StartOnPty(c.Master, &ws, nullptr, [&] {
    setenv("TUNNELIX_GRAPHICS", t.Means, 1);
    setenv("TERM", "xterm-256color", 1);
    unsetenv("TMUX");
    unsetenv("COLORTERM");
    TerminalDevice device;
    SetDevice(&device);
    MakeWallsLevel();
    State.MousePresent = mouse && device.ResetMouse();
    screen();
    device.Close(1, 0);
    _exit(0);
  });
}

// What the child writes until nothing has come for quietMs (at most mostMs), or in the next ms.
std::string Drained(PtyChild& c, int quietMs, int mostMs = 10000) {
  size_t from = c.Output.size();
  c.Drain(quietMs, mostMs);
  return c.Output.substr(from);
}
std::string During(PtyChild& c, int ms) { return Drained(c, ms, ms); }
// Keys typed, and what they bring until a quiet time.
std::string AfterKeys(PtyChild& c, const std::string& keys, int quietMs = 150) {
  SendToChild(c.Master, keys);
  return Drained(c, quietMs);
}

void Label(benchmark::State& st, const Terminal& t) { st.SetLabel(t.Label); }

// --- the placement screen: opening it, a one-pixel step of the end point, leaving it with Enter ---

constexpr int Steps = 10;

void PlacementBytes(benchmark::State& st) {
  const Terminal& t = Terminals[st.range(0)];
  size_t open = 0, steps = 0, stepImages = 0, most = 0, leave = 0;
  for (auto _ : st) {
    PtyChild c;
    Open(c, t, true, [] { PlaceObject(Object, EndPoint); });
    open = AfterProbe(Drained(c, 400)).size();
    steps = stepImages = most = 0;
    for (int i = 0; i < Steps; ++i) {
      std::string step = AfterKeys(c, i % 2 ? "\x1b[D" : "\x1b[C");  // right and back
      steps += step.size();
      stepImages += ImageBytes(step);
      most = std::max(most, step.size());
    }
    leave = ImageBytes(AfterKeys(c, "\r"));  // accepted: the picture is left, none is sent
    c.End();
  }
  Label(st, t);
  st.counters["open"] = double(open);
  st.counters["step"] = double(steps) / Steps;
  st.counters["step_image"] = double(stepImages) / Steps;
  st.counters["step_most"] = double(most);
  st.counters["leave_image"] = double(leave);
}
BENCHMARK(PlacementBytes)->DenseRange(0, int(std::size(Terminals)) - 1)->Iterations(1)->Unit(benchmark::kSecond);

// --- the preview: opening it; with a mouse, the blink, a key that changes nothing, leaving ---

void PreviewBytes(benchmark::State& st) {
  const Terminal& t = Terminals[st.range(0)];
  size_t open = 0, idle = 0, key = 0, keyImages = 0, leaveImages = 0;
  constexpr int IdleMs = 3000;
  for (auto _ : st) {
    PtyChild still;
    Open(still, t, false, [] { PreviewLevel(Object); });
    open = AfterProbe(Drained(still, 400)).size();
    still.End();

    PtyChild c;
    Open(c, t, true, [] { PreviewLevel(Object); });
    During(c, 1500);  // opened, and the blink settled into its idle pace
    idle = During(c, IdleMs).size();
    std::string afterKey = AfterKeys(c, "a", 0);
    afterKey += During(c, 1000);
    key = afterKey.size();
    keyImages = ImageBytes(afterKey);
    while (Drained(c, 20, 1000).empty()) {
    }
    leaveImages = ImageBytes(AfterKeys(c, "\x1b", 300));  // just after a blink: what follows the key alone
    c.End();
  }
  Label(st, t);
  st.counters["open"] = double(open);
  st.counters["blink_per_s"] = double(idle) * 1000 / IdleMs;
  st.counters["key_1s"] = double(key);
  st.counters["key_1s_image"] = double(keyImages);
  st.counters["leave_image"] = double(leaveImages);
}
BENCHMARK(PreviewBytes)->DenseRange(0, int(std::size(Terminals)) - 1)->Iterations(1)->Unit(benchmark::kSecond);

// --- a waiting screen: the CPU it costs and the bytes it sends ---

// The CPU time a process has used, from the kernel's scheduler statistics.
double CpuMsOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  double ns = -1;
  in >> ns;
  return ns / 1e6;
}

constexpr int IdleSeconds = 10;

// The placement screen (arg 1: 0), the single-level preview (1) or the thumbnails (2) with a mouse
// present and never moved, once open and shown (after two seconds), for IdleSeconds.
void WaitingCpu(benchmark::State& st) {
  const Terminal& t = Terminals[st.range(0)];
  static void (*const screens[])() = {[] { PlaceObject(Object, EndPoint); }, [] { PreviewLevel(Object); },
                                      [] { ShowManyLevels(2); }};
  static const char* const names[] = {" placement", " preview", " thumbnails"};
  double used = 0;
  size_t bytes = 0;
  for (auto _ : st) {
    PtyChild c;
    Open(c, t, true, screens[st.range(1)]);
    During(c, 2000);
    double before = CpuMsOf(c.Pid);
    bytes = During(c, IdleSeconds * 1000).size();
    used = CpuMsOf(c.Pid) - before;
    c.End();
  }
  st.SetLabel(std::string(t.Label) + names[st.range(1)]);
  st.counters["cpu_ms_per_s"] = used / IdleSeconds;
  st.counters["idle_bytes_per_s"] = double(bytes) / IdleSeconds;
}
// The placement screen (in one mode: its loop is the same in all) for comparison.
BENCHMARK(WaitingCpu)->Args({0, 0})->ArgsProduct({{0, 3, 6}, {1, 2}})->Iterations(1)->Unit(benchmark::kSecond);

// --- the encoders' own time for the whole picture ---

// The walls level rendered with object 3 highlighted, as the preview shows it.
ScriptedDevice& PreviewPicture() {
  static ScriptedDevice device;
  SetDevice(&device);
  MakeWallsLevel();
  EnterGraphics();
  RenderLevel(State.Document, State.CurrentLevel, Object, ScreenSurface());
  return device;
}

GraphicsGeometry AtZoom(GraphicsMeans means, int zoom) {
  GraphicsGeometry g = GraphicsGeometryFor(means, {120, 40, 3 * zoom, 6 * zoom}, NoFollow, NoFollow, {});
  g.Zoom = zoom;
  return g;
}

void KittyEncode(benchmark::State& st) {
  ScriptedDevice& d = PreviewPicture();
  GraphicsGeometry g = AtZoom(GraphicsMeans::Kitty, int(st.range(0)));
  IndexedImage picture = ShownPicture(d.Pixels, g);
  size_t bytes = 0;
  for (auto _ : st) bytes = KittyPlaceImage(picture, d.Palette, g).size();
  st.counters["bytes"] = double(bytes);
}
BENCHMARK(KittyEncode)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);

void SixelEncode(benchmark::State& st) {
  ScriptedDevice& d = PreviewPicture();
  GraphicsGeometry g = AtZoom(GraphicsMeans::Sixel, int(st.range(0)));
  IndexedImage picture = ShownPicture(d.Pixels, g);
  size_t bytes = 0;
  for (auto _ : st) bytes = SixelImage(picture, d.Palette, g).size();
  st.counters["bytes"] = double(bytes);
}
BENCHMARK(SixelEncode)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);

// The same picture as libsixel encodes it from a PNG at 3x, for comparison with SixelEncode/3.
void Img2SixelEncode(benchmark::State& st) {
  PreviewPicture();
  ScratchDir dir;
  std::string png = dir.File("picture.png"), six = dir.File("picture.six");
  WritePng(png, ScreenSurface(), TheDevice().Palette, 3);
  size_t bytes = 0;
  for (auto _ : st) {
    if (std::system(("img2sixel -o '" + six + "' '" + png + "' 2>/dev/null").c_str()) != 0) {
      st.SkipWithError("img2sixel failed (Debian: libsixel-bin)");
      break;
    }
    std::ifstream in(six, std::ios::binary | std::ios::ate);
    bytes = size_t(in.tellg());
  }
  st.counters["bytes"] = double(bytes);
}
BENCHMARK(Img2SixelEncode)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
