#include "preview/surface.h"

#include <cstdlib>
#include <cstring>

#include "compiler/format.h"
#include "platform/device.h"

const PreviewPaletteEntry PreviewPalette[PreviewPaletteCount] = {
    {0, 0, 0, 0},     {1, 32, 0, 0},    {2, 8, 0, 0},     {3, 35, 0, 0},    {4, 12, 0, 0},
    {5, 38, 0, 0},    {6, 20, 0, 0},    {7, 40, 0, 0},    {8, 28, 0, 0},    {9, 44, 0, 0},
    {12, 48, 32, 0},  {13, 44, 0, 0},   {14, 48, 48, 0},  {15, 52, 0, 0},   {16, 32, 32, 32},
    {17, 48, 0, 0},   {18, 48, 48, 48}, {19, 63, 0, 0},   {20, 63, 63, 20}, {21, 63, 16, 0},
    {22, 63, 63, 63}, {23, 63, 0, 0},   {26, 0, 0, 63},   {27, 63, 0, 0},   {28, 0, 63, 0},
    {29, 0, 48, 0},
};

void PreviewPaletteColours(PaletteEntry colours[256]) {
  for (int i = 0; i < 256; ++i) colours[i] = PaletteEntry{0, 0, 0};
  for (const PreviewPaletteEntry& e : PreviewPalette) colours[e.Index] = PaletteEntry{e.R, e.G, e.B};
}

Surface ScreenSurface() { return Surface{TheDevice().Pixels}; }

void ClearSurface(Surface surface) { std::memset(surface.Pixels, 0, SurfaceSize); }

int16_t Sign(int16_t v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }
int16_t Min(int16_t a, int16_t b) { return b < a ? b : a; }
int16_t Max(int16_t a, int16_t b) { return b > a ? b : a; }

void PutPixel(int16_t x, int16_t y, uint8_t colour, Surface surface) {
  if (x < 0 || x >= GraphicsWidth || y < 0 || y >= GraphicsHeight) return;
  surface.Pixels[y * GraphicsWidth + x] = colour;
}

uint8_t GetPixel(int16_t x, int16_t y, Surface surface) {
  if (x < 0 || x >= GraphicsWidth || y < 0 || y >= GraphicsHeight) return 0;
  return surface.Pixels[y * GraphicsWidth + x];
}

namespace {

// What a shape does to each of its pixels: write a colour, or mark with a mode.
struct Pen {
  Surface Target;
  uint8_t Value;
  bool Marking;
};

void Plot(const Pen& pen, int x, int y) {
  if (pen.Marking)
    PutPixel(int16_t(x), int16_t(y), uint8_t((GetPixel(int16_t(x), int16_t(y), pen.Target) | 1) - pen.Value),
             pen.Target);
  else
    PutPixel(int16_t(x), int16_t(y), pen.Value, pen.Target);
}

void PenLine(const Pen& pen, int x1, int y1, int x2, int y2) {
  int dx = x2 - x1, dy = y2 - y1;
  int sx = Sign(int16_t(dx)), sy = Sign(int16_t(dy));
  int stepX = sx, stepY = 0, major = std::abs(dx), minor = std::abs(dy);
  if (std::abs(dy) > std::abs(dx)) {
    stepX = 0;
    stepY = sy;
    major = std::abs(dy);
    minor = std::abs(dx);
  }
  int err = major / 2;
  int x = x1, y = y1;
  for (int n = 0; n <= major; ++n) {
    Plot(pen, x, y);
    err += minor;
    if (err < major) {
      x += stepX;
      y += stepY;
    } else {
      err -= major;
      x += sx;
      y += sy;
    }
  }
}

void PenDisc(const Pen& pen, uint8_t centreX, uint8_t centreY, uint8_t radius) {
  int cx = centreX, cy = centreY;
  int i = -1, y = radius, d = -int(radius);
  do {
    ++i;
    PenLine(pen, cx - i, cy + y, cx + i, cy + y);
    PenLine(pen, cx - i, cy - y, cx + i, cy - y);
    PenLine(pen, cx - y, cy + i, cx + y, cy + i);
    PenLine(pen, cx - y, cy - i, cx + y, cy - i);
    if (d >= 0) {
      d = d - 2 * y + 2;
      --y;
    }
    d = d + 2 * i + 3;
  } while (i < y);
}

void PenShape(const Pen& pen, const LevelObject& o) {
  int x1 = o.X1, y1 = o.Y1, x2 = o.X2, y2 = o.Y2;
  switch (o.Type) {
    case ObjLine:
      PenLine(pen, x1, y1, x2, y2);
      break;
    case ObjFatLine:
      PenLine(pen, x1, y1, x2, y2);
      PenLine(pen, x1 + 1, y1, x2 + 1, y2);
      PenLine(pen, x1 + 1, y1 + 1, x2 + 1, y2 + 1);
      PenLine(pen, x1, y1 + 1, x2, y2 + 1);
      break;
    case ObjBar: {
      // y2 is the height; a height of 0 wraps the last row round to 255.
      int last = (y1 + y2 - 1) & 255;
      // Rows past the grid's last are drawn on it.
      const int16_t lastRow = LevelGridHeight - 1;
      for (int r = y1; r <= last; ++r) PenLine(pen, x1, Min(int16_t(r), lastRow), x2, Min(int16_t(r), lastRow));
      break;
    }
    case ObjCircle:
      PenDisc(pen, o.X1, o.Y1, o.X2);
      break;
    default:
      break;
  }
}

void PenObject(const Pen& pen, const LevelFile& doc, int n, int k) {
  if (k < 1 || k > MaxObjects || n < 1 || n > MaxLevels) return;
  PenShape(pen, doc.Levels[n].Objects[k]);
}

Pen Drawing(uint8_t colour, Surface surface) { return Pen{surface, colour, false}; }
Pen Marking(uint8_t mode) { return Pen{ScreenSurface(), mode, true}; }

}  // namespace

void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, Surface surface) {
  PenLine(Drawing(colour, surface), x1, y1, x2, y2);
}

void FillDisc(uint8_t cx, uint8_t cy, uint8_t r, uint8_t colour, Surface surface) {
  PenDisc(Drawing(colour, surface), cx, cy, r);
}

void FillBlock(int16_t x, int16_t y, uint8_t w, uint8_t h, uint8_t colour, Surface surface) {
  int width = w == 0 ? 256 : w, height = h == 0 ? 256 : h;
  for (int i = 0; i < width; ++i)
    for (int j = 0; j < height; ++j) PutPixel(int16_t(x + i), int16_t(y + j), colour, surface);
}

void DrawObject(const LevelFile& doc, int n, int k, uint8_t colour, Surface surface) {
  PenObject(Drawing(colour, surface), doc, n, k);
}

void DrawObjectShape(const LevelObject& o, uint8_t colour, Surface surface) { PenShape(Drawing(colour, surface), o); }

void MarkLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t mode) {
  PenLine(Marking(mode), x1, y1, x2, y2);
}

void MarkDisc(uint8_t cx, uint8_t cy, uint8_t r, uint8_t mode) { PenDisc(Marking(mode), cx, cy, r); }

void MarkObject(const LevelFile& doc, int n, int k, uint8_t mode) { PenObject(Marking(mode), doc, n, k); }

void MarkObjectShape(const LevelObject& o, uint8_t mode) { PenShape(Marking(mode), o); }

void SetGraphicsMode() { TheDevice().SetGraphicsMode(); }

void EnterGraphics() {
  SetGraphicsMode();
  for (const PreviewPaletteEntry& e : PreviewPalette) TheDevice().SetPaletteEntry(e.Index, e.R, e.G, e.B);
}
