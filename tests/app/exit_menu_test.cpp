// The exit menu: its screen, its answers, the quit question and the failures it survives.
#include "app/chooser.h"
#include "app/exit_menu.h"
#include "app/reports.h"
#include "app_fixture.h"
#include "platform/device.h"

namespace {

struct ExitMenuTest : AppTest {
  ExitMenuTest() { Open("WORK", "Work title"); }
};

TEST_F(ExitMenuTest, Screen) {
  device.Type("5");
  ExitMenu();
  Screen s = lastShown();
  EXPECT_TRUE(AreaShows(s, 1, 2, 40, 8,
                        {"CHOOSE LEVELFILE", "1>>COMPILE, SAVE AND QUIT", "2: SAVE WORK.LVL", "3: QUIT", "4: LOAD",
                         "5: CONTINUE EDITING", ""}));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(s.fg(1, 3 + i), 14);
  EXPECT_EQ(s.fg(4, 4), 7);
  EXPECT_EQ(s.fg(9, 4), 3);  // WORK.LVL in the value colour
  EXPECT_EQ(s.fg(16, 4), 3);
  EXPECT_EQ(s.trimmed(8, 1, 40), "");
  EXPECT_FALSE(State.QuitRequested);
}

TEST_F(ExitMenuTest, AnswersThatReturnAndAnswersThatStay) {
  struct Case {
    const char* keys;
    bool stays;  // the menu is shown again and takes the "5" typed after the keys
  } cases[] = {
      {"5", false},
      {" ", false},  // Space returns to the main menu
      {"069 ", false},  // keys without an entry are ignored
      {"\x1b", true},  // cancel shows the menu again
      {"3n", true},
      {"2", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    device.ClearScript();
    device.Type(c.keys);
    device.Type("5");
    ExitMenu();
    EXPECT_EQ((device.KeysLeft() == 0), c.stays);
    EXPECT_FALSE(State.QuitRequested);
  }
}

TEST_F(ExitMenuTest, SaveWritesTheWorkingFileAndStays) {
  Header().Title.Set("Changed");
  device.Type("25");
  ExitMenu();
  EXPECT_EQ(Read("WORK.LVL"), LevelFileBytes(State.Document));
  EXPECT_EQ(State.LoadedFileSize, 1177u);
  EXPECT_FALSE(State.QuitRequested);
}

TEST_F(ExitMenuTest, QuitQuestionReadsKeysUntilYesOrNo) {
  for (const char* answer : {"Y", "y"}) {
    SCOPED_TRACE(answer);
    State.QuitRequested = false;
    device.Snapshots.clear();
    device.Type("3");
    device.Type("aq1\r\x1b");
    device.Type("\x01\x04\x05\x0b\x15\x17");  // the text prompt's editing keys
    device.TypeExtended(KeyDown);
    device.TypeExtended(89);  // a scan code that reads as 'Y' must not answer
    device.Type(answer);
    Header().Title.Set("Not saved");
    ExitMenu();
    EXPECT_TRUE(State.QuitRequested);
    EXPECT_TRUE((device.KeysLeft() == 0));
    Screen s = lastShown();
    EXPECT_EQ(s.trimmed(8, 1, 40), "REALLY QUIT [Y/N]>");
    EXPECT_EQ(s.fg(1, 8), 7);
    EXPECT_EQ(s.fg(13, 8), 8);
    EXPECT_EQ(s.fg(17, 8), 8);
    EXPECT_EQ(s.fg(18, 8), 7);
    EXPECT_EQ(device.CursorColumn, 20);
    EXPECT_EQ(device.CursorRow, 8);
    EXPECT_EQ(Read("WORK.LVL"), FileWithTitle("Work title"));  // quitting saves nothing
  }
}

TEST_F(ExitMenuTest, CompileSaveAndQuit) {
  device.Type("1");
  ExitMenu();
  EXPECT_TRUE(State.QuitRequested);
  EXPECT_EQ(Read("WORK.LVL"), LevelFileBytes(State.Document));
  std::string calc = Read("WORK.86S");
  ASSERT_GT(calc.size(), 75u);
  EXPECT_EQ(calc.substr(0, 8), "**TI86**");
  EXPECT_EQ(calc.substr(61, 8), std::string("work\0\0\0\0", 8));
}

TEST_F(ExitMenuTest, LoadReplacesTheDocumentAndReturns) {
  Write("OTHER.LVL", FileWithTitle("Other title"));
  device.Type("42OTHER\r");
  ExitMenu();
  EXPECT_EQ(State.FileName.Text(), "OTHER");
  EXPECT_EQ(Header().Title.Text(), "Other title");
  EXPECT_FALSE(State.QuitRequested);
}

TEST_F(ExitMenuTest, CreateThroughLoadWritesTheOpenDocumentUnderTheNewName) {
  Header().Title.Set("Edited, unsaved");
  device.Type("4N1COPY\r");  // not saved first
  ExitMenu();
  EXPECT_EQ(State.FileName.Text(), "COPY");
  EXPECT_EQ(Read("COPY.LVL"), FileWithTitle("Edited, unsaved"));
  EXPECT_EQ(Read("WORK.LVL"), FileWithTitle("Work title"));  // the file it came from is not saved
  EXPECT_EQ(Header().Title.Text(), "Edited, unsaved");
}

// A load (or a create) that fails while a document is open reports in the prompt area, waits for a key and shows
// the exit menu again over the unchanged document and name.
TEST_F(ExitMenuTest, FailedLoadKeepsTheOpenDocument) {
  std::string bad = FileWithTitle("Bad");
  bad[3] = '?';
  Write("BAD.LVL", bad);
  struct Case {
    const char* keys;
    int firstRow;
    std::vector<std::string> report;
  } cases[] = {
      {"4N1NEW\r", 20, {"WARNING!! FAILED SAVING LEVEL FILE!", "RUNTIME ERROR #27"}},  // create, over the size limit
      {"4N", 15, {"WARNING!! WRONG HEADER!"}},  // the listed BAD.LVL, after the keys below
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Header().Title.Set("Edited, unsaved");
    device.Snapshots.clear();
    device.Type(c.keys);
    if (std::string(c.keys) == "4N") {
      // Entry 3 or 4: whichever lists BAD.LVL (the directory holds WORK.LVL and BAD.LVL).
      device.Type(FindLevelFiles(7)[0] == "BAD.LVL" ? "3" : "4");
    }
    device.Type("x5");  // the key after the report, then back to editing
    {
      FileSizeLimit tooSmall(1000);  // a new file of 1177 bytes cannot be written
      ExitMenu();
    }
    EXPECT_EQ(State.FileName.Text(), "WORK");
    EXPECT_EQ(Header().Title.Text(), "Edited, unsaved");
    EXPECT_FALSE(State.QuitRequested);

    // The screen that waited for the key after the report, then the exit menu again.
    ASSERT_GE(device.Snapshots.size(), 2u);
    Screen report(device.Snapshots[device.Snapshots.size() - 2]);
    for (size_t i = 0; i < c.report.size(); ++i) EXPECT_EQ(report.trimmed(c.firstRow + int(i), 1, 40), c.report[i]);
    EXPECT_EQ(report.fg(1, c.firstRow), 15);
    EXPECT_EQ(lastShown().trimmed(4, 1, 40), "2: SAVE WORK.LVL");
  }
}

TEST_F(ExitMenuTest, FailedSaveReportsAndKeepsEverything) {
  State.FileName.Set("NODIR/X");  // a directory that is not there: the save cannot be written
  for (const char* keys : {"2x5", "1x5"}) {
    SCOPED_TRACE(keys);
    device.Snapshots.clear();
    device.Type(keys);
    ExitMenu();
    EXPECT_FALSE(State.QuitRequested);
    Screen report(device.Snapshots[device.Snapshots.size() - 2]);
    EXPECT_EQ(report.trimmed(15, 1, 40), "WARNING!! FAILED SAVING LEVEL FILE!");
    EXPECT_EQ(report.trimmed(16, 1, 40), "RUNTIME ERROR #2");
    EXPECT_EQ(report.fg(1, 15), 15);
    EXPECT_EQ(report.fg(11, 15), 7);
    EXPECT_EQ(lastShown().trimmed(3, 1, 40), "1>>COMPILE, SAVE AND QUIT");
  }
  EXPECT_FALSE(std::filesystem::exists("X.86S"));
  EXPECT_FALSE(std::filesystem::exists("NODIR"));
}

TEST_F(ExitMenuTest, DataTooLargeIsReportedAndNothingQuits) {
  LevelFileHeader& h = Header();
  h.SingleCount = h.LevelCount = 30;
  h.GameFirst[1] = 1;
  h.GameLast[1] = 30;
  for (int n = 1; n <= 30; ++n) {
    LevelAt(n).ObjectCount = 40;
    for (int k = 1; k <= 40; ++k) LevelAt(n).Objects[k] = LevelObject{ObjBar, 1, 1, 5, 5};
  }
  // The problems come first (the block, and the sizes never stored); compiled anyway, it is refused.
  device.Type("1\rx5");
  ExitMenu();
  EXPECT_FALSE(State.QuitRequested);
  EXPECT_FALSE(std::filesystem::exists("WORK.86S"));
  EXPECT_EQ(Read("WORK.LVL"), LevelFileBytes(State.Document));  // saved first, as always
  Screen report(device.Snapshots[device.Snapshots.size() - 2]);
  EXPECT_EQ(report.trimmed(15, 1, 40), "WARNING!! TOO MUCH LEVEL DATA!");
  EXPECT_TRUE(report.trimmed(16, 1, 40).starts_with("LEVELS NEED ")) << report.trimmed(16, 1, 40);
  EXPECT_TRUE(report.trimmed(16, 1, 40).ends_with(" BYTES, AT MOST 3968.")) << report.trimmed(16, 1, 40);
}

TEST_F(ExitMenuTest, FailedCalculatorFileWriteEndsWithItsNumber) {
  std::filesystem::create_directory("WORK.86S");  // nothing can be renamed over a directory
  device.Type("1");
  try {
    ExitMenu();
    ADD_FAILURE() << "the exit menu returned";
  } catch (const ProgramEnd& end) {
    EXPECT_NE(end.Code, 0);
    EXPECT_EQ(end.FirstRow, 15);
    EXPECT_EQ(end.LastRow, 16);
    EXPECT_EQ(screen().trimmed(15, 1, 80), "WARNING!! FAILED WRITING .86S FILE!");
    EXPECT_EQ(screen().trimmed(16, 1, 80), "RUNTIME ERROR #" + std::to_string(end.Code));
  }
  EXPECT_EQ(Read("WORK.LVL"), LevelFileBytes(State.Document));
}

}  // namespace
