// The key decoder on any bytes, fed whole and again split at points the input chooses: both must
// give the same keys, replies, mouse reports and signals, and the same once the waits are over.
#include <cstdlib>
#include <cstring>
#include <deque>

#include "platform/terminal_keys.h"

namespace {

struct Decoded {
  std::deque<uint8_t> Keys;
  KeyDecoder Decoder;
};

bool Same(const Decoded& a, const Decoded& b) {
  return a.Keys == b.Keys && a.Decoder.Replies == b.Decoder.Replies && a.Decoder.Mouse == b.Decoder.Mouse &&
         a.Decoder.Signals == b.Decoder.Signals && a.Decoder.Pending == b.Decoder.Pending &&
         a.Decoder.Overlong == b.Decoder.Overlong;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  // The first bytes choose the splits and the decoder's mode; the rest is what the terminal sent.
  uint32_t seed;
  std::memcpy(&seed, data, 4);
  bool kitty = data[4] & 1;
  std::string_view bytes(reinterpret_cast<const char*>(data) + 5, size - 5);

  Decoded whole, split;
  whole.Decoder.KittyKeyboard = split.Decoder.KittyKeyboard = kitty;
  FeedKeyDecoder(whole.Decoder, bytes, 0, whole.Keys);
  size_t at = 0;
  while (at < bytes.size()) {
    seed = seed * 1103515245u + 12345u;
    size_t piece = 1 + (seed >> 16) % 97;  // 1..97 bytes, so that sequences break at every place
    if (piece > bytes.size() - at) piece = bytes.size() - at;
    FeedKeyDecoder(split.Decoder, bytes.substr(at, piece), 0, split.Keys);
    at += piece;
  }
  if (!Same(whole, split)) std::abort();

  FlushKeyDecoder(whole.Decoder, 1000000, whole.Keys);
  FlushKeyDecoder(split.Decoder, 1000000, split.Keys);
  if (!Same(whole, split) || !whole.Decoder.Pending.empty() || whole.Decoder.Overlong != 0) std::abort();
  return 0;
}
