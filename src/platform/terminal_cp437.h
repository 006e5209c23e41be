// Code page 437 as Unicode: what each byte of the text memory looks like, and back for typed text.
#pragma once

#include <cstdint>
#include <string>

// The glyph of every code page 437 byte, 0x00-0x1F and 0x7F as their pictures (0x00 blank).
extern const char32_t Cp437Glyphs[256];

// The code page 437 byte 0x80..0xFE that shows this character, or -1 when there is none.
int Cp437FromUnicode(char32_t codePoint);

void AppendUtf8(std::string& out, char32_t codePoint);
