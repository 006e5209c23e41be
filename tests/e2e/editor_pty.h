// The real editor in a pseudo-terminal of its own, for the cases tmux cannot set up: the child's
// signal dispositions and file-size limit as a shell leaves them, an environment of its own (a
// preloaded fault), exact signals, and the terminal's modes read straight from the pty.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <string>
#include <vector>

#include "tests/support/pty_terminal.h"

// The editor started in `dir` as a login shell starts a program: every disposition at its default and
// nothing blocked, whatever the test run's parent ignores (Python ignores SIGPIPE and SIGXFSZ).
[[noreturn]] inline void StartEditor(const std::string& dir, rlim_t fileSizeLimit, std::vector<std::string>& environment) {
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

// In an 80x25 terminal that answers the start-up probe as a plain terminal does (so the mouse counts
// as found and start-up waits for no key).
struct EditorPty : PtyTerminal {
  // `fileSizeLimit` in bytes (0: none); `environment` holds NAME=VALUE added for the child.
  explicit EditorPty(const std::string& dir, rlim_t fileSizeLimit = 0, std::vector<std::string> environment = {})
      : PtyTerminal(80, 25, "\x1b[?1;2c", [&] { StartEditor(dir, fileSizeLimit, environment); }) {}

  bool Alive() const { return child > 0 && waitpid(child, nullptr, WNOHANG) == 0; }

  // The terminal as the editor found it: the same modes, the normal screen, the cursor shown.
  bool Restored() const { return ModesAsFound() && !screen.altScreen && screen.cursorVisible; }

  // Keys, then what they must bring up.
  bool Answer(const std::string& keys, const std::string& shown) {
    Send(keys);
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
