// A benchmark's child on a pty of its own that measures itself: the parent plays the terminal,
// answering the probe and pressing a key after a while; the child reports one figure through a pipe.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>

#include "process_clock.h"
#include "tests/support/child_pty.h"

// Runs `measure` in a child on a pty of `size` (nullptr: the kernel's), answers its probe with
// `answer`, hands what it writes before the key to `seen` (bytes, milliseconds since the start) and
// presses `key` after `keyAfterMs`; returns the figure `measure` returned, or -1.
inline double MeasureOnPty(const winsize* size, const std::string& answer, int keyAfterMs, char key,
                           const std::function<double()>& measure,
                           const std::function<void(size_t bytes, int64_t ms)>& seen = {}) {
  int report[2];
  if (pipe(report) != 0) return -1;
  int master;
  pid_t child = StartOnPty(master, size, nullptr, [&] {
    close(report[0]);
    double figure = measure();
    ssize_t ignored = write(report[1], &figure, sizeof figure);
    (void)ignored;
    _exit(0);
  });
  close(report[1]);
  int64_t start = NowMs();
  ProbeAnswer probe{answer};
  bool sent = false;
  std::string output;
  for (;;) {
    output.clear();
    long n = ReadFromChild(master, 50, output, probe);
    if (n > 0 && !sent && seen) seen(size_t(n), NowMs() - start);
    if (n < 0 && sent) break;
    if (!sent && NowMs() - start >= keyAfterMs) {
      SendToChild(master, std::string(1, key));
      sent = true;
    }
    int status;
    if (sent && waitpid(child, &status, WNOHANG) == child) break;
  }
  double figure = -1;
  if (read(report[0], &figure, sizeof figure) != sizeof figure) figure = -1;
  close(report[0]);
  close(master);
  return figure;
}
