#include "platform/terminal_graphics.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/terminal_cp437.h"

namespace {

int CeilDiv(int a, int b) { return (a + b - 1) / b; }
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

PictureScale PixelScale(int width, int height, const WindowMetrics& w, int columns, int rows) {
  int roomWidth = columns * w.CellWidth, roomHeight = rows * w.CellHeight;
  if (w.MaxImageWidth > 0) roomWidth = std::min(roomWidth, w.MaxImageWidth);
  if (w.MaxImageHeight > 0) roomHeight = std::min(roomHeight, w.MaxImageHeight);
  PictureScale scale;
  scale.Zoom = std::max(1, std::min(roomWidth / width, roomHeight / height));
  while (scale.Shrink < width && (CeilDiv(width, scale.Shrink) > roomWidth || CeilDiv(height, scale.Shrink) > roomHeight))
    ++scale.Shrink;
  scale.ImageWidth = CeilDiv(width, scale.Shrink) * scale.Zoom;
  scale.ImageHeight = CeilDiv(height, scale.Shrink) * scale.Zoom;
  scale.Columns = CeilDiv(scale.ImageWidth, w.CellWidth);
  scale.Rows = CeilDiv(scale.ImageHeight, w.CellHeight);
  return scale;
}

int BlockShrink(int width, int height, int columns, int rows) {
  int shrink = 1;
  while (shrink < width && (CeilDiv(width, shrink) > columns || CeilDiv(height, 2 * shrink) > rows)) ++shrink;
  return shrink;
}

namespace {

// The status line needs a row of its own below the picture; in an 80x24 or 80x25 window the 1:1
// half-block view takes every row instead.
constexpr int SmallWindowRows = TextRows;
// How near the edge of the 1:1 view the followed point may come before the view moves.
constexpr int FollowMargin = 8;

GraphicsGeometry PixelGeometry(GraphicsGeometry g, const WindowMetrics& w) {
  g.CellWidth = w.CellWidth;
  g.CellHeight = w.CellHeight;
  int statusRows = w.Rows > 1 ? 1 : 0;
  PictureScale scale = PixelScale(GraphicsWidth, GraphicsHeight, w, w.Columns, w.Rows - statusRows);
  g.Shrink = scale.Shrink;
  g.Zoom = scale.Zoom;
  g.ImageWidth = scale.ImageWidth;
  g.ImageHeight = scale.ImageHeight;
  g.Columns = scale.Columns;
  g.Rows = scale.Rows;
  g.Column = std::max(0, (w.Columns - g.Columns) / 2);
  g.Row = std::max(0, (w.Rows - g.Rows - statusRows) / 2);
  if (statusRows) g.StatusRow = g.Row + g.Rows;
  return g;
}

// Where the 1:1 view starts on one axis: where it was while the point stays clear of its edges,
// else centred on the point; always within the surface.
int FollowOrigin(int previous, bool keep, int point, int view, int surface) {
  int margin = std::min(FollowMargin, view / 4);
  int origin = previous;
  if (!keep || point < origin + margin || point >= origin + view - margin) origin = point - view / 2;
  return std::clamp(origin, 0, surface - view);
}

GraphicsGeometry BlockGeometry(GraphicsGeometry g, const WindowMetrics& w, int followX, int followY,
                               const GraphicsGeometry& previous) {
  g.Means = GraphicsMeans::Blocks;
  g.CellWidth = w.CellWidth;
  g.CellHeight = w.CellHeight;
  int columns = std::max(1, w.Columns), rows = std::max(1, w.Rows);
  g.Shrink = BlockShrink(GraphicsWidth, GraphicsHeight, columns, rows);
  if (g.Shrink > 1 && followX != NoFollow) {
    g.Follows = true;
    g.Shrink = 1;
    int statusRows = rows > SmallWindowRows ? 1 : 0;
    g.ViewWidth = std::min(GraphicsWidth, columns);
    g.ViewHeight = std::min(GraphicsHeight, 2 * (rows - statusRows));
    bool keep = previous.Follows && previous.ViewWidth == g.ViewWidth && previous.ViewHeight == g.ViewHeight;
    g.ViewX = FollowOrigin(previous.ViewX, keep, followX, g.ViewWidth, GraphicsWidth);
    g.ViewY = FollowOrigin(previous.ViewY, keep, followY, g.ViewHeight, GraphicsHeight);
    g.Columns = g.ViewWidth;
    g.Rows = CeilDiv(g.ViewHeight, 2);
    g.Column = (columns - g.Columns) / 2;
    g.Row = (rows - g.Rows - statusRows) / 2;
    if (statusRows) g.StatusRow = g.Row + g.Rows;
    return g;
  }
  g.Columns = CeilDiv(GraphicsWidth, g.Shrink);
  g.Rows = CeilDiv(GraphicsHeight, 2 * g.Shrink);
  int statusRows = g.Rows < rows ? 1 : 0;
  g.Column = (columns - g.Columns) / 2;
  g.Row = (rows - g.Rows - statusRows) / 2;
  if (statusRows) g.StatusRow = g.Row + g.Rows;
  return g;
}

}  // namespace

GraphicsGeometry GraphicsGeometryFor(GraphicsMeans means, const WindowMetrics& window, int followX, int followY,
                                     const GraphicsGeometry& previous) {
  GraphicsGeometry g;
  g.Means = means;
  g.WindowColumns = window.Columns;
  g.WindowRows = window.Rows;
  // Without the cell size the image's cells, and so the status line's row, are unknown.
  bool pixels = means != GraphicsMeans::Blocks && window.CellWidth > 0 && window.CellHeight > 0;
  return pixels ? PixelGeometry(g, window) : BlockGeometry(g, window, followX, followY, previous);
}

void MouseToSurface(const GraphicsGeometry& g, int x, int y, bool pixels, int& surfaceX, int& surfaceY) {
  int sx, sy;
  if (g.Means != GraphicsMeans::Blocks) {
    int px = pixels ? x - g.Column * g.CellWidth : (x - g.Column) * g.CellWidth + g.CellWidth / 2;
    int py = pixels ? y - g.Row * g.CellHeight : (y - g.Row) * g.CellHeight + g.CellHeight / 2;
    sx = g.ViewX + FloorDiv(px, g.Zoom) * g.Shrink;
    sy = g.ViewY + FloorDiv(py, g.Zoom) * g.Shrink;
  } else if (pixels && g.CellWidth > 0 && g.CellHeight > 0) {
    sx = g.ViewX + FloorDiv((x - g.Column * g.CellWidth) * g.Shrink, g.CellWidth);
    sy = g.ViewY + FloorDiv((y - g.Row * g.CellHeight) * 2 * g.Shrink, g.CellHeight);
  } else {
    sx = g.ViewX + (x - g.Column) * g.Shrink;
    sy = g.ViewY + (y - g.Row) * 2 * g.Shrink;
  }
  surfaceX = std::clamp(sx, 0, GraphicsWidth - 1);
  surfaceY = std::clamp(sy, 0, GraphicsHeight - 1);
}

IndexedImage ShownPicture(const uint8_t* surface, const GraphicsGeometry& g, const uint8_t* rank) {
  auto beats = [rank](uint8_t v, uint8_t best) { return rank && rank[v] != rank[best] ? rank[v] > rank[best] : v > best; };
  IndexedImage p;
  p.Width = CeilDiv(g.ViewWidth, g.Shrink);
  p.Height = CeilDiv(g.ViewHeight, g.Shrink);
  p.Pixels.assign(size_t(p.Width) * p.Height, 0);
  int right = g.ViewX + g.ViewWidth, bottom = g.ViewY + g.ViewHeight;
  for (int py = 0; py < p.Height; ++py) {
    int y0 = g.ViewY + py * g.Shrink, y1 = std::min(y0 + g.Shrink, bottom);
    for (int px = 0; px < p.Width; ++px) {
      int x0 = g.ViewX + px * g.Shrink, x1 = std::min(x0 + g.Shrink, right);
      uint8_t best = 0;
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
          if (beats(surface[y * GraphicsWidth + x], best)) best = surface[y * GraphicsWidth + x];
      p.Pixels[size_t(py) * p.Width + px] = best;
    }
  }
  return p;
}

void PutHalfBlocks(TermGrid& grid, const uint8_t* surface, const PaletteEntry palette[256], const GraphicsGeometry& g,
                   ColourDepth depth, const uint8_t* rank) {
  uint32_t colour[256];
  for (int i = 0; i < 256; ++i) colour[i] = TerminalColour(palette[i], depth);
  IndexedImage p = ShownPicture(surface, g, rank);
  for (int cy = 0; cy < g.Rows; ++cy) {
    for (int cx = 0; cx < g.Columns; ++cx) {
      int x = g.Column + cx, y = g.Row + cy;
      if (x < 0 || x >= grid.Width || y < 0 || y >= grid.Height) continue;
      uint8_t upper = p.Pixels[size_t(2 * cy) * p.Width + cx];
      uint8_t lower = 2 * cy + 1 < p.Height ? p.Pixels[size_t(2 * cy + 1) * p.Width + cx] : 0;
      grid.At(x, y) = TermCell{U'▀', colour[upper], colour[lower]};
    }
  }
}

namespace {

// Code page 437 text in light grey on black from (x, y), at most `width` cells of it.
void PutText(TermGrid& grid, int x, int y, std::string_view text, int width, ColourDepth depth) {
  if (y < 0 || y >= grid.Height) return;
  uint32_t grey = TerminalColour(StandardTextPalette[7], depth), black = TerminalColour(PaletteEntry{0, 0, 0}, depth);
  for (size_t i = 0; i < text.size() && int(i) < width && x >= 0 && x < grid.Width; ++i)
    grid.At(x++, y) = TermCell{Cp437Glyphs[uint8_t(text[i])], grey, black};
}

}  // namespace

void PutStatusLine(TermGrid& grid, const GraphicsGeometry& g, std::string_view status, ColourDepth depth) {
  if (g.StatusRow >= 0) PutText(grid, g.Column, g.StatusRow, status, grid.Width, depth);
}

void PutStatusOverPicture(TermGrid& grid, const GraphicsGeometry& g, std::string_view status, int followX,
                          int followY, ColourDepth depth) {
  if (g.StatusRow >= 0 || status.empty() || g.Columns <= 0 || g.Rows <= 0) return;
  bool point = followX != NoFollow && followY != NoFollow;
  int cx = point ? (followX - g.ViewX) / g.Shrink : 0, cy = point ? (followY - g.ViewY) / (2 * g.Shrink) : 0;
  int width = std::min(int(status.size()), g.Columns);
  int y = cy < g.Rows / 2 ? g.Row + g.Rows - 1 : g.Row;
  int x = point && cx < g.Columns / 2 ? g.Column + g.Columns - width : g.Column;
  PutText(grid, x, y, status, width, depth);
}

TermGrid ComposeGraphicsScreen(const Device& device, const GraphicsGeometry& g, std::string_view status,
                               ColourDepth depth) {
  TermGrid grid = BlankGrid(g.WindowColumns, g.WindowRows);
  uint32_t black = TerminalColour(PaletteEntry{0, 0, 0}, depth);
  for (TermCell& cell : grid.Cells) cell = TermCell{U' ', black, black};
  if (g.Means == GraphicsMeans::Blocks) {
    PutHalfBlocks(grid, device.Pixels, device.Palette, g, depth, device.ShrinkRank);
    PutStatusOverPicture(grid, g, status, device.FollowX, device.FollowY, depth);
  }
  PutStatusLine(grid, g, status, depth);
  return grid;
}

// --- sixel ---

namespace {

void AppendNumber(std::string& out, int n) {
  char buffer[16];
  int length = std::snprintf(buffer, sizeof buffer, "%d", n);
  out.append(buffer, size_t(length));
}

void AppendCursorTo(std::string& out, int column, int row) {
  out += "\x1b[";
  AppendNumber(out, row + 1);
  out += ';';
  AppendNumber(out, column + 1);
  out += 'H';
}

int ColourDistance(PaletteEntry a, PaletteEntry b) {
  int dr = a.R - b.R, dg = a.G - b.G, db = a.B - b.B;
  return 2 * dr * dr + 4 * dg * dg + 3 * db * db;
}

struct Registers {
  std::vector<PaletteEntry> Colours;  // register n's colour
  int Of[256];                        // palette index -> register
};

// One register for each distinct colour of the picture, the most used first.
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
  for (size_t c = 0; c < colours.size(); ++c) {
    if (registerOf[c] >= 0) continue;
    int best = 0;
    for (size_t n = 1; n < kept; ++n)
      if (ColourDistance(colours[c].Rgb, r.Colours[n]) < ColourDistance(colours[c].Rgb, r.Colours[size_t(best)]))
        best = int(n);
    registerOf[c] = best;
  }
  for (int i = 0; i < 256; ++i) r.Of[i] = colourOf[i] < 0 ? 0 : registerOf[size_t(colourOf[i])];
  return r;
}

int Percent(uint8_t sixBits) { return (std::min<int>(sixBits, 63) * 100 + 31) / 63; }

void AppendSixelRun(std::string& out, char sixel, int count) {
  if (count >= 4) {
    out += '!';
    AppendNumber(out, count);
    out += sixel;
  } else {
    out.append(size_t(count), sixel);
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
  const int registers = int(reg.Colours.size());
  std::vector<int> column(size_t(width) * 6);  // the band's registers, six per column
  std::vector<uint8_t> present(static_cast<size_t>(registers));
  for (int top = 0; top < height; top += 6) {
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
    for (int r = 0; r < registers; ++r) {
      if (!present[size_t(r)]) continue;
      if (!firstColour) out += '$';
      firstColour = false;
      out += '#';
      AppendNumber(out, r);
      char run = 0;
      int count = 0, blanks = 0;  // trailing empty sixels are never written
      for (int x = 0; x < width; ++x) {
        int bits = 0;
        for (int i = 0; i < 6; ++i)
          if (column[size_t(x) * 6 + i] == r) bits |= 1 << i;
        char sixel = char('?' + bits);
        if (sixel == run) {
          ++count;
          continue;
        }
        if (count) {
          if (run == '?') {
            blanks = count;
          } else {
            if (blanks) AppendSixelRun(out, '?', blanks);
            blanks = 0;
            AppendSixelRun(out, run, count);
          }
        }
        run = sixel;
        count = 1;
      }
      if (count && run != '?') {
        if (blanks) AppendSixelRun(out, '?', blanks);
        AppendSixelRun(out, run, count);
      }
    }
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

// --- changed rectangles ---

namespace {

// Changes closer than this (in rows or columns) go into one rectangle: a command costs more than
// a few unchanged pixels, which compress to almost nothing.
constexpr int MergeGap = 8;

}  // namespace

std::vector<PixelRect> ChangedRectangles(const IndexedImage& before, const IndexedImage& after) {
  if (before.Width != after.Width || before.Height != after.Height) return {PixelRect{0, 0, after.Width, after.Height}};
  const int width = after.Width, height = after.Height;
  auto at = [width](const IndexedImage& p, int x, int y) { return p.Pixels[size_t(y) * width + x]; };
  std::vector<uint8_t> rowChanged(static_cast<size_t>(height));
  for (int y = 0; y < height; ++y)
    rowChanged[size_t(y)] = std::memcmp(before.Pixels.data() + size_t(y) * width,
                                        after.Pixels.data() + size_t(y) * width, size_t(width)) != 0;
  std::vector<PixelRect> rects;
  std::vector<uint8_t> columnChanged(static_cast<size_t>(width));
  for (int y = 0; y < height;) {
    if (!rowChanged[size_t(y)]) {
      ++y;
      continue;
    }
    int top = y, bottom = y;  // the band: changed rows with gaps of less than MergeGap
    for (int next = y + 1; next < height && next - bottom <= MergeGap; ++next)
      if (rowChanged[size_t(next)]) bottom = next;
    std::fill(columnChanged.begin(), columnChanged.end(), 0);
    for (int r = top; r <= bottom; ++r)
      if (rowChanged[size_t(r)])
        for (int x = 0; x < width; ++x)
          if (at(before, x, r) != at(after, x, r)) columnChanged[size_t(x)] = 1;
    for (int x = 0; x < width;) {
      if (!columnChanged[size_t(x)]) {
        ++x;
        continue;
      }
      int left = x, right = x;
      for (int next = x + 1; next < width && next - right <= MergeGap; ++next)
        if (columnChanged[size_t(next)]) right = next;
      rects.push_back(PixelRect{left, top, right - left + 1, bottom - top + 1});
      x = right + 1;
    }
    y = bottom + 1;
  }
  return rects;
}

// --- kitty graphics ---

namespace {

// Kitty's limit for one escape code's payload.
constexpr size_t ChunkSize = 4096;

std::string Base64(const uint8_t* data, size_t size) {
  static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((size + 2) / 3 * 4);
  for (size_t i = 0; i < size; i += 3) {
    uint32_t v = uint32_t(data[i]) << 16;
    if (i + 1 < size) v |= uint32_t(data[i + 1]) << 8;
    if (i + 2 < size) v |= data[i + 2];
    out += digits[v >> 18 & 63];
    out += digits[v >> 12 & 63];
    out += i + 1 < size ? digits[v >> 6 & 63] : '=';
    out += i + 2 < size ? digits[v & 63] : '=';
  }
  return out;
}

// A rectangle of the picture (picture pixels), enlarged, as 24-bit RGB compressed and in base64.
std::string RgbPayload(const IndexedImage& picture, const PaletteEntry palette[256], int zoom, const PixelRect& r) {
  uint8_t rgb[256][3];
  for (int i = 0; i < 256; ++i) {
    rgb[i][0] = SixToEight(palette[i].R);
    rgb[i][1] = SixToEight(palette[i].G);
    rgb[i][2] = SixToEight(palette[i].B);
  }
  std::vector<uint8_t> data;
  data.reserve(size_t(r.Width) * r.Height * zoom * zoom * 3);
  for (int y = r.Y * zoom; y < (r.Y + r.Height) * zoom; ++y) {
    const uint8_t* row = picture.Pixels.data() + size_t(y / zoom) * picture.Width;
    for (int x = r.X * zoom; x < (r.X + r.Width) * zoom; ++x) data.insert(data.end(), rgb[row[x / zoom]], rgb[row[x / zoom]] + 3);
  }
  uLongf size = compressBound(uLong(data.size()));
  std::vector<uint8_t> packed(size);
  if (compress2(packed.data(), &size, data.data(), uLong(data.size()), Z_BEST_COMPRESSION) != Z_OK) return {};
  return Base64(packed.data(), size);
}

// One command with its payload split into chunks; `more` is what each later chunk's keys begin with.
void AppendKittyCommand(std::string& out, const std::string& keys, const std::string& payload, const char* more) {
  for (size_t at = 0; at == 0 || at < payload.size(); at += ChunkSize) {
    bool last = at + ChunkSize >= payload.size();
    out += "\x1b_G";
    if (at == 0) {
      out += keys;
      if (!last) out += ",m=1";
    } else {
      out += more;
      out += last ? "m=0" : "m=1";
    }
    out += ';';
    out.append(payload, at, ChunkSize);
    out += "\x1b\\";
  }
}

std::string KeyNumber(const char* key, long n) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, ",%s=%ld", key, n);
  return buffer;
}

}  // namespace

std::string KittyPlaceImage(const IndexedImage& picture, const PaletteEntry palette[256], const GraphicsGeometry& g,
                            uint32_t id) {
  const int zoom = std::max(1, g.Zoom);
  std::string out;
  AppendCursorTo(out, g.Column, g.Row);
  std::string keys = "a=T,f=24,o=z,q=2,C=1" + KeyNumber("i", id) + KeyNumber("s", picture.Width * zoom) +
                     KeyNumber("v", picture.Height * zoom);
  AppendKittyCommand(out, keys, RgbPayload(picture, palette, zoom, PixelRect{0, 0, picture.Width, picture.Height}),
                     "q=2,");
  return out;
}

std::string KittyEditImage(const IndexedImage& picture, const PaletteEntry palette[256], const GraphicsGeometry& g,
                           const std::vector<PixelRect>& rects, uint32_t id) {
  const int zoom = std::max(1, g.Zoom);
  std::string out;
  for (const PixelRect& r : rects) {
    std::string keys = "a=f,r=1,X=1,f=24,o=z,q=2" + KeyNumber("i", id) + KeyNumber("x", r.X * zoom) +
                       KeyNumber("y", r.Y * zoom) + KeyNumber("s", r.Width * zoom) + KeyNumber("v", r.Height * zoom);
    AppendKittyCommand(out, keys, RgbPayload(picture, palette, zoom, r), "a=f,q=2,");
  }
  return out;
}

std::string KittyDeleteImage(uint32_t id) { return "\x1b_Ga=d,d=I,q=2" + KeyNumber("i", id) + "\x1b\\"; }
