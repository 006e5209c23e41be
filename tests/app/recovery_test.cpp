// Opening a working file whose rescue copy differs from it: the three choices, a copy that cannot be
// read; and LOAD, which asks before it replaces a changed document.
#include <filesystem>
#include <string>
#include <vector>

#include "app/chooser.h"
#include "app/exit_menu.h"
#include "app/reports.h"
#include "app/startup.h"
#include "app_fixture.h"
#include "document/history.h"

namespace fs = std::filesystem;

namespace {

struct RecoveryTest : AppTest {
  const std::string file = FileWithTitle("As saved");
  const std::string copy = FileWithTitle("Rescued");
  RecoveryTest() {
    Write("WORK.LVL", file);
    Write("WORK.SAV", copy);
  }
  // The prompt area of the first wait that showed the question.
  std::vector<std::string> Question() const {
    for (const Snapshot* shot : ShotsOf(device, WaitKind::ReadKey)) {
      Screen s(*shot);
      if (s.trimmed(15, 1, 40) != "FOUND RESCUE COPY WORK.SAV") continue;
      std::vector<std::string> rows;
      for (int r = 15; r <= 20; ++r) rows.push_back(s.trimmed(r, 1, 40));
      return rows;
    }
    return {};
  }
};

TEST_F(RecoveryTest, TheQuestionOffersThreeChoicesInThePromptStyle) {
  device.Type("3\r");
  EXPECT_TRUE(ChooseLevelFile(true));
  EXPECT_EQ(Question(), (std::vector<std::string>{"FOUND RESCUE COPY WORK.SAV", "0: OPEN NOTHING, KEEP BOTH FILES",
                                                  "1: OPEN THE RESCUE COPY (NOT SAVED)", "2: DELETE IT, OPEN WORK.LVL",
                                                  "", "(RANGE 0 TO 2; DEFAULT VALUE 1)"}));
}

// 1 (the default): the copy's contents under the working file's name, not saved; both files stay.
TEST_F(RecoveryTest, OpeningTheRescueCopy) {
  device.Type("3\r");
  EXPECT_TRUE(ChooseLevelFile(true));
  EXPECT_EQ(State.FileName.Text(), "WORK");
  EXPECT_EQ(LevelFileBytes(State.Document), copy);
  EXPECT_TRUE(DocumentModified());
  EXPECT_FALSE(Undo());  // the history starts afresh
  EXPECT_EQ(Read("WORK.LVL"), file);
  EXPECT_EQ(Read("WORK.SAV"), copy);
  EXPECT_EQ(State.LoadedFileSize, file.size());
}

// 2: the copy goes once the working file is open.
TEST_F(RecoveryTest, DeletingTheCopyAndOpeningTheWorkingFile) {
  device.Type("2WORK\r2\r");  // EDIT EXISTING, by name
  EXPECT_TRUE(ChooseLevelFile(true));
  EXPECT_EQ(Header().Title.Text(), "As saved");
  EXPECT_FALSE(DocumentModified());
  EXPECT_FALSE(fs::exists("WORK.SAV"));
}

// 0: nothing is opened, both files stay, and the chooser asks again (at start-up; through LOAD it
// does the same over the open document).
TEST_F(RecoveryTest, OpeningNothing) {
  device.Type("30\r\x1b");
  EXPECT_THROW(ChooseLevelFile(true), ProgramEnd);
  EXPECT_EQ(State.LoadedFileSize, 0u);
  EXPECT_EQ(Read("WORK.LVL"), file);
  EXPECT_EQ(Read("WORK.SAV"), copy);
  EXPECT_EQ(lastShown().trimmed(2, 1, 40), "CHOOSE LEVELFILE");

  Write("OTHER.LVL", FileWithTitle("Other"));
  State.FileName.Set("OTHER");
  ASSERT_EQ(LoadLevelFile().Result, LoadResult::Ok);
  device.ClearScript();
  device.Type("40\r\x1b");  // WORK.LVL is listed after OTHER.LVL
  EXPECT_FALSE(ChooseLevelFile(false));
  EXPECT_EQ(State.FileName.Text(), "OTHER");
  EXPECT_EQ(Header().Title.Text(), "Other");
}

// From the command line, opening nothing ends the program as it started it.
TEST_F(RecoveryTest, OpeningNothingFromTheCommandLineEnds) {
  device.Type("0\r");
  try {
    OpenNamedLevelFile("WORK");
    ADD_FAILURE() << "nothing opened, yet it went on";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.Code, 0);
  }
  EXPECT_EQ(Read("WORK.SAV"), copy);
}

TEST_F(RecoveryTest, ACopyTheSameAsTheFileAsksNothing) {
  Write("WORK.SAV", file);
  device.Type("3");
  EXPECT_TRUE(ChooseLevelFile(true));
  EXPECT_TRUE(Question().empty());
  EXPECT_EQ(Header().Title.Text(), "As saved");
}

// A copy that cannot be read is said with the load's messages and kept, and the working file is
// not opened over it: the chooser asks again.
TEST_F(RecoveryTest, ACopyThatCannotBeReadIsReportedAndKept) {
  std::string broken = copy;
  broken[0] = 'X';
  Write("WORK.SAV", broken);
  device.Type("3x\x1b");
  EXPECT_THROW(ChooseLevelFile(true), ProgramEnd);
  std::vector<const Snapshot*> waits = ShotsOf(device, WaitKind::ReadKey);
  ASSERT_GE(waits.size(), 3u);
  Screen report(*waits[1]);
  EXPECT_TRUE(AreaShows(report, 1, 15, 40, 17, {"RESCUE COPY WORK.SAV:", "WARNING!! WRONG HEADER!", "PRESS A KEY"}));
  EXPECT_EQ(State.LoadedFileSize, 0u);
  EXPECT_EQ(Read("WORK.SAV"), broken);
}

// LOAD over a changed document asks first: Esc goes back to the exit menu, Y saves, N discards (the
// copy of what is discarded too).
TEST_F(RecoveryTest, LoadAsksBeforeItReplacesAChangedDocument) {
  fs::remove("WORK.SAV");
  Write("OTHER.LVL", FileWithTitle("Other"));
  struct Case {
    const char* keys;
    const char* titleAfter;
    bool saved;
  } cases[] = {
      {"4\x1b" "5", "Changed", false},
      {"4N3", "Other", false},
      {"4Y3", "Other", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Write("WORK.LVL", file);
    State.FileName.Set("WORK");
    ASSERT_EQ(LoadLevelFile().Result, LoadResult::Ok);
    Header().Title.Set("Changed");
    Write("WORK.SAV", copy);
    device.ClearScript();
    device.Snapshots.clear();
    device.Type(c.keys);
    ExitMenu();
    EXPECT_EQ(Header().Title.Text(), std::string(c.titleAfter));
    EXPECT_EQ(Read("WORK.LVL") != file, c.saved);
    EXPECT_EQ(fs::exists("WORK.SAV"), std::string(c.keys) == "4\x1b" "5");
    Screen asked(*ShotsOf(device, WaitKind::ReadKey)[1]);
    EXPECT_EQ(asked.trimmed(8, 1, 40), "SAVE CHANGES FIRST [Y/N/ESC]>");
  }
  // Unchanged, nothing is asked.
  device.ClearScript();
  device.Snapshots.clear();
  device.Type("42WORK\r");
  ExitMenu();
  EXPECT_EQ(State.FileName.Text(), "WORK");
}

}  // namespace
