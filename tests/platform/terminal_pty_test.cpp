// The terminal device in a pseudo-terminal: this test binary is started again as the child program
// (terminal_child.cpp) under a tiny job-control shell, and its output is read through libvterm.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

#include "live_picture.h"
#include "platform/terminal_bytes.h"
#include "platform/terminal_kitty.h"
#include "platform/terminal_live_view.h"
#include "tests/support/half_blocks.h"
#include "tests/support/kitty_screen.h"
#include "tests/support/pty_terminal.h"

namespace {

// Where the program's rescue copy goes: named after the shell, the pty's child.
std::string RescuePathOf(pid_t shell) { return ::testing::TempDir() + "tunnelix-child-" + std::to_string(shell) + ".SAV"; }

// The test binary as the child program, under a job-control shell.
[[noreturn]] void MiniShell(const char* scenario, const char* escDelay, const char* term) {
  pid_t shell = getpid();
  JobControlShell([&] {
    setenv("TUNNELIX_TERM_CHILD", scenario, 1);
    setenv("TUNNELIX_TERM_RESCUE", RescuePathOf(shell).c_str(), 1);
    setenv("TERM", term, 1);
    unsetenv("TMUX");
    unsetenv("COLORTERM");
    unsetenv("TERMINFO");  // the system's terminfo entries only
    unsetenv("TERMINFO_DIRS");
    if (escDelay) setenv("ESCDELAY", escDelay, 1);
    execl("/proc/self/exe", "terminal-child", static_cast<char*>(nullptr));
  });
}

// The test binary as the child program under MiniShell, in a terminal that answers the probe as a
// plain terminal, a fuller one, kitty, xterm, Konsole or tmux does, or not at all.
struct PtyProgram : PtyTerminal {
  enum Answer { Minimal, Full, Kitty, XTerm, Konsole, Tmux, Silent };

  static std::string Reply(Answer a) {
    return a == Full     ? "\x1b[?2026;2$y\x1b[?1016;2$y\x1b[?62;4;22c"
           : a == Kitty  ? "\x1b_Gi=31;OK\x1b\\\x1b[6;20;10t\x1b[?0u\x1b[?62c"
           : a == XTerm  ? "\x1bP>|XTerm(379)\x1b\\\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c"
           : a == Konsole ? "\x1b_Gi=31;OK\x1b\\\x1b[6;20;10t\x1bP>|Konsole 22.12.3\x1b\\\x1b[?62;1;4c"
           : a == Tmux   ? "\x1bP>|tmux 3.3a\x1b\\\x1b[?1;2c"
           : a == Silent ? ""
                         : "\x1b[?1;2c";
  }

  explicit PtyProgram(const char* scenario, Answer a = Minimal, int w = 100, int h = 30,
                      const char* escDelay = nullptr, const char* term = "xterm-256color")
      : PtyTerminal(w, h, Reply(a), [&] { MiniShell(scenario, escDelay, term); }), rescuePath(RescuePathOf(child)) {}
  ~PtyProgram() { unlink(rescuePath.c_str()); }

  std::string rescuePath;  // the rescue copy the program writes when a signal ends it
  std::string RescueCopy() const {
    std::ifstream f(rescuePath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  bool Rescued(const std::string& typed) const {
    return RescueCopy() == "typed: " + typed && Shows("tunnelix: the open document was written to " + rescuePath);
  }

  bool Raw() const {
    termios t = Modes();
    return !(t.c_lflag & (ICANON | ECHO)) && (t.c_lflag & ISIG) && !(t.c_iflag & ICRNL) && !(t.c_oflag & OPOST);
  }
  bool Restored() const { return ModesAsFound(); }
  // The normal screen with its cursor, and pastes no longer bracketed.
  bool ShowsNormalScreen() const { return !screen.altScreen && screen.cursorVisible && PastesUnbracketed(); }
  bool PastesUnbracketed() const {
    size_t on = output.rfind("\x1b[?2004h");
    return on != std::string::npos && output.find("\x1b[?2004l", on) != std::string::npos;
  }
};

// The window resized, as the terminal and the emulator that reads it see it.
void Resize(PtyProgram& p, int w, int h) {
  winsize ws{};
  ws.ws_col = uint16_t(w);
  ws.ws_row = uint16_t(h);
  ioctl(p.master, TIOCSWINSZ, &ws);
  vterm_set_size(p.screen.vt, h, w);
  p.width = w;
  p.height = h;
  p.Signal(SIGWINCH);
}

TEST(TerminalPty, RawModeKeysAndCloseLeavesTheFarewell) {
  PtyProgram p("keys");
  ASSERT_TRUE(p.WaitForText("READY")) << p.ScreenText();
  EXPECT_TRUE(p.Raw());
  EXPECT_TRUE(p.screen.altScreen);
  // The frame may be read in pieces, its text before its cursor: wait for the cursor it ends with,
  // the console's at column 3, row 5, centred.
  EXPECT_TRUE(p.WaitFor([&] {
    return p.screen.cursorVisible && p.screen.Cursor().col == 10 + 2 && p.screen.Cursor().row == 2 + 4;
  })) << "cursor " << (p.screen.cursorVisible ? "shown" : "hidden") << " at " << p.screen.Cursor().col << ","
      << p.screen.Cursor().row;
  EXPECT_NE(p.ScreenText().find("───< Tunnelix ß >───"), std::string::npos);
  p.Send("a\xc3\xa9\r\x1b[A\x1bOP\x1b[1;5B");
  ASSERT_TRUE(p.WaitForText("[97][130][13]<72><59><145>")) << p.ScreenText();
  p.Send("\x1b");  // a lone Esc, delivered after its short wait
  ASSERT_TRUE(p.WaitForText("<145>[27]")) << p.ScreenText();
  p.Send("q");
  EXPECT_EQ(p.Wait(), 0);
  // The farewell is written last, after the terminal is given back.
  EXPECT_TRUE(p.WaitForText("EXITING TUNNELIX 0.53.\nBYEBYE..\n"));
  EXPECT_TRUE(p.Restored());
  EXPECT_TRUE(p.ShowsNormalScreen());
  EXPECT_EQ(p.ScreenText().find("READY"), std::string::npos);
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

TEST(TerminalPty, TerminationSignalsWriteTheRescueCopyRestoreAndExitWith128PlusTheSignal) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGPWR, SIGRTMIN}) {
    SCOPED_TRACE(sig);
    PtyProgram p("keys");
    ASSERT_TRUE(p.WaitForText("READY"));
    ASSERT_TRUE(p.Raw());
    p.Send("ab");
    ASSERT_TRUE(p.WaitForText("[97][98]"));
    p.Signal(sig);
    EXPECT_EQ(p.Wait(), 128 + sig);
    EXPECT_TRUE(p.Restored());
    EXPECT_TRUE(p.ShowsNormalScreen());
    EXPECT_TRUE(p.Rescued("[97][98]")) << p.RescueCopy() << "\n" << p.ScreenText();
  }
}

// Signals all at once, in any order: one of them writes the copy and ends the program, and the
// others wait for it (the editor's tests time them around a slow copy).
TEST(TerminalPty, SignalsAtOnceWriteOneCopyAndEndTheProgramOnce) {
  for (std::vector<int> signals : {std::vector<int>{SIGHUP, SIGTERM, SIGINT}, {SIGTERM, SIGCONT, SIGHUP}, {SIGUSR1, SIGTERM}}) {
    SCOPED_TRACE(signals[0]);
    PtyProgram p("keys");
    ASSERT_TRUE(p.WaitForText("READY"));
    for (int sig : signals) p.Signal(sig);
    int code = p.Wait();
    EXPECT_TRUE(std::find(signals.begin(), signals.end(), code - 128) != signals.end()) << code;
    EXPECT_TRUE(p.Restored());
    EXPECT_TRUE(p.Rescued(""));
    std::string line = "the open document was written to";
    EXPECT_EQ(p.output.find(line, p.output.find(line) + 1), std::string::npos);  // said once
  }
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
    // A crash keeps the work too; a plain exit has nothing to rescue.
    EXPECT_EQ(p.Rescued(""), c.code != 5) << p.ScreenText();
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

TEST(TerminalPty, ATooSmallTerminalShowsANoticeAndKeepsTheKeysForLater) {
  PtyProgram p("keys");
  ASSERT_TRUE(p.WaitForText("READY"));
  auto resize = [&](int w, int h) { Resize(p, w, h); };
  // 80x24 is large enough: everything but the status line (the version).
  resize(80, 24);
  ASSERT_TRUE(p.WaitFor([&] { return p.screen.Row(2, 80).rfind("READY ", 0) == 0; })) << p.ScreenText();
  EXPECT_EQ(p.screen.Row(0, 80).substr(0, 9), "\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80");  // the title bar on top
  EXPECT_EQ(p.ScreenText().find("v0.53"), std::string::npos);
  EXPECT_EQ(p.ScreenText().find("too small"), std::string::npos);
  resize(20, 12);
  ASSERT_TRUE(p.WaitForText("Terminal too small:")) << p.ScreenText();
  EXPECT_NE(p.ScreenText().find("Tunnelix needs 80x24"), std::string::npos) << p.ScreenText();
  EXPECT_NE(p.ScreenText().find("Ctrl-C quits"), std::string::npos) << p.ScreenText();
  p.Send("zz");
  p.Pump(200);
  EXPECT_EQ(p.ScreenText().find("[122]"), std::string::npos);  // not taken while the notice shows
  resize(90, 28);
  ASSERT_TRUE(p.WaitForText("[122][122]")) << p.ScreenText();  // typed meanwhile, taken now
  p.Send("c");
  ASSERT_TRUE(p.WaitForText("[122][122][99]"));
  EXPECT_EQ(p.ScreenText().find("too small"), std::string::npos);
  EXPECT_NE(p.ScreenText().find("     READY"), std::string::npos);  // centred anew: (90-80)/2 columns
  EXPECT_NE(p.ScreenText().find("v0.53"), std::string::npos);
}

TEST(TerminalPty, ClosingTheTerminalWindowEndsLikeSighup) {
  PtyProgram p("keys");
  ASSERT_TRUE(p.WaitForText("READY"));
  close(p.master);
  p.master = -1;
  int status = 0;
  waitpid(p.child, &status, 0);
  p.child = -1;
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

// A terminal that names itself gets what it is known to have; the screen is the same either way.
// A terminal that names itself gets what that one is known to have; any other what TERM's terminfo
// entry says (no REP, as ncurses sends none on a UTF-8 screen); without an entry, the plain output.
TEST(TerminalPty, TheTerminalsNameOrElseItsTerminfoEntryDecidesEraseAndRepeat) {
  struct Case {
    PtyProgram::Answer answer;
    const char* term;
    bool erases, repeatsAscii, repeatsLine;
  };
  const Case cases[] = {
      {PtyProgram::Minimal, "unlisted-256color", false, false, false},  // no entry anywhere
      {PtyProgram::Minimal, "xterm-256color", true, false, false},
      {PtyProgram::Silent, "xterm-256color", true, false, false},
      {PtyProgram::XTerm, "unlisted-256color", true, true, true},  // the name wins
      {PtyProgram::Tmux, "xterm-256color", true, true, false},     // tmux repeats only ASCII
  };
  size_t plainBytes = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "answer " << int(c.answer) << " TERM=" << c.term);
    PtyProgram p("keys", c.answer, 100, 30, nullptr, c.term);
    ASSERT_TRUE(p.WaitForText("READY"));
    p.Pump(200);
    size_t bytes = p.output.size();
    // The status line (row 25 of the screen centred in 100x30) in colour 1 as the frame set it, the
    // rest black, the room around the screen too: erased or written, the cells are the same.
    for (int x = 10; x < 90; ++x) {
      ASSERT_TRUE(SameColour(p.screen.Cell(x, 26).bg, 124, true, ColourDepth::Xterm256)) << x;
      ASSERT_TRUE(SameColour(p.screen.Cell(x, 20).bg, 16, true, ColourDepth::Xterm256)) << x;
    }
    for (auto [x, y] : {std::pair{5, 20}, {95, 1}, {50, 0}, {50, 29}})
      EXPECT_TRUE(SameColour(p.screen.Cell(x, y).bg, 16, true, ColourDepth::Xterm256)) << x << "," << y;
    // The screen cleared in black (else in the terminal's own colours, every black cell written);
    // REP (CSI n b) and what it repeats: ASCII, or a line of '─'.
    bool erases = p.output.find("48;5;16m\x1b[2J") != std::string::npos;
    bool repeatsAscii = false, repeatsLine = false;
    for (size_t at = p.output.find("\x1b[c"); (at = p.output.find("\x1b[", at + 1)) != std::string::npos;) {
      size_t end = p.output.find_first_not_of("0123456789", at + 2);
      if (end == std::string::npos) break;
      if (p.output[end] != 'b') continue;
      repeatsAscii |= uint8_t(p.output[at - 1]) < 0x80;
      repeatsLine |= p.output.compare(at - 3, 3, "\xe2\x94\x80") == 0;
    }
    EXPECT_EQ(erases, c.erases);
    EXPECT_EQ(repeatsAscii, c.repeatsAscii);
    EXPECT_EQ(repeatsLine, c.repeatsLine);
    if (c.erases) {
      EXPECT_LT(bytes, plainBytes / 2);
    } else {
      plainBytes = bytes;
    }
    p.Send("q");
    EXPECT_EQ(p.Wait(), 0);
  }
}

// The way out turns off what was turned on and nothing else.
TEST(TerminalPty, TheExitResetsOnlyTheModesThatWereSet) {
  for (PtyProgram::Answer answer : {PtyProgram::Minimal, PtyProgram::Full}) {
    SCOPED_TRACE(int(answer));
    PtyProgram p("keys", answer);
    ASSERT_TRUE(p.WaitForText("READY"));
    p.Send("q");
    EXPECT_EQ(p.Wait(), 0);
    size_t leave = p.output.rfind("\x1b[?1049l");
    ASSERT_NE(leave, std::string::npos);
    // Bracketed paste is on for the whole run, so it is always turned off.
    const std::string reset = answer == PtyProgram::Full ? "\x1b[?2026l\x1b[0m\x1b[?2004l\x1b[?25h\x1b[?7h\x1b[?1049l"
                                                         : "\x1b[0m\x1b[?2004l\x1b[?25h\x1b[?7h\x1b[?1049l";
    EXPECT_EQ(p.output.rfind(reset), leave + 8 - reset.size()) << testing::PrintToString(p.output.substr(leave - 40));
    EXPECT_EQ(p.output.find("\x1b[?1000l"), std::string::npos);  // no mouse mode was ever on
    EXPECT_EQ(p.output.find("\x1b[?1016l"), std::string::npos);
  }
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

// A graphics screen in a kitty terminal: the image placed once, the status line below it, the mouse
// on and mapped onto the picture; leaving deletes the image and turns the mouse off. (libvterm shows
// the image's escape code as text: it does not know APC strings.)
TEST(TerminalPty, GraphicsScreenShowsAnImageReadsTheMouseAndLeavesNothingBehind) {
  PtyProgram p("graphics", PtyProgram::Kitty, 100, 30);
  ASSERT_TRUE(p.WaitForText("READY"));
  size_t start = p.output.size();
  p.Send("g");
  ASSERT_TRUE(p.WaitForText("MOUSE 0,0 0")) << p.ScreenText();
  EXPECT_NE(p.output.find("\x1b[?1003h", start), std::string::npos);
  EXPECT_NE(p.output.find("\x1b[?1006h", start), std::string::npos);
  size_t place = p.output.find("\x1b_Ga=T,f=100,q=2,C=1,i=7286", start);
  EXPECT_NE(place, std::string::npos);
  KittyScreen kitty;
  kitty.Feed(KittyCommandsIn(p.output.substr(start)));
  EXPECT_EQ(kitty.Images[KittyImageId].Width, 640);
  EXPECT_EQ(kitty.Images[KittyImageId].Height, 400);
  // 100x30 cells of 10x20 pixels: twice the size, 64x20 cells at column 18, row 4; status below.
  EXPECT_NE(p.output.rfind("\x1b[5;19H", place), std::string::npos);
  // The left button in cell (18+2, 4+3), 1-based (21, 8): the cell's centre pixel is surface (12, 35).
  p.Send("\x1b[<0;21;8M");
  ASSERT_TRUE(p.WaitForText("MOUSE 12,35 1")) << p.ScreenText();
  p.Send("\x1b[<0;22;8m");
  ASSERT_TRUE(p.WaitForText("MOUSE 17,35 0")) << p.ScreenText();
  EXPECT_EQ(p.output.find("\x1b_Ga=T", place + 1), std::string::npos) << "placed once";
  size_t leave = p.output.size();
  p.Send("x");
  ASSERT_TRUE(p.WaitForText("BACK"));
  EXPECT_NE(p.output.find("\x1b_Ga=d,d=I,q=2,i=7286\x1b\\", leave), std::string::npos);
  EXPECT_NE(p.output.find("\x1b[?1003l", leave), std::string::npos);
  EXPECT_EQ(p.ScreenText().find("STATUS"), std::string::npos);
  p.Send("q");
  EXPECT_EQ(p.Wait(), 0);
}

// The terminal shows its own pointer: the first report puts the position under it, through the
// geometry shown (kitty enlarged, half-blocks shrunk, the 1:1 half-block view that follows a point),
// wherever keys had moved the point; a position set is given back as set (outside the picture too)
// until the pointer moves. A button held while the screen goes back to text counts as up, as no
// report can tell of its release.
TEST(TerminalPty, ThePointerIsWhereTheTerminalShowsItAndNoButtonOutlivesTheGraphicsScreen) {
  struct Case {
    const char* what;
    PtyProgram::Answer answer;
    const char* keys;  // before the motion: "f" has the view follow (200,150)
    const char* under;  // the surface pixel of cell (21, 8), 1-based, and of cell (22, 9)
    const char* next;
  } cases[] = {
      {"kitty, twice the size from cell (18, 4)", PtyProgram::Kitty, "", "MOUSE 12,35 0", "MOUSE 17,45 0"},
      {"half-blocks shrunk by 4 from cell (10, 2)", PtyProgram::Minimal, "", "MOUSE 40,40 0", "MOUSE 44,48 0"},
      {"the 1:1 half-block view from (150, 121)", PtyProgram::Minimal, "f", "MOUSE 170,135 0", "MOUSE 171,137 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PtyProgram p("graphics", c.answer, 100, 30);
    ASSERT_TRUE(p.WaitForText("READY"));
    p.Send("g");
    ASSERT_TRUE(p.WaitForText("MOUSE 0,0 0")) << p.ScreenText();
    p.Send(std::string("s") + c.keys);
    ASSERT_TRUE(p.WaitForText("MOUSE 50,230 0")) << p.ScreenText();
    p.Pump(50);
    p.Send("\x1b[<35;21;8M");  // a motion with no button held
    ASSERT_TRUE(p.WaitForText(c.under)) << p.ScreenText();
    p.Send("\x1b[<35;22;9M");
    ASSERT_TRUE(p.WaitForText(c.next)) << p.ScreenText();
    p.Send("\x1b[<0;22;9M");
    std::string pressed = c.next;
    pressed.back() = '1';
    ASSERT_TRUE(p.WaitForText(pressed)) << p.ScreenText();
    p.Send("x");
    ASSERT_TRUE(p.WaitForText("BACK 0")) << p.ScreenText();
    p.Send("q");
    EXPECT_EQ(p.Wait(), 0);
  }
}

// An environment variable for the programs started while it lives.
struct ScopedEnv {
  const char* Name;
  ScopedEnv(const char* name, const char* value) : Name(name) { setenv(name, value, 1); }
  ~ScopedEnv() { unsetenv(Name); }
};

// The images in a terminal's output from `from` on.
int SixelImages(const std::string& output, size_t from) {
  int n = 0;
  for (size_t at = from; (at = output.find("\x1bP9;1q", at)) != std::string::npos; ++at) ++n;
  return n;
}

// The same screen in sixel: one image when it opens, then a small image of the cells a click changed
// (at 2x in cells of 10x20 pixels, surface pixel (12, 35) lies in the image's cell (2, 3)), nothing
// but text for a status line change, and nothing for the picture the leaving key is about to erase.
TEST(TerminalPty, GraphicsScreenInSixelOpensWithOneImageThenSendsOnlyTheChangedCells) {
  ScopedEnv sixel("TUNNELIX_GRAPHICS", "sixel");
  PtyProgram p("graphics", PtyProgram::Kitty, 100, 30);
  ASSERT_TRUE(p.WaitForText("READY"));
  size_t start = p.output.size();
  p.Send("g");
  ASSERT_TRUE(p.WaitForText("MOUSE 0,0 0")) << p.ScreenText();
  p.Pump(100);
  EXPECT_EQ(SixelImages(p.output, start), 1);
  EXPECT_NE(p.output.find("\x1b[5;19H\x1bP9;1q", start), std::string::npos) << "at the picture's cell";
  size_t before = p.output.size();
  p.Send("\x1b[<0;21;8M");
  ASSERT_TRUE(p.WaitForText("MOUSE 12,35 1")) << p.ScreenText();
  p.Pump(100);
  std::string edit = p.output.substr(before);
  EXPECT_EQ(SixelImages(edit, 0), 1);
  EXPECT_NE(edit.find("\x1b[8;21H\x1bP9;1q"), std::string::npos) << testing::PrintToString(edit);
  EXPECT_LT(edit.size(), 1000u);
  before = p.output.size();
  p.Send("\x1b[<0;22;8m");
  ASSERT_TRUE(p.WaitForText("MOUSE 17,35 0")) << p.ScreenText();
  p.Pump(100);
  EXPECT_EQ(SixelImages(p.output, before), 0) << "the status line alone";
  before = p.output.size();
  p.Send("x");
  ASSERT_TRUE(p.WaitForText("BACK"));
  EXPECT_EQ(SixelImages(p.output, before), 0);
  p.Send("q");
  EXPECT_EQ(p.Wait(), 0);
}

// Under screen or tmux the graphics query is never sent (tmux would show it as a title), and half-blocks draw.
TEST(TerminalPty, UnderTmuxNoGraphicsQueryAndHalfBlocks) {
  PtyProgram p("graphics", PtyProgram::Kitty, 100, 30, nullptr, "screen-256color");
  ASSERT_TRUE(p.WaitForText("READY"));
  EXPECT_EQ(p.output.find("\x1b_G"), std::string::npos);
  p.Send("g");
  ASSERT_TRUE(p.WaitForText("MOUSE 0,0 0")) << p.ScreenText();
  EXPECT_TRUE(ShowsPicture(p.ScreenText()));
  p.Send("xq");
  EXPECT_EQ(p.Wait(), 0);
}

// --- the live view beside the text screen ---

std::unique_ptr<LiveView> LivePicture(int step) {
  auto view = std::make_unique<LiveView>();
  DrawLivePicture(*view, step);
  return view;
}

// The view's half-block cells that do not show the picture: each cell's upper and lower pixel the
// highest index of its block, in the colours of a 256-colour terminal.
int WrongViewCells(const PtyProgram& p, const LiveView& v, const GraphicsGeometry& g) {
  auto highest = [&](int px, int py) {
    uint8_t best = 0;
    for (int y = py * g.Shrink; y < std::min((py + 1) * g.Shrink, v.Height); ++y)
      for (int x = px * g.Shrink; x < std::min((px + 1) * g.Shrink, v.Width); ++x)
        best = std::max(best, v.Pixels[y * GraphicsWidth + x]);
    return best;
  };
  int wrong = 0, height = (v.Height + g.Shrink - 1) / g.Shrink;
  for (int cy = 0; cy < g.Rows; ++cy)
    for (int cx = 0; cx < g.Columns; ++cx) {
      VTermScreenCell cell = p.screen.Cell(g.Column + cx, g.Row + cy);
      uint8_t top = highest(cx, 2 * cy), bottom = 2 * cy + 1 < height ? highest(cx, 2 * cy + 1) : 0;
      if (!ShowsPixels(cell, TerminalColour(v.Palette[top], ColourDepth::Xterm256),
                       TerminalColour(v.Palette[bottom], ColourDepth::Xterm256), ColourDepth::Xterm256))
        ++wrong;
    }
  return wrong;
}

std::string RowFrom(const PtyProgram& p, int y, int x) {
  std::string s;
  for (int i = x; i < p.width; ++i) AppendUtf8(s, p.screen.Glyph(i, y));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// In half-blocks at 160x25: the text screen moved aside and the level at a quarter of its size beside
// it; a marker move sends nothing of the view, a change only its changed cells; hidden, resized and
// left, nothing of it stays behind.
TEST(TerminalPty, TheLiveViewBesideTheMenusShowsEachChangeAndNothingElse) {
  size_t markerWithout = 0;
  {
    ScopedEnv off("TUNNELIX_LIVE", "off");
    PtyProgram p("live", PtyProgram::Minimal, 160, 25);
    ASSERT_TRUE(p.WaitForText("READY"));
    EXPECT_EQ(p.screen.Row(0, 160).rfind(std::string(40, ' ') + "───", 0), 0u) << "centred as ever";
    EXPECT_EQ(HalfBlocksIn(p.ScreenText()), 0);
    size_t before = p.output.size();
    p.Send("m");
    ASSERT_TRUE(p.WaitFor([&] { return p.screen.Glyph(40, 4) == U'>'; }));
    markerWithout = p.output.size() - before;
    p.Send("q");
    EXPECT_EQ(p.Wait(), 0);
  }
  PtyProgram p("live", PtyProgram::Minimal, 160, 25);
  ASSERT_TRUE(p.WaitForText("STEP 0")) << p.ScreenText();
  LiveLayout l = LiveLayoutFor(GraphicsMeans::Blocks, {160, 25});
  GraphicsGeometry g = LiveViewGeometry(GraphicsMeans::Blocks, {160, 25}, l, 256, 192);
  ASSERT_EQ(g.Column, 89);
  ASSERT_EQ(g.Shrink, 4);
  EXPECT_EQ(p.screen.Row(0, 160).rfind("       ───", 0), 0u) << p.ScreenText();
  EXPECT_EQ(WrongViewCells(p, *LivePicture(0), g), 0);
  EXPECT_EQ(RowFrom(p, 24, 89), "STEP 0");

  size_t before = p.output.size();
  p.Send("m");
  ASSERT_TRUE(p.WaitFor([&] { return p.screen.Glyph(7, 4) == U'>'; }));
  std::string marker = p.output.substr(before);
  EXPECT_EQ(HalfBlocksIn(marker), 0);
  EXPECT_LE(marker.size(), markerWithout + 2) << "only the cursor moves' digits may differ";

  before = p.output.size();
  p.Send("p");
  ASSERT_TRUE(p.WaitFor([&] { return RowFrom(p, 24, 89) == "STEP 1"; }));
  p.Pump(50);
  EXPECT_EQ(WrongViewCells(p, *LivePicture(1), g), 0);
  EXPECT_LT(p.output.size() - before, 1000u) << "the changed cells, not the whole view";

  p.Send("h");
  ASSERT_TRUE(p.WaitFor([&] { return HalfBlocksIn(p.ScreenText()) == 0; })) << p.ScreenText();
  EXPECT_EQ(p.ScreenText().find("STEP"), std::string::npos);
  EXPECT_EQ(p.screen.Row(0, 160).rfind("       ───", 0), 0u) << "the room stays, empty";
  p.Send("h");
  ASSERT_TRUE(p.WaitForText("STEP 1"));

  // Too narrow a window: no room, the screen as ever; a taller one: the view below the text screen.
  Resize(p, 80, 25);
  ASSERT_TRUE(p.WaitFor([&] { return p.screen.Row(0, 80).rfind("───", 0) == 0; })) << p.ScreenText();
  EXPECT_EQ(HalfBlocksIn(p.ScreenText()), 0);
  Resize(p, 100, 60);
  l = LiveLayoutFor(GraphicsMeans::Blocks, {100, 60});
  g = LiveViewGeometry(GraphicsMeans::Blocks, {100, 60}, l, 256, 192);
  ASSERT_FALSE(l.Beside);
  ASSERT_TRUE(p.WaitFor([&] { return RowFrom(p, g.StatusRow, g.Column) == "STEP 1"; })) << p.ScreenText();
  EXPECT_EQ(WrongViewCells(p, *LivePicture(1), g), 0);
  EXPECT_NE(p.screen.Row(l.TextRow + 2, 100).find("READY"), std::string::npos);

  p.Send("q");
  EXPECT_EQ(p.Wait(), 0);
  EXPECT_TRUE(p.ShowsNormalScreen());
  EXPECT_EQ(HalfBlocksIn(p.ScreenText()), 0);
  EXPECT_EQ(p.ScreenText().find("STEP"), std::string::npos);
}

// In kitty: one image placed, then frame edits of the changed pixels; a marker move sends no image
// command; a graphics screen takes the view away and gives it back; the end deletes it.
TEST(TerminalPty, TheLiveViewInKittyIsPlacedOnceEditedAndDeleted) {
  PtyProgram p("live", PtyProgram::Kitty, 160, 40);
  ASSERT_TRUE(p.WaitFor([&] { return p.output.find("i=7287") != std::string::npos; }));
  p.Settle();  // the whole image: one read may end in the middle of it
  WindowMetrics window{160, 40, 10, 20};
  GraphicsGeometry g = LiveViewGeometry(GraphicsMeans::Kitty, window, LiveLayoutFor(GraphicsMeans::Kitty, window), 256, 192);
  ASSERT_EQ(g.Zoom, 3);
  auto expected = [&](int step) {
    std::unique_ptr<LiveView> v = LivePicture(step);
    std::vector<uint8_t> rgb;
    for (int y = 0; y < 192 * g.Zoom; ++y)
      for (int x = 0; x < 256 * g.Zoom; ++x) {
        PaletteEntry e = v->Palette[v->Pixels[y / g.Zoom * GraphicsWidth + x / g.Zoom]];
        rgb.insert(rgb.end(), {SixToEight(e.R), SixToEight(e.G), SixToEight(e.B)});
      }
    return rgb;
  };
  KittyScreen kitty;
  kitty.Feed(KittyCommandsIn(p.output));
  ASSERT_EQ(kitty.Images.count(KittyLiveImageId), 1u);
  EXPECT_EQ(kitty.Images[KittyLiveImageId].Column, g.Column);
  EXPECT_EQ(kitty.Images[KittyLiveImageId].Row, g.Row);
  EXPECT_EQ(kitty.Images[KittyLiveImageId].Rgb, expected(0));

  size_t before = p.output.size();
  p.Send("m");
  p.Pump(200);
  EXPECT_GT(p.output.size(), before);
  EXPECT_EQ(p.output.find("\x1b_G", before), std::string::npos);

  before = p.output.size();
  p.Send("p");
  ASSERT_TRUE(p.WaitFor([&] { return p.output.find("a=f", before) != std::string::npos; }));
  p.Pump(100);
  std::string edit = p.output.substr(before);
  EXPECT_EQ(edit.find("a=T"), std::string::npos) << "changed pixels, not a new picture";
  kitty.Feed(KittyCommandsIn(edit));
  EXPECT_EQ(kitty.Images[KittyLiveImageId].Rgb, expected(1));

  before = p.output.size();
  p.Send("g");
  ASSERT_TRUE(p.WaitFor([&] { return p.output.find("i=7286", before) != std::string::npos; }));
  EXPECT_LT(p.output.find("\x1b_Ga=d,d=I,q=2,i=7287\x1b\\", before), p.output.find("i=7286", before));
  before = p.output.size();
  p.Send("x");
  ASSERT_TRUE(p.WaitFor([&] { return p.output.find("i=7287", before) != std::string::npos; }));
  p.Pump(100);
  kitty.Feed(KittyCommandsIn(p.output.substr(before)));
  EXPECT_EQ(kitty.Images.count(KittyImageId), 0u);
  EXPECT_EQ(kitty.Images[KittyLiveImageId].Rgb, expected(1));

  before = p.output.size();
  p.Send("q");
  EXPECT_EQ(p.Wait(), 0);
  size_t deleted = p.output.find("\x1b_Ga=d,d=I,q=2,i=7287\x1b\\", before);
  EXPECT_NE(deleted, std::string::npos);
  EXPECT_LT(deleted, p.output.rfind("\x1b[?1049l"));

  // Ended by a signal, the same.
  PtyProgram killed("live", PtyProgram::Kitty, 160, 40);
  ASSERT_TRUE(killed.WaitFor([&] { return killed.output.find("i=7287") != std::string::npos; }));
  killed.Pump(100);
  before = killed.output.size();
  killed.Signal(SIGTERM);
  EXPECT_EQ(killed.Wait(), 128 + SIGTERM);
  deleted = killed.output.find("\x1b_Ga=d,d=I,q=2,i=7287\x1b\\", before);
  EXPECT_NE(deleted, std::string::npos);
  EXPECT_LT(deleted, killed.output.rfind("\x1b[?1049l"));
}

// In sixel: the image whole at the view's cell, then small images of the changed cells over it, nothing
// for a marker move; taken away by a full redraw's erase (the only thing that removes a sixel image).
TEST(TerminalPty, TheLiveViewInSixelComesWholeThenInChangedCellsAndGoesWithAnErase) {
  ScopedEnv sixel("TUNNELIX_GRAPHICS", "sixel");
  PtyProgram p("live", PtyProgram::Kitty, 160, 40);
  WindowMetrics window{160, 40, 10, 20};
  GraphicsGeometry g = LiveViewGeometry(GraphicsMeans::Sixel, window, LiveLayoutFor(GraphicsMeans::Sixel, window), 256, 192);
  std::string at = "\x1b[" + std::to_string(g.Row + 1) + ";" + std::to_string(g.Column + 1) + "H\x1bP9;1q";
  ASSERT_TRUE(p.WaitFor([&] { return p.output.find(at) != std::string::npos; })) << testing::PrintToString(p.output);
  p.Pump(100);
  size_t before = p.output.size();
  p.Send("m");
  p.Pump(200);
  EXPECT_GT(p.output.size(), before);
  EXPECT_EQ(p.output.find("\x1bP", before), std::string::npos);
  size_t whole = p.output.size() - p.output.find(at);
  before = p.output.size();
  p.Send("p");
  ASSERT_TRUE(p.WaitFor([&] { return p.output.find("\x1bP9;1q", before) != std::string::npos; }));
  p.Pump(100);
  std::string edit = p.output.substr(before);
  EXPECT_EQ(edit.find(at), std::string::npos) << "not the whole image";
  // The wall's old and new columns, 120 to 135 pixels into the image at 3 times the size: cells 12-13.
  std::string cells = "\x1b[" + std::to_string(g.Row + 1 + 60 / 20) + ";" + std::to_string(g.Column + 1 + 12) + "H\x1bP9;1q";
  EXPECT_NE(edit.find(cells), std::string::npos) << testing::PrintToString(edit.substr(0, 200));
  EXPECT_LT(edit.size(), whole);
  before = p.output.size();
  p.Send("h");
  ASSERT_TRUE(p.WaitFor([&] { return p.output.find("\x1b[2J", before) != std::string::npos; }));
  p.Pump(100);
  EXPECT_EQ(p.output.find("\x1bP", before), std::string::npos);
  p.Send("q");
  EXPECT_EQ(p.Wait(), 0);
}

// Konsole shows kitty images but never applies a frame edit: a change goes as the whole image again.
TEST(TerminalPty, ATerminalThatIgnoresKittyEditsGetsTheWholeImageAgain) {
  PtyProgram p("live", PtyProgram::Konsole, 160, 40);
  ASSERT_TRUE(p.WaitFor([&] { return p.output.find("i=7287") != std::string::npos; }));
  p.Settle();
  size_t before = p.output.size();
  p.Send("p");
  ASSERT_TRUE(p.WaitFor([&] { return p.output.find("a=T", before) != std::string::npos; }));
  p.Settle();
  std::string change = p.output.substr(before);
  EXPECT_EQ(change.find("a=f"), std::string::npos);
  EXPECT_NE(change.find("i=7287"), std::string::npos);
  p.Send("q");
  EXPECT_EQ(p.Wait(), 0);
}

// Where each sixel image starts, the background is that of the cell it starts on: mlterm fills the
// part of the image's last cells that it leaves uncovered with the current background.
void ExpectSixelsOnTheBackgroundOfTheirCells(const std::string& output, int columns, int rows) {
  for (size_t at = output.find("\x1bP9;1q"); at != std::string::npos; at = output.find("\x1bP9;1q", at + 1)) {
    EmulatedTerminal t(columns, rows);
    t.Feed(output.substr(0, at));
    VTermValue pen;
    vterm_state_get_penattr(vterm_obtain_state(t.vt), VTERM_ATTR_BACKGROUND, &pen);
    VTermPos cursor = t.Cursor();
    VTermColor under = t.Cell(cursor.col, cursor.row).bg;
    EXPECT_TRUE(vterm_color_is_equal(&pen.color, &under)) << "the image at byte " << at;
  }
}

// Each sixel image, on a graphics screen and in the live view, and after coming back from one to the
// other (when the red status row is the last thing drawn), starts on its cells' background.
TEST(TerminalPty, SixelImagesStartOnTheBackgroundOfTheirCells) {
  ScopedEnv sixel("TUNNELIX_GRAPHICS", "sixel");
  PtyProgram p("live", PtyProgram::Kitty, 170, 25);
  ASSERT_TRUE(p.WaitFor([&] { return p.output.find("\x1bP9;1q") != std::string::npos; }));
  for (const char* key : {"g", "x"}) {
    size_t before = p.output.size();
    p.Send(key);
    ASSERT_TRUE(p.WaitFor([&] { return p.output.find("\x1bP9;1q", before) != std::string::npos; })) << key;
    p.Pump(100);
  }
  ExpectSixelsOnTheBackgroundOfTheirCells(p.output, 170, 25);
  p.Send("q");
  EXPECT_EQ(p.Wait(), 0);
}

// A sixel terminal's largest image follows its window (xterm's does): asked again after a resize, and
// the answer taken when it comes.
TEST(TerminalPty, ASixelTerminalIsAskedItsLargestImageAgainAfterAResize) {
  ScopedEnv sixel("TUNNELIX_GRAPHICS", "sixel");
  PtyProgram p("live", PtyProgram::Full, 160, 40);
  ASSERT_TRUE(p.WaitForText("READY"));
  EXPECT_NE(p.output.find("\x1b[?1;1;0S\x1b[?2;1;0S\x1b[c"), std::string::npos);
  size_t before = p.output.size();
  Resize(p, 170, 45);
  ASSERT_TRUE(p.WaitFor([&] { return p.output.find("\x1b[?2;1;0S", before) != std::string::npos; }));
  p.Send("\x1b[?2;0;1000;700S");
  p.Send("m");  // the menu goes on, the answer taken for no key
  LiveLayout l = LiveLayoutFor(GraphicsMeans::Blocks, {170, 45});
  ASSERT_TRUE(p.WaitFor([&] { return p.screen.Glyph(l.TextColumn, l.TextRow + 4) == U'>'; })) << p.ScreenText();
  p.Send("q");
  EXPECT_EQ(p.Wait(), 0);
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
