// The clocks of the benchmarks that run children: the CPU time a child reports (user and system time
// of this process), and the wall clock in milliseconds that paces what is sent to it.
#pragma once

#include <sys/resource.h>
#include <time.h>

#include <cstdint>

inline int64_t NowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

inline double CpuSeconds() {
  rusage u;
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}
