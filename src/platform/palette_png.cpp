#include "platform/palette_png.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "platform/terminal_bytes.h"

namespace {

constexpr uint8_t FilterNone = 0, FilterUp = 2;

void Push32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += char(v >> shift & 255);
}

// A chunk: its length, type and data, and the CRC of type and data.
void Chunk(std::string& png, const char type[5], const std::string& data) {
  Push32(png, uint32_t(data.size()));
  std::string body = type + data;
  png += body;
  Push32(png, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

// The PNG's palette, and each index's entry in it.
struct Colours {
  std::vector<uint32_t> Rgb;
  uint8_t EntryOf[256] = {};
};

Colours EveryColour(const PaletteEntry palette[256]) {
  Colours c;
  for (int i = 0; i < 256; ++i) {
    c.Rgb.push_back(EightBitRgb(palette[i]));
    c.EntryOf[i] = uint8_t(i);
  }
  return c;
}

// One entry each distinct colour the picture uses.
Colours UsedColours(const uint8_t* pixels, int width, int height, int stride, const PaletteEntry palette[256]) {
  bool used[256] = {};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) used[pixels[size_t(y) * stride + x]] = true;
  Colours c;
  for (int i = 0; i < 256; ++i) {
    if (!used[i]) continue;
    uint32_t rgb = EightBitRgb(palette[i]);
    auto at = std::find(c.Rgb.begin(), c.Rgb.end(), rgb);
    c.EntryOf[i] = uint8_t(at - c.Rgb.begin());
    if (at == c.Rgb.end()) c.Rgb.push_back(rgb);
  }
  return c;
}

int BitsFor(size_t colours) { return colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 16 ? 4 : 8; }

// One enlarged row of entries packed `bits` a pixel, the first pixel in the highest bits.
void PackRow(uint8_t* out, const uint8_t* row, int width, int zoom, int bits, const Colours& c) {
  const int perByte = 8 / bits;
  int x = 0;
  for (int px = 0; px < width; ++px) {
    uint8_t entry = c.EntryOf[row[px]];
    for (int k = 0; k < zoom; ++k, ++x) out[x / perByte] |= uint8_t(entry << (8 - bits - x % perByte * bits));
  }
}

}  // namespace

std::string PalettePng(const uint8_t* pixels, int width, int height, int stride, const PaletteEntry palette[256],
                       int zoom, PngPalette kept) {
  zoom = std::max(1, zoom);
  const Colours colours =
      kept == PngPalette::Every ? EveryColour(palette) : UsedColours(pixels, width, height, stride, palette);
  const int bits = BitsFor(colours.Rgb.size());
  const int outWidth = width * zoom, outHeight = height * zoom;
  const size_t rowBytes = size_t(CeilDiv(outWidth * bits, 8)) + 1;  // the filter byte first

  // The rows, filtered: a picture row once as it is, its copies (and a row like the one above) as zeros.
  std::vector<uint8_t> raw(rowBytes * outHeight, 0);
  for (int py = 0; py < height; ++py) {
    const uint8_t* row = pixels + size_t(py) * stride;
    uint8_t* out = raw.data() + size_t(py) * zoom * rowBytes;
    bool repeats = py > 0 && std::memcmp(row, row - stride, size_t(width)) == 0;
    if (repeats) {
      out[0] = FilterUp;
    } else {
      out[0] = FilterNone;
      PackRow(out + 1, row, width, zoom, bits, colours);
    }
    for (int k = 1; k < zoom; ++k) out[k * rowBytes] = FilterUp;
  }
  uLongf size = compressBound(uLong(raw.size()));
  std::string zlib(size, '\0');
  // With room for the whole output, only its own memory can fail it, as the buffers above would.
  if (compress2(reinterpret_cast<Bytef*>(zlib.data()), &size, raw.data(), uLong(raw.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
    throw std::bad_alloc();
  zlib.resize(size);

  std::string header;
  Push32(header, uint32_t(outWidth));
  Push32(header, uint32_t(outHeight));
  header += {char(bits), 3, 0, 0, 0};  // palette colour, no interlace
  std::string plte;
  for (uint32_t rgb : colours.Rgb) plte += {char(rgb >> 16 & 255), char(rgb >> 8 & 255), char(rgb & 255)};

  std::string png = "\x89PNG\r\n\x1a\n";
  Chunk(png, "IHDR", header);
  Chunk(png, "PLTE", plte);
  Chunk(png, "IDAT", zlib);
  Chunk(png, "IEND", {});
  return png;
}
