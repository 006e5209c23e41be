// A benchmark's child on a pty of its own that measures itself: the parent plays the terminal,
// answering the probe and pressing a key after a while; the child reports one figure through a pipe.
#pragma once

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "process_clock.h"

// Runs `measure` in a child on a pty of `size` (nullptr: the kernel's), answers its probe with
// `answer`, hands what it writes before the key to `seen` (bytes, milliseconds since the start) and
// presses `key` after `keyAfterMs`; returns the figure `measure` returned, or -1.
inline double MeasureOnPty(const winsize* size, const std::string& answer, int keyAfterMs, char key,
                           const std::function<double()>& measure,
                           const std::function<void(size_t bytes, int64_t ms)>& seen = {}) {
  int report[2];
  if (pipe(report) != 0) return -1;
  int master;
  pid_t child = forkpty(&master, nullptr, nullptr, size);
  if (child == 0) {
    close(report[0]);
    double figure = measure();
    ssize_t ignored = write(report[1], &figure, sizeof figure);
    (void)ignored;
    _exit(0);
  }
  close(report[1]);
  int64_t start = NowMs();
  bool answered = false, sent = false;
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 50) > 0) {
      char buffer[65536];
      ssize_t n = read(master, buffer, sizeof buffer);
      if (n > 0 && !answered && std::string_view(buffer, size_t(n)).find("\x1b[c") != std::string_view::npos) {
        answered = true;
        ssize_t ignored = write(master, answer.data(), answer.size());
        (void)ignored;
      }
      if (n > 0 && !sent && seen) seen(size_t(n), NowMs() - start);
      if (n <= 0 && sent) break;
    }
    if (!sent && NowMs() - start >= keyAfterMs) {
      ssize_t ignored = write(master, &key, 1);
      (void)ignored;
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
// every device attributes request (the probe's bursts end with one) with `Answer`, and reads what
// the child writes after each key.
struct PtyChild {
  int Master = -1;
  pid_t Pid = -1;
  std::string Answer;
  std::string Unanswered;  // the end of the last read, where a request may have been cut in two

  // Runs `body` in a child on a pty of columns x rows cells; the child ends when body returns.
  void Start(int columns, int rows, const std::string& answer, const std::function<void()>& body) {
    Answer = answer;
    winsize ws{};
    ws.ws_col = uint16_t(columns);
    ws.ws_row = uint16_t(rows);
    Pid = forkpty(&Master, nullptr, nullptr, &ws);
    if (Pid == 0) {
      body();
      _exit(0);
    }
  }

  // What the child writes until nothing has come for quietMs (at most mostMs in all).
  std::string Drain(int quietMs, int mostMs = 10000) { return Read(quietMs, mostMs); }
  // What the child writes in the next ms milliseconds.
  std::string For(int ms) { return Read(ms, ms); }
  // The keys typed, then what comes until a quiet time.
  std::string Key(std::string_view keys, int quietMs = 150) {
    ssize_t ignored = write(Master, keys.data(), keys.size());
    (void)ignored;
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
    std::string got;
    int64_t start = NowMs(), last = start;
    while (NowMs() - last < quietMs && NowMs() - start < mostMs) {
      pollfd p{Master, POLLIN, 0};
      if (poll(&p, 1, 5) <= 0) continue;
      char buffer[65536];
      ssize_t n = read(Master, buffer, sizeof buffer);
      if (n <= 0) break;
      got.append(buffer, size_t(n));
      last = NowMs();
      std::string seen = Unanswered + std::string(buffer, size_t(n));
      for (size_t at = 0; (at = seen.find("\x1b[c", at)) != std::string::npos; at += 3) {
        ssize_t ignored = write(Master, Answer.data(), Answer.size());
        (void)ignored;
      }
      Unanswered = seen.substr(seen.size() - std::min<size_t>(seen.size(), 2));
    }
    return got;
  }
};
