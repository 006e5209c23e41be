#include "preview/png.h"

#include <array>
#include <vector>

#include "platform/files.h"

namespace {

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

uint32_t Adler32(const std::vector<uint8_t>& data) {
  uint32_t a = 1, b = 0;
  for (uint8_t v : data) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

// Deflate output, least significant bit first.
struct BitWriter {
  std::vector<uint8_t> Bytes;
  uint32_t Buffer = 0;
  int Count = 0;

  void Bits(uint32_t value, int n) {
    Buffer |= value << Count;
    Count += n;
    while (Count >= 8) {
      Bytes.push_back(uint8_t(Buffer));
      Buffer >>= 8;
      Count -= 8;
    }
  }
  // Huffman codes go out most significant bit first.
  void Code(uint32_t code, int n) {
    uint32_t reversed = 0;
    for (int i = 0; i < n; ++i) reversed |= ((code >> i) & 1) << (n - 1 - i);
    Bits(reversed, n);
  }
  void Flush() {
    if (Count > 0) Bytes.push_back(uint8_t(Buffer));
    Buffer = 0;
    Count = 0;
  }
};

void Literal(BitWriter& out, int v) {
  if (v < 144) out.Code(0x30 + v, 8);
  else if (v < 256) out.Code(0x190 + v - 144, 9);
  else if (v < 280) out.Code(v - 256, 7);
  else out.Code(0xC0 + v - 280, 8);
}

constexpr int LengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int LengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr int DistanceBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                  193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr int DistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

void Match(BitWriter& out, int length, int distance) {
  int l = 28;
  while (LengthBase[l] > length) --l;
  Literal(out, 257 + l);
  out.Bits(uint32_t(length - LengthBase[l]), LengthExtra[l]);
  int d = 29;
  while (DistanceBase[d] > distance) --d;
  out.Code(uint32_t(d), 5);
  out.Bits(uint32_t(distance - DistanceBase[d]), DistanceExtra[d]);
}

// One fixed-Huffman block with greedy matches found through short hash chains: pictures of
// this kind are long runs and repeated rows, which this catches well enough.
std::vector<uint8_t> Deflate(const std::vector<uint8_t>& data) {
  constexpr int Window = 32768, MaxMatch = 258, HashSize = 1 << 15, MaxChain = 64;
  BitWriter out;
  out.Bits(1, 1);  // final block
  out.Bits(1, 2);  // fixed Huffman codes
  std::vector<int> head(HashSize, -1), previous(data.size(), -1);
  size_t n = data.size();
  auto hash = [&](size_t i) { return ((data[i] << 10) ^ (data[i + 1] << 5) ^ data[i + 2]) & (HashSize - 1); };
  auto insert = [&](size_t i) {
    if (i + 2 >= n) return;
    int h = hash(i);
    previous[i] = head[h];
    head[h] = int(i);
  };
  size_t i = 0;
  while (i < n) {
    int bestLength = 0, bestDistance = 0;
    if (i + 2 < n) {
      int candidate = head[hash(i)];
      for (int chain = 0; candidate >= 0 && chain < MaxChain; ++chain, candidate = previous[candidate]) {
        int distance = int(i) - candidate;
        if (distance > Window) break;
        int length = 0;
        while (length < MaxMatch && i + length < n && data[candidate + length] == data[i + length]) ++length;
        if (length > bestLength) {
          bestLength = length;
          bestDistance = distance;
          if (length == MaxMatch) break;
        }
      }
    }
    if (bestLength >= 3) {
      Match(out, bestLength, bestDistance);
      for (int k = 0; k < bestLength; ++k) insert(i + k);
      i += bestLength;
    } else {
      Literal(out, data[i]);
      insert(i);
      ++i;
    }
  }
  Literal(out, 256);
  out.Flush();
  return out.Bytes;
}

void Put32(std::string& s, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) s += char((v >> shift) & 0xFF);
}

void Chunk(std::string& png, const char* type, const std::vector<uint8_t>& body) {
  Put32(png, uint32_t(body.size()));
  std::string typed(type, 4);
  typed.append(body.begin(), body.end());
  png += typed;
  Put32(png, Crc32(reinterpret_cast<const uint8_t*>(typed.data()), typed.size()));
}

void Push32(std::vector<uint8_t>& v, uint32_t x) {
  for (int shift = 24; shift >= 0; shift -= 8) v.push_back(uint8_t(x >> shift));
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

  std::vector<uint8_t> zlib = {0x78, 0x01};
  std::vector<uint8_t> deflated = Deflate(raw);
  zlib.insert(zlib.end(), deflated.begin(), deflated.end());
  Push32(zlib, Adler32(raw));

  std::vector<uint8_t> header;
  Push32(header, uint32_t(outWidth));
  Push32(header, uint32_t(outHeight));
  header.insert(header.end(), {8, 3, 0, 0, 0});  // 8-bit palette, no interlace

  std::vector<uint8_t> plte;
  for (int i = 0; i < 256; ++i)
    for (uint8_t v : {palette[i].R, palette[i].G, palette[i].B}) plte.push_back(uint8_t(((v & 63) * 255 + 31) / 63));

  std::string png = "\x89PNG\r\n\x1a\n";
  Chunk(png, "IHDR", header);
  Chunk(png, "PLTE", plte);
  Chunk(png, "IDAT", zlib);
  Chunk(png, "IEND", {});
  return png;
}

std::string EncodePng(Surface surface, const PaletteEntry palette[256], int scale) {
  return EncodePng(surface.Pixels, GraphicsWidth, GraphicsHeight, GraphicsWidth, palette, scale);
}

int WritePng(const std::string& path, Surface surface, const PaletteEntry palette[256], int scale) {
  return WriteFileAtomic(path, EncodePng(surface, palette, scale));
}
