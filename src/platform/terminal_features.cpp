#include "platform/terminal_features.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {

constexpr char GraphicsQuery[] = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
constexpr char ProbeBurst[] =
    "\x1b[16t"
    "\x1b[?1016$p"
    "\x1b[?2026$p"
    "\x1b[?u"
    "\x1b[>q"
    "\x1b[c";
// XTSMGRAPHICS: the colour registers and the largest image, asked only of a terminal with sixel.
// xterm answers a read only with all three parameters.
constexpr char SixelSizeQuery[] = "\x1b[?2;1;0S";
constexpr char SixelBurst[] = "\x1b[?1;1;0S\x1b[?2;1;0S\x1b[c";

std::vector<int> ReplyNumbers(std::string_view body) {
  std::vector<int> out;
  int value = 0;
  bool any = false;
  for (char c : body) {
    if (c >= '0' && c <= '9') {
      value = std::min(value * 10 + (c - '0'), 100000);
      any = true;
    } else if (c == ';') {
      out.push_back(any ? value : 0);
      value = 0;
      any = false;
    }
  }
  out.push_back(any ? value : 0);
  return out;
}

// The terminals whose XTVERSION answer starts so, and what they are known to do: erase with the
// current background; repeat the last character (tmux only an ASCII one); the fewest colours they
// show whatever TERM says (xterm's own TERM=xterm claims 8); apply kitty frame edits (Konsole shows
// kitty images but never changes one once placed; its sixel clears a cell more right of and below
// each image, which small images of the changed cells would cut into the picture); blend frame
// edits with transparent pixels over the image.
struct KnownTerminal {
  std::string_view Name;
  bool BackgroundErase;
  RepeatSupport Repeat;
  ColourDepth Depth;
  bool KittyFrameEdits;
  bool KittyBlendedEdits;
};
constexpr KnownTerminal KnownTerminals[] = {
    {"XTerm(", true, RepeatSupport::Any, ColourDepth::Xterm256, true, false},
    {"kitty(", true, RepeatSupport::Any, ColourDepth::TrueColour, true, true},
    {"tmux ", true, RepeatSupport::AfterAscii, ColourDepth::Ansi16, true, false},
    {"Konsole ", true, RepeatSupport::Any, ColourDepth::TrueColour, false, false},
};

const KnownTerminal* KnownTerminalFor(const TerminalFeatures& f) {
  for (const KnownTerminal& known : KnownTerminals)
    if (f.Version.compare(0, known.Name.size(), known.Name) == 0) return &known;
  return nullptr;
}

constexpr size_t MaxVersion = 64;

}  // namespace

std::string_view SixelQueries() { return std::string_view(SixelBurst, sizeof SixelBurst - 1); }
std::string_view SixelImageSizeQuery() { return std::string_view(SixelSizeQuery, sizeof SixelSizeQuery - 1); }

std::string ProbeQueries(bool multiplexer) {
  // tmux and screen take an APC for a window title, which would stay; they get half-blocks anyway.
  return std::string(multiplexer ? "" : GraphicsQuery) + ProbeBurst;
}

bool ReadProbeReplies(const std::vector<std::string>& replies, TerminalFeatures& f) {
  bool deviceAttributes = false;
  for (const std::string& r : replies) {
    std::string_view v(r);
    if (v.size() < 3) continue;
    char final = v.back();
    if (v.substr(0, 4) == "\x1bP>|") {  // XTVERSION: DCS > | name ST
      f.Version.clear();
      for (char c : v.substr(4)) {
        if (c == '\x1b' || c == '\x07' || f.Version.size() >= MaxVersion) break;
        if (c >= 0x20 && c < 0x7F) f.Version += c;
      }
    } else if (v.substr(0, 3) == "\x1b_G") {
      if (v.find("i=31") != std::string_view::npos && v.find(";OK") != std::string_view::npos)
        f.KittyGraphics = true;
    } else if (v.substr(0, 3) == "\x1b[?" && final == 'c') {
      deviceAttributes = true;
      f.Answered = true;
      std::vector<int> n = ReplyNumbers(v.substr(3, v.size() - 4));
      for (size_t i = 1; i < n.size(); ++i)
        if (n[i] == 4) f.Sixel = true;
    } else if (v.substr(0, 3) == "\x1b[?" && final == 'y' && v.size() >= 5 && v[v.size() - 2] == '$') {
      std::vector<int> n = ReplyNumbers(v.substr(3, v.size() - 5));
      bool known = n.size() >= 2 && n[1] >= 1 && n[1] <= 3;
      if (n[0] == 1016 && known) f.SgrPixelMouse = true;
      if (n[0] == 2026 && known) f.SynchronizedOutput = true;
    } else if (v.substr(0, 3) == "\x1b[?" && final == 'S') {
      // XTSMGRAPHICS: item 1 colour registers, 2 the sixel geometry; status 0 is success.
      std::vector<int> n = ReplyNumbers(v.substr(3, v.size() - 4));
      if (n.size() >= 3 && n[0] == 1 && n[1] == 0 && n[2] > 0) f.SixelRegisters = std::min(n[2], 256);
      if (n.size() >= 4 && n[0] == 2 && n[1] == 0 && n[2] > 0 && n[3] > 0) {
        f.SixelMaxWidth = n[2];
        f.SixelMaxHeight = n[3];
      }
    } else if (v.substr(0, 3) == "\x1b[?" && final == 'u') {
      f.KittyKeyboard = true;
    } else if (v.substr(0, 2) == "\x1b[" && final == 't') {
      std::vector<int> n = ReplyNumbers(v.substr(2, v.size() - 3));
      if (n.size() >= 3 && n[0] == 6) {
        f.CellHeight = n[1];
        f.CellWidth = n[2];
      }
    }
  }
  return deviceAttributes;
}

ColourDepth ColourDepthFor(const char* colorterm, const char* tmux, const char* term) {
  std::string_view ct = colorterm ? colorterm : "";
  if (ct == "truecolor" || ct == "24bit" || (tmux && *tmux)) return ColourDepth::TrueColour;
  if (term && std::strstr(term, "256color")) return ColourDepth::Xterm256;
  return ColourDepth::Ansi16;
}

bool UnderMultiplexer(const char* tmux, const char* sty, const char* term) {
  std::string_view t = term ? term : "";
  return (tmux && *tmux) || (sty && *sty) || t.starts_with("screen") || t.starts_with("tmux");
}

bool UnderGnuScreen(const char* tmux, const char* sty, const char* term) {
  std::string_view t = term ? term : "";
  return !(tmux && *tmux) && ((sty && *sty) || t.starts_with("screen"));
}

bool MouseUsable(const TerminalFeatures& f) { return f.Answered && !f.GnuScreen; }

int TmuxEscapeTimeMs() {
  constexpr int AnswerWaitMs = 500;
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  char program[] = "tmux", show[] = "show-options", flags[] = "-sv", option[] = "escape-time";
  char* argv[] = {program, show, flags, option, nullptr};
  pid_t child = -1;
  bool started = posix_spawnp(&child, program, &actions, nullptr, argv, environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string answer;
  timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (bool ended = !started; !ended;) {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    long left = AnswerWaitMs - ((now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000);
    pollfd p{out[0], POLLIN, 0};
    if (left <= 0 || poll(&p, 1, int(left)) <= 0) break;
    char buffer[64];
    ssize_t n = read(out[0], buffer, sizeof buffer);
    ended = n <= 0 || answer.size() > 64;
    if (n > 0) answer.append(buffer, size_t(n));
  }
  close(out[0]);
  if (started) {
    kill(child, SIGKILL);  // ended by now, or never to be waited for
    int status;
    waitpid(child, &status, 0);
  }
  char* end = nullptr;
  long ms = std::strtol(answer.c_str(), &end, 10);
  if (end == answer.c_str() || ms < 0 || ms > 100000) return -1;
  return int(ms);
}

ColourDepth ColourDepthOfColours(int colours) {
  if (colours >= 1 << 24) return ColourDepth::TrueColour;
  if (colours >= 256) return ColourDepth::Xterm256;
  return ColourDepth::Ansi16;
}

TerminalFeatures FeaturesFromEnvironment() {
  TerminalFeatures f;
  const char* term = std::getenv("TERM");
  f.Multiplexer = UnderMultiplexer(std::getenv("TMUX"), std::getenv("STY"), term);
  f.GnuScreen = UnderGnuScreen(std::getenv("TMUX"), std::getenv("STY"), term);
  f.Depth = ColourDepthFor(std::getenv("COLORTERM"), std::getenv("TMUX"), term);

  if (const char* tmux = std::getenv("TMUX"); tmux && *tmux) f.MultiplexerEscapeMs = TmuxEscapeTimeMs();
  f.Terminfo = FindTerminfoEntry(
      term, TerminfoDirectories(std::getenv("TERMINFO"), std::getenv("HOME"), std::getenv("TERMINFO_DIRS")));
  f.Depth = std::max(ColourDepthFor(std::getenv("COLORTERM"), std::getenv("TMUX"), term),
                     ColourDepthOfColours(f.Terminfo.Colours));
  f.LinuxConsole = term && std::strcmp(term, "linux") == 0;
  if (const char* g = std::getenv("TUNNELIX_GRAPHICS")) {
    std::string_view v = g;
    if (v == "kitty" || v == "sixel" || v == "blocks") f.GraphicsOverride = v;
  }
  if (const char* live = std::getenv("TUNNELIX_LIVE")) f.LiveView = std::string_view(live) != "off";
  if (const char* e = std::getenv("ESCDELAY")) {
    char* end = nullptr;
    long ms = std::strtol(e, &end, 10);
    if (end != e && ms >= 0 && ms <= 10000) f.EscDelayMs = int(ms);
  }
  return f;
}

RenderOptions RenderOptionsFor(const TerminalFeatures& f) {
  RenderOptions o;
  o.Depth = f.Depth;
  o.SynchronizedOutput = f.SynchronizedOutput;
  if (f.LinuxConsole) {
    o.BackgroundErase = true;
    return o;
  }
  if (const KnownTerminal* known = KnownTerminalFor(f)) {
    o.BackgroundErase = known->BackgroundErase;
    o.Repeat = known->Repeat;
    o.Depth = std::max(o.Depth, known->Depth);
    return o;
  }
  if (f.Terminfo.Found) {
    o.BackgroundErase = f.Terminfo.BackgroundErase;
    o.EraseCharacters = f.Terminfo.EraseCharacters;
    o.EraseLineStart = f.Terminfo.EraseLineStart;
    o.ColumnAddress = f.Terminfo.ColumnAddress;
    o.RowAddress = f.Terminfo.RowAddress;
  }
  return o;
}

bool KittyEditsApplied(const TerminalFeatures& f) {
  const KnownTerminal* known = KnownTerminalFor(f);
  return !known || known->KittyFrameEdits;
}

bool KittyEditsBlended(const TerminalFeatures& f) {
  const KnownTerminal* known = KnownTerminalFor(f);
  return known && known->KittyBlendedEdits;
}

GraphicsMeans GraphicsMeansFor(const TerminalFeatures& f) {
  if (f.GraphicsOverride == "kitty") return GraphicsMeans::Kitty;
  if (f.GraphicsOverride == "sixel") return GraphicsMeans::Sixel;
  if (f.GraphicsOverride == "blocks" || f.Multiplexer) return GraphicsMeans::Blocks;
  if (f.KittyGraphics) return GraphicsMeans::Kitty;
  if (f.Sixel) return GraphicsMeans::Sixel;
  return GraphicsMeans::Blocks;
}
