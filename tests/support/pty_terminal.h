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

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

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

  // `pixelWidth` x `pixelHeight`: the window's size in pixels as TIOCGWINSZ gives it (0: unknown).
  PtyTerminal(int columns, int rows, std::string answer, const std::function<void()>& startChild, int pixelWidth = 0,
              int pixelHeight = 0)
      : width(columns), height(rows), screen(columns, rows), probe{std::move(answer)} {
    int m, s;
    openpty(&m, &s, nullptr, nullptr, nullptr);  // the kernel's defaults: cooked mode with echo
    tcgetattr(s, &initial);
    close(m);
    close(s);
    winsize ws{};
    ws.ws_col = uint16_t(columns);
    ws.ws_row = uint16_t(rows);
    ws.ws_xpixel = uint16_t(pixelWidth);
    ws.ws_ypixel = uint16_t(pixelHeight);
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
  // Reads until the program has written nothing for `quietMs` (at most 10 s).
  void Settle(int quietMs = 150) {
    int64_t end = NowMs() + 10000;
    for (int64_t last = NowMs(); NowMs() - last < quietMs && NowMs() < end;) {
      size_t before = output.size();
      Pump(20);
      if (output.size() != before) last = NowMs();
    }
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

// The child of forkpty as a tiny job-control shell: runs the program (`startProgram` execs it) in its
// own foreground process group, so that Ctrl-Z really stops it; prints "[stopped]" when it stops and
// continues it on a line of input. Ends with the program's exit code, or 100 + the signal that
// ended it.
[[noreturn]] inline void JobControlShell(const std::function<void()>& startProgram) {
  signal(SIGTTOU, SIG_IGN);
  signal(SIGHUP, SIG_IGN);
  pid_t program = fork();
  if (program == 0) {
    setpgid(0, 0);
    tcsetpgrp(0, getpid());
    signal(SIGTTOU, SIG_DFL);
    signal(SIGHUP, SIG_DFL);
    startProgram();
    _exit(127);
  }
  setpgid(program, program);
  for (;;) {
    int status = 0;
    if (waitpid(program, &status, WUNTRACED) < 0) _exit(126);
    if (WIFEXITED(status)) _exit(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) _exit(100 + WTERMSIG(status));
    if (WIFSTOPPED(status)) {
      tcsetpgrp(0, getpgrp());
      const char note[] = "[stopped]\r\n";
      ssize_t ignored = write(1, note, sizeof note - 1);
      (void)ignored;
      for (;;) {  // the terminal may still be in raw mode, where read does not wait
        char c;
        ssize_t n = read(0, &c, 1);
        if (n == 1 && c == '\n') break;
        if (n <= 0) usleep(10000);
      }
      tcsetpgrp(0, program);
      kill(-program, SIGCONT);
    }
  }
}

// What `output` left switched on in the terminal, as the terminal itself would keep it: each DEC
// private mode ("?1000") whose last set (CSI ? n h) or reset (CSI ? n l) differs from a terminal's
// own start (autowrap ?7 and the cursor ?25 on, the rest off), "kitty keyboard" for a push of the
// kitty keyboard protocol (CSI > n u) not popped (CSI < u), and "kitty image N" for a kitty image
// placed and not deleted.
inline std::set<std::string> ModesLeftOn(std::string_view output) {
  std::set<std::string> on;
  int kittyKeyboard = 0;
  auto number = [](std::string_view s, size_t& i) {
    std::string digits;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') digits += s[i++];
    return digits;
  };
  for (size_t i = 0; i + 2 < output.size(); ++i) {
    if (output[i] != '\x1b') continue;
    if (output.compare(i, 3, "\x1b[?") == 0) {
      size_t j = i + 3;
      std::vector<std::string> modes;
      for (;;) {
        std::string n = number(output, j);
        if (n.empty()) break;
        modes.push_back(n);
        if (j < output.size() && output[j] == ';') ++j;
      }
      if (j >= output.size() || (output[j] != 'h' && output[j] != 'l')) continue;
      for (const std::string& n : modes) {
        bool byDefault = n == "7" || n == "25";
        if ((output[j] == 'h') != byDefault)
          on.insert("?" + n);
        else
          on.erase("?" + n);
      }
    } else if (output.compare(i, 3, "\x1b[>") == 0) {
      size_t j = i + 3;
      number(output, j);
      if (j < output.size() && output[j] == 'u') ++kittyKeyboard;
    } else if (output.compare(i, 4, "\x1b[<u") == 0 && kittyKeyboard > 0) {
      --kittyKeyboard;
    } else if (output.compare(i, 3, "\x1b_G") == 0) {
      size_t end = output.find("\x1b\\", i);
      std::string_view command = output.substr(i + 3, end == std::string_view::npos ? end : end - i - 3);
      command = command.substr(0, command.find(';'));  // the keys, without the payload
      std::map<std::string, std::string> keys;
      for (size_t k = 0; k <= command.size();) {
        size_t comma = std::min(command.find(',', k), command.size());
        std::string_view pair = command.substr(k, comma - k);
        size_t eq = pair.find('=');
        if (eq != std::string_view::npos) keys[std::string(pair.substr(0, eq))] = pair.substr(eq + 1);
        k = comma + 1;
      }
      const std::string& action = keys["a"];
      const std::string& id = keys["i"];
      if ((action == "T" || action == "p") && !id.empty()) on.insert("kitty image " + id);
      if (action == "d" && !id.empty()) on.erase("kitty image " + id);
      if (action == "d" && id.empty())
        for (auto it = on.begin(); it != on.end();) it = it->starts_with("kitty image") ? on.erase(it) : std::next(it);
    }
  }
  if (kittyKeyboard > 0) on.insert("kitty keyboard");
  return on;
}
