// The screens after an undo or redo: where the subject of a screen is gone, the nearest screen that
// still makes sense; the status row says what was taken back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/history.h"
#include "document/state.h"
#include "editor_screens.h"
#include "editors/levels_list_editor.h"
#include "levels_fixture.h"
#include "tests/support/crafted_documents.h"
#include "tests/support/documents.h"

namespace {

constexpr const char* Undo = "\x1f";  // Ctrl-_
constexpr const char* Redo = "\x12";  // Ctrl-R

struct UndoScreens : EditorScreenTest {
  void SetUp() override {
    MakeDocument(3, 1, 0, 0);
    DescribeLevelsByCategory();
    SetObject(LevelAt(1), 1, ObjLine, 10, 10, 40, 20);
    SetObject(LevelAt(1), 2, ObjBar, 50, 10, 60, 20);
    SetObject(LevelAt(1), 3, ObjCircle, 70, 30, 5, 0);
    RefreshSizes();  // as the level editor keeps them: no problem count beside the messages
    State.FileName.Set("PACK");
    State.LoadedFileSize = 1177;
    ResetHistory();
  }
  void RunLevels(const std::string& keys) { Run(LevelsListEditor, keys); }
  // The headings the run showed, each screen once in a row.
  std::string Path() const {
    std::string path;
    for (const std::string& h : Headings()) path += (path.empty() ? "" : " > ") + h;
    return path;
  }
  Screen last() const { return lastShown(); }
  std::string Message() const { return StatusMessage(last()); }
};

// A CREATE with the level it made is one change: undone in the level editor of that level, the
// levels list shows what there is.
TEST_F(UndoScreens, UndoingACreateInTheNewLevelsEditorReturnsToTheLevelsList) {
  RunLevels(std::string("5") + Undo);
  EXPECT_EQ(Path(), "EDIT LEVELS > EDIT LEVEL #4 > EDIT LEVELS");
  EXPECT_EQ(Message(), "UNDONE: CREATE SINGLEPLAYER LEVEL, LEVEL 4");
  EXPECT_TRUE(AreaShows(last(), 42, 3, 80, 7, {"1: S1", "2: S2", "3: S3", "4: M1", ""}));
  EXPECT_EQ(HeaderFacts().substr(0, 9), "3 1 0 0 =");
}

// The same from deeper: the object made after the level, then the level; each screen of a thing
// that is gone gives way to its parent.
TEST_F(UndoScreens, UndoingFromTheObjectOfANewLevelWalksBackUpToTheLevelsList) {
  RunLevels(std::string("5") + "8" + "3" + Undo + Undo);
  EXPECT_EQ(Path(),
            "EDIT LEVELS > EDIT LEVEL #4 > EDIT LEVEL OBJECTS > EDIT OBJECT #1 IN LEVEL 4 > EDIT LEVEL OBJECTS > "
            "EDIT LEVELS");
  EXPECT_EQ(Message(), "UNDONE: CREATE SINGLEPLAYER LEVEL, LEVEL 4");
  EXPECT_EQ(Header().LevelCount, 4);
}

// An object deleted comes back where it was, and goes again with redo.
TEST_F(UndoScreens, UndoingAnObjectDeleteShowsItInTheListAgain) {
  RunLevels(std::string("11\r") + "8" + "22\r2\r" + Undo);
  Screen s = last();
  EXPECT_EQ(s.trimmed(2, 1, 40), "EDIT LEVEL OBJECTS");
  EXPECT_EQ(Message(), "UNDONE: DELETE OBJECT, LEVEL 1");
  EXPECT_TRUE(AreaShows(s, 42, 3, 80, 6, {"1: LINE (10,10)-(40,20)", "2: BAR (50,10)-(60,30)", "3: CIRCLE (70,30)-(5)", ""}));

  device.ClearScript();
  RunLevels(std::string("11\r") + "8" + Redo);
  EXPECT_EQ(Message(), "REDONE: DELETE OBJECT, LEVEL 1");
  EXPECT_TRUE(AreaShows(last(), 42, 3, 80, 5, {"1: LINE (10,10)-(40,20)", "2: CIRCLE (70,30)-(5)", ""}));
}

// The editor of a new object gives way to the objects list when its object is undone.
TEST_F(UndoScreens, UndoingAnObjectCreateInItsEditorReturnsToTheObjectsList) {
  RunLevels(std::string("11\r") + "8" + "3" + "12\r" + Undo + Undo);
  EXPECT_EQ(Path(), "EDIT LEVELS > EDIT LEVEL #1 > EDIT LEVEL OBJECTS > EDIT OBJECT #4 IN LEVEL 1 > EDIT LEVEL OBJECTS");
  EXPECT_EQ(Message(), "UNDONE: CREATE OBJECT, OBJECT 4, LEVEL 1");
  EXPECT_EQ(LevelAt(1).ObjectCount, 3);
}

// In the editor of an object whose number another object takes when a delete is undone, the undo
// of an edit of it stays; the undo of the delete goes back to the list.
TEST_F(UndoScreens, UndoingADeleteBeforeTheObjectEditedReturnsToTheObjectsList) {
  RunLevels(std::string("11\r") + "8" + "21\r1\r" + "12\r" + "12\r" + Undo);
  EXPECT_EQ(last().trimmed(2, 1, 40), "EDIT OBJECT #2 IN LEVEL 1");
  EXPECT_EQ(Message(), "UNDONE: OBJECT TYPE, OBJECT 2, LEVEL 1");
  device.ClearScript();
  device.Snapshots.clear();
  RunLevels(std::string("11\r") + "8" + "12\r" + Undo);
  EXPECT_EQ(Path(), "EDIT LEVELS > EDIT LEVEL #1 > EDIT LEVEL OBJECTS > EDIT OBJECT #2 IN LEVEL 1 > EDIT LEVEL OBJECTS");
  EXPECT_EQ(Message(), "UNDONE: DELETE OBJECT, LEVEL 1");
  EXPECT_EQ(LevelAt(1).ObjectCount, 3);
}

// A MOVE undone in the level editor of a level it moved: another level stands at that number now, so
// the levels list shows what there is. The editor of a level the MOVE left in its place stays.
// Entering the level editor renames a singleplayer level that moved; that is no change of its own.
TEST_F(UndoScreens, UndoingAMoveLeavesTheEditorOfALevelItMoved) {
  RunLevels(std::string("5") + "\x1b" + "34\r1\r" + "11\r" + Undo);
  EXPECT_EQ(Path(), "EDIT LEVELS > EDIT LEVEL #4 > EDIT LEVELS > EDIT LEVEL #1 > EDIT LEVELS");
  EXPECT_EQ(Message(), "UNDONE: MOVE LEVEL, LEVEL 1");
  EXPECT_EQ(LevelAt(1).Description.Text(), "S1");
  EXPECT_EQ(LevelAt(4).Description.Text(), "Level #4");

  device.ClearScript();
  device.Snapshots.clear();
  RunLevels(std::string("15\r") + Redo);
  EXPECT_EQ(Path(), "EDIT LEVELS > EDIT LEVEL #5");
  EXPECT_EQ(Message(), "REDONE: MOVE LEVEL, LEVEL 1");
  EXPECT_EQ(LevelAt(1).Description.Text(), "Level #4");
  EXPECT_EQ(LevelAt(1).Name.Text(), "01");  // as it was when the change was made
}

// Nothing to take back is said, and changes nothing.
TEST_F(UndoScreens, NothingToUndoOrRedoIsSaid) {
  RunLevels(Undo);
  EXPECT_EQ(Message(), "NOTHING TO UNDO");
  device.ClearScript();
  RunLevels(std::string(1, '\0') + char(KeyAltE));  // Alt-E: its scan code after a zero
  EXPECT_EQ(Message(), "NOTHING TO REDO");
  EXPECT_EQ(HistorySteps(), 0);
}

// Alt-U and Alt-E as Ctrl-_ and Ctrl-R; the menu's marker starts again on item 1.
TEST_F(UndoScreens, AltKeysUndoAndRedoToo) {
  std::string keys = "7";
  keys += '\0';
  keys += char(KeyAltU);
  RunLevels(keys);
  EXPECT_EQ(Message(), "UNDONE: CREATE RACE LEVEL, LEVEL 5");
  EXPECT_EQ(Header().LevelCount, 4);
  device.ClearScript();
  keys = std::string(1, '\0') + char(KeyAltE);
  RunLevels(keys);
  EXPECT_EQ(Message(), "REDONE: CREATE RACE LEVEL, LEVEL 5");
  EXPECT_EQ(Header().LevelCount, 5);
  EXPECT_EQ(last().trimmed(3, 1, 40), "1>>EDIT LEVEL");
}

}  // namespace
