#include "platform/terminfo.h"

#include <cstdint>

#include "platform/files.h"

namespace {

// The two magic numbers of a compiled entry: numbers of 16 bits, and of 32 bits.
constexpr int LegacyMagic = 0432;
constexpr int WideNumbersMagic = 01036;
constexpr size_t HeaderBytes = 12;
constexpr size_t MaxEntryBytes = 32768;  // the format's own limit

// The capabilities' places in the standard order.
constexpr int BackColorErase = 28;
constexpr int MaxColors = 13;
constexpr int ColumnAddressString = 8;
constexpr int EraseCharsString = 37;
constexpr int RepeatCharString = 121;
constexpr int RowAddressString = 127;
constexpr int ClearToLineStartString = 269;

// The forms the renderer sends, as terminfo writes them.
constexpr std::string_view EraseCharsForm = "\x1b[%p1%dX";
constexpr std::string_view ClearToLineStartForm = "\x1b[1K";
constexpr std::string_view ColumnAddressForm = "\x1b[%i%p1%dG";
constexpr std::string_view RowAddressForm = "\x1b[%i%p1%dd";
constexpr std::string_view RepeatCharForm = "%p1%c\x1b[%p2%{1}%-%db";

int Short(std::string_view bytes, size_t at) {
  return int16_t(uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8));
}

int Long(std::string_view bytes, size_t at) {
  return int32_t(uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
                 uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24);
}

// A string capability without its padding ($<5>, which only slow terminals of old needed).
std::string WithoutPadding(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s.compare(i, 2, "$<") == 0) {
      size_t end = s.find('>', i);
      if (end != std::string_view::npos) {
        i = end;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

// Whether the name could be an entry's: no path, nothing hidden.
bool IsEntryName(std::string_view name) {
  return !name.empty() && name.size() <= 128 && name[0] != '.' && name.find('/') == std::string_view::npos;
}

}  // namespace

bool ReadTerminfoEntry(std::string_view bytes, TerminfoEntry& entry) {
  if (bytes.size() < HeaderBytes) return false;
  int magic = Short(bytes, 0);
  if (magic != LegacyMagic && magic != WideNumbersMagic) return false;
  size_t numberBytes = magic == LegacyMagic ? 2 : 4;
  int names = Short(bytes, 2), booleans = Short(bytes, 4), numbers = Short(bytes, 6), strings = Short(bytes, 8),
      table = Short(bytes, 10);
  if (names < 0 || booleans < 0 || numbers < 0 || strings < 0 || table < 0) return false;
  size_t booleansAt = HeaderBytes + size_t(names);
  size_t numbersAt = booleansAt + size_t(booleans);
  numbersAt += numbersAt % 2;  // numbers start on an even byte
  size_t offsetsAt = numbersAt + numberBytes * size_t(numbers);
  size_t tableAt = offsetsAt + 2 * size_t(strings);
  if (tableAt + size_t(table) > bytes.size()) return false;
  std::string_view stringTable = bytes.substr(tableAt, size_t(table));

  auto flag = [&](int index) { return index < booleans && bytes[booleansAt + size_t(index)] == 1; };
  auto number = [&](int index) {
    if (index >= numbers) return -1;
    size_t at = numbersAt + numberBytes * size_t(index);
    int value = numberBytes == 2 ? Short(bytes, at) : Long(bytes, at);
    return value < 0 ? -1 : value;  // -1 absent, -2 cancelled
  };
  auto string = [&](int index) -> std::string {
    if (index >= strings) return {};
    int offset = Short(bytes, offsetsAt + 2 * size_t(index));
    if (offset < 0 || size_t(offset) >= stringTable.size()) return {};
    std::string_view rest = stringTable.substr(size_t(offset));
    size_t end = rest.find('\0');
    if (end == std::string_view::npos) return {};
    return WithoutPadding(rest.substr(0, end));
  };

  TerminfoEntry e;
  e.Found = true;
  e.BackgroundErase = flag(BackColorErase);
  e.Colours = number(MaxColors);
  e.EraseCharacters = string(EraseCharsString) == EraseCharsForm;
  e.EraseLineStart = string(ClearToLineStartString) == ClearToLineStartForm;
  e.ColumnAddress = string(ColumnAddressString) == ColumnAddressForm;
  e.RowAddress = string(RowAddressString) == RowAddressForm;
  e.Repeat = string(RepeatCharString) == RepeatCharForm;
  entry = e;
  return true;
}

std::vector<std::string> TerminfoDirectories(const char* terminfo, const char* home, const char* terminfoDirs) {
  static const char* const system[] = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};
  std::vector<std::string> out;
  if (terminfo && *terminfo) out.push_back(terminfo);
  if (home && *home) out.push_back(std::string(home) + "/.terminfo");
  if (terminfoDirs && *terminfoDirs) {
    std::string_view rest = terminfoDirs;
    for (;;) {
      size_t colon = rest.find(':');
      std::string_view part = rest.substr(0, colon);
      out.push_back(part.empty() ? system[2] : std::string(part));
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  for (const char* dir : system) out.push_back(dir);
  return out;
}

TerminfoEntry FindTerminfoEntry(const char* term, const std::vector<std::string>& directories) {
  TerminfoEntry entry;
  if (!term || !IsEntryName(term)) return entry;
  std::string name = term;
  char hex[3];
  static const char digits[] = "0123456789abcdef";
  hex[0] = digits[uint8_t(name[0]) >> 4];
  hex[1] = digits[uint8_t(name[0]) & 15];
  hex[2] = 0;
  for (const std::string& dir : directories) {
    for (const std::string& sub : {std::string(1, name[0]), std::string(hex)}) {
      std::string bytes;
      uint64_t length = 0;
      int readError = 0;
      if (ReadFilePrefix(dir + "/" + sub + "/" + name, MaxEntryBytes, bytes, length, readError) != 0 || readError != 0)
        continue;
      if (ReadTerminfoEntry(bytes, entry)) return entry;
    }
  }
  return entry;
}
