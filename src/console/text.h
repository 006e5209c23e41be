// The small text functions the screens build their lines with.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

std::string IntToStr(long n);
std::string ZeroPad(long n, unsigned length);
std::string RepeatChar(uint8_t c, uint8_t count);
std::string UpperCase(std::string_view s);
// A hint that lists names[0..count-1] one to a 40-column row: "0: NONE", "1: LINE", ...
std::string NumberedLines(const char* const names[], int count);
std::string NumberedLines(const std::vector<std::string>& names);
// A number with its thousands marked: "12,345".
std::string GroupDigits(long n);
