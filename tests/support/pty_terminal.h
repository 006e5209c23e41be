// A program in a pseudo-terminal of its own, read through libvterm: what the pty tests share. Each
// user gives the child's start (it runs in the forked child and must not return) and the answer the
// "terminal" gives the program's probe.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>

#include "tests/support/child_pty.h"
#include "tests/support/emulated_terminal.h"

struct PtyTerminal {
  int master = -1;
  pid_t child = -1;
  int width, height;
  EmulatedTerminal screen;
  std::string output;
  termios initial{};  // the modes the program found
  ProbeAnswer probe;

  PtyTerminal(int columns, int rows, std::string answer, const std::function<void()>& startChild)
      : width(columns), height(rows), screen(columns, rows), probe{std::move(answer)} {
    int m, s;
    openpty(&m, &s, nullptr, nullptr, nullptr);  // the kernel's defaults: cooked mode with echo
    tcgetattr(s, &initial);
    close(m);
    close(s);
    winsize ws{};
    ws.ws_col = uint16_t(columns);
    ws.ws_row = uint16_t(rows);
    child = StartOnPty(master, &ws, &initial, startChild);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  }
  ~PtyTerminal() {
    if (child > 0) {
      kill(child, SIGKILL);
      int status;
      waitpid(child, &status, 0);
    }
    if (master >= 0) close(master);
  }
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // Reads what the program wrote, for up to `ms`; answers the probe when it comes.
  void Pump(int ms) {
    long n = ReadFromChild(master, ms, output, probe);
    if (n > 0) screen.Feed(output.substr(output.size() - size_t(n)));
  }
  bool WaitFor(const std::function<bool()>& done, int ms = 10000) {
    int64_t end = NowMs() + ms;
    while (!done()) {
      if (NowMs() > end) return false;
      Pump(20);
    }
    return true;
  }
  std::string ScreenText() const {
    std::string s;
    for (int y = 0; y < height; ++y) s += screen.Row(y, width) + "\n";
    return s;
  }
  bool Shows(const std::string& text) const { return ScreenText().find(text) != std::string::npos; }
  // Waits for the text; on failure the test fails with the screen.
  bool WaitForText(const std::string& text, int ms = 10000) {
    if (WaitFor([&] { return Shows(text); }, ms)) return true;
    ADD_FAILURE() << "never shown: " << text << "\n" << ScreenText();
    return false;
  }
  // Keys typed, or a terminal's replies.
  void Send(const std::string& bytes) const { EXPECT_TRUE(SendToChild(master, bytes)); }

  // To the terminal's foreground process group, as its own keys signal it; once nothing holds the
  // terminal there is no group, and kill(0) would signal the test run itself.
  void Signal(int sig) const {
    pid_t group = tcgetpgrp(master);
    if (group > 1) kill(-group, sig);
  }
  // `sig`, then `pauseMs` later the same again and `then`: someone who does not wait for the first.
  void SignalImpatiently(int sig, int pauseMs, int then) const {
    Signal(sig);
    usleep(useconds_t(pauseMs) * 1000);
    Signal(sig);
    Signal(then);
  }

  // The child's exit code (-100 - the signal that killed it), or -1 when it still runs after `ms`.
  int Wait(int ms = 10000) {
    int64_t end = NowMs() + ms;
    for (;;) {
      Pump(20);
      int status;
      if (waitpid(child, &status, WNOHANG) == child) {
        child = -1;
        for (int i = 0; i < 5; ++i) Pump(20);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -100 - WTERMSIG(status);
      }
      if (NowMs() > end) return -1;
    }
  }

  termios Modes() const {
    termios t;
    tcgetattr(master, &t);
    return t;
  }
  // The terminal's modes as the program found them.
  bool ModesAsFound() const {
    termios t = Modes();
    return t.c_lflag == initial.c_lflag && t.c_iflag == initial.c_iflag && t.c_oflag == initial.c_oflag &&
           t.c_cflag == initial.c_cflag && t.c_cc[VMIN] == initial.c_cc[VMIN] && t.c_cc[VTIME] == initial.c_cc[VTIME];
  }
};
