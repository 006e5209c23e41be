// The compiler's work on the largest document: 64 levels with every ball and object in use, as the
// information panel (measure) and a compile (measure, then write) ask for it.
#include <benchmark/benchmark.h>

#include <string>

#include "compiler/compiled_data.h"
#include "document/state.h"

namespace {

// 16 levels of each category, each with its own sprite, 32 balls and 128 objects of every type.
void FullDocument() {
  ResetState();
  LevelFileHeader& h = Header();
  h.SingleCount = h.MultiCount = h.RaceCount = h.CtfCount = 16;
  h.LevelCount = 64;
  for (int g = 1; g <= 9; ++g) {
    h.GameFirst[g] = 1;
    h.GameLast[g] = 16;
  }
  h.EndType = 1;
  h.EndMessage.Set("Congratulations!!");
  for (int n = 1; n <= 64; ++n) {
    Level& lv = LevelAt(n);
    lv.Name.Set("LEVEL NAME " + std::to_string(n));
    lv.SpriteSize = 8;
    lv.BallCount = 32;
    for (int b = 1; b <= 32; ++b) lv.Balls[b] = BouncyBall{uint8_t(b), uint8_t(2 * b), uint8_t(b & 3)};
    lv.FieldWidth = 255;
    lv.FieldHeight = 255;
    lv.ObjectCount = 128;
    for (int k = 1; k <= 128; ++k)
      lv.Objects[k] = LevelObject{int8_t(1 + k % 4), uint8_t(k), uint8_t(k), uint8_t(k + 5), uint8_t(255 - k)};
  }
}

void BM_MeasureCompiledData(benchmark::State& state) {
  FullDocument();
  for (auto _ : state) benchmark::DoNotOptimize(MeasureCompiledData(State.Document));
}
BENCHMARK(BM_MeasureCompiledData);

void BM_WriteCompiledData(benchmark::State& state) {
  FullDocument();
  uint16_t length = MeasureCompiledData(State.Document);
  std::string out;
  for (auto _ : state) {
    out.clear();
    WriteCompiledData(State.Document, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = double(out.size());
  state.counters["measured"] = double(length - 18);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}
BENCHMARK(BM_WriteCompiledData);

}  // namespace
