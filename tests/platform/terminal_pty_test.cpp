// The terminal device in a pseudo-terminal: this test binary is started again as the child program
// (terminal_child.cpp) under a tiny job-control shell, and its output is read through libvterm.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "emulated_terminal.h"

namespace {

int64_t Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// The child of forkpty: runs the program in its own foreground process group, as a shell does, so
// that Ctrl-Z really stops it; prints "[stopped]" when it stops and continues it on a line of input.
[[noreturn]] void MiniShell(const char* scenario, const char* escDelay, const char* term) {
  signal(SIGTTOU, SIG_IGN);
  signal(SIGHUP, SIG_IGN);
  pid_t program = fork();
  if (program == 0) {
    setpgid(0, 0);
    tcsetpgrp(0, getpid());
    signal(SIGTTOU, SIG_DFL);
    signal(SIGHUP, SIG_DFL);
    setenv("TUNNELIX_TERM_CHILD", scenario, 1);
    setenv("TERM", term, 1);
    unsetenv("TMUX");
    unsetenv("COLORTERM");
    if (escDelay) setenv("ESCDELAY", escDelay, 1);
    execl("/proc/self/exe", "terminal-child", static_cast<char*>(nullptr));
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

struct PtyProgram {
  int master = -1;
  pid_t shell = -1;
  int width, height;
  EmulatedTerminal screen;
  std::string output;
  enum Answer { Minimal, Full, Kitty, Silent } answer;  // how the "terminal" answers the start-up probe
  bool answered = false;
  termios initial;

  explicit PtyProgram(const char* scenario, Answer a = Minimal, int w = 100, int h = 30,
                      const char* escDelay = nullptr, const char* term = "xterm-256color")
      : width(w), height(h), screen(w, h), answer(a) {
    // The kernel's own defaults for a new terminal: cooked mode with echo.
    int m, s;
    openpty(&m, &s, nullptr, nullptr, nullptr);
    tcgetattr(s, &initial);
    close(m);
    close(s);
    winsize ws{};
    ws.ws_col = uint16_t(w);
    ws.ws_row = uint16_t(h);
    shell = forkpty(&master, nullptr, &initial, &ws);
    if (shell == 0) MiniShell(scenario, escDelay, term);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  }
  ~PtyProgram() {
    if (shell > 0) {
      kill(shell, SIGKILL);
      int status;
      waitpid(shell, &status, 0);
    }
    if (master >= 0) close(master);
  }

  void Pump(int ms) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return;
    char buffer[8192];
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) return;
    output.append(buffer, size_t(n));
    screen.Feed(std::string(buffer, size_t(n)));
    if (answer != Silent && !answered && output.find("\x1b[c") != std::string::npos) {
      answered = true;
      Send(answer == Full    ? "\x1b[?2026;2$y\x1b[?1016;2$y\x1b[?62;4;22c"
           : answer == Kitty ? "\x1b_Gi=31;OK\x1b\\\x1b[?0u\x1b[?62c"
                             : "\x1b[?1;2c");
    }
  }
  bool WaitFor(const std::function<bool()>& done, int ms = 5000) {
    int64_t end = Now() + ms;
    while (!done()) {
      if (Now() > end) return false;
      Pump(20);
    }
    return true;
  }
  bool WaitForText(const std::string& text, int ms = 5000) {
    return WaitFor([&] { return ScreenText().find(text) != std::string::npos; }, ms);
  }
  std::string ScreenText() const {
    std::string s;
    for (int y = 0; y < height; ++y) s += screen.Row(y, width) + "\n";
    return s;
  }
  void Send(const std::string& bytes) { ASSERT_EQ(write(master, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
  termios Modes() const {
    termios t;
    tcgetattr(master, &t);
    return t;
  }
  bool Raw() const {
    termios t = Modes();
    return !(t.c_lflag & (ICANON | ECHO)) && (t.c_lflag & ISIG) && !(t.c_iflag & ICRNL) && !(t.c_oflag & OPOST);
  }
  bool Restored() const {
    termios t = Modes();
    return t.c_lflag == initial.c_lflag && t.c_iflag == initial.c_iflag && t.c_oflag == initial.c_oflag &&
           t.c_cflag == initial.c_cflag && t.c_cc[VMIN] == initial.c_cc[VMIN] && t.c_cc[VTIME] == initial.c_cc[VTIME];
  }
  // The program's process group; once nothing holds the terminal there is no group, and kill(0)
  // would signal the test run itself.
  void Signal(int sig) {
    pid_t group = tcgetpgrp(master);
    if (group > 1) kill(-group, sig);
  }
  // The shell's exit code: the program's own, or 100 + the signal that killed it; -1 on timeout.
  int Wait(int ms = 5000) {
    int64_t end = Now() + ms;
    for (;;) {
      Pump(20);
      int status;
      if (waitpid(shell, &status, WNOHANG) == shell) {
        shell = -1;
        for (int i = 0; i < 5; ++i) Pump(20);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
      }
      if (Now() > end) return -1;
    }
  }
  // The normal screen with its cursor, and pastes no longer bracketed.
  bool ShowsNormalScreen() const { return !screen.altScreen && screen.cursorVisible && PastesUnbracketed(); }
  bool PastesUnbracketed() const {
    size_t on = output.rfind("\x1b[?2004h");
    return on != std::string::npos && output.find("\x1b[?2004l", on) != std::string::npos;
  }
};

TEST(TerminalPty, RawModeKeysAndCloseLeavesTheFarewell) {
  PtyProgram p("keys");
  ASSERT_TRUE(p.WaitForText("READY")) << p.ScreenText();
  EXPECT_TRUE(p.Raw());
  EXPECT_TRUE(p.screen.altScreen);
  EXPECT_TRUE(p.screen.cursorVisible);
  EXPECT_EQ(p.screen.Cursor().col, 10 + 2);  // the console's cursor at column 3, row 5, centred
  EXPECT_EQ(p.screen.Cursor().row, 2 + 4);
  EXPECT_NE(p.ScreenText().find("───< Tunnelix ß >───"), std::string::npos);
  p.Send("a\xc3\xa9\r\x1b[A\x1bOP\x1b[1;5B");
  ASSERT_TRUE(p.WaitForText("[97][130][13]<72><59><80>")) << p.ScreenText();
  p.Send("\x1b");  // a lone Esc, delivered after its short wait
  ASSERT_TRUE(p.WaitForText("<80>[27]")) << p.ScreenText();
  p.Send("q");
  EXPECT_EQ(p.Wait(), 0);
  EXPECT_TRUE(p.Restored());
  EXPECT_TRUE(p.ShowsNormalScreen());
  std::string text = p.ScreenText();
  size_t at = text.find("EXITING TUNNELIX 0.53.\nBYEBYE..\n");
  EXPECT_NE(at, std::string::npos) << text;
  EXPECT_EQ(text.find("READY"), std::string::npos);
}

// The Linux console has no alternate screen: the old screen is cleared before the farewell.
// Bracketed paste is on while the program runs. A paste is handed to whoever reads when the program
// comes to it: typed into a line, its digits into a number, dropped whole anywhere else.
TEST(TerminalPty, APasteGoesWholeToItsReaderAndNeverPressesEnter) {
  PtyProgram p("paste");
  ASSERT_TRUE(p.WaitForText("READY")) << p.ScreenText();
  EXPECT_NE(p.output.find("\x1b[?2004h"), std::string::npos);
  p.Send("\x1b[200~ab\r\nq\x1b[201~x");  // nothing reads a line: dropped, the 'q' (the end) too
  ASSERT_TRUE(p.WaitForText("[120]")) << p.ScreenText();
  p.Send("\x1b[15~\x1b[200~ab\r\nz\x1b[201~");
  ASSERT_TRUE(p.WaitForText("[120]<63>[97][98][32][122]")) << p.ScreenText();
  p.Send("\x1b[17~\x1b[200~a1");  // split across reads: the digits of a number prompt
  p.Pump(50);
  p.Send("\tb2\x1b[201~\r");
  ASSERT_TRUE(p.WaitForText("<64>[49][50][13]")) << p.ScreenText();
  p.Send("\x1b[18~\x1b[200~1\x1b[201~[");  // a menu again
  ASSERT_TRUE(p.WaitForText("<65>[91]")) << p.ScreenText();
  p.Send("\x1b[15~\x1b[200~cut");  // a paste whose end never comes: what came of it, after its wait
  ASSERT_TRUE(p.WaitForText("<63>[99][117][116]")) << p.ScreenText();
  p.Send("q");
  EXPECT_EQ(p.Wait(), 0);
  EXPECT_TRUE(p.ShowsNormalScreen());
}

TEST(TerminalPty, WithoutAnAlternateScreenTheFarewellStartsOnAClearedScreen) {
  PtyProgram p("keys", PtyProgram::Silent, 100, 30, nullptr, "linux");
  ASSERT_TRUE(p.WaitForText("READY")) << p.ScreenText();
  p.Send("q");
  EXPECT_EQ(p.Wait(), 0);
  EXPECT_TRUE(p.Restored());
  size_t leave = p.output.rfind("\x1b[?1049l");
  ASSERT_NE(leave, std::string::npos);
  EXPECT_EQ(p.output.find("\x1b[H\x1b[2J", leave), leave + 8);
  EXPECT_LT(p.output.find("\x1b[H\x1b[2J", leave), p.output.find("EXITING", leave));
  EXPECT_EQ(p.ScreenText().find("READY"), std::string::npos);
}

TEST(TerminalPty, TerminationSignalsRunTheHookRestoreAndExitWith128PlusTheSignal) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    PtyProgram p("keys");
    ASSERT_TRUE(p.WaitForText("READY"));
    ASSERT_TRUE(p.Raw());
    p.Signal(sig);
    EXPECT_EQ(p.Wait(), 128 + sig);
    EXPECT_TRUE(p.Restored());
    EXPECT_TRUE(p.ShowsNormalScreen());
    EXPECT_NE(p.ScreenText().find("hook saw signal " + std::to_string(sig)), std::string::npos) << p.ScreenText();
  }
}

TEST(TerminalPty, ASecondSignalDoesNotCutTheHookShort) {
  PtyProgram p("slowhook");
  ASSERT_TRUE(p.WaitForText("READY"));
  p.Signal(SIGHUP);
  usleep(100 * 1000);
  p.Signal(SIGHUP);
  p.Signal(SIGTERM);
  EXPECT_EQ(p.Wait(), 128 + SIGHUP);
  EXPECT_TRUE(p.Restored());
  EXPECT_NE(p.ScreenText().find("hook saw signal " + std::to_string(SIGHUP)), std::string::npos) << p.ScreenText();
}

TEST(TerminalPty, CtrlCIsSigintAsInAnyTerminalProgram) {
  PtyProgram p("keys");
  ASSERT_TRUE(p.WaitForText("READY"));
  p.Send("\x03");
  EXPECT_EQ(p.Wait(), 128 + SIGINT);
  EXPECT_TRUE(p.Restored());
}

TEST(TerminalPty, CrashesUncaughtExceptionsAndExitRestoreTheTerminal) {
  struct Case {
    const char* scenario;
    int code;
  };
  for (Case c : {Case{"crash", 100 + SIGSEGV}, Case{"throw", 100 + SIGABRT}, Case{"exit", 5}}) {
    SCOPED_TRACE(c.scenario);
    PtyProgram p(c.scenario);
    ASSERT_TRUE(p.WaitForText("READY"));
    ASSERT_TRUE(p.Raw());
    p.Send("x");
    EXPECT_EQ(p.Wait(), c.code);
    EXPECT_TRUE(p.Restored());
    EXPECT_TRUE(p.ShowsNormalScreen());
    if (c.code == 100 + SIGABRT) {  // the report of the uncaught exception stays readable
      EXPECT_NE(p.ScreenText().find("thrown on purpose"), std::string::npos) << p.ScreenText();
    }
  }
}

TEST(TerminalPty, CtrlZStopsWithTheTerminalRestoredAndResumesWithARedraw) {
  PtyProgram p("keys");
  ASSERT_TRUE(p.WaitForText("READY"));
  p.Send("\x1a");
  ASSERT_TRUE(p.WaitForText("[stopped]")) << p.ScreenText();
  EXPECT_TRUE(p.Restored());
  EXPECT_TRUE(p.ShowsNormalScreen());
  p.Send("\n");
  ASSERT_TRUE(p.WaitFor([&] { return p.screen.altScreen && p.ScreenText().find("READY") != std::string::npos; }));
  EXPECT_TRUE(p.Raw());
  p.Send("b");
  ASSERT_TRUE(p.WaitForText("[98]"));
  p.Send("q");
  EXPECT_EQ(p.Wait(), 0);
  EXPECT_TRUE(p.Restored());
}

TEST(TerminalPty, ATooSmallTerminalShowsANoticeAndTakesNoKeys) {
  PtyProgram p("keys");
  ASSERT_TRUE(p.WaitForText("READY"));
  winsize small{};
  small.ws_col = 78;
  small.ws_row = 24;
  ioctl(p.master, TIOCSWINSZ, &small);
  p.Signal(SIGWINCH);
  ASSERT_TRUE(p.WaitForText("Terminal too small: 78x24")) << p.ScreenText();
  p.Send("zz");
  p.Pump(200);
  winsize large{};
  large.ws_col = 90;
  large.ws_row = 28;
  ioctl(p.master, TIOCSWINSZ, &large);
  vterm_set_size(p.screen.vt, 28, 90);
  p.height = 28;
  p.width = 90;
  p.Signal(SIGWINCH);
  ASSERT_TRUE(p.WaitForText("READY")) << p.ScreenText();
  p.Send("c");
  ASSERT_TRUE(p.WaitForText("[99]"));
  EXPECT_EQ(p.ScreenText().find("[122]"), std::string::npos);  // the z typed meanwhile never arrived
  EXPECT_EQ(p.ScreenText().find("too small"), std::string::npos);
  EXPECT_NE(p.ScreenText().find("     READY"), std::string::npos);  // centred anew: (90-80)/2 columns
}

TEST(TerminalPty, ClosingTheTerminalWindowEndsLikeSighup) {
  PtyProgram p("keys");
  ASSERT_TRUE(p.WaitForText("READY"));
  close(p.master);
  p.master = -1;
  int status = 0;
  waitpid(p.shell, &status, 0);
  p.shell = -1;
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGHUP);
}

TEST(TerminalPty, ProbeRepliesAreRememberedAndUsed) {
  PtyProgram p("features", PtyProgram::Full);
  ASSERT_TRUE(p.WaitForText("READY"));
  EXPECT_NE(p.ScreenText().find("FEATURES: ANSWERED SYNC SIXEL PIXELMOUSE MOUSE\n"), std::string::npos) << p.ScreenText();
  size_t sync = p.output.find("\x1b[?2026h");
  EXPECT_NE(sync, std::string::npos);
  p.Send("q");
  EXPECT_EQ(p.Wait(), 0);

  PtyProgram silent("features", PtyProgram::Silent);
  ASSERT_TRUE(silent.WaitForText("READY"));
  EXPECT_NE(silent.ScreenText().find("FEATURES: NONE"), std::string::npos) << silent.ScreenText();
  EXPECT_EQ(silent.output.find("\x1b[?2026h"), std::string::npos);
}

TEST(TerminalPty, EscDelayFromTheEnvironment) {
  PtyProgram p("keys", PtyProgram::Minimal, 100, 30, "400");
  ASSERT_TRUE(p.WaitForText("READY"));
  p.Send("\x1b");
  p.Pump(100);
  p.Send("[B");  // still within the 400 ms: the Down key, not Esc and two letters
  ASSERT_TRUE(p.WaitForText("<80>")) << p.ScreenText();
  EXPECT_EQ(p.ScreenText().find("[27]"), std::string::npos);
  p.Send("q");
  EXPECT_EQ(p.Wait(), 0);
}

TEST(TerminalPty, KittyKeyboardEscWithoutWaitAndCtrlCStillEnds) {
  PtyProgram p("features", PtyProgram::Kitty);
  ASSERT_TRUE(p.WaitForText("READY"));
  EXPECT_NE(p.ScreenText().find("FEATURES: ANSWERED KITTY KITTYKEYS MOUSE"), std::string::npos) << p.ScreenText();
  EXPECT_NE(p.output.find("\x1b[>1u"), std::string::npos);
  p.Send("\x1b[27u");
  ASSERT_TRUE(p.WaitForText("[27]"));
  p.Send("\x1b[99;5u");  // Ctrl-C as the kitty protocol sends it
  EXPECT_EQ(p.Wait(), 128 + SIGINT);
  EXPECT_TRUE(p.Restored());
  size_t pop = p.output.rfind("\x1b[<u");
  ASSERT_NE(pop, std::string::npos);
  EXPECT_LT(pop, p.output.rfind("\x1b[?1049l"));  // popped on the alternate screen, where it was pushed
}

TEST(TerminalPty, ContinuedAfterAStopFromOutsideTakesTheTerminalAgain) {
  PtyProgram p("keys");
  ASSERT_TRUE(p.WaitForText("READY"));
  pid_t group = tcgetpgrp(p.master);
  ASSERT_GT(group, 1);
  kill(group, SIGSTOP);
  ASSERT_TRUE(p.WaitForText("[stopped]"));
  // A shell puts its own modes back, and continues the job on "fg".
  termios cooked = p.initial;
  tcsetattr(p.master, TCSANOW, &cooked);
  size_t before = p.output.size();
  p.Send("\n");
  ASSERT_TRUE(p.WaitFor([&] { return p.Raw() && p.output.find("\x1b[2J", before) != std::string::npos; }));
  p.Send("q");
  EXPECT_EQ(p.Wait(), 0);
}

}  // namespace
