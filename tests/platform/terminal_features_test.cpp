// What the start-up probe asks, how its replies are read, and what the environment says of the terminal.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/terminal_features.h"

namespace {

TEST(TerminalFeatures, TheProbeAsksForTheTerminalsNameBeforeTheDeviceAttributes) {
  for (bool multiplexer : {false, true}) {
    std::string q = ProbeQueries(multiplexer);
    ASSERT_NE(q.find("\x1b[>q"), std::string_view::npos);
    EXPECT_LT(q.find("\x1b[>q"), q.find("\x1b[c"));
    EXPECT_EQ(q.substr(q.size() - 3), "\x1b[c");  // last: its reply ends the wait
  }
}

TEST(TerminalFeatures, TheNameIsReadFromTheXtversionReply) {
  struct Case {
    std::string reply;
    std::string version;
  };
  const Case cases[] = {
      {"\x1bP>|XTerm(379)\x1b\\", "XTerm(379)"},  // as xterm, kitty and tmux answer
      {"\x1bP>|kitty(0.26.5)\x1b\\", "kitty(0.26.5)"},
      {"\x1bP>|tmux 3.3a\x1b\\", "tmux 3.3a"},
      {"\x1bP>|odd\x01\x7f name\x07", "odd name"},  // control bytes dropped; BEL ends it too
      {"\x1bP>|" + std::string(200, 'x') + "\x1b\\", std::string(64, 'x')},
      {"\x1bP1$r0m\x1b\\", ""},  // another DCS reply
  };
  for (const Case& c : cases) {
    TerminalFeatures f;
    EXPECT_FALSE(ReadProbeReplies({c.reply}, f));
    EXPECT_EQ(f.Version, c.version);
  }
  TerminalFeatures f;
  EXPECT_TRUE(ReadProbeReplies({"\x1bP>|XTerm(379)\x1b\\", "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c"}, f));
  EXPECT_EQ(f.Version, "XTerm(379)");
  EXPECT_TRUE(f.Answered);
}

TEST(TerminalFeatures, BackgroundEraseAndRepeatOnlyWhereTheTerminalSaidItHasThem) {
  struct Case {
    const char* version;
    bool linuxConsole;
    bool backgroundErase;
    RepeatSupport repeat;
  };
  const Case cases[] = {
      {"XTerm(379)", false, true, RepeatSupport::Any},
      {"kitty(0.26.5)", false, true, RepeatSupport::Any},
      {"tmux 3.3a", false, true, RepeatSupport::AfterAscii},
      {"", false, false, RepeatSupport::None},  // answered nothing, or only the device attributes
      {"foot(1.13.1)", false, false, RepeatSupport::None},  // not known here: the safe output
      {"XTermish", false, false, RepeatSupport::None},
      {"", true, true, RepeatSupport::None},  // the Linux console, by TERM: it is never probed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    TerminalFeatures f;
    f.Version = c.version;
    f.LinuxConsole = c.linuxConsole;
    f.Answered = true;
    RenderOptions o = RenderOptionsFor(f);
    EXPECT_EQ(o.BackgroundErase, c.backgroundErase);
    EXPECT_EQ(o.Repeat, c.repeat);
  }
  TerminalFeatures f;
  f.Depth = ColourDepth::Xterm256;
  f.SynchronizedOutput = true;
  RenderOptions o = RenderOptionsFor(f);
  EXPECT_EQ(o.Depth, ColourDepth::Xterm256);
  EXPECT_TRUE(o.SynchronizedOutput);
}

// A terminal that gave no known name is driven as TERM's terminfo entry says, never with REP; a
// known name wins over the entry, and the Linux console is known by TERM.
TEST(TerminalFeatures, WithoutAKnownNameTheTerminfoEntryDecides) {
  TerminfoEntry full;
  full.Found = true;
  full.BackgroundErase = full.EraseCharacters = full.EraseLineStart = full.ColumnAddress = full.RowAddress = true;
  full.Repeat = true;
  TerminfoEntry konsole = full;  // konsole-256color: no EL1
  konsole.EraseLineStart = false;
  TerminfoEntry vt100;  // none of them
  vt100.Found = true;
  struct Case {
    const char* version;
    bool linuxConsole;
    TerminfoEntry entry;
    RenderOptions want;
  };
  auto options = [](bool erase, RepeatSupport repeat, bool ech, bool el1, bool hpa, bool vpa) {
    RenderOptions o;
    o.BackgroundErase = erase;
    o.Repeat = repeat;
    o.EraseCharacters = ech;
    o.EraseLineStart = el1;
    o.ColumnAddress = hpa;
    o.RowAddress = vpa;
    return o;
  };
  const Case cases[] = {
      {"", false, full, options(true, RepeatSupport::None, true, true, true, true)},
      {"foot(1.13.1)", false, konsole, options(true, RepeatSupport::None, true, false, true, true)},
      {"", false, vt100, options(false, RepeatSupport::None, false, false, false, false)},
      {"", false, TerminfoEntry{}, options(false, RepeatSupport::None, true, true, true, true)},  // no entry
      {"XTerm(379)", false, vt100, options(true, RepeatSupport::Any, true, true, true, true)},
      {"tmux 3.3a", false, vt100, options(true, RepeatSupport::AfterAscii, true, true, true, true)},
      {"", true, vt100, options(true, RepeatSupport::None, true, true, true, true)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "'" << c.version << "' linux " << c.linuxConsole << " entry " << c.entry.Found);
    TerminalFeatures f;
    f.Version = c.version;
    f.LinuxConsole = c.linuxConsole;
    f.Terminfo = c.entry;
    RenderOptions o = RenderOptionsFor(f);
    EXPECT_EQ(o.BackgroundErase, c.want.BackgroundErase);
    EXPECT_EQ(o.Repeat, c.want.Repeat);
    EXPECT_EQ(o.EraseCharacters, c.want.EraseCharacters);
    EXPECT_EQ(o.EraseLineStart, c.want.EraseLineStart);
    EXPECT_EQ(o.ColumnAddress, c.want.ColumnAddress);
    EXPECT_EQ(o.RowAddress, c.want.RowAddress);
  }
}

// The environment's TERM read through Debian's database: what its entry says, and the colours it
// counts deepening what COLORTERM and the name say.
TEST(TerminalFeatures, TheEnvironmentsTermIsLookedUpInTheTerminfoDatabase) {
  struct Case {
    const char* term;
    bool found, backgroundErase, eraseLineStart;
    ColourDepth depth;
  };
  const Case cases[] = {
      {"xterm-256color", true, true, true, ColourDepth::Xterm256},
      {"xterm-direct", true, true, true, ColourDepth::TrueColour},
      {"xterm", true, true, true, ColourDepth::Ansi16},
      {"konsole-256color", true, true, false, ColourDepth::Xterm256},
      {"screen", true, false, true, ColourDepth::Ansi16},
      {"unlisted-256color", false, false, false, ColourDepth::Xterm256},
  };
  const char* saved[] = {"TERM", "COLORTERM", "TMUX", "TERMINFO", "TERMINFO_DIRS"};
  std::vector<std::pair<std::string, std::string>> restore;
  for (const char* name : saved)
    if (const char* v = std::getenv(name)) restore.push_back({name, v});
  for (const char* name : saved) unsetenv(name);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    setenv("TERM", c.term, 1);
    TerminalFeatures f = FeaturesFromEnvironment();
    EXPECT_EQ(f.Terminfo.Found, c.found);
    EXPECT_EQ(f.Terminfo.BackgroundErase, c.backgroundErase);
    EXPECT_EQ(f.Terminfo.EraseLineStart, c.eraseLineStart);
    EXPECT_EQ(f.Depth, c.depth);
  }
  for (const char* name : saved) unsetenv(name);
  for (const auto& [name, value] : restore) setenv(name.c_str(), value.c_str(), 1);
}

// The escape-time of the tmux server that TMUX names, asked of tmux itself; nothing from a server
// that is not there.
TEST(TerminalFeatures, TmuxsEscapeTimeFromTheServerTmuxNames) {
  std::string socket = "tunnelix-features-" + std::to_string(getpid());
  std::string tmux = "tmux -L " + socket + " -f /dev/null ";
  ASSERT_EQ(std::system((tmux + "new-session -d -x 80 -y 25 sleep 60 \\; set -sg escape-time 321").c_str()), 0);
  FILE* path = popen((tmux + "display-message -p '#{socket_path}'").c_str(), "r");
  char line[512] = {};
  ASSERT_NE(std::fgets(line, sizeof line, path), nullptr);
  pclose(path);
  std::string socketPath(line, std::strcspn(line, "\n"));
  const char* saved = std::getenv("TMUX");
  std::string previous = saved ? saved : "";
  setenv("TMUX", (socketPath + ",1,0").c_str(), 1);
  EXPECT_EQ(TmuxEscapeTimeMs(), 321);
  EXPECT_EQ(FeaturesFromEnvironment().MultiplexerEscapeMs, 321);
  unsetenv("TMUX");
  EXPECT_EQ(FeaturesFromEnvironment().MultiplexerEscapeMs, -1);  // not asked outside tmux
  setenv("TMUX", (socketPath + ",1,0").c_str(), 1);
  std::system((tmux + "kill-server").c_str());
  EXPECT_EQ(TmuxEscapeTimeMs(), -1);
  if (saved)
    setenv("TMUX", previous.c_str(), 1);
  else
    unsetenv("TMUX");
}

// --- which means the probe's answers choose ---

TEST(GraphicsMeansChoice, OverrideThenMultiplexerThenKittyThenSixel) {
  struct Case {
    const char* what;
    std::string override;
    bool multiplexer, kitty, sixel;
    GraphicsMeans want;
  };
  const Case cases[] = {
      {"kitty found", "", false, true, true, GraphicsMeans::Kitty},
      {"sixel found", "", false, false, true, GraphicsMeans::Sixel},
      {"nothing found", "", false, false, false, GraphicsMeans::Blocks},
      {"under tmux", "", true, true, true, GraphicsMeans::Blocks},
      {"forced sixel under tmux", "sixel", true, false, false, GraphicsMeans::Sixel},
      {"forced kitty", "kitty", false, false, true, GraphicsMeans::Kitty},
      {"forced blocks", "blocks", false, true, true, GraphicsMeans::Blocks},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TerminalFeatures f;
    f.GraphicsOverride = c.override;
    f.Multiplexer = c.multiplexer;
    f.KittyGraphics = c.kitty;
    f.Sixel = c.sixel;
    EXPECT_EQ(GraphicsMeansFor(f), c.want);
  }
}

TEST(GraphicsMeansChoice, SixelRegistersAndSizeFromTheirRepliesAndNoGraphicsQueryUnderAMultiplexer) {
  TerminalFeatures f;
  EXPECT_TRUE(ReadProbeReplies({"\x1b[?1;0;16S", "\x1b[?2;0;800;480S", "\x1b[?62;4c"}, f));
  EXPECT_EQ(f.SixelRegisters, 16);
  EXPECT_EQ(f.SixelMaxWidth, 800);
  EXPECT_EQ(f.SixelMaxHeight, 480);
  TerminalFeatures failed;
  ReadProbeReplies({"\x1b[?1;3;0S", "\x1b[?2;1;0;0S"}, failed);  // an error status changes nothing
  EXPECT_EQ(failed.SixelRegisters, 256);
  EXPECT_EQ(failed.SixelMaxWidth, 0);
  EXPECT_NE(ProbeQueries(false).find("\x1b_G"), std::string_view::npos);
  EXPECT_EQ(ProbeQueries(true).find("\x1b_G"), std::string_view::npos);
  EXPECT_EQ(ProbeQueries(true).substr(ProbeQueries(true).size() - 3), "\x1b[c");
  EXPECT_EQ(SixelQueries().substr(SixelQueries().size() - 3), "\x1b[c");
  // xterm answers a read with all three parameters only; the size is asked alone after a resize.
  EXPECT_NE(SixelQueries().find("\x1b[?1;1;0S"), std::string_view::npos);
  EXPECT_NE(SixelQueries().find("\x1b[?2;1;0S"), std::string_view::npos);
  EXPECT_EQ(SixelImageSizeQuery(), "\x1b[?2;1;0S");
}


// tmux and screen would keep the graphics query (an APC) as the window's title: inside them it is
// not sent; the rest of the burst is the same and still ends with the device attributes request.
TEST(Probe, NoGraphicsQueryInsideAMultiplexer) {
  const std::string direct = ProbeQueries(false);
  const std::string inside = ProbeQueries(true);
  EXPECT_EQ(direct.rfind("\x1b_G", 0), 0u);
  EXPECT_EQ(inside.find("\x1b_"), std::string::npos);
  EXPECT_TRUE(direct.ends_with(inside));
  EXPECT_TRUE(inside.ends_with("\x1b[c"));
}

TEST(Probe, MultiplexerFromTheEnvironment) {
  struct Case {
    const char *tmux, *sty, *term;
    bool inside;
  } cases[] = {
      {"/tmp/tmux-1000/default,4242,0", nullptr, "xterm-256color", true},  // TERM as the user set it
      {nullptr, "4242.pts-0.host", "xterm", true},                          // screen
      {nullptr, nullptr, "screen-256color", true},  // over ssh from inside one: only TERM tells
      {nullptr, nullptr, "tmux-256color", true},
      {nullptr, nullptr, "screen", true},
      {"", "", "xterm-kitty", false},
      {nullptr, nullptr, "xterm-256color", false},
      {nullptr, nullptr, "linux", false},
      {nullptr, nullptr, nullptr, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UnderMultiplexer(c.tmux, c.sty, c.term), c.inside) << (c.term ? c.term : "(no TERM)");
}

}  // namespace
