// The file chooser: its list, its create and edit entries, cancel.
#include <dirent.h>

#include <algorithm>

#include "app_fixture.h"
#include "console/console.h"
#include "app/startup.h"

namespace {

using ChooserTest = AppTest;

// The names the system returns, in its order, as a plain directory read sees them.
std::vector<std::string> DirectoryOrder() {
  std::vector<std::string> names;
  DIR* d = opendir(".");
  while (dirent* e = readdir(d)) names.push_back(e->d_name);
  closedir(d);
  return names;
}

TEST_F(ChooserTest, ListsAtMostSevenFilesInDirectoryOrder) {
  for (int files : {0, 1, 8}) {
    SCOPED_TRACE(files);
    Clear();
    for (int i = 1; i <= files; ++i) Write("LEVEL" + std::to_string(i) + ".LVL", FileWithTitle("x"));
    // Never listed: names the chooser could not open and save back under their own name.
    Write("lower.lvl", "");
    Write("TOOLONGNAME.LVL", "");
    Write("NOTES.TXT", "");
    std::filesystem::create_directory("FOLDER.LVL");

    std::vector<std::string> expected;
    for (const std::string& name : DirectoryOrder())
      if (name.starts_with("LEVEL") && expected.size() < 7) expected.push_back(name);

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
  EXPECT_TRUE(LevelFileExists("HERE.LVL"));
  EXPECT_FALSE(LevelFileExists("GONE.LVL"));
  EXPECT_FALSE(LevelFileExists(""));
  EXPECT_FALSE(LevelFileExists("SUB/NONE.LVL"));
}

}  // namespace
