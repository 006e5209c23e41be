// The 80x25 console model over the device's text memory, and the operations every screen uses.
// Coordinates are 1-based screen columns and rows; cursor moves are relative to the output area.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// --- console model -------------------------------------------------------------------------------
void SetOutputArea(int left, int top, int right, int bottom);  // cursor to its top-left cell
void ClearArea();                                              // spaces in the current background
void SetForeground(int colour);
void SetBackground(int colour);
void MoveCursor(int column, int row);  // within the area; outside it is ignored
int CursorColumn();                    // relative to the area
int CursorRow();
void WriteText(std::string_view text);  // code page 437 bytes, with wrap and scroll
void WriteChar(uint8_t c);
void WriteLineEnd();
void WriteNumber(long n);
void WriteRightAligned(uint8_t c, int width);  // c at the right of a field of `width` cells

// Small shapes that the screens repeat.
void WriteItem(std::string_view label, std::string_view text);  // label in 14, text in 7
void WriteValue(std::string_view value);                        // in colour 3, then back to 7
void WriteIn(int colour, std::string_view text);                // in a colour, which stays set

// --- display --------------------------------------------------------------------------------------
void SetTextMode();
void SetPaletteEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);
void DrawScreenFrame();
void DrawHeading(uint8_t kind, std::string_view heading);
void CloseHelpBox();

// --- menus and prompts ----------------------------------------------------------------------------
constexpr uint8_t MenuSpace = 10;
constexpr uint8_t MenuBack = 255;
uint8_t ChooseMenuItem(uint8_t count, uint8_t helpTopic);
std::string PromptText(std::string_view caption, std::string_view hint, std::string_view defaultText,
                       uint8_t maxLength);
int16_t PromptNumber(std::string_view caption, std::string_view hint, int16_t minimum, int16_t defaultValue,
                     int16_t maximum);
int16_t ReadNumber();

// --- text functions -------------------------------------------------------------------------------
std::string IntToStr(long n);
std::string ZeroPad(long n, unsigned length);
std::string RepeatChar(uint8_t c, uint8_t count);
std::string UpperCase(std::string_view s);

// Code page 437 characters the screens draw.
constexpr uint8_t HorizontalRule = 0xC4;  // '─'
constexpr uint8_t VerticalRule = 0xB3;    // '│'
constexpr uint8_t Beta = 0xE1;            // 'ß'
constexpr uint8_t MiddleDot = 0xFA;       // '·'
