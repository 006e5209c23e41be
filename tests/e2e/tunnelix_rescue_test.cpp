// The real editor in a pseudo-terminal: a change is in the rescue copy within seconds, so kill -9
// loses nothing; reopening offers the three choices and each does what it says; a clean SAVE or QUIT
// leaves no rescue copy behind.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>
#include <string>
#include <vector>

#include "document/level_file.h"
#include "document/records.h"
#include "editor_pty.h"
#include "tests/support/scratch_dir.h"

namespace {

struct Rescue : ::testing::Test {
  ScratchDir scratch;
  std::string dir = scratch.Path.string();

  std::string TitleIn(const char* name) const { return TitleOf(scratch.Read(name)); }
  // Waits until the rescue copy holds a document with this title.
  bool CopyHolds(EditorPty& editor, const std::string& title) {
    return editor.WaitFor([&] { return TitleIn("WORK.SAV") == title; }, 5000);
  }
  // A change, three seconds, kill -9: what is left on disk.
  void KilledAfterAChange() {
    EditorPty editor(dir);
    ASSERT_TRUE(editor.CreateAndRetitle("WORK", "Killed after this"));
    editor.Pump(3000);
    editor.Signal(SIGKILL);
    ASSERT_EQ(editor.Wait(), -100 - SIGKILL);
  }
  // The editor on the killed file's chooser entry, at the rescue question.
  void ReachQuestion(EditorPty& editor) {
    ASSERT_TRUE(editor.ReachChooser());
    ASSERT_TRUE(editor.Answer("3", "FOUND RESCUE COPY WORK.SAV")) << editor.ScreenText();
    EXPECT_TRUE(editor.Shows("0: OPEN NOTHING, KEEP BOTH FILES"));
    EXPECT_TRUE(editor.Shows("1: OPEN THE RESCUE COPY (NOT SAVED)"));
    EXPECT_TRUE(editor.Shows("2: DELETE IT, OPEN WORK.LVL"));
  }
  void Quit(EditorPty& editor) {
    ASSERT_TRUE(editor.Answer("\x1b", "CONTINUE EDITING"));
    ASSERT_TRUE(editor.Answer("3", "REALLY QUIT"));
    editor.Send("y");
    EXPECT_EQ(editor.Wait(), 0);
  }
};

TEST_F(Rescue, KillNineAfterAChangeLosesNothing) {
  KilledAfterAChange();
  EXPECT_EQ(TitleIn("WORK.SAV"), "Killed after this");
  EXPECT_EQ(TitleIn("WORK.LVL"), "Custom Worm Level");
}

// 1: the rescued document, marked as not saved; SAVE writes it and takes the copy away.
TEST_F(Rescue, ReopenedTheRescueCopyOpensAndSaveClearsIt) {
  KilledAfterAChange();
  EditorPty editor(dir);
  ReachQuestion(editor);
  ASSERT_TRUE(editor.Answer("1\r", "KILLED AFTER THIS")) << editor.ScreenText();
  EXPECT_TRUE(editor.WaitForText("WORK.LVL*"));
  EXPECT_EQ(TitleIn("WORK.SAV"), "Killed after this");
  ASSERT_TRUE(editor.Answer("\x1b", "CONTINUE EDITING"));
  ASSERT_TRUE(editor.Answer("2", "SAVED WORK.LVL, 1,177 BYTES")) << editor.ScreenText();
  EXPECT_EQ(TitleIn("WORK.LVL"), "Killed after this");
  EXPECT_EQ(scratch.Entries(), std::vector<std::string>{"WORK.LVL"});
  ASSERT_TRUE(editor.Answer("3", "REALLY QUIT"));
  editor.Send("y");
  EXPECT_EQ(editor.Wait(), 0);
  EXPECT_EQ(scratch.Entries(), std::vector<std::string>{"WORK.LVL"});
}

// 2: the copy deleted, the working file open; a change reaches a new copy, which a deliberate QUIT
// takes away.
TEST_F(Rescue, ReopenedTheWorkingFileAndQuitClearsTheNewCopy) {
  KilledAfterAChange();
  EditorPty editor(dir);
  ReachQuestion(editor);
  ASSERT_TRUE(editor.Answer("2\r", "CUSTOM WORM LEVEL")) << editor.ScreenText();
  EXPECT_EQ(scratch.Entries(), std::vector<std::string>{"WORK.LVL"});
  ASSERT_TRUE(editor.Retitle("Second try"));
  ASSERT_TRUE(CopyHolds(editor, "Second try"));
  Quit(editor);
  EXPECT_EQ(scratch.Entries(), std::vector<std::string>{"WORK.LVL"});
  EXPECT_EQ(TitleIn("WORK.LVL"), "Custom Worm Level");
}

// 0: nothing opened, the chooser again, both files as they were.
TEST_F(Rescue, ReopenedNothingKeepsBothFiles) {
  KilledAfterAChange();
  const std::string copy = scratch.Read("WORK.SAV");
  const std::string file = scratch.Read("WORK.LVL");
  EditorPty editor(dir);
  ReachQuestion(editor);
  editor.Send("0\r");
  ASSERT_TRUE(editor.WaitFor([&] { return !editor.Shows("FOUND RESCUE COPY") && editor.Shows("CHOOSE LEVELFILE"); }));
  editor.Send("\x1b");
  EXPECT_EQ(editor.Wait(), 0);
  EXPECT_EQ(scratch.Read("WORK.SAV"), copy);
  EXPECT_EQ(scratch.Read("WORK.LVL"), file);
}

// Undo and redo in the real terminal, with the keys a terminal sends for them.
TEST_F(Rescue, UndoAndRedoFromTheKeyboard) {
  EditorPty editor(dir);
  ASSERT_TRUE(editor.CreateAndRetitle("WORK", "Wrong title"));
  ASSERT_TRUE(editor.Answer("\x1f", "UNDONE: EDIT TITLE")) << editor.ScreenText();  // Ctrl-/ (Ctrl-_)
  EXPECT_TRUE(editor.WaitForText("CUSTOM WORM LEVEL"));
  ASSERT_TRUE(editor.Answer("\x1b" "e", "REDONE: EDIT TITLE")) << editor.ScreenText();  // Alt-E
  EXPECT_TRUE(editor.WaitForText("WRONG TITLE"));
  ASSERT_TRUE(editor.Answer("\x1b" "u", "UNDONE: EDIT TITLE"));  // Alt-U
  ASSERT_TRUE(editor.Answer("\x12", "REDONE: EDIT TITLE"));       // Ctrl-R
  Quit(editor);
  EXPECT_EQ(scratch.Entries(), std::vector<std::string>{"WORK.LVL"});
}

}  // namespace
