// The checks the editor runs on every change of the document, on 64 levels: all of them from nothing
// (a file just opened), again after one change (an object moved, as the menus find them before they
// wait for the next key), and the menus' cost when nothing changed. A key typed into a prompt
// changes nothing and costs none of this.
#include <benchmark/benchmark.h>

#include "bench_level.h"
#include "document/state.h"
#include "editors/problems_list.h"
#include "preview/problems.h"

namespace {

// 64 levels of a dozen walls each, as a finished pack holds them.
void WallsDocument() {
  MakeWallsLevel();
  LevelFileHeader& h = Header();
  h.MultiCount = h.LevelCount = 64;
  for (int n = 2; n <= 64; ++n) LevelAt(n) = LevelAt(1);
}

void MoveAnObject(int step) {
  LevelObject& o = LevelAt(1 + step % 64).Objects[1];
  o.X1 = uint8_t(10 + step % 50);
}

void FromNothing(benchmark::State& state, void (*make)()) {
  make();
  for (auto _ : state) benchmark::DoNotOptimize(FindProblems(State.Document).size());
}

void AfterOneChange(benchmark::State& state, void (*make)()) {
  make();
  CurrentProblems();
  int step = 0;
  for (auto _ : state) {
    MoveAnObject(step++);
    benchmark::DoNotOptimize(CurrentProblems().size());
  }
}

void Unchanged(benchmark::State& state, void (*make)()) {
  make();
  CurrentProblems();
  for (auto _ : state) benchmark::DoNotOptimize(CurrentProblems().size());
}

BENCHMARK_CAPTURE(FromNothing, walls, WallsDocument)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FromNothing, full, FullDocument)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AfterOneChange, walls, WallsDocument)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(AfterOneChange, full, FullDocument)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Unchanged, full, FullDocument)->Unit(benchmark::kMicrosecond);

}  // namespace
