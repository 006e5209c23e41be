// Code page 437 as Unicode: what each byte of the text memory looks like, and back for typed text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The glyph of every code page 437 byte, 0x00-0x1F and 0x7F as their pictures (0x00 blank).
extern const char32_t Cp437Glyphs[256];

// The code page 437 byte 0x80..0xFE that shows this character, or -1 when there is none.
int Cp437FromUnicode(char32_t codePoint);

void AppendUtf8(std::string& out, char32_t codePoint);

// The next code point of UTF-8 text from byte i, which moves past it; a byte that does not start a
// valid sequence (text from outside need not be UTF-8) is one U+FFFD.
uint32_t NextCodePoint(std::string_view text, size_t& i);
