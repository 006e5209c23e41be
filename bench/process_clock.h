// The CPU time the benchmarks' child processes report: user and system time of this process.
#pragma once

#include <sys/resource.h>

inline double CpuSeconds() {
  rusage u;
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}
