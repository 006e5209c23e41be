// The terminfo reader on any bytes: no read outside the buffer, a refused entry leaves the record as
// it was, and an accepted one has only the colour counts a file can hold.
#include <cstdlib>
#include <string_view>

#include "platform/terminfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TerminfoEntry entry;
  entry.Colours = -7;  // no reading gives this
  bool read = ReadTerminfoEntry(std::string_view(reinterpret_cast<const char*>(data), size), entry);
  if (read != entry.Found) std::abort();
  if (!read && entry.Colours != -7) std::abort();
  if (read && entry.Colours < -1) std::abort();
  return 0;
}
