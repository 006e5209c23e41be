#include "platform/terminal_sixel.h"

#include <algorithm>

#include "platform/terminal_bytes.h"

namespace {

// --- the palette: one register a distinct colour ---

struct Registers {
  std::vector<PaletteEntry> Colours;  // register n's colour
  int Of[256];                        // palette index -> register
};

// One register for each distinct colour of the picture, the most used first; past maxRegisters the
// rarest colours take the register of the nearest kept one.
Registers ChooseRegisters(const IndexedImage& picture, const PaletteEntry palette[256], int maxRegisters) {
  size_t uses[256] = {};
  for (uint8_t i : picture.Pixels) ++uses[i];
  struct Colour {
    PaletteEntry Rgb;
    size_t Uses;
  };
  std::vector<Colour> colours;
  int colourOf[256];
  for (int i = 0; i < 256; ++i) {
    colourOf[i] = -1;
    if (!uses[i]) continue;
    for (size_t c = 0; c < colours.size() && colourOf[i] < 0; ++c)
      if (colours[c].Rgb == palette[i]) colourOf[i] = int(c);
    if (colourOf[i] < 0) {
      colourOf[i] = int(colours.size());
      colours.push_back(Colour{palette[i], 0});
    }
    colours[size_t(colourOf[i])].Uses += uses[i];
  }
  std::vector<int> order(colours.size());
  for (size_t c = 0; c < order.size(); ++c) order[c] = int(c);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return colours[a].Uses > colours[b].Uses; });
  Registers r;
  size_t kept = std::min(colours.size(), size_t(std::max(1, maxRegisters)));
  std::vector<int> registerOf(colours.size(), -1);
  for (size_t n = 0; n < kept; ++n) {
    registerOf[size_t(order[n])] = int(n);
    r.Colours.push_back(colours[size_t(order[n])].Rgb);
  }
  auto distance = [&](size_t c, size_t n) { return ColourDistance(EightBitRgb(colours[c].Rgb), EightBitRgb(r.Colours[n])); };
  for (size_t c = 0; c < colours.size(); ++c) {
    if (registerOf[c] >= 0) continue;
    int best = 0;
    for (size_t n = 1; n < kept; ++n)
      if (distance(c, n) < distance(c, size_t(best))) best = int(n);
    registerOf[c] = best;
  }
  for (int i = 0; i < 256; ++i) r.Of[i] = colourOf[i] < 0 ? 0 : registerOf[size_t(colourOf[i])];
  return r;
}

// --- the header: where, how large, the registers' colours ---

// Sixel colours are percentages.
int Percent(uint8_t sixBits) { return (std::min<int>(sixBits, 63) * 100 + 31) / 63; }

void AppendSixelHeader(std::string& out, const Registers& reg, int width, int height) {
  // Square pixels (aspect 1:1), the positions of no colour left as they are, then the size.
  out += "\x1bP9;1q\"1;1;";
  AppendNumber(out, width);
  out += ';';
  AppendNumber(out, height);
  for (size_t n = 0; n < reg.Colours.size(); ++n) {
    out += '#';
    AppendNumber(out, int(n));
    out += ";2;";
    AppendNumber(out, Percent(reg.Colours[n].R));
    out += ';';
    AppendNumber(out, Percent(reg.Colours[n].G));
    out += ';';
    AppendNumber(out, Percent(reg.Colours[n].B));
  }
}

// --- runs: one register's row of sixels ---

void AppendSixelRun(std::string& out, char sixel, int count) {
  if (count >= 4) {
    out += '!';
    AppendNumber(out, count);
    out += sixel;
  } else {
    out.append(size_t(count), sixel);
  }
}

// The sixels of register r across a band (`column` holds six registers a column), run-length coded;
// empty sixels at the end are left out, as the next colour starts again at the band's left.
void AppendRegisterRow(std::string& out, const std::vector<int>& column, int width, int r) {
  char run = 0;
  int count = 0, blanks = 0;
  auto flush = [&] {
    if (!count) return;
    if (run == '?') {
      blanks = count;
      return;
    }
    if (blanks) AppendSixelRun(out, '?', blanks);
    blanks = 0;
    AppendSixelRun(out, run, count);
  };
  for (int x = 0; x < width; ++x) {
    int bits = 0;
    for (int i = 0; i < 6; ++i)
      if (column[size_t(x) * 6 + i] == r) bits |= 1 << i;
    char sixel = char('?' + bits);
    if (sixel == run) {
      ++count;
      continue;
    }
    flush();
    run = sixel;
    count = 1;
  }
  if (run != '?') flush();
}

// --- bands: six rows of screen pixels ---

// The band from screen row `top`: each column's six registers (-1 below the image), each register
// present written as one row of sixels, the rows overprinted with '$'.
void AppendSixelBand(std::string& out, const IndexedImage& picture, const Registers& reg, int zoom, int top,
                     std::vector<int>& column, std::vector<uint8_t>& present) {
  const int width = picture.Width * zoom, height = picture.Height * zoom;
  std::fill(present.begin(), present.end(), 0);
  for (int x = 0; x < width; ++x) {
    for (int i = 0; i < 6; ++i) {
      int y = top + i;
      int r = -1;
      if (y < height) {
        r = reg.Of[picture.Pixels[size_t(y / zoom) * picture.Width + x / zoom]];
        present[size_t(r)] = 1;
      }
      column[size_t(x) * 6 + i] = r;
    }
  }
  bool firstColour = true;
  for (int r = 0; r < int(reg.Colours.size()); ++r) {
    if (!present[size_t(r)]) continue;
    if (!firstColour) out += '$';
    firstColour = false;
    out += '#';
    AppendNumber(out, r);
    AppendRegisterRow(out, column, width, r);
  }
}

}  // namespace

std::string SixelImage(const IndexedImage& picture, const PaletteEntry palette[256], const GraphicsGeometry& g,
                       int maxRegisters) {
  Registers reg = ChooseRegisters(picture, palette, maxRegisters);
  const int zoom = std::max(1, g.Zoom);
  const int width = picture.Width * zoom, height = picture.Height * zoom;
  std::string out;
  AppendCursorTo(out, g.Column, g.Row);
  AppendSixelHeader(out, reg, width, height);
  std::vector<int> column(size_t(width) * 6);
  std::vector<uint8_t> present(reg.Colours.size());
  for (int top = 0; top < height; top += 6) {
    AppendSixelBand(out, picture, reg, zoom, top, column, present);
    if (top + 6 < height) out += '-';
  }
  out += "\x1b\\";
  return out;
}

std::string SixelEditImage(const IndexedImage& picture, const PaletteEntry palette[256], const GraphicsGeometry& g,
                           const std::vector<PixelRect>& rects, int maxRegisters) {
  const int zoom = std::max(1, g.Zoom), width = picture.Width * zoom, height = picture.Height * zoom;
  std::string out;
  if (g.CellWidth <= 0 || g.CellHeight <= 0) return out;
  for (const PixelRect& r : rects) {
    // The screen pixels of the cells the rectangle touches, within the image.
    int column = r.X * zoom / g.CellWidth, row = r.Y * zoom / g.CellHeight;
    int x0 = column * g.CellWidth, y0 = row * g.CellHeight;
    int x1 = std::min(width, CeilDiv((r.X + r.Width) * zoom, g.CellWidth) * g.CellWidth);
    int y1 = std::min(height, CeilDiv((r.Y + r.Height) * zoom, g.CellHeight) * g.CellHeight);
    if (x1 <= x0 || y1 <= y0) continue;
    IndexedImage part;
    part.Width = x1 - x0;
    part.Height = y1 - y0;
    part.Pixels.resize(size_t(part.Width) * part.Height);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        part.Pixels[size_t(y - y0) * part.Width + (x - x0)] = picture.Pixels[size_t(y / zoom) * picture.Width + x / zoom];
    GraphicsGeometry at = g;
    at.Column = g.Column + column;
    at.Row = g.Row + row;
    at.Zoom = 1;
    out += SixelImage(part, palette, at, maxRegisters);
  }
  return out;
}
