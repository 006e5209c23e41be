#include "document/records.h"

#include <cstring>

const char* const GameTypeNames[10] = {"",          "SINGLEPLAYER", "PEAWORM",    "TRON", "DEATHMATCH",
                                       "FOODMATCH", "MULTIFOODM",   "TIMEMATCH", "RACE", "CTF"};
const char* const ObjectTypeNames[5] = {"NONE", "LINE", "FAT LINE", "BAR", "CIRCLE"};
const char* const EndTypeNames[3] = {"NONE", "MESSAGE", "SMALLER MSG"};

LevelFileHeader InitialHeader() {
  LevelFileHeader h;
  std::memset(&h, 0, sizeof h);
  std::memcpy(h.Signature, Signature, sizeof Signature);
  h.FileVersion = CurrentFileVersion;
  h.Title.Set("Custom Worm Level");
  h.Description.Set("Not done yet. Obviously.");
  h.DefaultSprite.Size = 4;
  h.DefaultSprite.Rows[1] = 0x60;
  h.DefaultSprite.Rows[2] = 0xF0;
  h.DefaultSprite.Rows[3] = 0xF0;
  h.DefaultSprite.Rows[4] = 0x60;
  h.EndType = 0;
  h.EndCode.Length = 1;
  h.EndCode.Chars[0] = 0xC9;  // Z80 return
  std::memcpy(h.HiscoreName, "WOR", 3);
  return h;
}

LevelCategory CategoryOf(const LevelFileHeader& h, int n) {
  if (n <= LastLevelOf(h, LevelCategory::Singleplayer)) return LevelCategory::Singleplayer;
  if (n <= LastLevelOf(h, LevelCategory::Multiplayer)) return LevelCategory::Multiplayer;
  if (n <= LastLevelOf(h, LevelCategory::Race)) return LevelCategory::Race;
  return LevelCategory::Ctf;
}

LevelCategory CategoryOfGameType(int gameType) {
  if (gameType == GameSingleplayer) return LevelCategory::Singleplayer;
  if (gameType <= GameTimematch) return LevelCategory::Multiplayer;
  if (gameType == GameRace) return LevelCategory::Race;
  return LevelCategory::Ctf;
}

uint8_t& CategoryCount(LevelFileHeader& h, LevelCategory category) {
  switch (category) {
    case LevelCategory::Singleplayer: return h.SingleCount;
    case LevelCategory::Multiplayer: return h.MultiCount;
    case LevelCategory::Race: return h.RaceCount;
    case LevelCategory::Ctf: break;
  }
  return h.CtfCount;
}

int CategoryCount(const LevelFileHeader& h, LevelCategory category) {
  return CategoryCount(const_cast<LevelFileHeader&>(h), category);
}

int FirstLevelOf(const LevelFileHeader& h, LevelCategory category) {
  int first = 1;
  for (LevelCategory before : {LevelCategory::Singleplayer, LevelCategory::Multiplayer, LevelCategory::Race}) {
    if (before == category) break;
    first += CategoryCount(h, before);
  }
  return first;
}

int LastLevelOf(const LevelFileHeader& h, LevelCategory category) {
  return FirstLevelOf(h, category) + CategoryCount(h, category) - 1;
}

int NumberWithinCategory(const LevelFileHeader& h, int n) { return n - FirstLevelOf(h, CategoryOf(h, n)) + 1; }

const char* CategoryName(LevelCategory category) {
  switch (category) {
    case LevelCategory::Singleplayer: return "singleplayer";
    case LevelCategory::Multiplayer: return "multiplayer";
    case LevelCategory::Race: return "race";
    case LevelCategory::Ctf: break;
  }
  return "CTF";
}
