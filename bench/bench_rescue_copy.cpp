// The rescue copy kept ready for the signal handlers: what the editor spends on it at every wait
// (a polling screen waits a few hundred times a second) with a full 64-level document, when nothing
// changed and when a byte did.
#include <benchmark/benchmark.h>

#include "app/startup.h"
#include "document/state.h"

namespace {

void OpenFullDocument() {
  ResetState();
  LevelFileHeader& h = Header();
  h.SingleCount = 64;
  h.LevelCount = 64;
  for (int n = 1; n <= 64; ++n) LevelAt(n).ObjectCount = 128;
  State.FileName.Set("PACK");
  State.LoadedFileSize = 1;
  KeepRescueCopyOfDocument();
}

void RescueCopyUnchanged(benchmark::State& st) {
  OpenFullDocument();
  for (auto _ : st) KeepRescueCopyOfDocument();
}
BENCHMARK(RescueCopyUnchanged)->Unit(benchmark::kMicrosecond);

void RescueCopyAfterAChange(benchmark::State& st) {
  OpenFullDocument();
  for (auto _ : st) {
    ++LevelAt(64).Delay;
    KeepRescueCopyOfDocument();
  }
}
BENCHMARK(RescueCopyAfterAChange)->Unit(benchmark::kMicrosecond);

}  // namespace
