#include "compiler/compiled_data.h"

#include <gtest/gtest.h>

#include <cstring>

#include "compiler/format.h"
#include "compiler_fixture.h"

namespace {

using CompiledData_ = CompilerTest;

// The record sizes of each category and what the compiler leaves out.
TEST_F(CompiledData_, RecordSizeByCategory) {
  SetCounts(1, 1, 1, 1);
  for (int n = 1; n <= 4; ++n) {
    Level& lv = PlainLevel(n, "ABCD");
    lv.SpriteSize = 3;
    lv.BallCount = 2;
    for (int type : {1, 0, -2, 3, 4}) AddObject(n, type, 1, 2, 3, 4);  // three of five compiled
  }
  int expected[] = {12 + 3 + 6 + 15, 36 + 4 + 10, 50 + 2, 52 + 2};
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(MeasureLevelRecordBytes(State.Document, n), expected[n - 1]) << n;
    EXPECT_EQ(MeasureLevelRecord(State.Document, n), expected[n - 1]) << n;
    EXPECT_EQ(RecordOf(n).size(), size_t(expected[n - 1])) << n;
  }
}

TEST_F(CompiledData_, RecordBytesOfACtfAndASingleplayerLevel) {
  SetCounts(1, 0, 0, 1);
  for (int n : {1, 2}) {
    Level& lv = PlainLevel(n, "Ab");
    lv.PeaCount = 8;
    lv.Delay = 5;
    lv.SpriteSize = 2;
    lv.SpriteRows[1] = 0x81;
    lv.SpriteRows[2] = 0x42;
    lv.SpriteRows[3] = 0x99;  // beyond the size: not compiled
    lv.BallCount = 1;
    lv.Balls[1] = BouncyBall{10, 20, 3};
    lv.Worms[1] = {64, 23, 2};
    lv.Worms[2] = {192, 23, 125};
    lv.Worms[3] = {64, 35, 2};
    lv.Worms[4] = {192, 35, 125};
    lv.Flag1Y = 27, lv.Flag1X = 8, lv.Flag2Y = 27, lv.Flag2X = 116;
    AddObject(n, 1, 1, 2, 3, 4);
    AddObject(n, -3, 9, 9, 9, 9);      // disabled
    AddObject(n, 3, 10, 10, 20, 245);  // reaches the bottom
  }
  EXPECT_EQ(RecordOf(2), Bytes({'A', 'b', 0,                                       // name
                                8, 5, 15, 15,                                      // settings
                                2, 0x81, 0x42,                                     // sprite
                                1, 10, 20, 3,                                      // balls
                                64, 23, 2, 192, 23, 125, 64, 35, 2, 192, 35, 125,  // worms
                                128, 57, 27, 8, 27, 116,                           // field, flags
                                1, 1, 2, 3, 4, 3, 10, 10, 20, 47, 0}));            // objects
  EXPECT_EQ(RecordOf(1), Bytes({8, 5, 15, 15, 2, 0x81, 0x42, 1, 10, 20, 3, 64, 23, 2, 128, 57,
                                1, 1, 2, 3, 4, 3, 10, 10, 20, 47, 0}));
  EXPECT_EQ(LevelAt(1).CompiledSize, 0xEE);
}

TEST_F(CompiledData_, BarsThatReachTheBottom) {
  struct Case {
    int y1, y2, fieldHeight, fifth;
  } cases[] = {{10, 245, 40, 47}, {10, 245, 100, 90}, {10, 200, 40, 200}, {200, 55, 57, 113}, {0, 255, 255, 255}};
  for (const Case& c : cases) {
    SetCounts(1, 0, 0, 0);
    PlainLevel(1).FieldHeight = uint8_t(c.fieldHeight);
    AddObject(1, 3, 5, c.y1, 9, c.y2);
    std::string rec = RecordOf(1);
    EXPECT_EQ(rec.substr(rec.size() - 6), Bytes({3, 5, c.y1, 9, c.fifth, 0})) << c.y1 << "+" << c.y2;
  }
  // A LINE with the same numbers is left alone; a level without objects ends with one 0x00.
  PlainLevel(1);
  EXPECT_EQ(RecordOf(1).substr(11), Bytes({0}));
  AddObject(1, 1, 5, 10, 9, 245);
  EXPECT_EQ(RecordOf(1).substr(11), Bytes({1, 5, 10, 9, 245, 0}));
}

TEST_F(CompiledData_, EndCodeForms) {
  Header().EndMessage.Set("Congratulations!!");
  Header().EndType = 1;
  EXPECT_EQ(BuildEndCode(Header(), 0xF09A), Bytes({0x21, 0xA3, 0xF0, 0xCD, 0x37, 0x4A, 0xC3, 0xAA, 0x55}) +
                                                "Congratulations!!" + Bytes({0}));
  Header().EndType = 2;
  EXPECT_EQ(BuildEndCode(Header(), 0xF09A), Bytes({0x21, 0x00, 0x1C, 0x22, 0x7C, 0xC3, 0x21, 0xA9, 0xF0, 0xCD, 0xA5,
                                                   0x4A, 0xC3, 0xAA, 0x55}) +
                                                "Congratulations!!" + Bytes({0}));
  // the text address wraps past 0xFFFF
  EXPECT_EQ(BuildEndCode(Header(), 0xFFF5).substr(6, 3), Bytes({0x21, 0x04, 0x00}));
  for (int type : {0, 3, 0x100}) {
    Header().EndType = uint16_t(type);
    EXPECT_EQ(BuildEndCode(Header(), 0xF09A), Bytes({0xC9})) << type;
  }
}

// The worked example: default sprite of 4, one singleplayer record of 20 bytes, MESSAGE.
TEST_F(CompiledData_, EndCodeBehindTheSingleplayerRecords) {
  SetCounts(1, 0, 0, 0);
  SetRange(1, 1, 1);
  PlainLevel(1).SpriteSize = 8;  // 12 + 8 = 20 bytes
  Header().EndType = 1;
  Header().EndMessage.Set("Congratulations!!");
  CompiledView v = ViewOf(CompiledData());
  EXPECT_EQ(Header().EndCode.Length, 27);
  EXPECT_EQ(Header().EndCode.Text().substr(0, 3), Bytes({0x21, 0xA3, 0xF0}));
  EXPECT_EQ(v.Block().substr(0, 5 + 20 + 1 + 27), Bytes({4, 0x60, 0xF0, 0xF0, 0x60}) + RecordOf(1) +
                                                      Bytes({0xFF}) + Header().EndCode.Text());
}

TEST_F(CompiledData_, NewDocument) {
  std::string data = CompiledData();
  EXPECT_EQ(data, Bytes({0x77, 0x61}) + "Custom Worm Level" + Bytes({0}) + "Not done yet. Obviously." +
                      Bytes({0, 7, 0}) + std::string(18 + 9, '\0') +
                      Bytes({0x2A, 4, 0x60, 0xF0, 0xF0, 0x60, 0xFF, 0xC9}));
  EXPECT_EQ(MeasureCompiledData(State.Document), 36 + 17 + 24 + 4 + 1 + 18);
}

TEST_F(CompiledData_, SkippedSingleplayerLevels) {
  SetCounts(5, 0, 0, 0);
  for (int n = 1; n <= 5; ++n) PlainLevel(n).SpriteSize = uint8_t(n);  // 13..17 bytes
  SetRange(1, 3, 5);
  CompiledView v = ViewOf(CompiledData());
  EXPECT_EQ(v.GameStart(1), 0xF085);
  EXPECT_EQ(v.GameLevels(1), 3);
  EXPECT_EQ(v.Block().substr(5, 15 + 16 + 17 + 1), RecordOf(3) + RecordOf(4) + RecordOf(5) + Bytes({0xFF}));
  EXPECT_EQ(v.BlockLength(), 5 + 48 + 1 + 1);
  EXPECT_EQ(v.Hiscores(), Bytes({0, 0}) + "WOR");

  // Singleplayer switched off: no record and no high-score entry, but GameStart[1] stays.
  SetRange(1, 0, 5);
  Header().EndType = 1;
  v = ViewOf(CompiledData());
  EXPECT_EQ(v.GameStart(1), 0xF085);
  EXPECT_EQ(v.GameLevels(1), 0);
  EXPECT_EQ(v.Block(), Bytes({4, 0x60, 0xF0, 0xF0, 0x60, 0xFF}) + Header().EndCode.Text());
  EXPECT_EQ(Header().EndCode.Text().substr(0, 3), Bytes({0x21, 0x8F, 0xF0}));  // EndCode at 0xF086
  EXPECT_EQ(v.Hiscores(), "");

  // A start past the singleplayer levels (after deletions) writes none of them.
  SetRange(1, 7, 9);
  v = ViewOf(CompiledData());
  EXPECT_EQ(v.Block().substr(5, 1), Bytes({0xFF}));
  EXPECT_EQ(v.GameLevels(1), 3);
}

// Addresses of every game type, with race levels 2..3 of four and both CTF levels compiled.
TEST_F(CompiledData_, GameTypeAddressesAndRanges) {
  SetCounts(1, 3, 4, 2);
  PlainLevel(1);
  const char* names[] = {"", "M1", "MULTI2", "M", "R1", "RACE2", "R3", "R4", "C1", "CTF2"};
  for (int n = 2; n <= 10; ++n) PlainLevel(n, names[n - 1]);
  SetRange(1, 1, 1);
  SetRange(2, 1, 3);
  SetRange(3, 3, 3);
  SetRange(5, 2, 2);
  SetRange(8, 2, 3);
  SetRange(9, 1, 2);
  CompiledView v = ViewOf(CompiledData());
  int sp = 0xF085, mpStart = sp + 12 + 1 + 1;  // singleplayer record, 0xFF, EndCode C9
  int mp[] = {12 + 12, 16 + 12, 11 + 12};      // the names make the sizes differ
  int raceStart = mpStart + mp[0] + mp[1] + mp[2];
  EXPECT_EQ(v.GameStart(1), sp);
  EXPECT_EQ(v.GameStart(2), mpStart);
  EXPECT_EQ(v.GameStart(3), mpStart + mp[0] + mp[1]);
  EXPECT_EQ(v.GameStart(4), 0);
  EXPECT_EQ(v.GameStart(5), mpStart + mp[0]);
  EXPECT_EQ(v.GameStart(6), 0);
  EXPECT_EQ(v.GameStart(8), raceStart);
  EXPECT_EQ(v.GameStart(9), raceStart + 29 + 26);  // right behind race levels 2 and 3
  int levels[] = {1, 3, 1, 0, 1, 0, 0, 2, 2};
  for (int g = 1; g <= 9; ++g) EXPECT_EQ(v.GameLevels(g), levels[g - 1]) << g;
  EXPECT_EQ(v.Block(), Bytes({4, 0x60, 0xF0, 0xF0, 0x60}) + RecordOf(1) + Bytes({0xFF, 0xC9}) + RecordOf(2) +
                           RecordOf(3) + RecordOf(4) + RecordOf(6) + RecordOf(7) + RecordOf(9) + RecordOf(10));
  EXPECT_EQ(v.Hiscores().size(), 5u * (1 + 3 + 1));

  // RACE switched off while there are race levels: its start stays, and CTF starts there too.
  SetRange(8, 0, 3);
  v = ViewOf(CompiledData());
  EXPECT_EQ(v.GameStart(8), raceStart);
  EXPECT_EQ(v.GameStart(9), raceStart);
  EXPECT_EQ(v.GameLevels(8), 0);
}

TEST_F(CompiledData_, HighScoreEntries) {
  SetCounts(1, 3, 0, 0);
  for (int n = 1; n <= 4; ++n) PlainLevel(n, "X");
  SetRange(1, 1, 1);
  SetRange(2, 1, 3);
  SetRange(3, 2, 2);
  SetRange(4, 1, 3);  // other game types have no tables
  std::memcpy(Header().HiscoreName, "ABC", 3);
  std::string entry = Bytes({0, 0}) + "ABC";
  EXPECT_EQ(ViewOf(CompiledData()).Hiscores(), entry + entry + entry + entry + entry);

  // 64 multiplayer levels under both PEAWORM and TRON: all 128 entries.
  SetCounts(0, 64, 0, 0);
  for (int n = 1; n <= 64; ++n) PlainLevel(n, "MP");
  SetRange(1, 0, 0);
  SetRange(2, 1, 64);
  SetRange(3, 1, 64);
  CompiledView v = ViewOf(CompiledData());
  EXPECT_EQ(v.Hiscores().size(), 5u * 128);
  EXPECT_EQ(v.Hiscores().substr(5 * 127), entry);
}

// A record over 255 bytes: every length and address comes from its real size.
TEST_F(CompiledData_, RecordLongerThan255Bytes) {
  SetCounts(0, 2, 0, 1);
  PlainLevel(1, std::string(22, 'N'));
  for (int k = 1; k <= 128; ++k) AddObject(1, 1, k, k, k, k);
  PlainLevel(2, "SECOND");
  PlainLevel(3, "C");
  for (int k = 1; k <= 100; ++k) AddObject(3, 4, k, k, 3, 0);
  SetRange(3, 2, 2);
  SetRange(9, 1, 1);
  EXPECT_EQ(MeasureLevelRecordBytes(State.Document, 1), 12 + 640 + 32);
  EXPECT_EQ(MeasureLevelRecord(State.Document, 1), (12 + 640 + 32) % 256);
  CompiledView v = ViewOf(CompiledData());
  int mpStart = 0xF080 + 2 + 4 + 1;
  EXPECT_EQ(v.GameStart(3), mpStart + 684);
  EXPECT_EQ(v.GameStart(9), mpStart + 684 + 28);
  EXPECT_EQ(v.BlockLength(), 7 + 684 + 28 + 527);
  EXPECT_EQ(v.Block().substr(7), RecordOf(1) + RecordOf(2) + RecordOf(3));
  EXPECT_EQ(LevelAt(1).CompiledSize, 0xEE);  // the stored byte is the editor's, left as it was
}

// The routine keeps its closing 0x00: a long message is shortened inside it, never in the document.
TEST_F(CompiledData_, LongEndMessageIsShortenedInTheRoutine) {
  struct Case {
    int type, message, text;
  } cases[] = {{1, 255, 245}, {1, 245, 245}, {1, 244, 244}, {2, 255, 239}, {2, 240, 239}, {2, 239, 239}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + ": " + std::to_string(c.message));
    Header().EndType = uint16_t(c.type);
    std::string message;
    for (int i = 0; i < c.message; ++i) message += char('a' + i % 26);
    Header().EndMessage.Set(message);
    CompiledData();
    int prefix = c.type == 1 ? 9 : 15;
    std::string code = Header().EndCode.Text();
    ASSERT_EQ(int(code.size()), prefix + c.text + 1);
    EXPECT_EQ(code.substr(prefix), message.substr(0, c.text) + Bytes({0}));
    EXPECT_EQ(Header().EndMessage.Text(), message);
  }
  // The defaults editor's end message prompt allows exactly what fits.
  EXPECT_EQ(MaxEndMessageLength(EndTypeMessage), 245);
  EXPECT_EQ(MaxEndMessageLength(EndTypeSmallerMsg), 239);
  EXPECT_EQ(MaxEndMessageLength(EndTypeNone), 0);
  EXPECT_EQ(MaxEndMessageLength(7), 0);
}

TEST_F(CompiledData_, DamagedCountsNeverReadOutsideTheRecords) {
  SetCounts(0, 1, 0, 0);
  Level& lv = PlainLevel(1, "M");
  lv.SpriteSize = 200;
  lv.BallCount = 255;
  lv.ObjectCount = 255;
  lv.Name.Length = 99;
  Header().DefaultSprite.Size = 77;
  Header().Title.Length = 250;
  SetRange(8, 1, 200);  // no race levels at all
  SetRange(9, 5, 255);
  EXPECT_EQ(MeasureLevelRecordBytes(State.Document, 1), 12 + 8 + 96 + 22 + 10);
  CompiledView v = ViewOf(CompiledData());
  EXPECT_EQ(v.Block().substr(0, 9), Bytes({8, 0x60, 0xF0, 0xF0, 0x60, 0, 0, 0, 0}));
  EXPECT_EQ(v.Block().substr(11), RecordOf(1));
}

}  // namespace
