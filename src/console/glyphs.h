// Code page 437 characters the screens draw.
#pragma once

#include <cstdint>

constexpr uint8_t HorizontalRule = 0xC4;  // '─'
constexpr uint8_t VerticalRule = 0xB3;    // '│'
constexpr uint8_t Beta = 0xE1;            // 'ß'
constexpr uint8_t MiddleDot = 0xFA;       // '·'
