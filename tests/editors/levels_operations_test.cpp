// The range and count arithmetic of copying, moving, deleting and creating levels, checked on the
// whole header (the four counts, LevelCount and all nine ranges) and on the order of the levels.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "document/state.h"
#include "editors/level_operations.h"
#include "levels_fixture.h"

namespace {

enum class Op { Copy, Move, Delete, Create };

struct Case {
  const char* what;
  const char* before;  // "S M R C | nine ranges"
  Op op;
  int a, b;            // level numbers, or the category of a create in a
  const char* after;   // "S M R C =LevelCount | nine ranges"
  const char* levels;  // the descriptions afterwards
  int current;         // CurrentLevel afterwards (-1: not looked at)
};

const LevelCategory Categories[] = {LevelCategory::Singleplayer, LevelCategory::Multiplayer, LevelCategory::Race,
                                    LevelCategory::Ctf};
constexpr int SP = 0, MP = 1, RACE = 2, CTF = 3;

void Apply(const Case& k) {
  switch (k.op) {
    case Op::Copy: CopyLevel(k.a); break;
    case Op::Move: MoveLevel(k.a, k.b); break;
    case Op::Delete: DeleteLevel(k.a); break;
    case Op::Create: CreateLevel(Categories[k.a]); break;
  }
}

// Every test starts from the state of a new program.
struct LevelsOperations : ::testing::Test {
  LevelsOperations() { ResetState(); }
};

const Case Cases[] = {
    // copy
    {"singleplayer copy goes behind the last singleplayer level", "3 2 0 0 | 1-3 1-2 1-2 1-2 1-2 1-2 1-2 0-0 0-0",
     Op::Copy, 2, 0, "4 2 0 0 =6 | 1-3 1-2 1-2 1-2 1-2 1-2 1-2 0-0 0-0", "S1,S2,S3,Copy of S2,M1,M2", 4},
    {"multiplayer copy extends the ranges that end at the last level, TIMEMATCH excepted",
     "3 2 0 0 | 1-3 1-2 1-1 0-2 2-2 0-0 1-2 0-0 0-0", Op::Copy, 5, 0,
     "3 3 0 0 =6 | 1-3 1-3 1-1 1-3 2-3 0-0 1-2 0-0 0-0", "S1,S2,S3,M1,M2,Copy of M2", 6},
    {"multiplayer copy moves race and CTF up", "1 1 1 1 | 1-1 1-1 1-1 1-1 1-1 1-1 1-1 1-1 1-1", Op::Copy, 2, 0,
     "1 2 1 1 =5 | 1-1 1-2 1-2 1-2 1-2 1-2 1-1 1-1 1-1", "S1,M1,Copy of M1,R1,C1", 3},
    {"race copy changes no range", "1 1 2 1 | 1-1 1-1 1-1 1-1 1-1 1-1 1-1 1-2 1-1", Op::Copy, 3, 0,
     "1 1 3 1 =6 | 1-1 1-1 1-1 1-1 1-1 1-1 1-1 1-2 1-1", "S1,M1,R1,R2,Copy of R1,C1", 5},
    {"CTF copy goes to the end", "0 0 0 2 | 0-0 0-0 0-0 0-0 0-0 0-0 0-0 0-0 1-2", Op::Copy, 2, 0,
     "0 0 0 3 =3 | 0-0 0-0 0-0 0-0 0-0 0-0 0-0 0-0 1-2", "C1,C2,Copy of C2", 3},
    {"copy of level 0 does nothing", "1 0 0 0 | 1-1 0-0 0-0 0-0 0-0 0-0 0-0 0-0 0-0", Op::Copy, 0, 0,
     "1 0 0 0 =1 | 1-1 0-0 0-0 0-0 0-0 0-0 0-0 0-0 0-0", "S1", -1},
    {"copy of a level past the end does nothing", "1 0 0 0 | 1-1 0-0 0-0 0-0 0-0 0-0 0-0 0-0 0-0", Op::Copy, 2,
     0, "1 0 0 0 =1 | 1-1 0-0 0-0 0-0 0-0 0-0 0-0 0-0 0-0", "S1", -1},
    // move
    {"move across categories does nothing", "3 2 0 0 | 1-3 1-2 1-2 1-2 1-2 1-2 1-2 0-0 0-0", Op::Move, 2, 5,
     "3 2 0 0 =5 | 1-3 1-2 1-2 1-2 1-2 1-2 1-2 0-0 0-0", "S1,S2,S3,M1,M2", -1},
    {"move down the list", "3 2 0 0 | 1-3 1-2 1-2 1-2 1-2 1-2 1-2 0-0 0-0", Op::Move, 1, 3,
     "3 2 0 0 =5 | 1-3 1-2 1-2 1-2 1-2 1-2 1-2 0-0 0-0", "S2,S3,S1,M1,M2", -1},
    {"move up the list", "3 2 0 0 | 1-3 1-2 1-2 1-2 1-2 1-2 1-2 0-0 0-0", Op::Move, 3, 1,
     "3 2 0 0 =5 | 1-3 1-2 1-2 1-2 1-2 1-2 1-2 0-0 0-0", "S3,S1,S2,M1,M2", -1},
    {"move within the multiplayer levels keeps the ranges' numbers", "3 2 1 0 | 1-3 2-2 1-1 0-0 0-0 0-0 0-0 1-1 0-0",
     Op::Move, 4, 5, "3 2 1 0 =6 | 1-3 2-2 1-1 0-0 0-0 0-0 0-0 1-1 0-0", "S1,S2,S3,M2,M1,R1", -1},
    {"move onto itself", "0 0 3 0 | 0-0 0-0 0-0 0-0 0-0 0-0 0-0 1-3 0-0", Op::Move, 2, 2,
     "0 0 3 0 =3 | 0-0 0-0 0-0 0-0 0-0 0-0 0-0 1-3 0-0", "R1,R2,R3", -1},
    {"move from the last CTF level to the first", "0 0 1 3 | 0-0 0-0 0-0 0-0 0-0 0-0 0-0 1-1 1-3", Op::Move, 4, 2,
     "0 0 1 3 =4 | 0-0 0-0 0-0 0-0 0-0 0-0 0-0 1-1 1-3", "R1,C3,C1,C2", -1},
    // delete
    {"deleting the only race level empties RACE", "1 1 1 0 | 1-1 1-1 1-1 1-1 1-1 1-1 1-1 1-1 0-0", Op::Delete, 3,
     0, "1 1 0 0 =2 | 1-1 1-1 1-1 1-1 1-1 1-1 1-1 0-0 0-0", "S1,M1", -1},
    {"deleting a CTF level pulls the CTF range back", "0 0 0 3 | 0-0 0-0 0-0 0-0 0-0 0-0 0-0 0-0 1-3", Op::Delete,
     1, 0, "0 0 0 2 =2 | 0-0 0-0 0-0 0-0 0-0 0-0 0-0 0-0 1-2", "C2,C3", -1},
    {"deleting a multiplayer level clamps, never shifts", "2 3 0 0 | 1-2 1-3 3-3 2-3 0-3 1-1 2-2 0-0 0-0",
     Op::Delete, 3, 0, "2 2 0 0 =4 | 1-2 1-2 2-2 2-2 0-2 1-1 2-2 0-0 0-0", "S1,S2,M2,M3", -1},
    {"deleting a singleplayer level leaves the singleplayer range", "3 1 0 0 | 2-3 1-1 0-0 0-0 0-0 0-0 0-0 0-0 0-0",
     Op::Delete, 1, 0, "2 1 0 0 =3 | 2-3 1-1 0-0 0-0 0-0 0-0 0-0 0-0 0-0", "S2,S3,M1", -1},
    {"deleting the last multiplayer level empties every multiplayer mode",
     "0 1 1 0 | 0-0 1-1 1-1 1-1 1-1 1-1 1-1 1-1 0-0", Op::Delete, 1, 0,
     "0 0 1 0 =1 | 0-0 0-0 0-0 0-0 0-0 0-0 0-0 1-1 0-0", "R1", -1},
    {"deleting the last level of the file", "1 0 1 1 | 1-1 0-0 0-0 0-0 0-0 0-0 0-0 1-1 1-1", Op::Delete, 3, 0,
     "1 0 1 0 =2 | 1-1 0-0 0-0 0-0 0-0 0-0 0-0 1-1 0-0", "S1,R1", -1},
    {"deleting level 0 does nothing", "1 0 0 0 | 1-1 0-0 0-0 0-0 0-0 0-0 0-0 0-0 0-0", Op::Delete, 0, 0,
     "1 0 0 0 =1 | 1-1 0-0 0-0 0-0 0-0 0-0 0-0 0-0 0-0", "S1", -1},
    // create
    {"first multiplayer level gives every multiplayer mode 1-1", "0 0 0 0 | 0-0 0-0 0-0 0-0 0-0 0-0 0-0 0-0 0-0",
     Op::Create, MP, 0, "0 1 0 0 =1 | 0-0 1-1 1-1 1-1 1-1 1-1 1-1 0-0 0-0", "Arena #1", 1},
    {"multiplayer create extends TIMEMATCH too", "0 2 0 0 | 0-0 1-2 1-1 0-2 2-2 0-0 1-2 0-0 0-0", Op::Create, MP,
     0, "0 3 0 0 =3 | 0-0 1-3 1-1 1-3 2-3 0-0 1-3 0-0 0-0", "M1,M2,Arena #3", 3},
    {"race create always adds one to RACE", "0 0 3 0 | 0-0 0-0 0-0 0-0 0-0 0-0 0-0 1-1 0-0", Op::Create, RACE, 0,
     "0 0 4 0 =4 | 0-0 0-0 0-0 0-0 0-0 0-0 0-0 1-2 0-0", "R1,R2,R3,Track #4", 4},
    {"race create switches an empty RACE on", "0 0 2 0 | 0-0 0-0 0-0 0-0 0-0 0-0 0-0 0-0 0-0", Op::Create, RACE, 0,
     "0 0 3 0 =3 | 0-0 0-0 0-0 0-0 0-0 0-0 0-0 1-1 0-0", "R1,R2,Track #3", 3},
    {"race create moves the CTF levels up", "1 0 1 2 | 1-1 0-0 0-0 0-0 0-0 0-0 0-0 1-1 1-2", Op::Create, RACE, 0,
     "1 0 2 2 =5 | 1-1 0-0 0-0 0-0 0-0 0-0 0-0 1-2 1-2", "S1,R1,Track #3,C1,C2", 3},
    {"singleplayer create goes behind the singleplayer levels", "1 1 1 1 | 0-0 1-1 1-1 1-1 1-1 1-1 1-1 1-1 1-1",
     Op::Create, SP, 0, "2 1 1 1 =5 | 1-1 1-1 1-1 1-1 1-1 1-1 1-1 1-1 1-1", "S1,Level #2,M1,R1,C1", 2},
    {"singleplayer create keeps a range that is set", "3 0 0 0 | 2-3 0-0 0-0 0-0 0-0 0-0 0-0 0-0 0-0", Op::Create,
     SP, 0, "4 0 0 0 =4 | 2-3 0-0 0-0 0-0 0-0 0-0 0-0 0-0 0-0", "S1,S2,S3,Level #4", 4},
    {"CTF create in an empty file", "0 0 0 0 | 0-0 0-0 0-0 0-0 0-0 0-0 0-0 0-0 0-0", Op::Create, CTF, 0,
     "0 0 0 1 =1 | 0-0 0-0 0-0 0-0 0-0 0-0 0-0 0-0 1-1", "Field #1", 1},
    {"CTF create adds one to CTF", "2 0 0 2 | 1-1 0-0 0-0 0-0 0-0 0-0 0-0 0-0 2-2", Op::Create, CTF, 0,
     "2 0 0 3 =5 | 1-1 0-0 0-0 0-0 0-0 0-0 0-0 0-0 2-3", "S1,S2,C1,C2,Field #5", 5},
};

TEST_F(LevelsOperations, CountsRangesAndOrder) {
  for (const Case& k : Cases) {
    ResetState();
    SetHeaderFacts(k.before);
    DescribeLevelsByCategory();
    Apply(k);
    EXPECT_EQ(HeaderFacts(), k.after) << k.what;
    EXPECT_EQ(LevelDescriptions(), k.levels) << k.what;
    if (k.current >= 0) {
      EXPECT_EQ(State.CurrentLevel, k.current) << k.what;
    }
  }
}

TEST_F(LevelsOperations, CopyCutsTheDescriptionTo22Characters) {
  SetHeaderFacts("1 0 0 0 | 1-1 0-0 0-0 0-0 0-0 0-0 0-0 0-0 0-0");
  LevelAt(1).Description.Set("ABCDEFGHIJKLMNOPQRSTUV");
  LevelAt(1).Name.Set("01");
  LevelAt(1).Objects[7] = LevelObject{ObjBar, 1, 2, 3, 4};
  ASSERT_EQ(CopyLevel(1), 2);
  EXPECT_EQ(LevelAt(2).Description.Text(), "Copy of ABCDEFGHIJKLMN");
  // Everything else is the source's, Name included.
  Level source = LevelAt(1);
  source.Description = LevelAt(2).Description;
  EXPECT_EQ(std::memcmp(&source, &LevelAt(2), sizeof(Level)), 0);
}

TEST_F(LevelsOperations, DeleteKeepsTheOldLastSlotsBytes) {
  SetHeaderFacts("0 0 2 0 | 0-0 0-0 0-0 0-0 0-0 0-0 0-0 1-2 0-0");
  DescribeLevelsByCategory();
  DeleteLevel(1);
  EXPECT_EQ(LevelAt(1).Description.Text(), "R2");
  EXPECT_EQ(LevelAt(2).Description.Text(), "R2");
}

TEST_F(LevelsOperations, CreateLeavesTheBytesItDoesNotSet) {
  // The level that moves up out of the new level's place leaves its bytes behind.
  SetHeaderFacts("1 1 0 0 | 1-1 1-1 1-1 1-1 1-1 1-1 1-1 0-0 0-0");
  Level& arena = LevelAt(2);
  arena.Name.Set("ZZ");
  arena.PeaCount = 77;
  arena.SpriteRows[1] = 0xAA;
  arena.Balls[1] = BouncyBall{5, 6, 3};
  arena.Worms[2] = WormStart{1, 2, 3};
  arena.Flag1Y = 99;
  arena.Objects[1] = LevelObject{ObjBar, 1, 2, 3, 4};
  const Level moved = arena;
  ASSERT_EQ(CreateLevel(LevelCategory::Singleplayer), 2);
  EXPECT_EQ(std::memcmp(&LevelAt(3), &moved, sizeof(Level)), 0);
  const Level& fresh = LevelAt(2);
  EXPECT_EQ(fresh.Description.Text(), "Level #2");
  EXPECT_EQ(fresh.Name.Text(), "ZZ");
  EXPECT_EQ(fresh.PeaCount, 8);
  EXPECT_EQ(fresh.SpriteRows[1], 0xAA);
  EXPECT_EQ(fresh.Balls[1].Direction, 3);
  EXPECT_EQ(fresh.Worms[2].X, 3);
  EXPECT_EQ(fresh.Flag1Y, 99);
  EXPECT_EQ(fresh.Objects[1].Type, ObjBar);
  EXPECT_EQ(fresh.ObjectCount, 0);

  // Past the old end the slot holds whatever was last stored there.
  ResetState();
  LevelAt(1).PeaCount = 42;
  ASSERT_EQ(CreateLevel(LevelCategory::Ctf), 1);
  EXPECT_EQ(LevelAt(1).PeaCount, 42);
  EXPECT_EQ(LevelAt(1).Name.Text(), "01");
  EXPECT_EQ(LevelAt(1).Flag2X, 120 - 4);
}

std::string Worm(const WormStart& w) {
  return std::to_string(w.Direction) + "," + std::to_string(w.Y) + "," + std::to_string(w.X);
}

TEST_F(LevelsOperations, CreateGivesEachCategoryItsValues) {
  struct Expect {
    LevelCategory category;
    const char* description;
    const char* name;
    int delay;
    WormStart worm1, worm4;
    int flags[4];
    int compiledSize;  // 12, + name and 10 past singleplayer, + 2 for race, + 2 more for CTF
  } cases[] = {
      {LevelCategory::Singleplayer, "Level #1", "", 4, {0, 2, 63}, {0, 0, 0}, {0, 0, 0, 0}, 12},
      {LevelCategory::Multiplayer, "Arena #1", "01", 4, {64, 28, 2}, {128, 54, 63}, {0, 0, 0, 0}, 24},
      {LevelCategory::Race, "Track #3", "01", 8, {64, 23, 2}, {192, 35, 125}, {63, 28, 0, 0}, 26},
      {LevelCategory::Ctf, "Field #4", "01", 5, {64, 23, 2}, {192, 35, 125}, {27, 8, 27, 116}, 28},
  };
  // Slots that held something else: the old size byte must not survive.
  for (int n = 1; n <= 4; ++n) LevelAt(n).CompiledSize = 200;
  for (const Expect& e : cases) {
    int p = CreateLevel(e.category);
    const Level& l = LevelAt(p);
    SCOPED_TRACE(e.description);
    EXPECT_EQ(l.Description.Text(), e.description);
    EXPECT_EQ(l.Name.Text(), e.name);
    EXPECT_EQ(l.Delay, e.delay);
    EXPECT_EQ(l.Growth, 15);
    EXPECT_EQ(l.StartLength, 15);
    EXPECT_EQ(l.SpriteSize, 0);
    EXPECT_EQ(l.BallCount, 0);
    EXPECT_EQ(l.ObjectCount, 0);
    EXPECT_EQ(l.FieldWidth, 128);
    EXPECT_EQ(l.FieldHeight, 57);
    EXPECT_EQ(Worm(l.Worms[1]), Worm(e.worm1));
    EXPECT_EQ(Worm(l.Worms[4]), Worm(e.worm4));
    EXPECT_EQ(l.Flag1Y, e.flags[0]);
    EXPECT_EQ(l.Flag1X, e.flags[1]);
    EXPECT_EQ(l.Flag2Y, e.flags[2]);
    EXPECT_EQ(l.Flag2X, e.flags[3]);
    EXPECT_EQ(l.CompiledSize, e.compiledSize);
  }
  EXPECT_EQ(LevelAt(1).PeaCount, 8);
}

TEST_F(LevelsOperations, AFullFileRefusesCopiesAndCreatesAndChangesNothing) {
  SetHeaderFacts("16 16 16 16 | 1-16 1-16 1-16 1-16 1-16 1-16 1-16 1-16 1-16");
  DescribeLevelsByCategory();
  State.CurrentLevel = 7;
  const LevelFile before = State.Document;
  EXPECT_TRUE(LevelsFull());
  EXPECT_EQ(CopyLevel(1), 0);
  EXPECT_EQ(CopyLevel(64), 0);
  for (LevelCategory c : Categories) EXPECT_EQ(CreateLevel(c), 0);
  EXPECT_EQ(std::memcmp(&before, &State.Document, sizeof(LevelFile)), 0);
  EXPECT_EQ(State.CurrentLevel, 7);
  // 63 levels take one more.
  DeleteLevel(64);
  EXPECT_FALSE(LevelsFull());
  EXPECT_EQ(CreateLevel(LevelCategory::Singleplayer), 17);
  EXPECT_TRUE(LevelsFull());
}

}  // namespace
