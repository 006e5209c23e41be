#include "platform/rescue_copy.h"

#include <atomic>
#include <csignal>
#include <string>

#include "platform/files.h"

namespace {

// Two copies: the one the handler may read, and the one the next hand-over fills; the index flips
// once the new one is whole.
struct Copy {
  std::string Path, Bytes, Shown;
};
Copy Copies[2];
volatile sig_atomic_t Ready = -1;  // the copy the handler reads; -1: none

size_t Append(char* out, size_t at, size_t capacity, std::string_view text) {
  for (char c : text)
    if (at < capacity) out[at++] = c;
  return at;
}

size_t AppendNumber(char* out, size_t at, size_t capacity, int n) {
  char digits[12];
  size_t count = 0;
  unsigned value = n < 0 ? 0u : unsigned(n);
  do {
    digits[count++] = char('0' + value % 10);
    value /= 10;
  } while (value > 0);
  while (count > 0 && at < capacity) out[at++] = digits[--count];
  return at;
}

}  // namespace

void KeepRescueCopy(std::string_view path, std::string_view bytes) {
  int ready = Ready;
  if (ready >= 0 && Copies[ready].Path == path && Copies[ready].Bytes == bytes) return;
  if (ready < 0 && path.empty()) return;
  Copy& next = Copies[ready == 0 ? 1 : 0];
  next.Path = path;
  next.Bytes = bytes;
  next.Shown = PrintableName(path);
  std::atomic_signal_fence(std::memory_order_seq_cst);  // whole before the handler may see it
  Ready = path.empty() ? -1 : (ready == 0 ? 1 : 0);
}

size_t WriteRescueCopy(char* line, size_t capacity) {
  int ready = Ready;
  if (ready < 0) return 0;
  const Copy& copy = Copies[ready];
  int error = WriteDerivedFileInSignalHandler(copy.Path.c_str(), copy.Bytes.data(), copy.Bytes.size());
  size_t n = 0;
  if (error == 0) {
    n = Append(line, n, capacity, "tunnelix: the open document was written to ");
    return Append(line, n, capacity, copy.Shown);
  }
  n = Append(line, n, capacity, "tunnelix: could not write the open document to ");
  n = Append(line, n, capacity, copy.Shown);
  n = Append(line, n, capacity, " (error ");
  n = AppendNumber(line, n, capacity, error);
  return Append(line, n, capacity, ")");
}
