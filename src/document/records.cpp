#include "document/records.h"

#include <cstring>

const uint8_t Signature[15] = {'T', 'u', 'n', 'n', 'e', 'l', 'i', 'x', '0', '5', '3', 0x00, 'L', 'V', 'L'};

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
  int s = h.SingleCount, m = h.MultiCount, r = h.RaceCount;
  if (n <= s) return LevelCategory::Singleplayer;
  if (n <= s + m) return LevelCategory::Multiplayer;
  if (n <= s + m + r) return LevelCategory::Race;
  return LevelCategory::Ctf;
}

LevelCategory CategoryOfGameType(int gameType) {
  if (gameType == 1) return LevelCategory::Singleplayer;
  if (gameType <= 7) return LevelCategory::Multiplayer;
  if (gameType == 8) return LevelCategory::Race;
  return LevelCategory::Ctf;
}
