// What the start-up probe asks and what the environment says of the terminal.
#include <gtest/gtest.h>

#include <string>

#include "platform/terminal_features.h"

namespace {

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
