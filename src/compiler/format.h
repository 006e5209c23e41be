// The facts of the compiled format that more than the compiler needs: the calculator's memory, the
// variable file's size around the data, the level block's and the end routine's limits, the grid
// the game's levels are drawn on. The checker, the live view's caption and tunnelix-cli info use
// them as the compiler does.
#pragma once

#include <cstdint>

#include "document/records.h"

// Bytes of the TI-86's user memory.
constexpr int CalculatorMemory = 96000;

// The data section of the variable file is L = C + 18 bytes for C bytes of level data (the variable
// header and the string's length word); the whole file is L + 57 (its 55-byte head before the data
// section, the 2-byte checksum after it).
constexpr int DataSectionExtra = 18;
constexpr int VariableFileExtra = 57;

// What a document's compiled data leaves of the calculator's memory (L counts against it).
constexpr int FreeMemory(int dataSectionLength) { return CalculatorMemory - dataSectionLength; }

// A level record's size is one byte: CompiledSize, and the game's own count of it.
constexpr int MostRecordBytes = 255;

// The game puts the first byte of the level block at this address; a block longer than
// MaxLevelBlock makes the addresses wrap past 0xFFFF.
constexpr uint16_t BlockAddress = 0xF080;
constexpr int MaxLevelBlock = 0x10000 - BlockAddress;
static_assert(MaxLevelBlock == 3968);

// The end routine (EndCode) holds at most 255 bytes: the code before the message's text, the
// text, and its closing 0x00.
constexpr int MaxEndCode = 255;
constexpr int MessagePrefix = 9;          // bytes of the MESSAGE routine before its text
constexpr int SmallerMessagePrefix = 15;  // the same for SMALLER MSG
// The longest end message whose routine fits: 245 characters for MESSAGE, 239 for SMALLER MSG; 0
// for the end types that show no message.
constexpr int MaxEndMessageLength(uint16_t endType) {
  return endType == EndTypeMessage      ? MaxEndCode - MessagePrefix - 1
         : endType == EndTypeSmallerMsg ? MaxEndCode - SmallerMessagePrefix - 1
                                        : 0;
}

// The grid every level is drawn on, whatever its field size: columns 0..255, rows 0..191.
constexpr int LevelGridWidth = 256;
constexpr int LevelGridHeight = 192;
