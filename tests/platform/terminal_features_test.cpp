// What the start-up probe asks, how its replies are read, and what the environment says of the terminal.
#include <gtest/gtest.h>

#include <string>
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
