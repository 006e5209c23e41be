// Drives a program in a tmux pane of its own server: an 80x25 pane holding a plain shell, keys sent
// with send-keys, the screen read with capture-pane. Works with no terminal attached.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/half_blocks.h"

struct TmuxPane {
  std::string socket;

  // Starts the server with a shell in `dir`.
  explicit TmuxPane(const std::string& dir) {
    static int count = 0;
    socket = "tunnelix-e2e-" + std::to_string(getpid()) + "-" + std::to_string(++count);
    Run({"-f", "/dev/null", "new-session", "-d", "-x", "80", "-y", "25", "-c", dir, "env PS1='$ ' sh", ";",
         "set", "-g", "status", "off", ";", "set", "-g", "escape-time", "0"});
  }
  ~TmuxPane() { Run({"kill-server"}); }

  // Runs tmux on this server with the arguments as they are (no shell between), returns its output.
  std::string Run(std::vector<std::string> args) const {
    args.insert(args.begin(), {"tmux", "-L", socket});
    int out[2];
    if (pipe(out) != 0) return "";
    pid_t pid = fork();
    if (pid == 0) {
      dup2(out[1], 1);
      dup2(out[1], 2);
      close(out[0]);
      close(out[1]);
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execvp("tmux", argv.data());
      _exit(127);
    }
    close(out[1]);
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, size_t(n));
    close(out[0]);
    int status;
    waitpid(pid, &status, 0);
    return text;
  }

  // Literal text, or key names in send-keys notation (Enter, Escape, Down).
  void Type(const std::string& text) const { Run({"send-keys", "-t", "0", "-l", text}); }
  void Press(const std::string& key) const { Run({"send-keys", "-t", "0", key}); }
  void Line(const std::string& text) const {
    Type(text);
    Press("Enter");
  }

  // Pasted as a terminal pastes: bracketed where the program asked for it; tmux sends line breaks as CR.
  void Paste(const std::string& text) const {
    Run({"set-buffer", "--", text});
    Run({"paste-buffer", "-p", "-t", "0"});
  }

  std::string Screen() const { return Run({"capture-pane", "-p", "-t", "0"}); }

  // A tmux format for the pane ("#{pane_title}", "#{cursor_flag}"), without its line end.
  std::string Show(const std::string& format) const {
    std::string text = Run({"display-message", "-p", "-t", "0", format});
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }

  // Waits until the screen shows `text`; fails the test (with the screen) after `seconds`.
  bool WaitFor(const std::string& text, double seconds = 15) const {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (Screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ADD_FAILURE() << "never shown: " << text << "\n" << Screen();
    return false;
  }

  // Waits until the screen shows a half-block picture.
  bool WaitForPicture(double seconds = 15) const {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (ShowsPicture(Screen())) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ADD_FAILURE() << "no picture shown\n" << Screen();
    return false;
  }

  // A menu key, then what it must bring up.
  bool Choose(const std::string& key, const std::string& shown) const {
    Type(key);
    return WaitFor(shown);
  }

  // A prompt: waits for its caption (or any text that only it shows), then types the answer and Enter.
  bool Answer(const std::string& shown, const std::string& answer, double seconds = 30) const {
    if (!WaitFor(shown, seconds)) return false;
    Line(answer);
    return true;
  }

  // Types the command that starts the editor and waits for its file chooser. Where the terminal
  // reports no mouse, start-up waits for a key: it gets one.
  bool StartEditor(const std::string& command, double seconds = 30) const {
    Line(command);
    bool keyed = false;
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      std::string s = Screen();
      if (s.find("CHOOSE LEVELFILE") != std::string::npos) return true;
      if (!keyed && s.find("NOT FOUND!") != std::string::npos) {
        Type("x");
        keyed = true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ADD_FAILURE() << "the file chooser never showed\n" << Screen();
    return false;
  }
};
