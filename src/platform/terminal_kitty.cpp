#include "platform/terminal_kitty.h"

#include <zlib.h>

#include <algorithm>

#include "platform/palette_png.h"
#include "platform/terminal_bytes.h"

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

// A rectangle of the picture (picture pixels), enlarged, compressed and in base64: 24-bit RGB, or
// with `before` 32-bit RGBA where the pixels `before` has already are transparent, so that a change
// of a few pixels inside a large rectangle costs hardly more than those pixels.
std::string RgbPayload(const IndexedImage& picture, const PaletteEntry palette[256], int zoom, const PixelRect& r,
                       const IndexedImage* before) {
  const int depth = before ? 4 : 3;
  uint8_t rgba[256][4];
  for (int i = 0; i < 256; ++i) {
    uint32_t c = EightBitRgb(palette[i]);
    rgba[i][0] = uint8_t(c >> 16);
    rgba[i][1] = uint8_t(c >> 8);
    rgba[i][2] = uint8_t(c);
    rgba[i][3] = 255;
  }
  const uint8_t transparent[4] = {};
  std::vector<uint8_t> data;
  data.reserve(size_t(r.Width) * r.Height * zoom * zoom * depth);
  for (int y = r.Y * zoom; y < (r.Y + r.Height) * zoom; ++y) {
    const size_t rowStart = size_t(y / zoom) * picture.Width;
    const uint8_t* row = picture.Pixels.data() + rowStart;
    const uint8_t* had = before ? before->Pixels.data() + rowStart : nullptr;
    for (int x = r.X * zoom; x < (r.X + r.Width) * zoom; ++x) {
      const uint8_t v = row[x / zoom];
      const uint8_t* pixel = had && had[x / zoom] == v ? transparent : rgba[v];
      data.insert(data.end(), pixel, pixel + depth);
    }
  }
  uLongf size = compressBound(uLong(data.size()));
  std::vector<uint8_t> packed(size);
  if (compress2(packed.data(), &size, data.data(), uLong(data.size()), Z_BEST_COMPRESSION) != Z_OK) return {};
  return Base64(packed.data(), size);
}

// One command with its payload split into chunks; `more` is what each later chunk's keys begin with
// (kitty takes a later chunk with any key but m and q for a new command, and drops the one it ends).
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

// ",key=n", one of a command's keys.
std::string KeyNumber(const char* key, int n) {
  std::string s = ",";
  s += key;
  s += '=';
  AppendNumber(s, n);
  return s;
}

}  // namespace

std::string KittyPlaceImage(const IndexedImage& picture, const PaletteEntry palette[256], const GraphicsGeometry& g,
                            uint32_t id) {
  std::string png = PalettePng(picture.Pixels.data(), picture.Width, picture.Height, picture.Width, palette, g.Zoom);
  std::string out;
  AppendCursorTo(out, g.Column, g.Row);
  AppendKittyCommand(out, "a=T,f=100,q=2,C=1" + KeyNumber("i", int(id)),
                     Base64(reinterpret_cast<const uint8_t*>(png.data()), png.size()), "q=2,");
  return out;
}

std::string KittyEditImage(const IndexedImage& picture, const PaletteEntry palette[256], const GraphicsGeometry& g,
                           const std::vector<PixelRect>& rects, uint32_t id, const IndexedImage* before) {
  const int zoom = std::max(1, g.Zoom);
  // Blended over the frame (kitty's default composition), or replacing its pixels (X=1).
  const char* format = before ? "a=f,r=1,f=32,o=z,q=2" : "a=f,r=1,X=1,f=24,o=z,q=2";
  std::string out;
  for (const PixelRect& r : rects) {
    std::string keys = format + KeyNumber("i", int(id)) + KeyNumber("x", r.X * zoom) + KeyNumber("y", r.Y * zoom) +
                       KeyNumber("s", r.Width * zoom) + KeyNumber("v", r.Height * zoom);
    AppendKittyCommand(out, keys, RgbPayload(picture, palette, zoom, r, before), "q=2,");
  }
  return out;
}

std::string KittyDeleteImage(uint32_t id) { return "\x1b_Ga=d,d=I,q=2" + KeyNumber("i", int(id)) + "\x1b\\"; }
