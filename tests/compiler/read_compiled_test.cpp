// Compiled files read back: every document the compiler writes reads back into one that compiles to
// the same bytes, its levels as the data holds them; a damaged file says what is wrong with it.
#include <gtest/gtest.h>

#include "compiler/read_compiled.h"
#include "compiler_fixture.h"

namespace {

using ReadCompiled = CompilerTest;

// The variable file of the document in State, read back: the container, then the level data.
LevelFile ReadBack(const std::string& name = "pack") {
  std::string file;
  EXPECT_EQ(BuildVariableFile(State.Document, name, file).Result, CompileResult::Ok);
  VariableFileReading reading = ReadVariableFile(file);
  EXPECT_EQ(reading.Problem, "");
  EXPECT_EQ(reading.Name, name);
  LevelFile back;
  EXPECT_EQ(ReadCompiledData(reading.Data, back), "");
  return back;
}

void ExpectSameLevel(const Level& a, const Level& b, int n) {
  SCOPED_TRACE("level " + std::to_string(n));
  EXPECT_EQ(a.PeaCount, b.PeaCount);
  EXPECT_EQ(a.FieldWidth, b.FieldWidth);
  EXPECT_EQ(a.FieldHeight, b.FieldHeight);
  EXPECT_EQ(a.BallCount, b.BallCount);
  EXPECT_EQ(a.Worms[1].X, b.Worms[1].X);
  EXPECT_EQ(a.Worms[1].Y, b.Worms[1].Y);
}

TEST_F(ReadCompiled, EveryKindOfDocumentReadsBackAsItCompiles) {
  struct Case {
    const char* what;
    void (*make)();
    int levels;  // what the data holds, stand-ins included
  } cases[] = {
      {"a new document", [] {}, 0},
      {"one level of each category, every range on",
       [] {
         SetCounts(1, 1, 1, 1);
         for (int n = 1; n <= 4; ++n) PlainLevel(n, n == 1 ? "" : "L" + std::to_string(n)).SpriteSize = uint8_t(n);
         for (int g = 1; g <= 9; ++g) SetRange(g, 1, 1);
         AddObject(3, ObjBar, 2, 40, 99, 215);  // a border bar
         AddObject(4, ObjCircle, 60, 20, 9, 0);
         LevelAt(4).BallCount = 2;
       },
       4},
      {"skipped singleplayer levels",
       [] {
         SetCounts(5, 0, 0, 0);
         for (int n = 1; n <= 5; ++n) PlainLevel(n).SpriteSize = uint8_t(n);
         SetRange(1, 3, 4);
       },
       3},
      {"every singleplayer level skipped, and every CTF level",
       [] {
         SetCounts(2, 1, 0, 2);
         for (int n = 1; n <= 5; ++n) PlainLevel(n, "N");
         SetRange(1, 0, 2);
         SetRange(2, 1, 1);
       },
       3},
      {"a race range in the middle, multiplayer ranges from level 2 and past the levels",
       [] {
         SetCounts(0, 3, 4, 1);
         for (int n = 1; n <= 8; ++n) PlainLevel(n, "R" + std::to_string(n)).BallCount = uint8_t(n % 3);
         SetRange(2, 2, 3);
         SetRange(3, 4, 4);
         SetRange(5, 1, 3);
         SetRange(8, 2, 3);
         SetRange(9, 1, 1);
       },
       6},
      {"the longest end messages",
       [] {
         Header().EndType = EndTypeSmallerMsg;
         Header().EndMessage.Set(std::string(255, 'e'));
         SetCounts(1, 0, 0, 0);
         PlainLevel(1);
         SetRange(1, 1, 1);
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetState();
    c.make();
    Header().HiscoreName[0] = 'X';
    std::string data;
    WriteCompiledData(State.Document, data);
    LevelFile back = ReadBack();
    EXPECT_EQ(back.Header.LevelCount, c.levels);
    std::string again;
    WriteCompiledData(back, again);
    EXPECT_EQ(again, data);
    EXPECT_EQ(back.Header.Title.Text(), Header().Title.Text());
    EXPECT_EQ(back.Header.EndType, Header().EndType);
    // The levels the data holds, in order, are the compiled ones.
    int k = 0;
    for (int n = 1; n <= Header().LevelCount; ++n)
      if (IsLevelCompiled(State.Document, n))
        while (++k <= back.Header.LevelCount)
          if (IsLevelCompiled(back, k)) {
            ExpectSameLevel(LevelAt(n), back.Levels[k], n);
            break;
          }
  }
}

TEST_F(ReadCompiled, DamagedLevelDataSaysWhatIsWrong) {
  SetCounts(1, 1, 0, 0);
  PlainLevel(1);
  PlainLevel(2, "M");
  AddObject(2, ObjLine, 1, 2, 3, 4);
  SetRange(1, 1, 1);
  SetRange(2, 1, 1);
  std::string data;
  WriteCompiledData(State.Document, data);
  const size_t block = 34 + Header().Title.Size() + Header().Description.Size();
  struct Case {
    const char* what;
    std::string bytes;
    std::string starts;
  } cases[] = {
      {"empty", "", "the string is not level data"},
      {"another string", "hello", "the string is not level data"},
      {"cut in the title", data.substr(0, 8), "the level data is damaged: a text without its closing 0x00"},
      {"cut in the block", data.substr(0, block + 10), "the level data is damaged: "},
      {"an object of type 9", [&] {
         std::string d = data;
         d[block + size_t(ViewOf(data).BlockLength()) - 6] = 9;  // the last record's object, before its 0x00
         return d;
       }(), "the level data is damaged: an object of type 9"},
      {"a byte more", data + "x", "the level data is not as the compiler writes it: byte "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelFile back;
    std::string problem = ReadCompiledData(c.bytes, back);
    EXPECT_TRUE(problem.starts_with(c.starts)) << problem;
  }
}

}  // namespace
