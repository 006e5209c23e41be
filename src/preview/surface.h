// The 320x200 drawing surface of palette indices, the preview palette and the raster primitives.
// Drawing primitives write a colour into any surface; marking primitives set or clear bit 0 of what
// the screen already shows, so an overlay can be removed without redrawing the picture.
#pragma once

#include <cstdint>

#include "document/records.h"
#include "platform/device.h"

constexpr int SurfaceSize = GraphicsWidth * GraphicsHeight;

// 320 columns x 200 rows, row-major, row stride 320. Either the device's graphics memory (the
// screen) or a buffer owned by whoever uses it.
struct Surface {
  uint8_t* Pixels;
};

// Storage for an off-screen surface.
struct SurfaceBuffer {
  uint8_t Pixels[SurfaceSize];
};

Surface ScreenSurface();  // TheDevice().Pixels
inline Surface OffScreen(SurfaceBuffer& buffer) { return Surface{buffer.Pixels}; }
void ClearSurface(Surface surface);

// Marking a pixel sets bit 0 of its index; every colour the drawing primitives are given is even.
constexpr uint8_t MarkOn = 0;
constexpr uint8_t MarkOff = 1;

struct PreviewPaletteEntry {
  uint8_t Index, R, G, B;  // 6-bit intensities
};
constexpr int PreviewPaletteCount = 26;
// The entries loaded on entering graphics; the others keep what the mode starts with.
extern const PreviewPaletteEntry PreviewPalette[PreviewPaletteCount];
// PreviewPalette spread over all 256 entries, those it does not load being black: the colours of
// a picture saved outside the program.
void PreviewPaletteColours(PaletteEntry colours[256]);

int16_t Sign(int16_t v);
int16_t Min(int16_t a, int16_t b);
int16_t Max(int16_t a, int16_t b);

// Writes outside 0..319 x 0..199 are discarded; reads there give 0.
void PutPixel(int16_t x, int16_t y, uint8_t colour, Surface surface);
uint8_t GetPixel(int16_t x, int16_t y, Surface surface);

void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, Surface surface);
void FillDisc(uint8_t cx, uint8_t cy, uint8_t r, uint8_t colour, Surface surface);
// A width or height of 0 is taken as 256.
void FillBlock(int16_t x, int16_t y, uint8_t w, uint8_t h, uint8_t colour, Surface surface);
// Object k of level n of the document (nothing for a number outside the tables).
void DrawObject(const LevelFile& doc, int n, int k, uint8_t colour, Surface surface);
// The shape of an object record by its type, as DrawObject draws it (nothing for NONE or a negative
// type): a disabled object's shape is drawn from a copy of it with the type made positive.
void DrawObjectShape(const LevelObject& o, uint8_t colour, Surface surface);

// On the screen: each pixel becomes ((old OR 1) - mode) AND 255.
void MarkLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t mode);
void MarkDisc(uint8_t cx, uint8_t cy, uint8_t r, uint8_t mode);
void MarkObject(const LevelFile& doc, int n, int k, uint8_t mode);
void MarkObjectShape(const LevelObject& o, uint8_t mode);

// The device's graphics mode (surface cleared to 0), and that plus the preview palette.
void SetGraphicsMode();
void EnterGraphics();
