// The file chooser: its list, its create and edit entries, cancel.
#include <sys/stat.h>

#include <algorithm>

#include "app/chooser.h"
#include "app/reports.h"
#include "app_fixture.h"

namespace {

using ChooserTest = AppTest;

TEST_F(ChooserTest, ListsAtMostSevenRegularFilesSortedByName) {
  for (int files : {0, 1, 8}) {
    SCOPED_TRACE(files);
    Clear();
    for (int i = files; i >= 1; --i) Write("LEVEL" + std::to_string(i) + ".LVL", FileWithTitle("x"));
    Write("A0.LVL", FileWithTitle("first by name"));
    std::filesystem::create_symlink("A0.LVL", "LINK.LVL");  // a link to a regular file is one too
    // Never listed: names the chooser could not open and save back under their own name, and
    // anything that is not a regular file (a FIFO would block the load).
    Write("lower.lvl", "");
    Write("TOOLONGNAME.LVL", "");
    Write("NOTES.TXT", "");
    std::filesystem::create_directory("FOLDER.LVL");
    ASSERT_EQ(mkfifo("PIPE.LVL", 0644), 0);
    std::filesystem::create_symlink("NOWHERE.LVL", "GONE.LVL");

    std::vector<std::string> expected = {"A0.LVL"};
    for (int i = 1; i <= files && expected.size() < 7; ++i) expected.push_back("LEVEL" + std::to_string(i) + ".LVL");
    if (expected.size() < 7) expected.push_back("LINK.LVL");

    ResetState();
    device.Snapshots.clear();
    device.Type("\x1b");
    try {
      ChooseLevelFile(false);
    } catch (const ProgramEnd&) {
    }
    Screen s = lastShown();
    EXPECT_EQ(s.trimmed(2, 1, 40), "CHOOSE LEVELFILE");
    EXPECT_EQ(s.trimmed(3, 1, 40), "1>>CREATE NEW FILE");  // the marker on entry 1
    EXPECT_EQ(s.trimmed(4, 1, 40), "2: EDIT EXISTING");
    for (size_t i = 0; i < expected.size(); ++i) {
      int row = 5 + int(i);
      EXPECT_EQ(s.trimmed(row, 1, 40), std::to_string(i + 3) + ": EDIT " + expected[i]);
      EXPECT_EQ(s.fg(1, row), 14);
      EXPECT_EQ(s.fg(4, row), 7);
      EXPECT_EQ(s.fg(9, row), 3);
    }
    EXPECT_EQ(s.trimmed(5 + int(expected.size()), 1, 40), "");
  }
}

TEST_F(ChooserTest, EntryKeysBeyondTheListAreIgnored) {
  Write("ABC.LVL", FileWithTitle("Abc title"));
  Write("ABC.LVL.LVL", "");  // its stem would name another file
  device.Type("9 4");  // no entry 9 or 4; Space draws the screen again
  device.Type("3");
  EXPECT_TRUE(ChooseLevelFile(false));
  EXPECT_EQ(State.FileName.Text(), "ABC");
  EXPECT_EQ(Header().Title.Text(), "Abc title");
  EXPECT_EQ(State.LoadedFileSize, 1177u);
  EXPECT_EQ(device.Snapshots.size(), 4u);  // one wait for each key
}

TEST_F(ChooserTest, CreateWritesTheBuiltInDocumentThenLoadsIt) {
  device.Type("1\r");
  EXPECT_TRUE(ChooseLevelFile(true));
  EXPECT_EQ(State.FileName.Text(), "WORMLVL1");
  LevelFile fresh{};
  fresh.Header = InitialHeader();
  EXPECT_EQ(Read("WORMLVL1.LVL"), LevelFileBytes(fresh));
  EXPECT_EQ(State.LoadedFileSize, 1177u);

  Screen prompt = lastShown();
  EXPECT_EQ(prompt.trimmed(14, 1, 40), "INPUT");
  EXPECT_EQ(prompt.trimmed(15, 1, 40), "ENTER LEVELNAME");
  EXPECT_EQ(prompt.trimmed(16, 1, 40), "8 CHARS MAX; W/O EXTENSION");
  EXPECT_EQ(prompt.trimmed(18, 1, 40), "WORMLVL1");
}

TEST_F(ChooserTest, CreateOnAnExistingNameOpensItUnchanged) {
  std::string bytes = FileWithTitle("Existing") + "trail";
  Write("WORMLVL1.LVL", bytes);
  auto before = std::filesystem::last_write_time("WORMLVL1.LVL");
  device.Type("1WORMLVL1\r");
  EXPECT_TRUE(ChooseLevelFile(true));
  EXPECT_EQ(Read("WORMLVL1.LVL"), bytes);
  EXPECT_EQ(std::filesystem::last_write_time("WORMLVL1.LVL"), before);
  EXPECT_EQ(Header().Title.Text(), "Existing");
  EXPECT_EQ(State.LoadedFileSize, bytes.size());
}

TEST_F(ChooserTest, EditExistingAsksForAName) {
  Write("MINE.LVL", FileWithTitle("Mine"));
  device.Type("2MINE\r");
  EXPECT_TRUE(ChooseLevelFile(true));
  EXPECT_EQ(State.FileName.Text(), "MINE");
  EXPECT_EQ(Header().Title.Text(), "Mine");
  Screen prompt = lastShown();
  EXPECT_EQ(prompt.trimmed(15, 1, 40), "ENTER FILENAME");
  EXPECT_EQ(prompt.trimmed(16, 1, 40), "W/O EXTENSION");
}

// A typo under EDIT EXISTING is said and the chooser asks again, at start-up as with a document open.
TEST_F(ChooserTest, EditExistingWithANameOfNoFileSaysSoAndAsksAgain) {
  Write("MINE.LVL", FileWithTitle("Mine"));
  for (bool firstTime : {true, false}) {
    SCOPED_TRACE(firstTime);
    device.Snapshots.clear();
    device.Type("2MIME\rx2MINE\r");
    EXPECT_TRUE(ChooseLevelFile(firstTime));
    EXPECT_EQ(State.FileName.Text(), "MINE");
    EXPECT_EQ(Header().Title.Text(), "Mine");
    std::vector<const Snapshot*> waits = ShotsOf(device, WaitKind::ReadKey);
    auto report = std::find_if(waits.begin(), waits.end(), [](const Snapshot* shot) {
      return Screen(*shot).trimmed(15, 1, 40) == "NO SUCH FILE: MIME.LVL";
    });
    ASSERT_NE(report, waits.end());
    EXPECT_EQ(Screen(**report).trimmed(16, 1, 40), "PRESS A KEY");
    EXPECT_EQ(Screen(**(report + 1)).trimmed(2, 1, 40), "CHOOSE LEVELFILE");
  }
}

TEST_F(ChooserTest, CancelEndsAtStartUpButNotWithADocumentOpen) {
  device.Type("\x1b");
  try {
    ChooseLevelFile(true);
    ADD_FAILURE() << "cancel at start-up returned";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.Code, 0);
    EXPECT_GT(end.FirstRow, end.LastRow);  // nothing stays in the terminal
  }

  Open("OPEN", "Open one");
  Header().Title.Set("Edited");
  device.Type("\x1b");
  EXPECT_FALSE(ChooseLevelFile(false));
  EXPECT_EQ(State.FileName.Text(), "OPEN");
  EXPECT_EQ(Header().Title.Text(), "Edited");
}

TEST_F(ChooserTest, LevelFileExists) {
  Write("HERE.LVL", "");
  std::filesystem::create_directory("SUB");
  ASSERT_EQ(mkfifo("PIPE.LVL", 0644), 0);
  std::filesystem::create_symlink("NOWHERE.LVL", "DANGLING.LVL");
  EXPECT_TRUE(LevelFileExists("HERE.LVL"));
  EXPECT_TRUE(LevelFileExists("SUB"));
  EXPECT_TRUE(LevelFileExists("PIPE.LVL"));  // never opened, so never waited on
  EXPECT_TRUE(LevelFileExists("DANGLING.LVL"));
  EXPECT_FALSE(LevelFileExists("GONE.LVL"));
  EXPECT_FALSE(LevelFileExists(""));
  EXPECT_FALSE(LevelFileExists("SUB/NONE.LVL"));
}

// A name of any kind is the existing-file case: opened (and refused by the load), never replaced by
// the new document, and nothing is written where a dangling link points.
TEST_F(ChooserTest, CreateNeverReplacesWhatIsThere) {
  Open("WORK", "Work title");
  ASSERT_EQ(mkfifo("PIPE.LVL", 0644), 0);
  std::filesystem::create_symlink("../OUTSIDE.LVL", "DANGLING.LVL");
  Write("LOCKED.LVL", "not yours");
  ASSERT_EQ(chmod("LOCKED.LVL", 0200), 0);
  struct Case {
    const char* name;
    std::string report;  // row 20, under the prompt
  } cases[] = {
      {"PIPE", "WARNING!! ERROR READING LEVEL FILE!"},
      {"DANGLING", "WARNING!! FAILED OPENING LEVEL FILE!"},
      // Root may read it anyway: then it is too short to be a level file.
      {"LOCKED", geteuid() == 0 ? "WARNING!! ERROR READING LEVEL FILE!" : "WARNING!! FAILED OPENING LEVEL FILE!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    device.Snapshots.clear();
    device.Type("1" + std::string(c.name) + "\rx");
    EXPECT_FALSE(ChooseLevelFile(false));
    Screen report(device.Snapshots.back());
    EXPECT_EQ(report.trimmed(20, 1, 40), c.report);
    EXPECT_EQ(State.FileName.Text(), "WORK");
  }
  struct stat st;
  ASSERT_EQ(lstat("PIPE.LVL", &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_FALSE(std::filesystem::exists(dir.parent_path() / "OUTSIDE.LVL"));
  EXPECT_TRUE(std::filesystem::is_symlink("DANGLING.LVL"));
  ASSERT_EQ(chmod("LOCKED.LVL", 0600), 0);
  EXPECT_EQ(Read("LOCKED.LVL"), "not yours");
  EXPECT_EQ(scratch.Entries(), (std::vector<std::string>{"DANGLING.LVL", "LOCKED.LVL", "PIPE.LVL", "WORK.LVL"}));
}

// A FIFO under a listed or typed name is refused at once with its error number, never waited on.
TEST_F(ChooserTest, EditExistingRefusesWhatIsNotARegularFile) {
  Open("WORK", "Work title");
  ASSERT_EQ(mkfifo("PIPE.LVL", 0644), 0);
  device.Type("2PIPE\rx");
  EXPECT_FALSE(ChooseLevelFile(false));
  Screen report(device.Snapshots.back());
  EXPECT_EQ(report.trimmed(20, 1, 40), "WARNING!! ERROR READING LEVEL FILE!");
  EXPECT_EQ(report.trimmed(21, 1, 40), "RUNTIME ERROR #" + std::to_string(EINVAL));
  EXPECT_EQ(Header().Title.Text(), "Work title");
}

// What the working file's name cannot hold is refused with a message and asked for again: a path
// separator, a wildcard, a blank, a dot, a control byte (0x9B is CSI to many terminals).
TEST_F(ChooserTest, NamesTheWorkingFileCannotHaveAreAskedForAgain) {
  for (const char* entry : {"1", "2"}) {
    for (std::string bad : {"../up", "*", "A/B", "MY LVL", "A.B", "\x9b", "C:X", "\\X"}) {
      SCOPED_TRACE(std::string(entry) + " " + bad);
      Clear();
      ResetState();
      device.Snapshots.clear();
      device.Type(entry + bad + "\rx" + "OK_1\r");
      if (std::string(entry) == "2") Write("OK_1.LVL", FileWithTitle("typed again"));
      EXPECT_TRUE(ChooseLevelFile(false));
      EXPECT_EQ(State.FileName.Text(), "OK_1");
      // The refusal waited for a key; then the same prompt again.
      std::vector<const Snapshot*> waits = ShotsOf(device, WaitKind::ReadKey);
      const Snapshot* refusal = nullptr;
      for (const Snapshot* shot : waits)
        if (Screen(*shot).trimmed(15, 1, 40) == "WARNING!! BAD FILE NAME!") refusal = shot;
      ASSERT_NE(refusal, nullptr);
      Screen r(*refusal);
      EXPECT_EQ(r.trimmed(16, 1, 40), "USE LETTERS, DIGITS AND _-!#$%&'()@^{}~");
      EXPECT_EQ(r.trimmed(17, 1, 40), "PRESS A KEY");
      EXPECT_EQ(r.fg(1, 15), 15);
      EXPECT_EQ(scratch.Entries(), std::vector<std::string>{"OK_1.LVL"});  // nothing written elsewhere
      EXPECT_FALSE(std::filesystem::exists(dir.parent_path() / "up.LVL"));
    }
  }
}

}  // namespace
