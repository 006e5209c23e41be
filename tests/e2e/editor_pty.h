// The real editor in a pseudo-terminal of its own, for the cases tmux cannot set up: the child's
// signal dispositions and file-size limit as a shell leaves them, an environment of its own (a
// preloaded fault), exact signals, and the terminal's modes read straight from the pty.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "document/records.h"
#include "tests/support/pty_terminal.h"

// The title held by a working file's bytes; "(none)" where they are too short for a header.
inline std::string TitleOf(const std::string& bytes) {
  LevelFileHeader h;
  if (bytes.size() < sizeof h) return "(none)";
  std::memcpy(&h, bytes.data(), sizeof h);
  return h.Title.Text();
}

// How the editor is started: its arguments, the child's limits and environment, the terminal's size
// and its answer to the probe, and whether it runs under a job-control shell (for Ctrl-Z).
struct EditorStart {
  std::vector<std::string> args;
  rlim_t fileSizeLimit = 0;  // bytes; 0: none
  std::vector<std::string> environment;  // NAME=VALUE added for the child
  int columns = 80, rows = 25;
  int pixelWidth = 0, pixelHeight = 0;  // the window in pixels (TIOCGWINSZ); 0: unknown
  std::string probeAnswer = "\x1b[?1;2c";  // a plain terminal's: the mouse counts as found
  bool jobControl = false;
};

// The editor started in `dir` as a login shell starts a program: every disposition at its default and
// nothing blocked, whatever the test run's parent ignores (Python ignores SIGPIPE and SIGXFSZ), and
// no core files.
[[noreturn]] inline void StartEditor(const std::string& dir, EditorStart& start) {
  for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (start.fileSizeLimit) {
    rlimit limit{start.fileSizeLimit, start.fileSizeLimit};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  if (chdir(dir.c_str()) != 0) _exit(126);
  setenv("TERM", "xterm-256color", 1);
  unsetenv("TMUX");
  unsetenv("COLORTERM");
  for (std::string& e : start.environment) putenv(e.data());
  const std::string binary = TUNNELIX_BIN_DIR "/tunnelix";
  std::vector<char*> argv{const_cast<char*>("tunnelix")};
  for (std::string& a : start.args) argv.push_back(a.data());
  argv.push_back(nullptr);
  auto exec = [&] { execv(binary.c_str(), argv.data()); };
  if (start.jobControl) JobControlShell(exec);
  exec();
  _exit(127);
}

// In a terminal that answers the start-up probe as a plain terminal does (so the mouse counts as
// found and start-up waits for no key), 80x25 unless told.
struct EditorPty : PtyTerminal {
  // `fileSizeLimit` in bytes (0: none); `environment` holds NAME=VALUE added for the child.
  explicit EditorPty(const std::string& dir, rlim_t fileSizeLimit = 0, std::vector<std::string> environment = {})
      : EditorPty(dir, EditorStart{{}, fileSizeLimit, std::move(environment)}) {}
  EditorPty(const std::string& dir, EditorStart start)
      : PtyTerminal(start.columns, start.rows, start.probeAnswer, [&] { StartEditor(dir, start); }, start.pixelWidth,
                    start.pixelHeight) {}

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
