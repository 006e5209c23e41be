#include "document/history.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "document/level_file.h"
#include "document/limits.h"
#include "document/state.h"
#include "tests/support/documents.h"

namespace {

std::string DocumentBytesNow() { return std::string(reinterpret_cast<const char*>(&State.Document), sizeof State.Document); }

struct HistoryTest : ::testing::Test {
  void SetUp() override {
    ResetState();
    MakeDocument(3, 2, 1, 1);
    ResetHistory();
  }
  // Makes a change and commits it; returns the bytes after it.
  template <typename Change>
  std::string Commit(const char* name, Change change) {
    change();
    EXPECT_TRUE(CommitChange(name));
    return DocumentBytesNow();
  }
};

TEST_F(HistoryTest, UndoAndRedoGiveBackTheExactBytesOfEachState) {
  std::vector<std::string> states{DocumentBytesNow()};
  states.push_back(Commit("EDIT TITLE", [] { Header().Title.Set("Second"); }));
  states.push_back(Commit("FIELD SIZE, LEVEL 2", [] { LevelAt(2).FieldWidth = 200; LevelAt(2).Objects[128].X2 = 9; }));
  states.push_back(Commit("LEVEL SETTINGS, LEVEL 7", [] { LevelAt(7).Delay = 99; Header().EndType = 2; }));
  EXPECT_EQ(UndoName(), "LEVEL SETTINGS, LEVEL 7");
  for (int i = int(states.size()) - 2; i >= 0; --i) {
    ASSERT_TRUE(Undo());
    EXPECT_EQ(DocumentBytesNow(), states[size_t(i)]) << "undo to state " << i;
  }
  EXPECT_FALSE(Undo());
  EXPECT_EQ(DocumentBytesNow(), states[0]);
  EXPECT_EQ(RedoName(), "EDIT TITLE");
  for (size_t i = 1; i < states.size(); ++i) {
    ASSERT_TRUE(Redo());
    EXPECT_EQ(DocumentBytesNow(), states[i]) << "redo to state " << i;
  }
  EXPECT_FALSE(Redo());
}

TEST_F(HistoryTest, AnActionThatLeavesTheBytesAsTheyWereIsNoChange) {
  EXPECT_FALSE(CommitChange("FIELD SIZE, LEVEL 1"));
  LevelAt(1).FieldWidth = 77;
  LevelAt(1).FieldWidth = CalculatorScreenWidth;
  EXPECT_FALSE(CommitChange("FIELD SIZE, LEVEL 1"));
  EXPECT_EQ(HistorySteps(), 0);
  EXPECT_FALSE(Undo());
}

TEST_F(HistoryTest, ANewChangeAfterUndoDropsTheRedoSteps) {
  Commit("A", [] { Header().Title.Set("A"); });
  Commit("B", [] { Header().Title.Set("B"); });
  ASSERT_TRUE(Undo());
  std::string c = Commit("C", [] { Header().Description.Set("C"); });
  EXPECT_FALSE(Redo());
  EXPECT_EQ(DocumentBytesNow(), c);
  EXPECT_EQ(HistorySteps(), 2);
  ASSERT_TRUE(Undo());
  EXPECT_EQ(Header().Title.Text(), "A");
  EXPECT_EQ(Header().Description.Text(), InitialHeader().Description.Text());
}

TEST_F(HistoryTest, AnUncommittedChangeIsCommittedBeforeUndoTakesItBack) {
  std::string before = DocumentBytesNow();
  LevelAt(3).Growth = 42;
  ASSERT_TRUE(Undo());
  EXPECT_EQ(DocumentBytesNow(), before);
  ASSERT_TRUE(Redo());
  EXPECT_EQ(LevelAt(3).Growth, 42);
}

// The derived values that screens recompute as they draw make no step; the states on either side
// of them stay reachable, exactly.
TEST_F(HistoryTest, DerivedValuesAloneMakeNoStepAndBreakNoRedo) {
  std::string before = DocumentBytesNow();
  std::string after = Commit("OBJECTS, LEVEL 1", [] { LevelAt(1).Objects[1].X1 = 33; });
  LevelAt(1).CompiledSize = 77;   // the level editor measuring the level
  LevelAt(2).Name.Set("02");      // a singleplayer level's name
  Header().EndCode.Length = 9;    // the main menu's panel
  EXPECT_FALSE(CommitChange("EDIT LEVEL"));
  EXPECT_EQ(HistorySteps(), 1);
  std::string normalised = DocumentBytesNow();
  ASSERT_TRUE(Undo());
  EXPECT_EQ(DocumentBytesNow(), before);
  ASSERT_TRUE(Redo());
  EXPECT_EQ(DocumentBytesNow(), normalised);

  // The same between an undo and its redo.
  ASSERT_TRUE(Undo());
  LevelAt(1).CompiledSize = 5;
  EXPECT_FALSE(CommitChange("EDIT LEVEL"));
  std::string undone = DocumentBytesNow();
  ASSERT_TRUE(Redo());
  EXPECT_EQ(DocumentBytesNow(), normalised);
  ASSERT_TRUE(Undo());
  EXPECT_EQ(DocumentBytesNow(), undone);

  // A multiplayer level's name is the user's.
  LevelAt(5).Name.Set("ARENA");
  EXPECT_TRUE(CommitChange("NAME, LEVEL 5"));
}

TEST_F(HistoryTest, TheModifiedMarkFollowsTheSavedState) {
  EXPECT_FALSE(DocumentModified());
  Commit("A", [] { Header().Title.Set("A"); });
  EXPECT_TRUE(DocumentModified());
  ASSERT_TRUE(Undo());
  EXPECT_FALSE(DocumentModified());
  ASSERT_TRUE(Redo());
  MarkSaved();  // survives a save: undo goes on past it
  EXPECT_FALSE(DocumentModified());
  ASSERT_TRUE(Undo());
  EXPECT_TRUE(DocumentModified());
  Commit("B", [] { Header().Title.Set("B"); });  // the saved state can no longer be reached
  ASSERT_TRUE(Undo());
  EXPECT_TRUE(DocumentModified());
  MarkUnsaved();
  ASSERT_TRUE(Redo());
  EXPECT_TRUE(DocumentModified());
  ResetHistory();
  EXPECT_FALSE(DocumentModified());
  EXPECT_EQ(HistorySteps(), 0);
  EXPECT_FALSE(Undo());
}

TEST_F(HistoryTest, KeptDocumentIsTheLastCommittedStateNotTheActionInProgress) {
  std::string committed = Commit("A", [] { Header().Title.Set("A"); });
  Header().Title.Set("half typed");
  EXPECT_EQ(std::memcmp(&KeptDocument(), committed.data(), committed.size()), 0);
}

// Levels that only move cost a reference each, whatever their contents.
TEST_F(HistoryTest, MovedLevelsOfAFullDocumentCostReferencesNotBytes) {
  MakeFullDocument(7);
  ResetHistory();
  std::string before = DocumentBytesNow();
  Level first = LevelAt(1);
  for (int n = 1; n < 16; ++n) LevelAt(n) = LevelAt(n + 1);  // level 1 moved to 16
  LevelAt(16) = first;
  ASSERT_TRUE(CommitChange("MOVE LEVEL, LEVEL 16"));
  EXPECT_LT(HistoryBytes(), 4000u);
  std::string after = DocumentBytesNow();
  ASSERT_TRUE(Undo());
  EXPECT_EQ(DocumentBytesNow(), before);
  ASSERT_TRUE(Redo());
  EXPECT_EQ(DocumentBytesNow(), after);
}

// A walk through a step that moves levels or changes their number tells the screens which slots now
// hold another level; one that edits levels in place, or only what the level editor derives, none.
TEST_F(HistoryTest, LevelReplacedNamesTheSlotsThatHoldAnotherLevel) {
  Commit("FIELD SIZE, LEVEL 2", [] { LevelAt(2).FieldWidth = 90; });
  Commit("MOVE LEVEL, LEVEL 3", [] {
    Level first = LevelAt(1);
    LevelAt(1) = LevelAt(2);
    LevelAt(2) = LevelAt(3);
    LevelAt(3) = first;
    LevelAt(4).CompiledSize = 99;  // refreshed on the way
  });
  ASSERT_TRUE(Undo());
  std::vector<int> replaced;
  for (int n = 1; n <= MaxLevels; ++n)
    if (LevelReplaced(n)) replaced.push_back(n);
  EXPECT_EQ(replaced, (std::vector<int>{1, 2, 3}));
  ASSERT_TRUE(Undo());
  for (int n = 1; n <= MaxLevels; ++n) EXPECT_FALSE(LevelReplaced(n)) << n;
  ASSERT_TRUE(Redo());
  Commit("CREATE SINGLEPLAYER LEVEL, LEVEL 4", [] { SetCounts(4, 2, 1, 1); LevelAt(9) = LevelAt(8); LevelAt(8) = LevelAt(7); });
  EXPECT_FALSE(LevelReplaced(8));  // a commit tells nothing
  ASSERT_TRUE(Undo());
  EXPECT_TRUE(LevelReplaced(8));
  EXPECT_FALSE(LevelReplaced(7));
}

// Changes too large to keep a thousand of give up the oldest ones, never the newest.
TEST_F(HistoryTest, TheHistoryKeepsWithinItsBudget) {
  MakeFullDocument(1);
  ResetHistory();
  std::vector<std::string> states;
  for (int i = 0; i < 400; ++i) {
    for (int n = 1; n <= MaxLevels; ++n)
      for (int k = 1; k <= MaxObjects; ++k) LevelAt(n).Objects[k].X1 = uint8_t(i + k + n);
    ASSERT_TRUE(CommitChange("EVERYTHING"));
    ASSERT_LE(HistoryBytes(), HistoryBudget);
    states.push_back(DocumentBytesNow());
  }
  EXPECT_LT(HistorySteps(), 400);
  int undone = 0;
  while (Undo()) {
    ++undone;
    ASSERT_EQ(DocumentBytesNow(), states[states.size() - 1 - size_t(undone)]);
  }
  EXPECT_EQ(undone, HistorySteps());
}

TEST_F(HistoryTest, LoadingAFileStartsAfresh) {
  Commit("A", [] { Header().Title.Set("A"); });
  ResetHistory();
  EXPECT_FALSE(Undo());
  EXPECT_EQ(Header().Title.Text(), "A");
}

}  // namespace
