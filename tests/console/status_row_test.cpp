// The bottom row's free columns: the working file's name and its mark, a message for a moment, the
// number of problems; the version and the rest of the screen untouched.
#include <gtest/gtest.h>

#include <string>

#include "console/colours.h"
#include "console/frame.h"
#include "console/menu.h"
#include "console/status_row.h"
#include "document/history.h"
#include "document/state.h"
#include "tests/support/screen.h"

namespace {

struct StatusRowTest : ::testing::Test, ScriptedScreenTest {
  StatusRowTest() { DrawScreenFrame(); }
  void OpenFile() {
    State.FileName.Set("PACK");
    State.LoadedFileSize = 1177;
  }
  std::string Row() const { return screen().row(25, 1, 80); }
  std::string Colours(int first, int last) const {
    std::string out;
    for (int c = first; c <= last; ++c) out += "0123456789ABCDEF"[screen().fg(c, 25)];
    return out;
  }
};

TEST_F(StatusRowTest, BeforeAFileIsOpenTheRowIsAsTheFrameDrewIt) {
  const std::string frame = Row();
  DrawStatusRow();
  EXPECT_EQ(Row(), frame);
}

TEST_F(StatusRowTest, TheNameAndAMarkWhileTheDocumentDiffersFromTheFile) {
  OpenFile();
  DrawStatusRow();
  EXPECT_EQ(screen().trimmed(25, 1, 73), " PACK.LVL");
  EXPECT_EQ(Colours(2, 9), "77777777");
  Header().Title.Set("Changed");
  ASSERT_TRUE(CommitChange("EDIT TITLE"));
  DrawStatusRow();
  EXPECT_EQ(screen().trimmed(25, 1, 73), " PACK.LVL*");
  EXPECT_EQ(screen().fg(10, 25), TitleColour);
  MarkSaved();
  DrawStatusRow();
  EXPECT_EQ(screen().trimmed(25, 1, 73), " PACK.LVL");
  for (int c = 1; c <= 80; ++c) EXPECT_EQ(screen().bg(c, 25), BarColour) << c;
  EXPECT_EQ(screen().row(25, 73, 80), " v0.53\xE1 ");
}

TEST_F(StatusRowTest, AMessageForAMomentAndTheProblemsBesideIt) {
  OpenFile();
  ShowStatusMessage("UNDONE: FIELD SIZE, LEVEL 3");
  EXPECT_EQ(screen().trimmed(25, 1, 73), " PACK.LVL       UNDONE: FIELD SIZE, LEVEL 3");
  EXPECT_EQ(screen().fg(17, 25), TitleColour);
  SetProblemCount(2);
  EXPECT_EQ(screen().row(25, 17, 73), "UNDONE: FIELD SIZE, LEVEL 3" + std::string(15, ' ') + "2 PROBLEMS  F2 ");
  EXPECT_EQ(screen().fg(59, 25), LabelColour);
  SetProblemCount(1);
  EXPECT_EQ(screen().row(25, 59, 73), " 1 PROBLEM  F2 ");
  // A long message stops short of the problems, and the version keeps its place.
  ShowStatusMessage(std::string(70, 'X'));
  EXPECT_EQ(screen().row(25, 17, 62), std::string(41, 'X') + "  1 P");
  SetProblemCount(0);
  EXPECT_EQ(screen().row(25, 17, 80), std::string(56, 'X') + " v0.53\xE1 ");

  // The moment ends with the idle work, which says how long it lasts.
  EXPECT_EQ(ServeStatusRow(), StatusMessageMs);
  device.ClockMs += StatusMessageMs - 1;
  EXPECT_EQ(ServeStatusRow(), 1);
  device.ClockMs += 1;
  EXPECT_EQ(ServeStatusRow(), -1);
  EXPECT_EQ(screen().trimmed(25, 1, 73), " PACK.LVL");
  EXPECT_EQ(ServeStatusRow(), -1);
}

// The menu brings the row up to date before it waits; the graphics screens never see it.
TEST_F(StatusRowTest, TheMenuDrawsTheRowBeforeItWaits) {
  OpenFile();
  Header().Title.Set("Changed");
  device.Type("1");
  ChooseMenuItem(3, 0);
  EXPECT_EQ(lastShown().trimmed(25, 1, 73), " PACK.LVL*");
  device.SetGraphicsMode();
  ShowStatusMessage("SAVED PACK.LVL, 1,177 BYTES");
  EXPECT_EQ(screen().trimmed(25, 1, 73), " PACK.LVL*");  // the text memory as it was
}

}  // namespace
