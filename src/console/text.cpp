// The small text functions the screens build their lines with.
#include "console/text.h"

#include "console/areas.h"

std::string IntToStr(long n) { return std::to_string(n); }

std::string ZeroPad(long n, unsigned length) {
  std::string text = IntToStr(n);
  if (text.size() < length) text.insert(0, length - text.size(), '0');
  return text;
}

std::string RepeatChar(uint8_t c, uint8_t count) { return std::string(count, char(c)); }

std::string UpperCase(std::string_view s) {
  std::string text(s);
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return text;
}

std::string NumberedLines(const char* const names[], int count) {
  return NumberedLines(std::vector<std::string>(names, names + count));
}

std::string NumberedLines(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    std::string line = IntToStr(long(i)) + ": " + names[i];
    text += line + RepeatChar(' ', uint8_t(PromptArea.Right - PromptArea.Left + 1 - int(line.size())));
  }
  return text;
}

std::string GroupDigits(long n) {
  std::string digits = IntToStr(n < 0 ? -n : n);
  for (int i = int(digits.size()) - 3; i > 0; i -= 3) digits.insert(size_t(i), ",");
  return n < 0 ? "-" + digits : digits;
}
