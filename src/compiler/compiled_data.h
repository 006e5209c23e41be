// The level data that the game on the calculator reads: the contents of the string variable.
// Every function here reads the document it is given and changes nothing: sizes are measured by
// writing, so each layout is stated once, in the code that writes it. The two derived fields the
// document keeps (CompiledSize, EndCode) are brought up to date by compiler/derived_fields.h.
#pragma once

#include <cstdint>
#include <string>

#include "document/records.h"

// The data-section length L = C + 18 of the variable file, EndCode counted as it is built.
int MeasureCompiledData(const LevelFile& doc);
// Appends the C bytes of level data, with EndCode built for its place in the level block.
void WriteCompiledData(const LevelFile& doc, std::string& out);

// Appends level n's record with `worms` worm starts (1 for singleplayer records, 4 otherwise).
void WriteLevelRecord(std::string& out, const LevelFile& doc, int n, int worms);
// The bytes WriteLevelRecord writes for level n in its current category.
int MeasureLevelRecordBytes(const LevelFile& doc, int n);
// The same modulo 256: what CompiledSize holds.
uint8_t MeasureLevelRecord(const LevelFile& doc, int n);
// The height the game gets for a bar: its own, or for a border bar the rows down to the bottom of
// the wall area (never less than one calculator screen).
uint8_t CompiledBarHeight(const Level& level, const LevelObject& bar);

// The end routine of EndType and EndMessage for a routine at calculator address a.
std::string BuildEndCode(const LevelFileHeader& h, uint16_t a);
// The end routine at its place in the document's level block (behind the singleplayer records).
std::string EndCodeOf(const LevelFile& doc);

// Bytes of the level block (default sprite, records, 0xFF, EndCode) as the data holds it.
int MeasureLevelBlock(const LevelFile& doc);
// True when level n gets a record in the data (skipped singleplayer levels and race or CTF levels
// outside their ranges do not).
bool IsLevelCompiled(const LevelFile& doc, int n);
