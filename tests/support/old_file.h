// Level files of the previous format, byte by byte, for the converter's tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

// Old header offsets.
constexpr size_t OldHeaderSize = 663;
constexpr size_t OldRecordSize = 336;
constexpr size_t OldVersionAt = 15;
constexpr size_t OldSingleCountAt = 114;
constexpr size_t OldLevelCountAt = 118;

// The file a V52 editor wrote: signature "Tunnelix" 0xE1 "95" 0x00 "LVL", version 95, `levels`
// singleplayer levels. Every other header byte and every record byte is a distinct pattern, so a
// byte that lands in the wrong place shows.
inline std::string OldLevelFileBytes(int levels) {
  std::string b(OldHeaderSize + OldRecordSize * size_t(levels), '\0');
  for (size_t i = 16; i < OldHeaderSize; ++i) b[i] = char(i * 7 + 3);
  const char sig[15] = {'T', 'u', 'n', 'n', 'e', 'l', 'i', 'x', char(0xE1), '9', '5', 0, 'L', 'V', 'L'};
  std::memcpy(b.data(), sig, 15);
  b[OldVersionAt] = char(95);
  b[OldSingleCountAt] = char(levels);
  b[115] = b[116] = b[117] = 0;
  b[OldLevelCountAt] = char(levels);
  for (int n = 1; n <= levels; ++n)
    for (size_t k = 0; k < OldRecordSize; ++k) b[OldHeaderSize + OldRecordSize * (n - 1) + k] = char(n * 31 + k * 5 + 1);
  return b;
}
