#include "compiler/ti86_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "compiler_fixture.h"

namespace {

using VariableFile = CompilerTest;

int Word(const std::string& s, size_t at) { return uint8_t(s[at]) | uint8_t(s[at + 1]) << 8; }

// The whole file of a new document, byte for byte.
TEST_F(VariableFile, NewDocument) {
  std::string file = CompileFile("WORMLVL1");
  std::string expected = std::string("**TI86**\x1A\x0A\0", 11) + "Slink.97 Levelfile made using Tunnelix0.53" +
                         Bytes({100, 0, 12, 0, 84, 0, 0x0C, 8}) + "wormlvl1" + Bytes({84, 0, 82, 0}) +
                         Bytes({0x77, 0x61}) + "Custom Worm Level" + Bytes({0}) + "Not done yet. Obviously." +
                         Bytes({0, 7, 0}) + std::string(27, '\0') +
                         Bytes({0x2A, 4, 0x60, 0xF0, 0xF0, 0x60, 0xFF, 0xC9}) + Bytes({0xDC, 0x18});
  EXPECT_EQ(file, expected);
  EXPECT_EQ(file.size(), 75u + 82u);
}

TEST_F(VariableFile, ContainerFieldsAndChecksum) {
  SetCounts(2, 1, 0, 0);
  PlainLevel(1);
  PlainLevel(2);
  PlainLevel(3, "ARENA");
  SetRange(1, 1, 2);
  SetRange(2, 1, 1);
  Header().EndType = 1;
  // High bytes push the checksum past 16 bits, so it must wrap.
  Header().Title.Set(std::string(32, '\xFE'));
  Header().EndMessage.Set(std::string(200, '\xFF'));
  struct Case {
    const char* file;
    std::string name;  // the eight bytes of the name field
  } cases[] = {{"WORMLVL1", "wormlvl1"}, {"AB1", std::string("ab1\0\0\0\0\0", 8)}, {"Q", std::string("q\0\0\0\0\0\0\0", 8)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string file = CompileFile(c.file);
    int length = MeasureCompiledData(State.Document), data = length - 18;
    ASSERT_EQ(file.size(), size_t(75 + data));
    EXPECT_EQ(Word(file, 53), length);
    EXPECT_EQ(Word(file, 55), 12);
    EXPECT_EQ(Word(file, 57), length - 16);
    EXPECT_EQ(uint8_t(file[59]), 0x0C);
    EXPECT_EQ(uint8_t(file[60]), 8);
    EXPECT_EQ(file.substr(61, 8), c.name);
    EXPECT_EQ(Word(file, 69), length - 16);
    EXPECT_EQ(Word(file, 71), data);
    EXPECT_EQ(file.substr(73, data), CompiledData());
    unsigned sum = 0;
    for (size_t i = 55; i < file.size() - 2; ++i) sum += uint8_t(file[i]);
    EXPECT_GT(sum, 0xFFFFu);
    EXPECT_EQ(Word(file, file.size() - 2), int(sum & 0xFFFF));
  }
}

TEST_F(VariableFile, CompilingTwiceGivesTheSameFile) {
  SetCounts(1, 0, 0, 0);
  PlainLevel(1);
  SetRange(1, 1, 1);
  Header().EndType = 2;
  Header().EndMessage.Set("Congratulations!!");
  Header().EndCode.Length = 0;  // whatever it held, it is rebuilt
  std::string first = CompileFile("TWICE");
  EXPECT_EQ(CompileFile("TWICE"), first);
}

TEST_F(VariableFile, VariableNames) {
  struct Case {
    std::string file, name;
  } cases[] = {{"WORMLVL1", "wormlvl1"}, {"Ab-9_Z", "ab-9_z"}, {"", ""}, {"\x80" "A\xE1", "\x80" "a\xE1"}};
  for (const Case& c : cases) EXPECT_EQ(MakeVariableName(c.file), c.name) << c.file;
  CompileFile("A$1~Z");  // punctuation kept as it is
}

// Mended: a level block that would pass 0xFFFF is refused and nothing is written; 3968 bytes still fit.
TEST_F(VariableFile, LevelBlockLimit) {
  SetCounts(0, 6, 0, 0);
  for (int n = 1; n <= 6; ++n) {
    PlainLevel(n, "M");
    for (int k = 1; k <= 128; ++k) AddObject(n, 1, k, 1, k, 50);
  }
  EXPECT_EQ(MeasureLevelBlock(State.Document), 7 + 6 * 663);
  State.FileName.Set("BIG");
  std::ofstream("BIG.86S") << "previous";
  CompileOutcome out = CompileLevelFile(State.Document, State.FileName.Text());
  EXPECT_EQ(out.Result, CompileResult::TooLarge);
  EXPECT_EQ(out.BlockSize, 7 + 6 * 663);
  EXPECT_EQ(ReadFile("BIG.86S"), "previous");
  std::string bytes = "x";
  EXPECT_EQ(BuildVariableFile(State.Document, "BIG", bytes).Result, CompileResult::TooLarge);
  EXPECT_EQ(bytes, "");

  // Exactly 3968 bytes: the last byte of the block sits at 0xFFFF.
  LevelAt(6).ObjectCount = 128 - 23;  // 3985 - 115 = 3870 bytes
  Header().EndType = 1;               // routine of 10 + message bytes
  Header().EndMessage.Set(std::string(3968 - 3870 - 9, 'e'));
  ASSERT_EQ(MeasureLevelBlock(State.Document), 3968);
  std::string file = CompileFile("EDGE");
  EXPECT_EQ(Word(file, 73 + 2 + 17 + 1 + 24 + 1), 3968);
}

TEST_F(VariableFile, WriteFailureIsReportedWithItsNumber) {
  std::filesystem::create_directory("DIR.86S");
  State.FileName.Set("DIR");
  CompileOutcome out = CompileLevelFile(State.Document, State.FileName.Text());
  EXPECT_EQ(out.Result, CompileResult::IoError);
  EXPECT_EQ(out.Error, EISDIR);
}

}  // namespace
