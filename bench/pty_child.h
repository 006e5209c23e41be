// The benchmarks' children on ptys of their own: one that measures itself (the parent plays the terminal,
// answering the probe and pressing a key after a while; the child reports one figure through a pipe),
// and one the parent drives key by key, reading what each brings.
#pragma once

#include <signal.h>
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

// A child on a pty of its own that the parent drives as a user would: it plays the terminal, answering
// every device attributes request (each of the probe's bursts ends with one) with the answer, and
// reads what the child writes after each key.
struct PtyChild {
  int Master = -1;
  pid_t Pid = -1;
  ProbeAnswer Probe;
  std::string Output;  // all the child wrote

  // Runs `body` in a child on a pty of columns x rows cells; the child ends when body returns.
  void Start(int columns, int rows, const std::string& answer, const std::function<void()>& body) {
    Probe.Answer = answer;
    winsize ws{};
    ws.ws_col = uint16_t(columns);
    ws.ws_row = uint16_t(rows);
    Pid = StartOnPty(Master, &ws, nullptr, [&] {
      body();
      _exit(0);
    });
  }

  // What the child writes until nothing has come for quietMs (at most mostMs in all).
  std::string Drain(int quietMs, int mostMs = 10000) { return Read(quietMs, mostMs); }
  // What the child writes in the next ms milliseconds.
  std::string For(int ms) { return Read(ms, ms); }
  // The keys typed, then what comes until a quiet time.
  std::string Key(const std::string& keys, int quietMs = 150) {
    SendToChild(Master, keys);
    return Drain(quietMs);
  }
  void Stop() {
    if (Pid > 0) {
      kill(Pid, SIGKILL);
      int status;
      waitpid(Pid, &status, 0);
    }
    if (Master >= 0) close(Master);
    Pid = Master = -1;
  }
  ~PtyChild() { Stop(); }

 private:
  std::string Read(int quietMs, int mostMs) {
    size_t from = Output.size();
    int64_t start = NowMs(), last = start;
    while (NowMs() - last < quietMs && NowMs() - start < mostMs) {
      long n = ReadFromChild(Master, 5, Output, Probe);
      Probe.Sent = false;  // a terminal answers every request
      if (n < 0) break;
      if (n > 0) last = NowMs();
    }
    return Output.substr(from);
  }
};
