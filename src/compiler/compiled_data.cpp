#include "compiler/compiled_data.h"

#include <vector>

#include "compiler/format.h"
#include "compiler/little_endian.h"
#include "document/limits.h"

// Counts beyond the limits of the records (possible only in a damaged file) are taken at the limit,
// so nothing is ever read outside a record.

namespace {

int AtMost(int value, int limit) { return value < limit ? value : limit; }

// Race records carry the lap borders and CTF records the first flag in the same two bytes.
bool HasLapBordersOrFlag1(LevelCategory c) { return c == LevelCategory::Race || c == LevelCategory::Ctf; }

int SpriteSizeOf(const Sprite& s) { return AtMost(s.Size, MaxSpriteSize); }

// The levels that get a record, as ranges of overall level numbers (empty when first > last).
struct Range {
  int First = 1;
  int Last = 0;
};

struct RecordPlan {
  int Singles, Multis, Races, Ctfs;  // the category counts, cut to the 64 slots
  Range Single, Multi, Race, Ctf;
};

RecordPlan PlanRecords(const LevelFileHeader& h) {
  RecordPlan p;
  p.Singles = AtMost(h.SingleCount, MaxLevels);
  p.Multis = AtMost(h.MultiCount, MaxLevels - p.Singles);
  p.Races = AtMost(h.RaceCount, MaxLevels - p.Singles - p.Multis);
  p.Ctfs = AtMost(h.CtfCount, MaxLevels - p.Singles - p.Multis - p.Races);
  // Ranges are cut to their category, so a stray range never reaches into the next one.
  if (h.GameFirst[GameSingleplayer] != 0) p.Single = {h.GameFirst[GameSingleplayer], p.Singles};
  p.Multi = {p.Singles + 1, p.Singles + p.Multis};
  int race = p.Singles + p.Multis, ctf = race + p.Races;
  if (h.GameFirst[GameRace] != 0)
    p.Race = {race + h.GameFirst[GameRace], race + AtMost(h.GameLast[GameRace], p.Races)};
  if (h.GameFirst[GameCtf] != 0)
    p.Ctf = {ctf + h.GameFirst[GameCtf], ctf + AtMost(h.GameLast[GameCtf], p.Ctfs)};
  return p;
}

int GameLevelsOf(const LevelFileHeader& h, int g) {
  return h.GameFirst[g] == 0 ? 0 : uint8_t(h.GameLast[g] - h.GameFirst[g] + 1);
}

// One entry for the singleplayer game, one per level of the PEAWORM and TRON ranges.
int HiscoreEntries(const LevelFileHeader& h) {
  return (h.GameFirst[GameSingleplayer] != 0 ? 1 : 0) + GameLevelsOf(h, GamePeaworm) + GameLevelsOf(h, GameTron);
}

// The level block, part by part, as the data holds it; the multiplayer records' offsets within
// their part, for the game types' addresses.
struct LevelBlock {
  std::string Sprite, Single, EndCode, Multi, Race, Ctf;
  std::vector<int> MultiStarts;  // of multiplayer levels 1..M, then the part's end
  int Size() const {
    return int(Sprite.size() + Single.size() + 1 + EndCode.size() + Multi.size() + Race.size() + Ctf.size());
  }
};

void WriteRecords(std::string& out, const LevelFile& doc, Range r, int worms, std::vector<int>* starts = nullptr) {
  for (int n = r.First; n <= r.Last; ++n) {
    if (starts) starts->push_back(int(out.size()));
    WriteLevelRecord(out, doc, n, worms);
  }
  if (starts) starts->push_back(int(out.size()));
}

// Where the end routine starts in the level block: behind the default sprite, the singleplayer
// records and the 0xFF.
uint16_t EndCodeAddress(const LevelBlock& b) { return uint16_t(BlockAddress + b.Sprite.size() + b.Single.size() + 1); }

LevelBlock BuildLevelBlock(const LevelFile& doc, const RecordPlan& p) {
  const Sprite& sprite = doc.Header.DefaultSprite;
  LevelBlock b;
  b.Sprite += char(SpriteSizeOf(sprite));
  for (int i = 1; i <= SpriteSizeOf(sprite); ++i) b.Sprite += char(sprite.Rows[i]);
  WriteRecords(b.Single, doc, p.Single, 1);
  b.EndCode = BuildEndCode(doc.Header, EndCodeAddress(b));
  WriteRecords(b.Multi, doc, p.Multi, MaxWorms, &b.MultiStarts);
  WriteRecords(b.Race, doc, p.Race, MaxWorms);
  WriteRecords(b.Ctf, doc, p.Ctf, MaxWorms);
  return b;
}

void Append(std::string& out, const uint8_t* chars, int n) { out.append(reinterpret_cast<const char*>(chars), n); }

}  // namespace

int MeasureLevelRecordBytes(const LevelFile& doc, int n) {
  std::string record;
  WriteLevelRecord(record, doc, n, WormsOf(CategoryOf(doc.Header, n)));
  return int(record.size());
}

uint8_t MeasureLevelRecord(const LevelFile& doc, int n) { return uint8_t(MeasureLevelRecordBytes(doc, n)); }

bool IsLevelCompiled(const LevelFile& doc, int n) {
  RecordPlan p = PlanRecords(doc.Header);
  for (Range r : {p.Single, p.Multi, p.Race, p.Ctf})
    if (n >= r.First && n <= r.Last) return true;
  return false;
}

uint8_t CompiledBarHeight(const Level& lv, const LevelObject& bar) {
  if (!IsBorderBar(bar)) return bar.Y2;
  return uint8_t(WallAreaHeight(lv) - bar.Y1);
}

void WriteLevelRecord(std::string& out, const LevelFile& doc, int n, int worms) {
  const Level& lv = doc.Levels[n];
  LevelCategory c = CategoryOf(doc.Header, n);
  // The fields in the record's order; a singleplayer record has no name, one worm and no flags.
  if (c != LevelCategory::Singleplayer) {
    Append(out, lv.Name.Chars, lv.Name.Size());
    out += '\0';
  }
  out += char(lv.PeaCount);
  out += char(lv.Delay);
  out += char(lv.Growth);
  out += char(lv.StartLength);
  int sprite = AtMost(lv.SpriteSize, MaxSpriteSize);
  out += char(sprite);
  for (int i = 1; i <= sprite; ++i) out += char(lv.SpriteRows[i]);
  int balls = AtMost(lv.BallCount, MaxBalls);
  out += char(balls);
  for (int b = 1; b <= balls; ++b) {
    out += char(lv.Balls[b].Y);
    out += char(lv.Balls[b].X);
    out += char(lv.Balls[b].Direction);
  }
  for (int w = 1; w <= AtMost(worms, MaxWorms); ++w) {
    out += char(lv.Worms[w].Direction);
    out += char(lv.Worms[w].Y);
    out += char(lv.Worms[w].X);
  }
  out += char(lv.FieldWidth);
  out += char(lv.FieldHeight);
  if (HasLapBordersOrFlag1(c)) {
    out += char(lv.Flag1Y);
    out += char(lv.Flag1X);
  }
  if (c == LevelCategory::Ctf) {
    out += char(lv.Flag2Y);
    out += char(lv.Flag2X);
  }
  for (int k = 1; k <= AtMost(lv.ObjectCount, MaxObjects); ++k) {
    const LevelObject& o = lv.Objects[k];
    if (o.Type <= 0) continue;
    out += char(o.Type);
    out += char(o.X1);
    out += char(o.Y1);
    out += char(o.X2);
    out += char(o.Type == ObjBar ? CompiledBarHeight(lv, o) : o.Y2);
  }
  out += '\0';
}

std::string BuildEndCode(const LevelFileHeader& h, uint16_t a) {
  std::string code;
  auto put = [&](int byte) { code += char(byte); };
  switch (h.EndType) {
    case EndTypeMessage: {
      uint16_t text = uint16_t(a + MessagePrefix);
      put(0x21), put(text & 0xFF), put(text >> 8);  // LD HL,text
      put(0xCD), put(0x37), put(0x4A);               // CALL 4A37h: large-font text
      put(0xC3), put(0xAA), put(0x55);               // JP 55AAh: wait for a key
      break;
    }
    case EndTypeSmallerMsg: {
      uint16_t text = uint16_t(a + SmallerMessagePrefix);
      put(0x21), put(0x00), put(0x1C);               // LD HL,1C00h
      put(0x22), put(0x7C), put(0xC3);               // LD (C37Ch),HL: small-font pen
      put(0x21), put(text & 0xFF), put(text >> 8);  // LD HL,text
      put(0xCD), put(0xA5), put(0x4A);               // CALL 4AA5h: small-font text
      put(0xC3), put(0xAA), put(0x55);               // JP 55AAh
      break;
    }
    default:
      put(0xC9);  // RET
      return code;
  }
  // The routine keeps its closing 0x00 within 255 bytes: a longer message is shortened in it.
  Append(code, h.EndMessage.Chars, AtMost(h.EndMessage.Size(), MaxEndMessageLength(h.EndType)));
  put(0x00);
  return code;
}

std::string EndCodeOf(const LevelFile& doc) { return BuildLevelBlock(doc, PlanRecords(doc.Header)).EndCode; }

int MeasureLevelBlock(const LevelFile& doc) { return BuildLevelBlock(doc, PlanRecords(doc.Header)).Size(); }

int MeasureCompiledData(const LevelFile& doc) {
  std::string data;
  data.reserve(1 << 16);  // more than the largest document compiles to: written without moving
  WriteCompiledData(doc, data);
  return int(data.size()) + DataSectionExtra;
}

void WriteCompiledData(const LevelFile& doc, std::string& out) {
  const LevelFileHeader& h = doc.Header;
  RecordPlan p = PlanRecords(h);
  LevelBlock block = BuildLevelBlock(doc, p);
  // Offsets from the first byte of the string; T and D are the lengths of the title and description.
  out += char(0x77);                                      // 0
  out += char(0x61);                                      // 1
  Append(out, h.Title.Chars, h.Title.Size());
  out += '\0';                                            // 2: the title, 0-terminated
  Append(out, h.Description.Chars, h.Description.Size());
  out += '\0';                                            // 3 + T: the description, 0-terminated
  Put16(out, uint16_t(block.Size()));                     // 4 + T + D: BlockLength

  // 6 + T + D: GameStart[1..9], the calculator address of each game type's first record, or 0.
  Put16(out, p.Singles == 0 ? 0 : uint16_t(BlockAddress + block.Sprite.size()));
  int mpStart = EndCodeAddress(block) + int(block.EndCode.size());
  for (int g = GamePeaworm; g <= GameTimematch; ++g) {
    if (h.GameFirst[g] == 0) {
      Put16(out, 0);
      continue;
    }
    int before = AtMost(h.GameFirst[g] - 1, p.Multis);
    Put16(out, uint16_t(mpStart + block.MultiStarts[size_t(before)]));
  }
  int raceStart = mpStart + int(block.Multi.size());
  Put16(out, p.Races == 0 ? 0 : uint16_t(raceStart));
  int ctfStart = raceStart + int(block.Race.size());
  Put16(out, p.Ctfs == 0 ? 0 : uint16_t(ctfStart));

  // 24 + T + D: GameLevels[1..9], one byte each; then 0x2A at 33 + T + D.
  for (int g = GameSingleplayer; g <= GameCtf; ++g) out += char(GameLevelsOf(h, g));
  out += char(0x2A);

  // 34 + T + D: the level block, which the game addresses from BlockAddress: the default sprite (size
  // byte and rows), the singleplayer records, 0xFF, EndCode, then the multiplayer, race and CTF records.
  out += block.Sprite;
  out += block.Single;
  out += char(0xFF);
  out += block.EndCode;
  out += block.Multi;
  out += block.Race;
  out += block.Ctf;

  // 34 + T + D + BlockLength: the empty high-score tables, 5 bytes an entry: the score 0, then the
  // three characters of HiscoreName.
  for (int i = HiscoreEntries(h); i > 0; --i) {
    Put16(out, 0);
    Append(out, h.HiscoreName, 3);
  }
}
