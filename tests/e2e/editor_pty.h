// The real editor in a pseudo-terminal of its own, for the cases tmux cannot set up: the child's
// signal dispositions and file-size limit as a shell leaves them, an environment of its own (a
// preloaded fault), exact signals, and the terminal's modes read straight from the pty.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/emulated_terminal.h"

struct EditorPty {
  int master = -1;
  pid_t child = -1;
  EmulatedTerminal screen{80, 25};
  std::string output;
  termios initial{};
  bool answered = false;

  // `fileSizeLimit` in bytes (0: none); `environment` holds NAME=VALUE added for the child.
  explicit EditorPty(const std::string& dir, rlim_t fileSizeLimit = 0, std::vector<std::string> environment = {}) {
    int m, s;
    openpty(&m, &s, nullptr, nullptr, nullptr);  // the kernel's defaults: cooked mode with echo
    tcgetattr(s, &initial);
    close(m);
    close(s);
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    child = forkpty(&master, nullptr, &initial, &ws);
    if (child == 0) {
      // Every disposition at its default and nothing blocked, as a login shell starts a program,
      // whatever the test run's parent ignores (Python ignores SIGPIPE and SIGXFSZ).
      for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      if (fileSizeLimit) {
        rlimit limit{fileSizeLimit, fileSizeLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
      }
      if (chdir(dir.c_str()) != 0) _exit(126);
      setenv("TERM", "xterm-256color", 1);
      unsetenv("TMUX");
      unsetenv("COLORTERM");
      for (std::string& e : environment) putenv(e.data());
      const std::string binary = TUNNELIX_BIN_DIR "/tunnelix";
      execl(binary.c_str(), "tunnelix", static_cast<char*>(nullptr));
      _exit(127);
    }
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  }
  ~EditorPty() {
    if (child > 0) {
      kill(child, SIGKILL);
      int status;
      waitpid(child, &status, 0);
    }
    if (master >= 0) close(master);
  }
  EditorPty(const EditorPty&) = delete;
  EditorPty& operator=(const EditorPty&) = delete;

  static int64_t Now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
  }

  // Reads what the editor wrote; answers the start-up probe as a plain terminal does (so the mouse
  // counts as found and start-up waits for no key).
  void Pump(int ms) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return;
    char buffer[8192];
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) return;
    output.append(buffer, size_t(n));
    screen.Feed(std::string(buffer, size_t(n)));
    if (!answered && output.find("\x1b[c") != std::string::npos) {
      answered = true;
      Type("\x1b[?1;2c");
    }
  }
  bool WaitFor(const std::function<bool()>& done, int ms = 10000) {
    int64_t end = Now() + ms;
    while (!done()) {
      if (Now() > end) return false;
      Pump(20);
    }
    return true;
  }
  std::string ScreenText() const {
    std::string s;
    for (int y = 0; y < 25; ++y) s += screen.Row(y, 80) + "\n";
    return s;
  }
  bool Shows(const std::string& text) const { return ScreenText().find(text) != std::string::npos; }
  // Waits for the text; on failure the test fails with the screen.
  bool WaitForText(const std::string& text, int ms = 10000) {
    if (WaitFor([&] { return Shows(text); }, ms)) return true;
    ADD_FAILURE() << "never shown: " << text << "\n" << ScreenText();
    return false;
  }
  void Type(const std::string& bytes) const {
    ssize_t n = write(master, bytes.data(), bytes.size());
    EXPECT_EQ(n, ssize_t(bytes.size()));
  }
  void Signal(int sig) const { kill(child, sig); }
  bool Alive() const { return child > 0 && waitpid(child, nullptr, WNOHANG) == 0; }

  // The exit code (-100 - the signal that killed it), or -1 when it is still running after `ms`.
  int Wait(int ms = 10000) {
    int64_t end = Now() + ms;
    for (;;) {
      Pump(20);
      int status;
      if (waitpid(child, &status, WNOHANG) == child) {
        child = -1;
        for (int i = 0; i < 5; ++i) Pump(20);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -100 - WTERMSIG(status);
      }
      if (Now() > end) return -1;
    }
  }

  // The terminal as the editor found it: the same modes, the normal screen, the cursor shown.
  bool Restored() const {
    termios t;
    tcgetattr(master, &t);
    return t.c_lflag == initial.c_lflag && t.c_iflag == initial.c_iflag && t.c_oflag == initial.c_oflag &&
           t.c_cflag == initial.c_cflag && t.c_cc[VMIN] == initial.c_cc[VMIN] && t.c_cc[VTIME] == initial.c_cc[VTIME] &&
           !screen.altScreen && screen.cursorVisible;
  }

  // Keys, then what they must bring up.
  bool Answer(const std::string& keys, const std::string& shown) {
    Type(keys);
    return WaitForText(shown);
  }

  // Start-up to the chooser.
  bool ReachChooser() { return WaitForText("CHOOSE LEVELFILE"); }
  // In the main menu: a new title, not saved.
  bool Retitle(const std::string& title) {
    std::string upper = title;
    for (char& c : upper) c = char(toupper(static_cast<unsigned char>(c)));
    return Answer("1", "ENTER NEW TITLE FOR THIS LEVELFILE") && Answer(title + "\r", upper);
  }
  // CREATE NEW FILE under `name`, then a new title.
  bool CreateAndRetitle(const std::string& name, const std::string& title) {
    return ReachChooser() && Answer("1", "ENTER LEVELNAME") && Answer(name + "\r", "CUSTOM WORM LEVEL") &&
           Retitle(title);
  }
};
