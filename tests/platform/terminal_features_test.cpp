// What the start-up probe asks, how its replies are read, and what the environment says of the terminal.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/terminal_features.h"
#include "platform/terminal_keys.h"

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

// The variables the features are read from, cleared while it lives, then put back as they were.
struct ClearedEnvironment {
  static constexpr const char* Names[] = {"TERM", "COLORTERM", "TMUX", "STY", "TERMINFO", "TERMINFO_DIRS",
                                          "TUNNELIX_GRAPHICS", "TUNNELIX_LIVE", "ESCDELAY"};
  std::vector<std::pair<std::string, std::string>> Saved;
  ClearedEnvironment() {
    for (const char* name : Names) {
      if (const char* v = std::getenv(name)) Saved.push_back({name, v});
      unsetenv(name);
    }
  }
  ~ClearedEnvironment() {
    for (const char* name : Names) unsetenv(name);
    for (const auto& [name, value] : Saved) setenv(name.c_str(), value.c_str(), 1);
  }
};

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
  ClearedEnvironment cleared;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    setenv("TERM", c.term, 1);
    TerminalFeatures f = FeaturesFromEnvironment();
    EXPECT_EQ(f.Terminfo.Found, c.found);
    EXPECT_EQ(f.Terminfo.BackgroundErase, c.backgroundErase);
    EXPECT_EQ(f.Terminfo.EraseLineStart, c.eraseLineStart);
    EXPECT_EQ(f.Depth, c.depth);
  }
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
    bool inside, screen;
  } cases[] = {
      {"/tmp/tmux-1000/default,4242,0", nullptr, "xterm-256color", true, false},  // TERM as the user set it
      {nullptr, "4242.pts-0.host", "xterm", true, true},                          // screen
      {nullptr, nullptr, "screen-256color", true, true},  // over ssh from inside one: only TERM tells
      {nullptr, nullptr, "tmux-256color", true, false},
      {nullptr, nullptr, "screen", true, true},
      {"/tmp/tmux-1000/default,4242,0", nullptr, "screen", true, false},  // tmux with its old default TERM
      {"/tmp/tmux-1000/default,4242,0", "4242.pts-0.host", "screen", true, false},  // tmux inside screen
      {"", "", "xterm-kitty", false, false},
      {nullptr, nullptr, "xterm-256color", false, false},
      {nullptr, nullptr, "linux", false, false},
      {nullptr, nullptr, nullptr, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term ? c.term : "(no TERM)");
    EXPECT_EQ(UnderMultiplexer(c.tmux, c.sty, c.term), c.inside);
    EXPECT_EQ(UnderGnuScreen(c.tmux, c.sty, c.term), c.screen);
  }
}

// --- what real terminals answered ---

// The answers of real terminals to the start-up probe, byte for byte as each sent them (Debian 12's
// packages, in their default settings), read through the key decoder as the device reads them, with
// the environment each sets (TERM through Debian's terminfo database), and what the program then
// makes of each terminal.
struct RecordedTerminal {
  const char* name;
  const char *term, *colorterm, *tmux, *sty;
  std::string answers;       // to the first burst
  std::string sixelAnswers;  // to the sixel burst, asked only where sixel is chosen
  GraphicsMeans means;
  ColourDepth depth;
  bool backgroundErase;
  RepeatSupport repeat;
  bool mouse, pixelMouse, synchronizedOutput, kittyKeyboard;
  int cellWidth, cellHeight, sixelRegisters;
  bool kittyEditsApplied = true;
  bool kittyEditsBlended = false;
};

// Those that give no name erase as their terminfo entry says, and each of these was seen to erase
// with the background.
const RecordedTerminal RecordedTerminals[] = {
    // xterm: no cell size (window operations are disallowed by default); XTSMGRAPHICS fails without sixel.
    {"xterm 379", "xterm", nullptr, nullptr, nullptr,
     "\x1b[?1016;2$y\x1b[?2026;0$y\x1bP>|XTerm(379)\x1b\\\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c",
     "\x1b[?1;3S\x1b[?2;3S\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c",
     GraphicsMeans::Blocks, ColourDepth::Xterm256, true, RepeatSupport::Any, true, true, false, false, 0, 0, 256},
    {"xterm 379 -ti vt340", "xterm", nullptr, nullptr, nullptr,
     "\x1b[?1016;2$y\x1b[?2026;0$y\x1bP>|XTerm(379)\x1b\\\x1b[?63;1;2;4;6;9;15;16;22;28c",
     "\x1b[?1;0;1024S\x1b[?2;0;1000;390S\x1b[?63;1;2;4;6;9;15;16;22;28c",
     GraphicsMeans::Sixel, ColourDepth::Xterm256, true, RepeatSupport::Any, true, true, false, false, 0, 0, 256},
    {"kitty 0.26.5", "xterm-kitty", "truecolor", nullptr, nullptr,
     "\x1b_Gi=31;OK\x1b\\\x1b[6;18;9t\x1b[?1016;2$y\x1b[?2026;2$y\x1b[?0u\x1bP>|kitty(0.26.5)\x1b\\\x1b[?62;c", "",
     GraphicsMeans::Kitty, ColourDepth::TrueColour, true, RepeatSupport::Any, true, true, true, true, 9, 18, 256, true, true},
    // mlterm answers the question for the largest image (item 2) as item 1 with an error: no limit known.
    {"mlterm 3.9.0", "mlterm", nullptr, nullptr, nullptr,
     "\x1b[6;19;10t\x1b[?1016;0$y\x1b[?2026;0$y\x1b[?63;1;2;3;4;6;7;15;18;22;29c",
     "\x1b[?1;0;1024S\x1b[?1;3;0S\x1b[?63;1;2;3;4;6;7;15;18;22;29c",
     GraphicsMeans::Sixel, ColourDepth::Ansi16, true, RepeatSupport::None, true, false, false, false, 10, 19, 256},
    {"alacritty 0.11.0", "alacritty", "truecolor", nullptr, nullptr, "\x1b[?6c", "",
     GraphicsMeans::Blocks, ColourDepth::TrueColour, true, RepeatSupport::None, true, false, false, false, 0, 0, 256},
    {"st 0.9", "st-256color", nullptr, nullptr, nullptr, "\x1b[?6c", "",
     GraphicsMeans::Blocks, ColourDepth::Xterm256, true, RepeatSupport::None, true, false, false, false, 0, 0, 256},
    {"rxvt-unicode 9.30", "rxvt-unicode-256color", "rxvt-xpm", nullptr, nullptr,
     "\x1b[?1016;0$y\x1b[?2026;0$y\x1b[?1;2c", "",
     GraphicsMeans::Blocks, ColourDepth::Xterm256, true, RepeatSupport::None, true, false, false, false, 0, 0, 256},
    // Konsole shows kitty images but never applies a frame edit.
    {"Konsole 22.12.3", "xterm-256color", "truecolor", nullptr, nullptr,
     "\x1b_Gi=31;OK\x1b\\\x1b[6;17;8t\x1bP>|Konsole 22.12.3\x1b\\\x1b[?62;1;4c", "",
     GraphicsMeans::Kitty, ColourDepth::TrueColour, true, RepeatSupport::Any, true, false, false, false, 8, 17, 256, false},
    // VTE 0.70 (xfce4-terminal 1.0.4): 2026 permanently reset.
    {"VTE 0.70.6", "xterm-256color", "truecolor", nullptr, nullptr,
     "\x1b[?1016;0$y\x1b[?2026;4$y\x1b[?65;1;9c", "",
     GraphicsMeans::Blocks, ColourDepth::TrueColour, true, RepeatSupport::None, true, false, false, false, 0, 0, 256},
    // Multiplexers answer for themselves; the graphics query is not sent inside them.
    {"tmux 3.3a", "tmux-256color", nullptr, "/tmp/tmux-0/default,4242,0", nullptr,
     "\x1bP>|tmux 3.3a\x1b\\\x1b[?1;2c", "",
     GraphicsMeans::Blocks, ColourDepth::TrueColour, true, RepeatSupport::AfterAscii, true, false, false, false, 0, 0, 256},
    {"GNU screen 4.09.00", "screen.xterm-256color", nullptr, nullptr, "4242.terminals", "\x1b[?1;2c", "",
     GraphicsMeans::Blocks, ColourDepth::Xterm256, false, RepeatSupport::None, false, false, false, false, 0, 0, 256},
};

TEST(RecordedTerminals, EachAnswerLeadsToTheModeThatTerminalShowsRight) {
  for (const RecordedTerminal& t : RecordedTerminals) {
    SCOPED_TRACE(t.name);
    ClearedEnvironment cleared;
    const std::pair<const char*, const char*> environment[] = {
        {"TERM", t.term}, {"COLORTERM", t.colorterm}, {"TMUX", t.tmux}, {"STY", t.sty}};
    for (const auto& [name, value] : environment)
      if (value) setenv(name, value, 1);
    TerminalFeatures f = FeaturesFromEnvironment();
    KeyDecoder decoder;
    std::deque<uint8_t> keys;
    FeedKeyDecoder(decoder, t.answers, 0, keys);
    EXPECT_TRUE(ReadProbeReplies(decoder.Replies, f));
    decoder.Replies.clear();
    if (f.Sixel && GraphicsMeansFor(f) == GraphicsMeans::Sixel) {
      FeedKeyDecoder(decoder, t.sixelAnswers, 0, keys);
      EXPECT_TRUE(ReadProbeReplies(decoder.Replies, f));
    }
    EXPECT_TRUE(keys.empty());  // no answer leaks out as typed keys
    EXPECT_EQ(GraphicsMeansFor(f), t.means);
    RenderOptions o = RenderOptionsFor(f);
    EXPECT_EQ(o.Depth, t.depth);
    EXPECT_EQ(o.BackgroundErase, t.backgroundErase);
    EXPECT_EQ(o.Repeat, t.repeat);
    EXPECT_EQ(o.SynchronizedOutput, t.synchronizedOutput);
    EXPECT_EQ(MouseUsable(f), t.mouse);
    EXPECT_EQ(f.SgrPixelMouse, t.pixelMouse);
    EXPECT_EQ(f.KittyKeyboard, t.kittyKeyboard);
    EXPECT_EQ(f.CellWidth, t.cellWidth);
    EXPECT_EQ(f.CellHeight, t.cellHeight);
    EXPECT_EQ(f.SixelRegisters, t.sixelRegisters);
    EXPECT_EQ(KittyEditsApplied(f), t.kittyEditsApplied);
    EXPECT_EQ(KittyEditsBlended(f), t.kittyEditsBlended);
  }
}

// The largest sixel image that xterm reports, and mlterm's failed answer that leaves no limit.
TEST(RecordedTerminals, SixelImageLimitsAsReported) {
  struct Case {
    std::string answers;
    int width, height;
  } cases[] = {
      {"\x1b[?1;0;1024S\x1b[?2;0;1000;390S\x1b[?63;1;2;4;6;9;15;16;22;28c", 1000, 390},
      {"\x1b[?1;0;1024S\x1b[?1;3;0S\x1b[?63;1;2;3;4;6;7;15;18;22;29c", 0, 0},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder;
    std::deque<uint8_t> keys;
    FeedKeyDecoder(decoder, c.answers, 0, keys);
    TerminalFeatures f;
    EXPECT_TRUE(ReadProbeReplies(decoder.Replies, f));
    EXPECT_EQ(f.SixelMaxWidth, c.width);
    EXPECT_EQ(f.SixelMaxHeight, c.height);
  }
}

}  // namespace
