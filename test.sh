#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test: unit, screen, end-to-end (once as
# built, once under AddressSanitizer and UBSan), a short fuzzing run, and the benchmarks once each
# (figures only, never a pass/fail on time).
set -euo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh
need_packages cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev \
  libtifiles-dev libvterm-dev libpng-dev libncurses-dev ncurses-term zlib1g-dev libsixel-bin pkg-config python3 \
  python3-pyte tmux groff-base man-db
jobs=$(nproc)

cmake -S . -B build/test -G Ninja -DTUNNELIX_WERROR=ON -DTUNNELIX_BENCH=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/test -j "$jobs"

# The whole test suite once more under AddressSanitizer and UBSan, the programs it drives included:
# any report ends the program that made it, and so fails its test.
cmake -S . -B build/sanitize -G Ninja -DTUNNELIX_WERROR=ON -DTUNNELIX_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/sanitize -j "$jobs"

cmake -S . -B build/fuzz -G Ninja -DTUNNELIX_FUZZ=ON -DTUNNELIX_TESTS=OFF -DTUNNELIX_WERROR=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/fuzz -j "$jobs"

# Short fuzzing runs: any crash or sanitizer report fails the build.
for fuzzer in build/fuzz/tests/fuzz/fuzz_*; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  corpus=build/fuzz/corpus/$name
  mkdir -p "$corpus"
  seeds=tests/fuzz/seeds/$name
  echo "fuzzing $name for ${FUZZ_SECONDS:-20} s"
  "$fuzzer" -max_total_time="${FUZZ_SECONDS:-20}" -print_final_stats=0 "$corpus" \
    $( [ -d "$seeds" ] && echo "$seeds" ) >build/fuzz/$name.log 2>&1 \
    || { tail -50 build/fuzz/$name.log; echo "fuzzer $name failed"; exit 1; }
done

for bench in build/test/bench/bench_*; do
  [ -x "$bench" ] || continue
  "$bench" --benchmark_min_time=0.05 >"$bench.log" 2>&1 || { tail -20 "$bench.log"; echo "benchmark $bench failed"; exit 1; }
done

(cd build/test && ctest --output-on-failure -j "$jobs")
echo "the tests under the sanitizers"
(cd build/sanitize && ctest --output-on-failure -j "$jobs")
