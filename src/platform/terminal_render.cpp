#include "platform/terminal_render.h"

#include <algorithm>
#include <cstdint>

#include "platform/terminal_bytes.h"
#include "platform/terminal_cp437.h"

TermGrid BlankGrid(int width, int height) {
  TermGrid g;
  g.Width = std::max(0, width);
  g.Height = std::max(0, height);
  g.Cells.assign(size_t(g.Width) * g.Height, TermCell{});
  return g;
}

uint32_t XtermColourRgb(int index) {
  // The 16 colours as the VGA shows them, so that the standard text colours map onto their names.
  static const uint32_t ansi[16] = {
      0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA, 0x00AAAA, 0xAAAAAA,
      0x555555, 0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF,
  };
  if (index < 16) return ansi[index];
  if (index < 232) {
    int i = index - 16;
    return uint32_t(XtermCubeLevels[i / 36] << 16 | XtermCubeLevels[i / 6 % 6] << 8 | XtermCubeLevels[i % 6]);
  }
  int grey = 8 + 10 * (index - 232);
  return uint32_t(grey << 16 | grey << 8 | grey);
}

namespace {

int Nearest(uint32_t rgb, int first, int last) {
  int best = first, bestDistance = ColourDistance(rgb, XtermColourRgb(first));
  for (int i = first + 1; i <= last; ++i) {
    int d = ColourDistance(rgb, XtermColourRgb(i));
    if (d < bestDistance) best = i, bestDistance = d;
  }
  return best;
}

// The 16 colours cannot show a changed shade such as pale khaki, and the nearest by distance is
// then often a grey (khaki would look like the grey item text). A colour with a hue keeps its hue
// family instead (red, yellow, green, cyan, blue, magenta), dark or bright by its brightest channel;
// only colours without a hue become black, dark grey, light grey or white.
int NearestAnsi16(uint32_t rgb) {
  for (int i = 0; i < 16; ++i)
    if (XtermColourRgb(i) == rgb) return i;
  int r = int(rgb >> 16 & 255), g = int(rgb >> 8 & 255), b = int(rgb & 255);
  int high = std::max({r, g, b}), low = std::min({r, g, b}), chroma = high - low;
  if (chroma < 32) {
    static const int greys[4] = {0, 8, 7, 15};
    int best = 0;
    for (int i = 1; i < 4; ++i)
      if (ColourDistance(rgb, XtermColourRgb(greys[i])) < ColourDistance(rgb, XtermColourRgb(greys[best]))) best = i;
    return greys[best];
  }
  int hue = high == r ? 60 * (g - b) / chroma : high == g ? 120 + 60 * (b - r) / chroma : 240 + 60 * (r - g) / chroma;
  hue = (hue + 360 + 30) % 360 / 60;  // 0 red, 1 yellow, 2 green, 3 cyan, 4 blue, 5 magenta
  static const int dark[6] = {1, 3, 2, 6, 4, 5};
  return dark[hue] + (high > 212 ? 8 : 0);
}

}  // namespace

uint32_t TerminalColour(PaletteEntry e, ColourDepth depth) {
  uint32_t rgb = EightBitRgb(e);
  switch (depth) {
    case ColourDepth::TrueColour: return rgb;
    case ColourDepth::Xterm256: return uint32_t(Nearest(rgb, 16, 255));  // 0-15 follow the user's theme
    case ColourDepth::Ansi16: return uint32_t(NearestAnsi16(rgb));
  }
  return rgb;
}

namespace {

// From this size on an update hides the cursor (or is synchronized) while it is drawn; a typed
// character or a moved marker goes out as it is.
constexpr size_t LargeUpdateBytes = 100;

// The 256-colour index that is exactly this RGB value, or -1.
int ExactXtermIndex(uint32_t rgb) {
  int r = int(rgb >> 16 & 255), g = int(rgb >> 8 & 255), b = int(rgb & 255);
  auto step = [&](int v) {
    for (int i = 0; i < 6; ++i)
      if (XtermCubeLevels[i] == v) return i;
    return -1;
  };
  if (step(r) >= 0 && step(g) >= 0 && step(b) >= 0) return 16 + 36 * step(r) + 6 * step(g) + step(b);
  if (r == g && g == b && r >= 8 && r <= 238 && (r - 8) % 10 == 0) return 232 + (r - 8) / 10;
  return -1;
}

void AppendColour(std::string& out, uint32_t colour, bool background, ColourDepth depth) {
  if (colour == DefaultColour) {
    out += background ? "49" : "39";
    return;
  }
  switch (depth) {
    case ColourDepth::TrueColour:
      // Black, white and the greys the cube has exactly go out in the shorter indexed form.
      if (int index = ExactXtermIndex(colour); index >= 0) {
        out += background ? "48;5;" : "38;5;";
        AppendNumber(out, index);
        break;
      }
      out += background ? "48;2;" : "38;2;";
      AppendNumber(out, int(colour >> 16 & 255));
      out += ';';
      AppendNumber(out, int(colour >> 8 & 255));
      out += ';';
      AppendNumber(out, int(colour & 255));
      break;
    case ColourDepth::Xterm256:
      out += background ? "48;5;" : "38;5;";
      AppendNumber(out, int(colour));
      break;
    case ColourDepth::Ansi16:
      AppendNumber(out, int(colour < 8 ? (background ? 40 : 30) + colour : (background ? 100 : 90) + colour - 8));
      break;
  }
}

// "0" and then the colours that are not the terminal's own: the SGR that starts from nothing.
std::string SgrFromReset(uint32_t fg, uint32_t bg, ColourDepth depth) {
  std::string out = "\x1b[0";
  if (fg != DefaultColour) {
    out += ';';
    AppendColour(out, fg, false, depth);
  }
  if (bg != DefaultColour) {
    out += ';';
    AppendColour(out, bg, true, depth);
  }
  out += 'm';
  return out;
}

bool IsBlank(char32_t glyph) { return glyph == U' ' || glyph == UnderImage; }

// What an erase leaves behind is a space (a no-break space is a glyph of its own to an emulator).
bool Erasable(const TermCell& cell) { return cell.Glyph == U' '; }

// Cells that look the same: a blank's foreground cannot be seen.
bool Same(const TermCell& a, const TermCell& b) {
  return a.Glyph == b.Glyph && a.Bg == b.Bg && (a.Fg == b.Fg || IsBlank(a.Glyph));
}

bool FitsColours(const TermCell& cell, const RenderState& st) {
  return cell.Bg == st.Bg && (cell.Fg == st.Fg || IsBlank(cell.Glyph));
}

void SetColours(std::string& out, RenderState& st, const TermCell& cell, ColourDepth depth) {
  uint32_t fg = IsBlank(cell.Glyph) ? st.Fg : cell.Fg;
  out += SgrChange(st.Fg, st.Bg, fg, cell.Bg, depth);
  st.Fg = fg;
  st.Bg = cell.Bg;
}

// A picture's upper half block looks the same as a lower one with the colours swapped: the one whose
// colours are nearer those already set is written.
TermCell CheaperWayRound(const TermGrid& grid, const TermCell& cell, const RenderState& st, ColourDepth depth) {
  if (!grid.PictureBlocks || cell.Glyph != UpperHalfBlock) return cell;
  const TermCell flipped{LowerHalfBlock, cell.Bg, cell.Fg};
  const size_t asIs = SgrChange(st.Fg, st.Bg, cell.Fg, cell.Bg, depth).size();
  return SgrChange(st.Fg, st.Bg, flipped.Fg, flipped.Bg, depth).size() < asIs ? flipped : cell;
}

// With autowrap off a write in the last column leaves the cursor there on some terminals and past
// it on others: the column is unknown, the row is not.
void Advance(RenderState& st, int cells) {
  st.CurX = st.CurX + cells >= st.Sent.Width ? -1 : st.CurX + cells;
}

std::string CursorTo(int x, int y) {
  if (x == 0 && y == 0) return "\x1b[H";
  std::string s = "\x1b[";
  AppendNumber(s, y + 1);
  if (x > 0) {
    s += ';';
    AppendNumber(s, x + 1);
  }
  s += 'H';
  return s;
}

// CSI n final, the count left out where it is 1.
std::string Csi(int n, char final) {
  std::string s = "\x1b[";
  if (n != 1) AppendNumber(s, n);
  s += final;
  return s;
}

// n copies of a short sequence, or the one sequence with a count, whichever is shorter.
std::string Shorter(const std::string& once, int n, const std::string& counted) {
  if (once.size() * size_t(n) > counted.size()) return counted;
  std::string s;
  for (int i = 0; i < n; ++i) s += once;
  return s;
}

// The shortest way from the renderer's cursor to the cell: CUP; or a vertical step (LF, CUD, RI,
// CUU, VPA) then a horizontal one (CUF, BS, CUB, HPA, CR and CUF, or writing over a gap of cells
// that already have the current colours). `gaps` off gives the cost of a move from a cursor
// that is only assumed, with no cells known to write over.
std::string CursorMove(const RenderState& st, int x, int y, const RenderOptions& options, bool gaps = true) {
  if (st.CurX == x && st.CurY == y) return {};
  std::string best = CursorTo(x, y);
  if (st.CurY < 0) return best;
  auto consider = [&](const std::string& s) {
    if (s.size() < best.size()) best = s;
  };
  auto gap = [&](int from, std::string& s) {
    for (int i = from; i < x; ++i) {
      const TermCell& cell = st.Sent.At(i, y);
      if (!FitsColours(cell, st)) return false;
      AppendUtf8(s, cell.Glyph);
    }
    return true;
  };
  // Each vertical step, and the column it leaves the cursor in.
  struct Step {
    std::string Bytes;
    int Column;
  };
  std::vector<Step> steps;
  int dy = y - st.CurY;
  if (dy == 0) steps.push_back({"", st.CurX});
  if (dy > 0 && options.LineFeedMovesDown) steps.push_back({Shorter("\n", dy, Csi(dy, 'B')), st.CurX});
  if (dy > 0) steps.push_back({Csi(dy, 'B'), st.CurX});
  if (dy < 0) steps.push_back({Shorter("\x1bM", -dy, Csi(-dy, 'A')), st.CurX});
  if (dy != 0 && options.RowAddress) steps.push_back({Csi(y + 1, 'd'), st.CurX});
  for (const Step& step : steps) {
    int column = step.Column;
    if (column >= 0) {
      int dx = x - column;
      if (dx == 0) consider(step.Bytes);
      if (dx > 0) consider(step.Bytes + Csi(dx, 'C'));
      if (dx < 0) consider(step.Bytes + Shorter("\b", -dx, Csi(-dx, 'D')));
      std::string over = step.Bytes;
      if (dx > 0 && gaps && gap(column, over)) consider(over);
    }
    if (options.ColumnAddress) consider(step.Bytes + Csi(x + 1, 'G'));
    if (column != 0) {
      std::string cr = step.Bytes + "\r";
      if (x > 0) consider(cr + Csi(x, 'C'));
      if (x == 0 || (gaps && gap(0, cr))) consider(cr);
    }
  }
  return best;
}

void MoveTo(std::string& out, RenderState& st, int x, int y, const RenderOptions& options) {
  out += CursorMove(st, x, y, options);
  st.CurX = x;
  st.CurY = y;
}

// What a move will cost from a column the cursor is only going to be in.
size_t MoveCost(int fromX, int y, int x, const RenderOptions& options) {
  if (x < 0) return 0;
  RenderState from;
  from.CurX = fromX;
  from.CurY = y;
  return CursorMove(from, x, y, options, false).size();
}

size_t Utf8Length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

bool MayRepeat(char32_t glyph, const RenderOptions& options) {
  return options.Repeat == RepeatSupport::Any || (options.Repeat == RepeatSupport::AfterAscii && glyph < 0x80);
}

bool RepeatPays(char32_t glyph, int n, const RenderOptions& options) {
  return n > 0 && MayRepeat(glyph, options) && Csi(n, 'b').size() < size_t(n) * Utf8Length(glyph);
}

// The bytes of n more copies of the glyph just written: the glyphs, or REP where that is shorter.
std::string Copies(char32_t glyph, int n, const RenderOptions& options) {
  if (RepeatPays(glyph, n, options)) return Csi(n, 'b');
  std::string s;
  for (int i = 0; i < n; ++i) AppendUtf8(s, glyph);
  return s;
}

// The distinct colours, the most frequent first.
std::vector<uint32_t> ByFrequency(const std::vector<uint32_t>& colours) {
  std::vector<std::pair<uint32_t, int>> counts;
  for (uint32_t key : colours) {
    auto it = std::find_if(counts.begin(), counts.end(), [key](const auto& p) { return p.first == key; });
    if (it == counts.end())
      counts.push_back({key, 1});
    else
      ++it->second;
  }
  std::stable_sort(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  std::vector<uint32_t> out;
  for (const auto& c : counts) out.push_back(c.first);
  return out;
}

struct Painter {
  const TermGrid& Want;
  RenderState& St;
  const RenderOptions& Options;
  std::string Out;

  bool Changed(int x, int y) const { return !Same(Want.At(x, y), St.Sent.At(x, y)); }

  // Writes the cell and any copies of it that follow up to the last changed one; returns the
  // column after them.
  int Write(int x, int y) {
    const TermCell& cell = Want.At(x, y);
    int last = x;
    for (int i = x + 1; i < Want.Width && Same(Want.At(i, y), cell); ++i)
      if (Changed(i, y)) last = i;
    if (!RepeatPays(cell.Glyph, last - x, Options)) last = x;  // one at a time, skipping unchanged ones
    MoveTo(Out, St, x, y, Options);
    const TermCell shown = CheaperWayRound(Want, cell, St, Options.Depth);
    SetColours(Out, St, shown, Options.Depth);
    AppendUtf8(Out, shown.Glyph);
    if (last > x) Out += Csi(last - x, 'b');
    for (int i = x; i <= last; ++i) St.Sent.At(i, y) = cell;
    Advance(St, last - x + 1);
    return last + 1;
  }

  void Erased(int from, int to, int y) {
    for (int i = from; i < to; ++i) St.Sent.At(i, y) = TermCell{U' ', St.Fg, St.Bg};
  }

  // A changed blank at x: written as spaces, or erased with ECH, EL (to the row's end) or EL1
  // (from the row's start), whichever costs least with the moves to it and on to the next change.
  // Returns the column after the cells dealt with.
  int Blank(int x, int y) {
    const TermCell& cell = Want.At(x, y);
    auto inRun = [&](int i) { return Erasable(Want.At(i, y)) && Want.At(i, y).Bg == cell.Bg; };
    int start = x, end = x + 1, last = x;
    while (start > 0 && inRun(start - 1)) --start;
    for (; end < Want.Width && inRun(end); ++end)
      if (Changed(end, y)) last = end;
    int next = end;
    while (next < Want.Width && !Changed(next, y)) ++next;
    if (next == Want.Width) next = -1;
    int count = last - x + 1;

    size_t colours = SgrChange(St.Fg, St.Bg, St.Fg, cell.Bg, Options.Depth).size();
    size_t toStart = CursorMove(St, x, y, Options).size() + colours;
    size_t spaces = toStart + 1 + Copies(U' ', count - 1, Options).size() + MoveCost(last + 1, y, next, Options);
    size_t ech = Options.EraseCharacters ? toStart + Csi(count, 'X').size() + MoveCost(x, y, next, Options) : SIZE_MAX;
    size_t el = end == Want.Width ? toStart + 3 : SIZE_MAX;
    size_t el1 = start == 0 && Options.EraseLineStart
                     ? CursorMove(St, last, y, Options).size() + colours + 4 + MoveCost(last, y, next, Options)
                     : SIZE_MAX;
    size_t best = std::min({spaces, ech, el, el1});
    if (best == spaces) {
      for (int i = x; i <= last;) i = Changed(i, y) ? Write(i, y) : i + 1;
      return last + 1;
    }
    TermCell blank{U' ', St.Fg, cell.Bg};
    if (best == el1) {
      MoveTo(Out, St, last, y, Options);
      SetColours(Out, St, blank, Options.Depth);
      Out += "\x1b[1K";
      Erased(0, last + 1, y);
      return last + 1;
    }
    MoveTo(Out, St, x, y, Options);
    SetColours(Out, St, blank, Options.Depth);
    if (best == el) {
      Out += "\x1b[K";
      Erased(x, Want.Width, y);
      return Want.Width;
    }
    Out += Csi(count, 'X');
    Erased(x, last + 1, y);
    return last + 1;
  }

  // The whole screen from nothing: one erase in `bg` (the terminal's own colours where erasing does
  // not fill with the current background), with the commonest foreground on it set as well.
  void Clear(uint32_t bg) {
    std::vector<uint32_t> foregrounds;
    for (const TermCell& c : Want.Cells)
      if (!IsBlank(c.Glyph) && c.Bg == bg) foregrounds.push_back(c.Fg);
    std::vector<uint32_t> common = ByFrequency(foregrounds);
    uint32_t fg = common.empty() ? DefaultColour : common[0];
    Out += SgrFromReset(fg, bg, Options.Depth);
    Out += "\x1b[2J";
    St.Sent = BlankGrid(Want.Width, Want.Height);
    for (TermCell& c : St.Sent.Cells) c = TermCell{U' ', fg, bg};
    St.Fg = fg;
    St.Bg = bg;
    St.CurX = St.CurY = -1;
    St.Valid = true;
  }

  void Cells() {
    for (int y = 0; y < Want.Height; ++y) {
      for (int x = 0; x < Want.Width;) {
        if (!Changed(x, y))
          ++x;
        else if (Options.BackgroundErase && Erasable(Want.At(x, y)))
          x = Blank(x, y);
        else
          x = Write(x, y);
      }
    }
  }
};

// The backgrounds worth a try for the first erase: the two commonest of the blank cells, and the
// terminal's own (the margins around a centred screen may cost more than the screen's own rows).
std::vector<uint32_t> EraseCandidates(const TermGrid& want) {
  std::vector<uint32_t> backgrounds;
  for (const TermCell& c : want.Cells)
    if (Erasable(c)) backgrounds.push_back(c.Bg);
  std::vector<uint32_t> candidates = ByFrequency(backgrounds);
  if (candidates.size() > 2) candidates.resize(2);
  if (std::find(candidates.begin(), candidates.end(), DefaultColour) == candidates.end()) candidates.push_back(DefaultColour);
  return candidates;
}

// The changed cells; after an erase in *eraseBg first where one is given.
std::string Paint(const TermGrid& want, RenderState& st, const RenderOptions& options, const uint32_t* eraseBg) {
  Painter p{want, st, options, {}};
  if (eraseBg) p.Clear(*eraseBg);
  p.Cells();
  return std::move(p.Out);
}

}  // namespace

std::string SgrChange(uint32_t fromFg, uint32_t fromBg, uint32_t fg, uint32_t bg, ColourDepth depth) {
  if (fg == fromFg && bg == fromBg) return {};
  std::string out = "\x1b[";
  if (fg != fromFg) AppendColour(out, fg, false, depth);
  if (fg != fromFg && bg != fromBg) out += ';';
  if (bg != fromBg) AppendColour(out, bg, true, depth);
  out += 'm';
  // Back to a terminal colour: a reset may say it in fewer bytes.
  std::string reset = SgrFromReset(fg, bg, depth);
  return reset.size() < out.size() ? reset : out;
}

std::string RenderFrame(const TermGrid& want, RenderState& st, const RenderOptions& options) {
  std::string body;
  if (st.Valid && st.Sent.Width == want.Width && st.Sent.Height == want.Height) {
    body = Paint(want, st, options, nullptr);
  } else {
    // From nothing: each erase worth a try, the shortest result kept.
    std::vector<uint32_t> candidates = options.BackgroundErase ? EraseCandidates(want) : std::vector<uint32_t>{DefaultColour};
    RenderState best;
    for (uint32_t bg : candidates) {
      RenderState trial = st;
      std::string bytes = Paint(want, trial, options, &bg);
      if (bg == candidates[0] || bytes.size() < body.size()) {
        body = std::move(bytes);
        best = std::move(trial);
      }
    }
    st = std::move(best);
  }
  std::string out;
  bool large = body.size() >= LargeUpdateBytes;
  if (large && !options.SynchronizedOutput && st.CursorShown != 0) {
    out += "\x1b[?25l";  // no cursor flying over the screen while it is drawn
    st.CursorShown = 0;
  }
  out += body;
  bool cursorInside = want.CursorVisible && want.CursorX >= 0 && want.CursorX < want.Width &&
                      want.CursorY >= 0 && want.CursorY < want.Height;
  if (cursorInside) {
    MoveTo(out, st, want.CursorX, want.CursorY, options);
    if (st.CursorShown != 1) out += "\x1b[?25h";
    st.CursorShown = 1;
  } else if (st.CursorShown != 0) {
    out += "\x1b[?25l";
    st.CursorShown = 0;
  }
  st.Sent.CursorX = want.CursorX;
  st.Sent.CursorY = want.CursorY;
  st.Sent.CursorVisible = cursorInside;
  if (large && options.SynchronizedOutput) out = "\x1b[?2026h" + out + "\x1b[?2026l";
  return out;
}

int ShownTextRows(int height) { return height == TextRows - 1 ? TextRows - 1 : TextRows; }

bool TerminalTooSmall(int width, int height) { return width < TextColumns || height < TextRows - 1; }

namespace {

void PutText(TermGrid& g, int y, const std::string& text) {
  if (y < 0 || y >= g.Height) return;
  int x = std::max(0, (g.Width - int(text.size())) / 2);
  for (char c : text) {
    if (x >= g.Width) break;
    g.At(x++, y).Glyph = char32_t(uint8_t(c));
  }
}

// The text in lines of at most `width` characters, broken at spaces (a longer word is cut).
std::vector<std::string> Wrapped(const std::string& text, int width) {
  std::vector<std::string> lines;
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = std::min(text.find(' ', at), text.size());
    std::string word = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && int(line.size() + 1 + word.size()) > width) {
      lines.push_back(line);
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
    while (int(line.size()) > width) {
      lines.push_back(line.substr(0, size_t(width)));
      line.erase(0, size_t(width));
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// The notice for a terminal too small for the text screen: its size, the size needed and the way
// out, wrapped to the width and centred. Where the height is short the terminal's size goes first.
void PutTooSmallNotice(TermGrid& g) {
  int width = std::max(1, g.Width);
  std::vector<std::string> size = Wrapped("Terminal too small: " + std::to_string(g.Width) + "x" + std::to_string(g.Height), width);
  std::vector<std::string> lines = Wrapped("Tunnelix needs " + std::to_string(TextColumns) + "x" + std::to_string(TextRows - 1), width);
  for (std::string& line : Wrapped("Ctrl-C quits", width)) lines.push_back(std::move(line));
  if (int(size.size() + lines.size()) <= g.Height) lines.insert(lines.begin(), size.begin(), size.end());
  int top = std::max(0, (g.Height - int(lines.size())) / 2);
  for (size_t i = 0; i < lines.size(); ++i) PutText(g, top + int(i), lines[i]);
}

}  // namespace

TermGrid ComposeTextScreen(const Device& device, int width, int height, ColourDepth depth) {
  return ComposeTextScreen(device, width, height, depth, (width - TextColumns) / 2, (height - ShownTextRows(height)) / 2);
}

TermGrid ComposeTextScreen(const Device& device, int width, int height, ColourDepth depth, int left, int top) {
  TermGrid g = BlankGrid(width, height);
  if (TerminalTooSmall(width, height)) {
    PutTooSmallNotice(g);
    return g;
  }
  uint32_t colour[16];
  for (int i = 0; i < 16; ++i) colour[i] = TerminalColour(device.Palette[i], depth);
  // The room around the screen in its black, as the graphics screens have the whole window: on a
  // light terminal the screen is no black box on white.
  for (TermCell& cell : g.Cells) cell = TermCell{U' ', colour[0], colour[0]};
  int rows = ShownTextRows(height);
  left = std::clamp(left, 0, width - TextColumns);
  top = std::clamp(top, 0, height - rows);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < TextColumns; ++c) {
      const TextCell& cell = device.Text[r][c];
      g.At(left + c, top + r) = TermCell{Cp437Glyphs[cell.Char], colour[cell.Fg & 15], colour[cell.Bg & 7]};
    }
  }
  if (device.CursorVisible && device.CursorColumn >= 1 && device.CursorColumn <= TextColumns &&
      device.CursorRow >= 1 && device.CursorRow <= rows) {
    g.CursorVisible = true;
    g.CursorX = left + device.CursorColumn - 1;
    g.CursorY = top + device.CursorRow - 1;
  }
  return g;
}
