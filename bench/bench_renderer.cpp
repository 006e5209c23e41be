// The renderer's work as the preview screens ask for it: one full level, and a many-levels picture.
#include <benchmark/benchmark.h>

#include <vector>

#include "document/new_level.h"
#include "document/state.h"
#include "preview/png.h"
#include "preview/renderer.h"

namespace {

// A level as full as the document allows: 128 objects of every type and 32 balls.
void FullLevel(Level& lv) {
  SetCreationValues(lv, LevelCategory::Multiplayer, 1);
  lv.ObjectCount = MaxObjects;
  for (int k = 1; k <= MaxObjects; ++k) {
    uint8_t a = uint8_t(2 + (k * 37) % 120), b = uint8_t(2 + (k * 11) % 50);
    switch (k % 4) {
      case 0: lv.Objects[k] = LevelObject{ObjLine, a, b, uint8_t(125 - a), uint8_t(54 - b)}; break;
      case 1: lv.Objects[k] = LevelObject{ObjFatLine, a, b, uint8_t(a / 2), uint8_t(54 - b)}; break;
      case 2: lv.Objects[k] = LevelObject{ObjBar, a, b, uint8_t(a + 6), 4}; break;
      default: lv.Objects[k] = LevelObject{ObjCircle, a, b, uint8_t(1 + k % 6), 0}; break;
    }
  }
  lv.BallCount = MaxBalls;
  for (int b = 1; b <= MaxBalls; ++b) lv.Balls[b] = BouncyBall{uint8_t(3 + b), uint8_t(3 * b), 0};
}

void Document(int levels) {
  ResetState();
  Header().SingleCount = 0;
  Header().MultiCount = uint8_t(levels);
  Header().LevelCount = uint8_t(levels);
  for (int n = 1; n <= levels; ++n) FullLevel(LevelAt(n));
}

void BM_RenderLevel(benchmark::State& state) {
  Document(1);
  State.CurrentLevel = 1;
  std::vector<uint8_t> pixels(SurfaceSize);
  Surface s{pixels.data()};
  for (auto _ : state) {
    ClearSurface(s);
    RenderLevel(State.Document, State.CurrentLevel, 5, s);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_RenderLevel)->Unit(benchmark::kMicrosecond);

void BM_ManyLevels64AtEight(benchmark::State& state) {
  Document(MaxLevels);
  std::vector<uint8_t> offScreen(SurfaceSize), screen(SurfaceSize);
  for (auto _ : state) {
    ClearSurface(Surface{screen.data()});
    DrawManyLevels(State.Document, 8, Surface{offScreen.data()}, Surface{screen.data()});
    benchmark::DoNotOptimize(screen.data());
  }
}
BENCHMARK(BM_ManyLevels64AtEight)->Unit(benchmark::kMillisecond);

void BM_EncodePng(benchmark::State& state) {
  Document(1);
  State.CurrentLevel = 1;
  std::vector<uint8_t> pixels(SurfaceSize);
  Surface s{pixels.data()};
  RenderLevel(State.Document, State.CurrentLevel, 0, s);
  PaletteEntry colours[256];
  PreviewPaletteColours(colours);
  size_t bytes = 0;
  for (auto _ : state) bytes = EncodePng(s, colours, int(state.range(0))).size();
  state.counters["png_bytes"] = double(bytes);
}
BENCHMARK(BM_EncodePng)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
