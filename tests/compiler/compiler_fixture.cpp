#include <cstdlib>
#include <cstring>
#include <fstream>

#include "compiler_fixture.h"
#include "tests/support/tifiles_reader.h"

namespace fs = std::filesystem;

Level& PlainLevel(int n, const std::string& name) {
  Level& lv = LevelAt(n);
  lv = Level{};
  lv.Description.Set("never compiled");
  lv.Name.Set(name);
  lv.CompiledSize = 0xEE;  // the compiler neither uses nor changes it
  lv.PeaCount = uint8_t(n);
  lv.Delay = 4;
  lv.Growth = 15;
  lv.StartLength = 15;
  for (int w = 1; w <= 4; ++w) lv.Worms[w] = WormStart{uint8_t(64 * (w - 1)), uint8_t(n), uint8_t(w)};
  lv.FieldWidth = 128;
  lv.FieldHeight = 57;
  lv.Flag1Y = 0xA1;
  lv.Flag1X = 0xA2;
  lv.Flag2Y = 0xA3;
  lv.Flag2X = 0xA4;
  return lv;
}

void AddObject(int n, int type, int x1, int y1, int x2, int y2) {
  Level& lv = LevelAt(n);
  lv.Objects[++lv.ObjectCount] =
      LevelObject{int8_t(type), uint8_t(x1), uint8_t(y1), uint8_t(x2), uint8_t(y2)};
}

void SetRange(int gameType, int first, int last) {
  Header().GameFirst[gameType] = uint8_t(first);
  Header().GameLast[gameType] = uint8_t(last);
}

std::string CompiledData() {
  RebuildEndCode(State.Document);
  const LevelFile before = State.Document;
  int length = MeasureCompiledData(State.Document);
  std::string data;
  WriteCompiledData(State.Document, data);
  EXPECT_EQ(int(data.size()), length - 18);
  EXPECT_EQ(ViewOf(data).BlockLength(), MeasureLevelBlock(State.Document));
  EXPECT_EQ(std::memcmp(&before, &State.Document, sizeof before), 0) << "measuring and writing change nothing";
  return data;
}

CompiledView ViewOf(const std::string& data) {
  return CompiledView{data, Header().Title.Size(), Header().Description.Size()};
}

std::string RecordOf(int n) {
  std::string out;
  WriteLevelRecord(out, State.Document, n, n <= Header().SingleCount ? 1 : 4);
  EXPECT_EQ(int(out.size()), MeasureLevelRecordBytes(State.Document, n)) << "level " << n;
  return out;
}

void CompilerTest::SetUp() { ResetState(); }

std::string CompilerTest::CompileFile(const std::string& name) {
  State.FileName.Set(name);
  CompileOutcome out = CompileLevelFile(State.Document, State.FileName.Text());
  EXPECT_EQ(out.Result, CompileResult::Ok);
  std::string bytes = ReadFile(name + ".86S");
  EXPECT_GE(bytes.size(), 75u);
  if (bytes.size() >= 75) ExpectReadableByTifiles(name + ".86S", MakeVariableName(name), bytes.substr(73, bytes.size() - 75));
  return bytes;
}
