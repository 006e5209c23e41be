// The CPU time a benchmark's child reports: user and system time of this process. The wall clock that
// paces what is sent to it is NowMs (tests/support/child_pty.h).
#pragma once

#include <sys/resource.h>

inline double CpuSeconds() {
  rusage u;
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}
