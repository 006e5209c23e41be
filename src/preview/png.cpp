#include "preview/png.h"

#include <zlib.h>

#include <new>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/terminal_bytes.h"

namespace {

void Put32(std::string& s, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) s += char((v >> shift) & 0xFF);
}

void Chunk(std::string& png, const char* type, std::string_view body) {
  Put32(png, uint32_t(body.size()));
  std::string typed(type, 4);
  typed += body;
  png += typed;
  Put32(png, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()))));
}

}  // namespace

std::string EncodePng(const uint8_t* pixels, int width, int height, int stride, const PaletteEntry palette[256],
                      int scale) {
  if (scale < 1) scale = 1;
  int outWidth = width * scale, outHeight = height * scale;

  std::vector<uint8_t> raw;
  raw.reserve(size_t(outHeight) * (outWidth + 1));
  for (int y = 0; y < outHeight; ++y) {
    raw.push_back(0);  // filter: none
    const uint8_t* row = pixels + size_t(y / scale) * stride;
    for (int x = 0; x < outWidth; ++x) raw.push_back(row[x / scale]);
  }

  // A zlib stream (header, deflate, Adler-32), as the IDAT chunk holds it.
  uLongf packedSize = compressBound(uLong(raw.size()));
  std::string packed(packedSize, '\0');
  // With room for the whole output, only its own memory can fail it, as the buffers above would.
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, raw.data(), uLong(raw.size()),
                Z_BEST_COMPRESSION) != Z_OK)
    throw std::bad_alloc();
  packed.resize(packedSize);

  std::string header;
  Put32(header, uint32_t(outWidth));
  Put32(header, uint32_t(outHeight));
  header += std::string("\x08\x03\0\0\0", 5);  // 8-bit palette, no interlace

  std::string plte;
  for (int i = 0; i < 256; ++i)
    for (uint8_t v : {palette[i].R, palette[i].G, palette[i].B}) plte += char(SixToEight(uint8_t(v & 63)));

  std::string png = "\x89PNG\r\n\x1a\n";
  Chunk(png, "IHDR", header);
  Chunk(png, "PLTE", plte);
  Chunk(png, "IDAT", packed);
  Chunk(png, "IEND", {});
  return png;
}

std::string EncodePng(Surface surface, const PaletteEntry palette[256], int scale) {
  return EncodePng(surface.Pixels, GraphicsWidth, GraphicsHeight, GraphicsWidth, palette, scale);
}

int WritePng(const std::string& path, Surface surface, const PaletteEntry palette[256], int scale) {
  return WriteFileAtomic(path, EncodePng(surface, palette, scale));
}
