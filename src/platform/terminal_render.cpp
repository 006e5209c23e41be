#include "platform/terminal_render.h"

#include <algorithm>
#include <cstdio>

#include "platform/terminal_cp437.h"

TermGrid BlankGrid(int width, int height) {
  TermGrid g;
  g.Width = std::max(0, width);
  g.Height = std::max(0, height);
  g.Cells.assign(size_t(g.Width) * g.Height, TermCell{});
  return g;
}

uint8_t SixToEight(uint8_t v) { return uint8_t((std::min<int>(v, 63) * 255 + 31) / 63); }

uint32_t XtermColourRgb(int index) {
  // The 16 colours as the VGA shows them, so that the standard text colours map onto their names.
  static const uint32_t ansi[16] = {
      0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA, 0x00AAAA, 0xAAAAAA,
      0x555555, 0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF,
  };
  if (index < 16) return ansi[index];
  if (index < 232) {
    static const int level[6] = {0, 95, 135, 175, 215, 255};
    int i = index - 16;
    return uint32_t(level[i / 36] << 16 | level[i / 6 % 6] << 8 | level[i % 6]);
  }
  int grey = 8 + 10 * (index - 232);
  return uint32_t(grey << 16 | grey << 8 | grey);
}

namespace {

int Distance(uint32_t a, uint32_t b) {
  int dr = int(a >> 16 & 255) - int(b >> 16 & 255);
  int dg = int(a >> 8 & 255) - int(b >> 8 & 255);
  int db = int(a & 255) - int(b & 255);
  return 2 * dr * dr + 4 * dg * dg + 3 * db * db;
}

int Nearest(uint32_t rgb, int first, int last) {
  int best = first, bestDistance = Distance(rgb, XtermColourRgb(first));
  for (int i = first + 1; i <= last; ++i) {
    int d = Distance(rgb, XtermColourRgb(i));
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
      if (Distance(rgb, XtermColourRgb(greys[i])) < Distance(rgb, XtermColourRgb(greys[best]))) best = i;
    return greys[best];
  }
  int hue = high == r ? 60 * (g - b) / chroma : high == g ? 120 + 60 * (b - r) / chroma : 240 + 60 * (r - g) / chroma;
  hue = (hue + 360 + 30) % 360 / 60;  // 0 red, 1 yellow, 2 green, 3 cyan, 4 blue, 5 magenta
  static const int dark[6] = {1, 3, 2, 6, 4, 5};
  return dark[hue] + (high > 212 ? 8 : 0);
}

}  // namespace

uint32_t TerminalColour(PaletteEntry e, ColourDepth depth) {
  uint32_t rgb = uint32_t(SixToEight(e.R)) << 16 | uint32_t(SixToEight(e.G)) << 8 | SixToEight(e.B);
  switch (depth) {
    case ColourDepth::TrueColour: return rgb;
    case ColourDepth::Xterm256: return uint32_t(Nearest(rgb, 16, 255));  // 0-15 follow the user's theme
    case ColourDepth::Ansi16: return uint32_t(NearestAnsi16(rgb));
  }
  return rgb;
}

namespace {

void AppendNumber(std::string& out, int n) {
  char buffer[16];
  int length = std::snprintf(buffer, sizeof buffer, "%d", n);
  out.append(buffer, size_t(length));
}

void AppendColour(std::string& out, uint32_t colour, bool background, ColourDepth depth) {
  if (colour == DefaultColour) {
    out += background ? "49" : "39";
    return;
  }
  switch (depth) {
    case ColourDepth::TrueColour:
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

bool IsBlank(char32_t glyph) { return glyph == U' ' || glyph == U'\u00A0'; }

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

void AdvanceCursor(RenderState& st) {
  st.CurX = st.CurX + 1 >= st.Sent.Width ? -1 : st.CurX + 1;  // at the margin: unknown, to be safe
}

std::string CursorTo(int x, int y) {
  std::string s = "\x1b[";
  AppendNumber(s, y + 1);
  if (x > 0) {
    s += ';';
    AppendNumber(s, x + 1);
  }
  s += 'H';
  return s;
}

std::string Relative(int n, char final) {
  std::string s = "\x1b[";
  if (n != 1) AppendNumber(s, n);
  s += final;
  return s;
}

// The shortest way to the cell: an absolute move, relative moves (LF where the terminal does no
// output processing), CR, or writing over a gap of unchanged cells that already have the colours.
void MoveTo(std::string& out, RenderState& st, int x, int y, bool lineFeeds) {
  if (st.CurX == x && st.CurY == y) return;
  std::string best = CursorTo(x, y);
  auto consider = [&](std::string s) {
    if (s.size() < best.size()) best = std::move(s);
  };
  if (st.CurY >= 0) {
    std::string vertical = y == st.CurY               ? std::string()
                           : y == st.CurY + 1 && lineFeeds ? std::string("\n")
                           : y > st.CurY              ? Relative(y - st.CurY, 'B')
                                                      : Relative(st.CurY - y, 'A');
    if (st.CurX >= 0) {
      consider(vertical + (x == st.CurX ? std::string()
                           : x > st.CurX ? Relative(x - st.CurX, 'C')
                                         : Relative(st.CurX - x, 'D')));
    }
    consider(vertical + "\r" + (x == 0 ? std::string() : Relative(x, 'C')));
  }
  if (st.CurY == y && st.CurX >= 0 && x > st.CurX) {
    std::string gap;
    bool fits = true;
    for (int i = st.CurX; i < x && fits; ++i) {
      const TermCell& cell = st.Sent.At(i, y);
      fits = FitsColours(cell, st);
      if (fits) AppendUtf8(gap, cell.Glyph);
    }
    if (fits && gap.size() <= best.size()) best = std::move(gap);
  }
  out += best;
  st.CurX = x;
  st.CurY = y;
}

}  // namespace

std::string SgrChange(uint32_t fromFg, uint32_t fromBg, uint32_t fg, uint32_t bg, ColourDepth depth) {
  if (fg == fromFg && bg == fromBg) return {};
  std::string out = "\x1b[";
  if (fg != fromFg) AppendColour(out, fg, false, depth);
  if (fg != fromFg && bg != fromBg) out += ';';
  if (bg != fromBg) AppendColour(out, bg, true, depth);
  out += 'm';
  return out;
}

std::string RenderFrame(const TermGrid& want, RenderState& st, const RenderOptions& options) {
  std::string out;
  if (!st.Valid || st.Sent.Width != want.Width || st.Sent.Height != want.Height) {
    out += "\x1b[0m\x1b[2J";
    st.Sent = BlankGrid(want.Width, want.Height);
    st.Fg = st.Bg = DefaultColour;
    st.CurX = st.CurY = -1;
    st.Valid = true;
  }
  for (int y = 0; y < want.Height; ++y) {
    for (int x = 0; x < want.Width; ++x) {
      const TermCell& cell = want.At(x, y);
      if (Same(cell, st.Sent.At(x, y))) continue;
      if (!options.SynchronizedOutput && st.CursorShown != 0) {
        out += "\x1b[?25l";  // no cursor flying over the screen while it is drawn
        st.CursorShown = 0;
      }
      MoveTo(out, st, x, y, options.LineFeedMovesDown);
      SetColours(out, st, cell, options.Depth);
      AppendUtf8(out, cell.Glyph);
      st.Sent.At(x, y) = cell;
      AdvanceCursor(st);
    }
  }
  bool cursorInside = want.CursorVisible && want.CursorX >= 0 && want.CursorX < want.Width &&
                      want.CursorY >= 0 && want.CursorY < want.Height;
  if (cursorInside) {
    MoveTo(out, st, want.CursorX, want.CursorY, options.LineFeedMovesDown);
    if (st.CursorShown != 1) out += "\x1b[?25h";
    st.CursorShown = 1;
  } else if (st.CursorShown != 0) {
    out += "\x1b[?25l";
    st.CursorShown = 0;
  }
  st.Sent.CursorX = want.CursorX;
  st.Sent.CursorY = want.CursorY;
  st.Sent.CursorVisible = cursorInside;
  if (!out.empty() && options.SynchronizedOutput) out = "\x1b[?2026h" + out + "\x1b[?2026l";
  return out;
}

bool TerminalTooSmall(int width, int height) { return width < TextColumns || height < TextRows; }

namespace {

void PutText(TermGrid& g, int y, const std::string& text) {
  if (y < 0 || y >= g.Height) return;
  int x = std::max(0, (g.Width - int(text.size())) / 2);
  for (char c : text) {
    if (x >= g.Width) break;
    g.At(x++, y).Glyph = char32_t(uint8_t(c));
  }
}

}  // namespace

TermGrid ComposeTextScreen(const Device& device, int width, int height, ColourDepth depth) {
  TermGrid g = BlankGrid(width, height);
  if (TerminalTooSmall(width, height)) {
    int top = std::max(0, (g.Height - 2) / 2);
    PutText(g, top, "Terminal too small: " + std::to_string(width) + "x" + std::to_string(height));
    PutText(g, top + 1, "Tunnelix needs 80x25");
    return g;
  }
  uint32_t colour[16];
  for (int i = 0; i < 16; ++i) colour[i] = TerminalColour(device.Palette[i], depth);
  int left = (width - TextColumns) / 2, top = (height - TextRows) / 2;
  for (int r = 0; r < TextRows; ++r) {
    for (int c = 0; c < TextColumns; ++c) {
      const TextCell& cell = device.Text[r][c];
      g.At(left + c, top + r) = TermCell{Cp437Glyphs[cell.Char], colour[cell.Fg & 15], colour[cell.Bg & 7]};
    }
  }
  if (device.CursorVisible && device.CursorColumn >= 1 && device.CursorColumn <= TextColumns &&
      device.CursorRow >= 1 && device.CursorRow <= TextRows) {
    g.CursorVisible = true;
    g.CursorX = left + device.CursorColumn - 1;
    g.CursorY = top + device.CursorRow - 1;
  }
  return g;
}

TermGrid ComposeGraphicsScreen(const Device& device, int width, int height, ColourDepth depth) {
  TermGrid g = BlankGrid(width, height);
  if (width <= 0 || height <= 0) return g;
  int f = 1;
  while ((GraphicsWidth + f - 1) / f > width || (GraphicsHeight + 2 * f - 1) / (2 * f) > height) ++f;
  int columns = (GraphicsWidth + f - 1) / f, rows = (GraphicsHeight + 2 * f - 1) / (2 * f);
  int left = (width - columns) / 2, top = (height - rows) / 2;
  uint32_t colour[256];
  for (int i = 0; i < 256; ++i) colour[i] = TerminalColour(device.Palette[i], depth);
  auto highest = [&](int x0, int y0) {
    uint8_t best = 0;
    for (int y = y0; y < std::min(y0 + f, GraphicsHeight); ++y)
      for (int x = x0; x < std::min(x0 + f, GraphicsWidth); ++x)
        best = std::max(best, device.Pixels[y * GraphicsWidth + x]);
    return best;
  };
  for (int cy = 0; cy < rows; ++cy) {
    for (int cx = 0; cx < columns; ++cx) {
      uint8_t upper = highest(cx * f, 2 * cy * f);
      uint8_t lower = 2 * cy * f + f < GraphicsHeight ? highest(cx * f, 2 * cy * f + f) : 0;
      g.At(left + cx, top + cy) = TermCell{U'▀', colour[upper], colour[lower]};
    }
  }
  return g;
}
