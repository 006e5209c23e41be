// The compiler's work on the largest document: 64 levels with every ball and object in use, as the
// information panel (measure) and a compile (measure, then write) ask for it.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_level.h"
#include "compiler/compiled_data.h"
#include "document/state.h"

namespace {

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
