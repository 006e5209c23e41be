#include "compiler/compiled_data.h"

#include "compiler/little_endian.h"
#include "document/state.h"

// Counts beyond the limits of the records (possible only in a damaged file) are taken at the limit,
// so nothing is ever read outside a record; measuring and writing share these rules.

namespace {

constexpr uint16_t BlockAddress = 0xF080;  // where the game places the first byte of the level block
constexpr int MaxEndCode = 255;
constexpr int MessagePrefix = 9;           // bytes of the MESSAGE routine before its text
constexpr int SmallerMessagePrefix = 15;   // the same for SMALLER MSG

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
  int S, M, R, K;
  Range Single, Multi, Race, Ctf;
};

RecordPlan PlanRecords() {
  const LevelFileHeader& h = Header();
  RecordPlan p;
  p.S = AtMost(h.SingleCount, MaxLevels);
  p.M = AtMost(h.MultiCount, MaxLevels - p.S);
  p.R = AtMost(h.RaceCount, MaxLevels - p.S - p.M);
  p.K = AtMost(h.CtfCount, MaxLevels - p.S - p.M - p.R);
  // Ranges are cut to their category, so a stray range never reaches into the next one.
  if (h.GameFirst[GameSingleplayer] != 0) p.Single = {h.GameFirst[GameSingleplayer], p.S};
  p.Multi = {p.S + 1, p.S + p.M};
  int race = p.S + p.M, ctf = race + p.R;
  if (h.GameFirst[GameRace] != 0)
    p.Race = {race + h.GameFirst[GameRace], race + AtMost(h.GameLast[GameRace], p.R)};
  if (h.GameFirst[GameCtf] != 0) p.Ctf = {ctf + h.GameFirst[GameCtf], ctf + AtMost(h.GameLast[GameCtf], p.K)};
  return p;
}

int SumOfRecords(Range r) {
  int sum = 0;
  for (int n = r.First; n <= r.Last; ++n) sum += MeasureLevelRecordBytes(n);
  return sum;
}

int GameLevelsOf(int g) {
  const LevelFileHeader& h = Header();
  return h.GameFirst[g] == 0 ? 0 : uint8_t(h.GameLast[g] - h.GameFirst[g] + 1);
}

// One entry for the singleplayer game, one per level of the PEAWORM and TRON ranges.
int HiscoreEntries() {
  return (Header().GameFirst[GameSingleplayer] != 0 ? 1 : 0) + GameLevelsOf(GamePeaworm) + GameLevelsOf(GameTron);
}

// The routine keeps its closing 0x00 within 255 bytes: a longer message is shortened in the routine.
int EndTextLength() { return AtMost(Header().EndMessage.Size(), MaxEndMessageLength(Header().EndType)); }

int EndCodeLength() {
  switch (Header().EndType) {
    case EndTypeMessage: return MessagePrefix + EndTextLength() + 1;
    case EndTypeSmallerMsg: return SmallerMessagePrefix + EndTextLength() + 1;
    default: return 1;
  }
}

struct Sums {
  int Sp, Mp, Race, Ctf;
};

Sums SumsOf(const RecordPlan& p) {
  return {SumOfRecords(p.Single), SumOfRecords(p.Multi), SumOfRecords(p.Race), SumOfRecords(p.Ctf)};
}

void WriteRecords(std::string& out, Range r, int worms) {
  for (int n = r.First; n <= r.Last; ++n) WriteLevelRecord(out, n, worms);
}

}  // namespace

int MaxEndMessageLength(uint16_t endType) {
  switch (endType) {
    case EndTypeMessage: return MaxEndCode - MessagePrefix - 1;
    case EndTypeSmallerMsg: return MaxEndCode - SmallerMessagePrefix - 1;
    default: return 0;
  }
}

int MeasureLevelRecordBytes(int n) {
  const LevelFileHeader& h = Header();
  const Level& lv = LevelAt(n);
  int objects = 0;
  for (int k = 1; k <= AtMost(lv.ObjectCount, MaxObjects); ++k)
    if (lv.Objects[k].Type > 0) ++objects;
  int size = 12 + AtMost(lv.SpriteSize, MaxSpriteSize) + 3 * AtMost(lv.BallCount, MaxBalls) + 5 * objects;
  LevelCategory c = CategoryOf(h, n);
  if (c != LevelCategory::Singleplayer) size += lv.Name.Size() + 10;
  if (HasLapBordersOrFlag1(c)) size += 2;
  if (c == LevelCategory::Ctf) size += 2;
  return size;
}

bool IsLevelCompiled(int n) {
  RecordPlan p = PlanRecords();
  for (Range r : {p.Single, p.Multi, p.Race, p.Ctf})
    if (n >= r.First && n <= r.Last) return true;
  return false;
}

uint8_t MeasureLevelRecord(int n) { return uint8_t(MeasureLevelRecordBytes(n)); }

uint8_t CompiledBarHeight(const Level& lv, const LevelObject& bar) {
  if (!ReachesBottom(bar)) return bar.Y2;
  int bottom = lv.FieldHeight > CalculatorScreenHeight ? lv.FieldHeight : CalculatorScreenHeight;
  return uint8_t(bottom - bar.Y1);
}

void WriteLevelRecord(std::string& out, int n, int worms) {
  const LevelFileHeader& h = Header();
  const Level& lv = LevelAt(n);
  LevelCategory c = CategoryOf(h, n);
  // The fields in the record's order; a singleplayer record has no name, one worm and no flags.
  if (c != LevelCategory::Singleplayer) {
    out.append(reinterpret_cast<const char*>(lv.Name.Chars), lv.Name.Size());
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

void BuildEndCode(uint16_t a) {
  LevelFileHeader& h = Header();
  uint8_t code[MaxEndCode];
  int size = 0;
  auto put = [&](int byte) { code[size++] = uint8_t(byte); };
  int prefix = 0;
  switch (h.EndType) {
    case EndTypeMessage: {
      uint16_t text = uint16_t(a + MessagePrefix);
      put(0x21), put(text & 0xFF), put(text >> 8);  // LD HL,text
      put(0xCD), put(0x37), put(0x4A);               // CALL 4A37h: large-font text
      put(0xC3), put(0xAA), put(0x55);               // JP 55AAh: wait for a key
      prefix = MessagePrefix;
      break;
    }
    case EndTypeSmallerMsg: {
      uint16_t text = uint16_t(a + SmallerMessagePrefix);
      put(0x21), put(0x00), put(0x1C);               // LD HL,1C00h
      put(0x22), put(0x7C), put(0xC3);               // LD (C37Ch),HL: small-font pen
      put(0x21), put(text & 0xFF), put(text >> 8);  // LD HL,text
      put(0xCD), put(0xA5), put(0x4A);               // CALL 4AA5h: small-font text
      put(0xC3), put(0xAA), put(0x55);               // JP 55AAh
      prefix = SmallerMessagePrefix;
      break;
    }
    default:
      put(0xC9);  // RET
      break;
  }
  if (prefix != 0) {
    int text = EndTextLength();
    for (int i = 0; i < text; ++i) put(h.EndMessage.Chars[i]);
    put(0x00);
  }
  // The bytes beyond the new length stay as they were, as in every counted string.
  h.EndCode.Length = uint8_t(size);
  for (int i = 0; i < size; ++i) h.EndCode.Chars[i] = code[i];
}

int MeasureLevelBlock() {
  RecordPlan p = PlanRecords();
  Sums sums = SumsOf(p);
  return 1 + SpriteSizeOf(Header().DefaultSprite) + sums.Sp + 1 + EndCodeLength() + sums.Mp + sums.Race + sums.Ctf;
}

namespace {

// Where the end routine starts in the level block: after the default sprite and the singleplayer records.
int EndCodeOffset(const Sums& sums) { return 1 + SpriteSizeOf(Header().DefaultSprite) + sums.Sp; }

}  // namespace

int CompiledDataBytes() {
  const LevelFileHeader& h = Header();
  Sums sums = SumsOf(PlanRecords());
  return EndCodeOffset(sums) + EndCodeLength() + sums.Mp + sums.Race + sums.Ctf + h.Title.Size() +
         h.Description.Size() + 53 + 5 * HiscoreEntries();
}

uint16_t MeasureCompiledData() {
  BuildEndCode(uint16_t(BlockAddress + 1 + EndCodeOffset(SumsOf(PlanRecords()))));
  return uint16_t(CompiledDataBytes());
}

void WriteCompiledData(std::string& out) {
  const LevelFileHeader& h = Header();
  RecordPlan p = PlanRecords();
  Sums sums = SumsOf(p);
  int sprite = SpriteSizeOf(h.DefaultSprite);
  int endCode = h.EndCode.Size();
  // Offsets from the first byte of the string; T and D are the lengths of the title and description.
  out += char(0x77);                                      // 0
  out += char(0x61);                                      // 1
  out.append(reinterpret_cast<const char*>(h.Title.Chars), h.Title.Size());
  out += '\0';                                            // 2: the title, 0-terminated
  out.append(reinterpret_cast<const char*>(h.Description.Chars), h.Description.Size());
  out += '\0';                                            // 3 + T: the description, 0-terminated
  int blockLength = 1 + sprite + sums.Sp + 1 + endCode + sums.Mp + sums.Race + sums.Ctf;
  Put16(out, uint16_t(blockLength));                      // 4 + T + D: BlockLength

  // 6 + T + D: GameStart[1..9], the calculator address of each game type's first record, or 0.
  Put16(out, p.S == 0 ? 0 : uint16_t(BlockAddress + 1 + sprite));
  int mpStart = BlockAddress + 2 + sprite + sums.Sp + endCode;
  for (int g = GamePeaworm; g <= GameTimematch; ++g) {
    if (h.GameFirst[g] == 0) {
      Put16(out, 0);
      continue;
    }
    int before = AtMost(h.GameFirst[g] - 1, p.M);
    Put16(out, uint16_t(mpStart + SumOfRecords({p.S + 1, p.S + before})));
  }
  int raceStart = mpStart + sums.Mp;
  Put16(out, p.R == 0 ? 0 : uint16_t(raceStart));
  int ctfStart = raceStart + sums.Race;
  Put16(out, p.K == 0 ? 0 : uint16_t(ctfStart));

  // 24 + T + D: GameLevels[1..9], one byte each; then 0x2A at 33 + T + D.
  for (int g = GameSingleplayer; g <= GameCtf; ++g) out += char(GameLevelsOf(g));
  out += char(0x2A);

  // 34 + T + D: the level block, which the game addresses from BlockAddress: the default sprite (size
  // byte and rows), the singleplayer records, 0xFF, EndCode, then the multiplayer, race and CTF records.
  out += char(sprite);
  for (int i = 1; i <= sprite; ++i) out += char(h.DefaultSprite.Rows[i]);
  WriteRecords(out, p.Single, 1);
  out += char(0xFF);
  out.append(reinterpret_cast<const char*>(h.EndCode.Chars), endCode);
  WriteRecords(out, p.Multi, MaxWorms);
  WriteRecords(out, p.Race, MaxWorms);
  WriteRecords(out, p.Ctf, MaxWorms);

  // 34 + T + D + BlockLength: the empty high-score tables, 5 bytes an entry: the score 0, then the
  // three characters of HiscoreName.
  for (int i = HiscoreEntries(); i > 0; --i) {
    Put16(out, 0);
    out.append(reinterpret_cast<const char*>(h.HiscoreName), 3);
  }
}
