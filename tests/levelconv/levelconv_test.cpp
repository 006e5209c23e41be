#include "levelconv/levelconv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "document/level_file.h"
#include "tests/support/old_file.h"

namespace {

std::span<const uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

OldLevelFile Old;

OldReadOutcome Read(const std::string& file) { return ReadOldLevelBytes(Bytes(file), Old); }

std::string Convert(const std::string& file) {
  EXPECT_EQ(Read(file).Result, OldReadResult::Ok);
  return ConvertedLevelBytes(Old);
}

bool AllZero(const std::string& s, size_t from, size_t count) {
  return s.substr(from, count) == std::string(count, '\0');
}

TEST(LevelConv, ConvertedLengths) {
  struct Case {
    int levels;
    size_t oldSize, newSize;
  } cases[] = {{0, 663, 1177}, {3, 1671, 3625}, {64, 663 + 64 * 336, 1177 + 64 * 816}};
  for (const Case& c : cases) {
    std::string old = OldLevelFileBytes(c.levels);
    ASSERT_EQ(old.size(), c.oldSize);
    EXPECT_EQ(Convert(old).size(), c.newSize) << c.levels << " levels";
  }
}

// Every old header byte lands at its new offset; the new areas are zero.
TEST(LevelConv, HeaderBytesMoveToTheirNewPlaces) {
  std::string old = OldLevelFileBytes(3);
  std::string conv = Convert(old);
  const char newSig[15] = {'T', 'u', 'n', 'n', 'e', 'l', 'i', 'x', '0', '5', '3', 0, 'L', 'V', 'L'};
  EXPECT_EQ(conv.substr(0, 15), std::string(newSig, 15));
  EXPECT_EQ(uint8_t(conv[15]), 53);
  struct Move {
    size_t from, size, to;
  } moves[] = {{16, 98, 16}, {114, 14, 370}, {128, 9, 385}, {137, 523, 395}, {660, 3, 1174}};
  for (const Move& m : moves) EXPECT_EQ(conv.substr(m.to, m.size), old.substr(m.from, m.size)) << m.from;
  struct Zeros {
    size_t at, size;
  } zeros[] = {{114, 256}, {384, 1}, {394, 1}, {918, 256}};
  for (const Zeros& z : zeros) EXPECT_TRUE(AllZero(conv, z.at, z.size)) << z.at;
}

TEST(LevelConv, RecordsKeepTheirBytesAndGainEmptyObjects) {
  std::string old = OldLevelFileBytes(3);
  std::string conv = Convert(old);
  for (int n = 1; n <= 3; ++n) {
    size_t oldAt = 663 + 336 * (n - 1), newAt = 1177 + 816 * (n - 1);
    EXPECT_EQ(conv.substr(newAt, 336), old.substr(oldAt, 336)) << "level " << n;
    EXPECT_TRUE(AllZero(conv, newAt + 336, 480)) << "level " << n;
  }
}

// The same file read through the editor's records: the fields say what the old file said.
TEST(LevelConv, FieldsReadBackThroughTheNewRecords) {
  std::string old = OldLevelFileBytes(2);
  old[16] = 5;
  std::memcpy(&old[17], "TITLE", 5);
  old[49] = 4;
  std::memcpy(&old[50], "DESC", 4);
  old[114] = 1, old[115] = 1, old[118] = 2;
  old[119] = 1, old[128] = 1;               // GameFirst[1], GameLast[1]
  old[137] = 3;                             // DefaultSprite.Size
  old[146] = 1, old[147] = 0;               // EndType 1
  old[148] = 2, old[149] = 'H', old[150] = 'I';
  std::memcpy(&old[660], "XYZ", 3);
  size_t lv2 = 663 + 336;
  old[lv2 + 175] = 32;                      // ObjectCount
  old[lv2 + 171 + 5 * 32] = 4;              // object 32 is a circle
  std::string conv = Convert(old);

  LevelFileHeader h;
  std::memcpy(&h, conv.data(), sizeof h);
  EXPECT_EQ(h.Title.Text(), "TITLE");
  EXPECT_EQ(h.Description.Text(), "DESC");
  EXPECT_EQ(h.SingleCount, 1);
  EXPECT_EQ(h.MultiCount, 1);
  EXPECT_EQ(h.LevelCount, 2);
  EXPECT_EQ(h.GameFirst[1], 1);
  EXPECT_EQ(h.GameLast[1], 1);
  EXPECT_EQ(h.DefaultSprite.Size, 3);
  EXPECT_EQ(h.EndType, 1);
  EXPECT_EQ(h.EndMessage.Text(), "HI");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(h.HiscoreName), 3), "XYZ");
  Level lv;
  std::memcpy(&lv, conv.data() + 1177 + 816, sizeof lv);
  EXPECT_EQ(lv.ObjectCount, 32);
  EXPECT_EQ(lv.Objects[32].Type, ObjCircle);
  EXPECT_EQ(lv.Objects[33].Type, ObjNone);
}

// The editor opens what the converter wrote, and would save back the very same bytes.
TEST(LevelConv, TheEditorOpensTheConvertedFile) {
  std::string conv = Convert(OldLevelFileBytes(3));
  static LevelFile doc;
  EXPECT_EQ(LoadLevelBytes(Bytes(conv), doc).Result, LoadResult::Ok);
  EXPECT_EQ(LevelFileBytes(doc), conv);
}

TEST(LevelConv, BytesAfterTheLastRecordAreDropped) {
  std::string old = OldLevelFileBytes(1);
  EXPECT_EQ(Convert(old + "TRAILING JUNK"), Convert(old));
}

// The checks run after all reading, in order: short read or signature, version, counts.
TEST(LevelConv, Refusals) {
  struct Case {
    const char* what;
    std::function<void(std::string&)> change;
    OldReadResult result;
    int version;
  } cases[] = {
      {"empty file", [](std::string& b) { b.clear(); }, OldReadResult::ReadFailed, 0},
      {"short header", [](std::string& b) { b.resize(662); }, OldReadResult::ReadFailed, 0},
      {"ends inside the last record", [](std::string& b) { b.pop_back(); }, OldReadResult::ReadFailed, 0},
      {"wrong signature", [](std::string& b) { b[8] = '0'; }, OldReadResult::ReadFailed, 0},
      {"already converted", [](std::string& b) { b = Convert(b); }, OldReadResult::ReadFailed, 0},
      {"version 94", [](std::string& b) { b[OldVersionAt] = 94; }, OldReadResult::WrongVersion, 94},
      {"short beats the version",
       [](std::string& b) { b[OldVersionAt] = 94, b.pop_back(); }, OldReadResult::ReadFailed, 0},
      {"signature beats the count",
       [](std::string& b) { b = OldLevelFileBytes(65), b[0] = 't'; },
       OldReadResult::ReadFailed, 0},
      {"version beats the count",
       [](std::string& b) { b = OldLevelFileBytes(65), b[OldVersionAt] = 94; },
       OldReadResult::WrongVersion, 94},
      {"65 levels, all present",
       [](std::string& b) { b = OldLevelFileBytes(65); }, OldReadResult::BadLevelCount, 95},
      // Only 64 records are there to read: the count is refused without reading past them.
      {"count 255 over 64 records",
       [](std::string& b) { b = OldLevelFileBytes(64), b[OldLevelCountAt] = b[OldSingleCountAt] = char(255); },
       OldReadResult::BadLevelCount, 95},
      {"counts do not add up", [](std::string& b) { b[OldSingleCountAt] = 2; }, OldReadResult::BadLevelCount, 95},
  };
  for (const Case& c : cases) {
    std::string b = OldLevelFileBytes(3);
    c.change(b);
    OldReadOutcome out = Read(b);
    EXPECT_EQ(out.Result, c.result) << c.what;
    if (c.result == OldReadResult::WrongVersion) {
      EXPECT_EQ(out.Version, c.version) << c.what;
    }
  }
}

}  // namespace
