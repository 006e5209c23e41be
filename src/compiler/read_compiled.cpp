#include "compiler/read_compiled.h"

#include <vector>

#include "compiler/compiled_data.h"
#include "compiler/format.h"
#include "compiler/little_endian.h"
#include "document/limits.h"
#include "document/new_level.h"

// The layout is the one WriteCompiledData writes; whatever this reader takes from the bytes, the
// document it makes is compiled again and must give them back, so nothing here needs to be right
// about more than where the records and the end routine start and end.

namespace {

std::string N(size_t v) { return std::to_string(v); }

// The bytes read so far; the first thing found wrong stops the reading.
struct Reader {
  std::string_view Data;
  size_t At = 0;
  std::string Problem;

  bool Failed() const { return !Problem.empty(); }
  bool Fail(const std::string& why) {
    if (Problem.empty()) Problem = why + " (at byte " + N(At) + " of the string)";
    return false;
  }
  bool Has(size_t n) { return At + n <= Data.size() || Fail("the level data ends too soon"); }
  uint8_t Byte() { return Has(1) ? uint8_t(Data[At++]) : 0; }
  uint16_t Word() {
    if (!Has(2)) return 0;
    At += 2;
    return Get16(Data, At - 2);
  }
  std::string Text() {
    size_t end = Data.find('\0', At);
    if (end == std::string_view::npos) {
      Fail("a text without its closing 0x00");
      return "";
    }
    std::string text(Data.substr(At, end - At));
    At = end + 1;
    return text;
  }
};

struct Record {
  LevelCategory Category;
  Level Fields{};
  bool StandIn = false;  // for a category whose levels are all skipped
};

// One level record in the order WriteLevelRecord writes it.
bool ReadRecord(Reader& r, LevelCategory c, size_t end, Record& out) {
  Level& lv = out.Fields;
  out.Category = c;
  const size_t start = r.At;
  if (c != LevelCategory::Singleplayer) {
    std::string name = r.Text();
    if (name.size() > size_t(lv.Name.Max)) return r.Fail("a level name longer than " + N(size_t(lv.Name.Max)));
    lv.Name.Set(name);
  }
  lv.PeaCount = r.Byte();
  lv.Delay = r.Byte();
  lv.Growth = r.Byte();
  lv.StartLength = r.Byte();
  lv.SpriteSize = r.Byte();
  if (lv.SpriteSize > MaxSpriteSize) return r.Fail("a level sprite of size " + N(lv.SpriteSize));
  for (int i = 1; i <= lv.SpriteSize; ++i) lv.SpriteRows[i] = r.Byte();
  lv.BallCount = r.Byte();
  if (lv.BallCount > MaxBalls) return r.Fail(N(lv.BallCount) + " balls in a level");
  for (int b = 1; b <= lv.BallCount; ++b) lv.Balls[b] = BouncyBall{r.Byte(), r.Byte(), r.Byte()};
  for (int w = 1; w <= WormsOf(c); ++w) lv.Worms[w] = WormStart{r.Byte(), r.Byte(), r.Byte()};
  lv.FieldWidth = r.Byte();
  lv.FieldHeight = r.Byte();
  if (c == LevelCategory::Race || c == LevelCategory::Ctf) lv.Flag1Y = r.Byte(), lv.Flag1X = r.Byte();
  if (c == LevelCategory::Ctf) lv.Flag2Y = r.Byte(), lv.Flag2X = r.Byte();
  for (int8_t type = int8_t(r.Byte()); type != ObjNone && !r.Failed(); type = int8_t(r.Byte())) {
    if (type < 0 || type > ObjCircle) return r.Fail("an object of type " + N(uint8_t(type)));
    if (lv.ObjectCount == MaxObjects) return r.Fail("more than " + N(MaxObjects) + " objects in a level");
    lv.Objects[++lv.ObjectCount] = LevelObject{type, r.Byte(), r.Byte(), r.Byte(), r.Byte()};
  }
  if (r.At > end && !r.Failed()) {
    r.At = start;
    return r.Fail("a level record runs past its part of the level block");
  }
  return !r.Failed();
}

// The records of one category, from their first byte up to `end`.
bool ReadRecords(Reader& r, LevelCategory c, size_t end, std::vector<Record>& out) {
  while (r.At < end && !r.Failed()) {
    Record record;
    if (!ReadRecord(r, c, end, record)) return false;
    out.push_back(record);
  }
  return !r.Failed();
}

// The end routine in one of the three forms BuildEndCode makes; its type and message.
bool ReadEndCode(Reader& r, LevelFileHeader& h) {
  const size_t start = r.At;
  const uint8_t first = r.Byte();
  if (first == 0xC9) {
    h.EndType = EndTypeNone;
  } else if (first == 0x21 && r.Has(3)) {
    h.EndType = r.Data[r.At + 2] == char(0xCD) ? EndTypeMessage : EndTypeSmallerMsg;
    r.At = start + (h.EndType == EndTypeMessage ? MessagePrefix : SmallerMessagePrefix);
    if (!r.Has(1)) return false;
    h.EndMessage.Set(r.Text());
  } else {
    return r.Fail("an end routine the compiler does not write");
  }
  h.EndCode.Set(std::string(r.Data.substr(start, r.At - start)));
  return !r.Failed();
}

struct Addresses {
  uint16_t GameStart[GameTypeCount + 1];
  uint8_t GameLevels[GameTypeCount + 1];
};

// Where in the data the record at calculator address `a` starts; 0 for an address of no record.
size_t OffsetOf(uint16_t a, size_t blockStart) { return a < BlockAddress ? 0 : blockStart + (a - BlockAddress); }

// The document the records make: the counts, the ranges the addresses and level counts give, a
// stand-in for a category whose levels are all skipped.
void Assemble(LevelFile& doc, const Addresses& a, const std::vector<Record>& records,
              const std::vector<size_t>& multiStarts) {
  LevelFileHeader& h = doc.Header;
  int count[4] = {};
  for (const Record& r : records) ++count[int(r.Category)];
  const int singleOn = a.GameStart[GameSingleplayer] != 0, raceOn = a.GameStart[GameRace] != 0,
            ctfOn = a.GameStart[GameCtf] != 0;
  std::vector<Record> levels = records;
  auto standIn = [&](LevelCategory c, bool on) {
    if (!on || count[int(c)] != 0) return false;
    Record r{c, Level{}, true};
    auto at = levels.begin();
    while (at != levels.end() && int(at->Category) <= int(c)) ++at;
    levels.insert(at, r);
    ++count[int(c)];
    return true;
  };
  const bool skippedSingle = standIn(LevelCategory::Singleplayer, singleOn);
  const bool skippedRace = standIn(LevelCategory::Race, raceOn);
  const bool skippedCtf = standIn(LevelCategory::Ctf, ctfOn);
  h.SingleCount = uint8_t(count[0]);
  h.MultiCount = uint8_t(count[1]);
  h.RaceCount = uint8_t(count[2]);
  h.CtfCount = uint8_t(count[3]);
  h.LevelCount = uint8_t(levels.size());
  // A range starts at its first compiled level and holds as many as the game counts; one all
  // skipped starts past the stand-in.
  auto range = [&](int g, int first) {
    h.GameFirst[g] = uint8_t(a.GameLevels[g] == 0 ? 0 : first);
    h.GameLast[g] = uint8_t(a.GameLevels[g] == 0 ? 0 : first + a.GameLevels[g] - 1);
  };
  range(GameSingleplayer, skippedSingle ? 2 : 1);
  for (int g = GamePeaworm; g <= GameTimematch; ++g) {
    int first = 0;
    for (size_t i = 0; i < multiStarts.size(); ++i)
      if (multiStarts[i] == a.GameStart[g]) first = int(i) + 1;
    range(g, first == 0 ? 1 : first);
  }
  range(GameRace, skippedRace ? 2 : 1);
  range(GameCtf, skippedCtf ? 2 : 1);
  for (size_t i = 0; i < levels.size() && i < size_t(MaxLevels); ++i) {
    const int n = int(i) + 1;
    Level& lv = doc.Levels[n];
    lv = levels[i].Fields;
    if (levels[i].StandIn) SetCreationValues(lv, h, levels[i].Category, n);
    if (levels[i].Category == LevelCategory::Singleplayer) lv.Name.Set(TwoDigitName(n));
    lv.CompiledSize = MeasureLevelRecord(doc, n);
  }
}

// The first byte where two strings differ.
size_t FirstDifference(std::string_view a, std::string_view b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return i;
}

}  // namespace

std::string ReadCompiledData(std::string_view data, LevelFile& doc) {
  doc = LevelFile{};
  doc.Header = InitialHeader();
  LevelFileHeader& h = doc.Header;
  Reader r{data, 0, ""};
  if (r.Byte() != 0x77 || r.Byte() != 0x61) return "the string is not level data: it does not begin with 77 61";
  const std::string title = r.Text(), description = r.Text();
  if (title.size() > size_t(h.Title.Max)) r.Fail("a title longer than " + N(size_t(h.Title.Max)));
  if (description.size() > size_t(h.Description.Max))
    r.Fail("a description longer than " + N(size_t(h.Description.Max)));
  h.Title.Set(title);
  h.Description.Set(description);
  const uint16_t blockLength = r.Word();
  Addresses a{};
  for (int g = GameSingleplayer; g <= GameCtf; ++g) a.GameStart[g] = r.Word();
  for (int g = GameSingleplayer; g <= GameCtf; ++g) a.GameLevels[g] = r.Byte();
  if (r.Byte() != 0x2A && !r.Failed()) r.Fail("no 0x2A before the level block");
  const size_t blockStart = r.At, blockEnd = blockStart + blockLength;
  if (!r.Failed() && blockEnd > data.size()) r.Fail("a level block of " + N(blockLength) + " bytes past the end");

  h.DefaultSprite.Size = r.Byte();
  if (h.DefaultSprite.Size > MaxSpriteSize) r.Fail("a default sprite of size " + N(h.DefaultSprite.Size));
  for (int i = 1; i <= h.DefaultSprite.Size && !r.Failed(); ++i) h.DefaultSprite.Rows[i] = r.Byte();
  std::vector<Record> records;
  // The singleplayer records end at the 0xFF before the end routine.
  while (!r.Failed() && r.Has(1) && uint8_t(data[r.At]) != 0xFF) {
    Record record;
    ReadRecord(r, LevelCategory::Singleplayer, blockEnd, record);
    records.push_back(record);
  }
  r.Byte();
  if (!r.Failed()) ReadEndCode(r, h);
  // Then the multiplayer, race and CTF records, up to where the next category's address points.
  const size_t raceAt = OffsetOf(a.GameStart[GameRace], blockStart), ctfAt = OffsetOf(a.GameStart[GameCtf], blockStart);
  const size_t multiEnd = raceAt ? raceAt : ctfAt ? ctfAt : blockEnd, raceEnd = ctfAt ? ctfAt : blockEnd;
  std::vector<size_t> multiStarts;
  // Where each multiplayer record starts, and where they end: the game types 2-7 point there.
  while (!r.Failed() && r.At < multiEnd) {
    multiStarts.push_back(BlockAddress + (r.At - blockStart));
    Record record;
    if (ReadRecord(r, LevelCategory::Multiplayer, multiEnd, record)) records.push_back(record);
  }
  multiStarts.push_back(BlockAddress + (r.At - blockStart));
  if (!r.Failed()) ReadRecords(r, LevelCategory::Race, raceEnd, records);
  if (!r.Failed()) ReadRecords(r, LevelCategory::Ctf, blockEnd, records);
  if (!r.Failed() && records.size() > size_t(MaxLevels)) r.Fail(N(records.size()) + " level records");
  // The high-score tables: the name of their first entry.
  if (!r.Failed() && r.At + 5 <= data.size())
    for (int i = 0; i < 3; ++i) h.HiscoreName[i] = uint8_t(data[r.At + 2 + size_t(i)]);
  if (r.Failed()) return "the level data is damaged: " + r.Problem;

  Assemble(doc, a, records, multiStarts);
  std::string again;
  WriteCompiledData(doc, again);
  if (again != data)
    return "the level data is not as the compiler writes it: byte " + N(FirstDifference(again, data)) +
           " of the string differs";
  return "";
}
