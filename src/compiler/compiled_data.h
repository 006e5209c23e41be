// The level data that the game on the calculator reads: the contents of the string variable.
#pragma once

#include <cstdint>
#include <string>

#include "document/records.h"

// The data-section length L = C + 18 of the variable file. Rebuilds EndCode first.
uint16_t MeasureCompiledData();
// The same length with EndCode as the rebuild will make it, leaving the document as it is.
int CompiledDataBytes();
// Appends the C bytes of level data. Run right after MeasureCompiledData.
void WriteCompiledData(std::string& out);
// The size of level n's compiled record in its current category, modulo 256 (what CompiledSize holds).
uint8_t MeasureLevelRecord(int n);
// The same without the wrap: the number of bytes WriteLevelRecord really writes.
int MeasureLevelRecordBytes(int n);
// The height the game gets for a bar: its own, or for a bar that reaches the bottom the rows down to
// the bottom of the field (never less than one calculator screen).
uint8_t CompiledBarHeight(const Level& level, const LevelObject& bar);
// Appends level n's record with `worms` worm starts (1 for singleplayer records, 4 otherwise).
void WriteLevelRecord(std::string& out, int n, int worms);
// The longest end message whose routine, closing 0x00 included, fits EndCode's 255 bytes: 245
// characters for MESSAGE, 239 for SMALLER MSG; 0 for the end types that show no message.
int MaxEndMessageLength(uint16_t endType);
// Rebuilds EndCode from EndType and EndMessage for a routine at calculator address a.
void BuildEndCode(uint16_t a);
// Bytes of the level block (default sprite, records, 0xFF, EndCode) as the data would hold it.
int MeasureLevelBlock();
// True when level n gets a record in the data (skipped singleplayer levels and race or CTF levels
// outside their ranges do not).
bool IsLevelCompiled(int n);
