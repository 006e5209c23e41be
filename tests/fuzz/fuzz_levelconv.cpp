// levelconv's reader and converter on any bytes: no read outside the buffer or the records, and a
// file that passes is converted to exactly the new length with every old record at its new place.
#include <cstdlib>
#include <cstring>

#include "levelconv/levelconv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static OldLevelFile old;
  OldReadOutcome outcome = ReadOldLevelBytes(std::span(data, size), old);
  if (outcome.Result != OldReadResult::Ok) return 0;

  int count = old.Header.LevelCount;
  if (count > MaxLevels) std::abort();
  std::string converted = ConvertedLevelBytes(old);
  if (converted.size() != sizeof(LevelFileHeader) + size_t(count) * sizeof(Level)) std::abort();
  for (int i = 0; i < count; ++i) {
    const char* from = reinterpret_cast<const char*>(data) + sizeof(OldLevelFileHeader) + i * sizeof(OldLevel);
    const char* to = converted.data() + sizeof(LevelFileHeader) + i * sizeof(Level);
    if (std::memcmp(from, to, sizeof(OldLevel)) != 0) std::abort();
  }
  return 0;
}
