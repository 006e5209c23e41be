// The 16-bit values of the variable file and of the level data are little-endian.
#pragma once

#include <cstdint>
#include <string>

inline void Put16(std::string& out, uint16_t value) {
  out += char(value & 0xFF);
  out += char(value >> 8);
}
