// The two prompts through which every value is entered, and the line and number input under them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

std::string PromptText(std::string_view caption, std::string_view hint, std::string_view defaultText,
                       uint8_t maxLength);
// A number within minimum..maximum; Enter alone takes the default. A maximum below the minimum is
// raised to it and a default outside the range becomes the nearest value inside, so that no range or
// default (from a damaged file, a shrunk field) can keep the prompt from being left.
int16_t PromptNumber(std::string_view caption, std::string_view hint, int16_t minimum, int16_t defaultValue,
                     int16_t maximum);
int16_t ReadNumber();
// One line with echo at the cursor, edited as in a shell: printable bytes (32..255 but 127) are
// inserted at the cursor, up to 126; Left, Right, Home, End, Ctrl-A and Ctrl-E move it; Backspace,
// Delete and Ctrl-D remove a character, Ctrl-W the word before the cursor, Ctrl-U all before it,
// Ctrl-K all from it, Esc and Down the whole line; Up brings `recall` back. Characters past
// `maxLength` show in the hint colour. The line wraps at the area's right edge from where it starts,
// and the area scrolls up when the line needs rows below it. Enter ends the line with a line end
// after its last character; other control keys and extended keys are ignored.
std::string ReadLine(std::string_view recall, size_t maxLength);
