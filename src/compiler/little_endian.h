// The 16-bit values of the variable file and of the level data are little-endian.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline void Put16(std::string& out, uint16_t value) {
  out += char(value & 0xFF);
  out += char(value >> 8);
}

// The 16-bit value at `at` (the caller has made sure both bytes are there).
inline uint16_t Get16(std::string_view bytes, size_t at) {
  return uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8);
}
