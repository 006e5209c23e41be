#include "preview/png.h"

#include "platform/files.h"
#include "platform/palette_png.h"

std::string EncodePng(const uint8_t* pixels, int width, int height, int stride, const PaletteEntry palette[256],
                      int scale) {
  return PalettePng(pixels, width, height, stride, palette, scale, PngPalette::Every);
}

std::string EncodePng(Surface surface, const PaletteEntry palette[256], int scale) {
  return EncodePng(surface.Pixels, GraphicsWidth, GraphicsHeight, GraphicsWidth, palette, scale);
}

int WritePng(const std::string& path, Surface surface, const PaletteEntry palette[256], int scale) {
  return WriteFileAtomic(path, EncodePng(surface, palette, scale));
}
