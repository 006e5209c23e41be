// levelconv: rewrites a level file of the previous format (version byte 95, "V52") as format 53.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "document/records.h"

#pragma pack(push, 1)

// The previous header: the current one without its four reserved areas.
struct OldLevelFileHeader {
  uint8_t Signature[15];
  uint8_t FileVersion;
  CountedString<32> Title;
  CountedString<64> Description;
  uint8_t SingleCount;
  uint8_t MultiCount;
  uint8_t RaceCount;
  uint8_t CtfCount;
  uint8_t LevelCount;
  OneBased<uint8_t, 9> GameFirst;
  OneBased<uint8_t, 9> GameLast;
  Sprite DefaultSprite;
  uint16_t EndType;
  CountedString<255> EndMessage;
  CountedString<255> EndCode;
  uint8_t HiscoreName[3];
};

// The previous level record: the current one with room for 32 objects.
using OldLevel = LevelRecord<32>;

#pragma pack(pop)

static_assert(sizeof(OldLevelFileHeader) == 663);
static_assert(offsetof(OldLevelFileHeader, FileVersion) == 15);
static_assert(offsetof(OldLevelFileHeader, Title) == 16);
static_assert(offsetof(OldLevelFileHeader, Description) == 49);
static_assert(offsetof(OldLevelFileHeader, SingleCount) == 114);
static_assert(offsetof(OldLevelFileHeader, LevelCount) == 118);
static_assert(offsetof(OldLevelFileHeader, GameFirst) == 119);
static_assert(offsetof(OldLevelFileHeader, GameLast) == 128);
static_assert(offsetof(OldLevelFileHeader, DefaultSprite) == 137);
static_assert(offsetof(OldLevelFileHeader, EndType) == 146);
static_assert(offsetof(OldLevelFileHeader, EndMessage) == 148);
static_assert(offsetof(OldLevelFileHeader, EndCode) == 404);
static_assert(offsetof(OldLevelFileHeader, HiscoreName) == 660);

static_assert(sizeof(OldLevel) == 336);
static_assert(offsetof(OldLevel, ObjectCount) == offsetof(Level, ObjectCount));
static_assert(offsetof(OldLevel, Objects) == offsetof(Level, Objects));

constexpr int OldFileVersion = 95;
// The most an old file can hold that is ever read: the header and 64 records.
constexpr size_t OldFileMaxRead = sizeof(OldLevelFileHeader) + MaxLevels * sizeof(OldLevel);

struct OldLevelFile {
  OldLevelFileHeader Header;
  OneBased<OldLevel, MaxLevels> Levels;
};

enum class OldReadResult { Ok, ReadFailed, WrongVersion, BadLevelCount };

struct OldReadOutcome {
  OldReadResult Result = OldReadResult::Ok;
  int Version = 0;  // the version byte found, for WrongVersion
};

// Reads an old file image: the header, then min(LevelCount, 64) records, then the checks in order
// (a short read or a wrong signature, the version, the counts). `into` is filled as far as read.
OldReadOutcome ReadOldLevelBytes(std::span<const uint8_t> bytes, OldLevelFile& into);

// The converted file: the new header and LevelCount new records, each old field in its new place.
std::string ConvertedLevelBytes(const OldLevelFile& old);

// The conversion. An empty name means standard input and output, with the messages on standard
// error. Returns the exit code.
int RunLevelConv(const std::string& fileName);

// The whole program: --help and --version, else the one argument is the file to convert (none, an
// empty one or "-": the standard streams); "--" ends the options, and an unknown option or a second
// file is wrong usage (2). Returns the exit code.
int LevelConvCommandLine(const std::vector<std::string>& args);
