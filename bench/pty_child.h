// A benchmark's child on a pty of its own, the parent playing its terminal: one that measures itself
// (the parent answers the probe and presses a key after a while; the child reports one figure through
// a pipe), and one that the benchmark types to and reads from (PtyChild).
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "platform/terminal_device.h"
#include "process_clock.h"
#include "tests/support/child_pty.h"

// A terminal a benchmark plays: the graphics means forced (TUNNELIX_GRAPHICS), its answer to the
// probe and its window.
struct TerminalKind {
  const char* Means;
  const char* Answer;
  int Columns, Rows;
  winsize Size() const {
    winsize ws{};
    ws.ws_col = uint16_t(Columns);
    ws.ws_row = uint16_t(Rows);
    return ws;
  }
  std::string Label() const { return std::string(Means) + " " + std::to_string(Columns) + "x" + std::to_string(Rows); }
};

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

// A child on a pty of its own (StartOnPty) that a benchmark types to and reads from, as its terminal.
struct PtyChild {
  int Master = -1;
  pid_t Pid = -1;
  ProbeAnswer Probe;
  std::string Output;
  int64_t LastByteMs = 0;  // when Drain last read something

  // Reads what comes until nothing has come for `quietMs` (and at most `mostMs` in all); returns the
  // bytes read. Every device attributes request is answered, as a terminal answers each of the
  // probe's bursts.
  size_t Drain(int quietMs, int mostMs = 60000) {
    size_t bytes = 0;
    const int64_t start = NowMs();
    LastByteMs = start;
    while (NowMs() - LastByteMs < quietMs && NowMs() - start < mostMs) {
      long n = ReadFromChild(Master, 5, Output, Probe);
      Probe.Sent = false;
      if (n < 0) break;
      if (n == 0) continue;
      bytes += size_t(n);
      LastByteMs = NowMs();
    }
    return bytes;
  }
  size_t Key(const char* keys) {
    SendToChild(Master, keys);
    return Drain(150);
  }
  // Ends the child and closes the terminal's end.
  void End() {
    kill(Pid, SIGKILL);
    int status;
    waitpid(Pid, &status, 0);
    close(Master);
  }
};

// A screen of the program in a child on a pty of the kind, as a user's terminal starts it (TERM
// xterm-256color, no tmux, the kind's means forced, and `environment` added): the terminal device,
// then `run`, which a thrown exception ends as well.
inline PtyChild StartScreen(const TerminalKind& kind, const std::function<void()>& run,
                            std::initializer_list<std::pair<const char*, const char*>> environment = {}) {
  const winsize ws = kind.Size();
  PtyChild c;
  c.Probe.Answer = kind.Answer;
  c.Pid = StartOnPty(c.Master, &ws, nullptr, [&] {
    setenv("TUNNELIX_GRAPHICS", kind.Means, 1);
    setenv("TERM", "xterm-256color", 1);
    for (const auto& [name, value] : environment) setenv(name, value, 1);
    unsetenv("TMUX");
    unsetenv("COLORTERM");
    TerminalDevice device;
    SetDevice(&device);
    try {
      run();
    } catch (...) {
    }
    device.Close(1, 0);
    _exit(0);
  });
  return c;
}
