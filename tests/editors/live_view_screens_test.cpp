// Which level the screens picture beside themselves (the live view), and when.
#include <gtest/gtest.h>

#include <string>

#include "console/frame.h"
#include "document/state.h"
#include "editor_screens.h"
#include "editors/balls_editor.h"
#include "editors/game_types_editor.h"
#include "editors/level_editor.h"
#include "editors/level_settings_editor.h"
#include "editors/levels_list_editor.h"
#include "editors/main_menu.h"
#include "editors/objects_editor.h"
#include "editors/sprite_editor.h"
#include "editors/worms_editor.h"
#include "levels_fixture.h"
#include "app/live_view.h"
#include "preview/renderer.h"
#include "tests/support/documents.h"

namespace {

struct LiveViewScreens : EditorScreenTest {
  // The first wait that showed a prompt with this caption, or the last wait of all for "".
  const Snapshot& ShotAt(const std::string& caption) {
    for (const Snapshot& shot : device.Snapshots)
      if (!caption.empty() && Screen(shot).trimmed(15, 1, 40) == caption) return shot;
    if (!caption.empty()) ADD_FAILURE() << "no prompt " << caption;
    return device.Snapshots.back();
  }
  // Whether the wait pictured level n with the highlight exactly as RenderLevel draws it, in the
  // document as it is or as it was then.
  testing::AssertionResult Pictures(const Snapshot& shot, int n, int16_t highlight, const LevelFile* then = nullptr) {
    if (shot.LivePixels.empty()) return testing::AssertionFailure() << "no picture";
    ProgramState now = State;
    if (then) State.Document = *then;
    State.CurrentLevel = uint8_t(n);
    std::vector<uint8_t> expected(SurfaceSize, 0);
    RenderLevel(State.Document, State.CurrentLevel, highlight, Surface{expected.data()});
    std::string caption = LiveCaption(n);
    State = now;
    if (shot.LiveCaption != caption) return testing::AssertionFailure() << "caption " << shot.LiveCaption;
    return SamePixels(Picture(shot.LivePixels.data()), Picture(expected.data()));
  }
};

TEST_F(LiveViewScreens, TheLevelsListPicturesTheLevelItsLastAnswerNamed) {
  MakeDocument(3, 2, 0, 0);
  SetObject(LevelAt(1), 1, ObjBar, 20, 20, 40, 10);
  SetObject(LevelAt(4), 1, ObjCircle, 60, 30, 9, 0);
  State.CurrentLevel = 0;
  Run(LevelsListEditor, "");
  EXPECT_TRUE(device.Snapshots.back().LivePixels.empty()) << "no level named yet";

  // Moving: the level to move while the new place is asked; deleting: the level to remove while the
  // confirmation is asked, and after it the level now in its place.
  device.Snapshots.clear();
  Run(LevelsListEditor, "31\r0\r41\r0\r");
  EXPECT_TRUE(Pictures(ShotAt("NEW LEVEL NUMBER"), 1, 0));
  EXPECT_TRUE(ShotAt("DELETE WHICH LEVEL").LivePixels.empty()) << "move cancelled: CurrentLevel 0";
  EXPECT_TRUE(Pictures(ShotAt("PLEASE CONFIRM LEVEL TO *REMOVE*"), 1, 0));
  EXPECT_TRUE(Pictures(device.Snapshots.back(), 1, 0));

  device.Snapshots.clear();
  LevelFile before = State.Document;
  Run(LevelsListEditor, "44\r4\r");
  EXPECT_TRUE(Pictures(ShotAt("PLEASE CONFIRM LEVEL TO *REMOVE*"), 4, 0, &before));
  EXPECT_EQ(Header().LevelCount, 4);
  EXPECT_TRUE(Pictures(device.Snapshots.back(), 4, 0)) << "the level that took its place";

  // Copying: the copy, where it now stands.
  device.Snapshots.clear();
  Run(LevelsListEditor, "22\r");
  EXPECT_EQ(State.CurrentLevel, 4);
  EXPECT_TRUE(Pictures(device.Snapshots.back(), 4, 0));
  EXPECT_EQ(device.Snapshots.back().LiveCaption.rfind("LEVEL 4 SINGLEPLAYER  ", 0), 0u);

  // A level past the end (the last one deleted) pictures nothing.
  device.Snapshots.clear();
  Run(LevelsListEditor, "45\r5\r");
  EXPECT_EQ(State.CurrentLevel, 5);
  EXPECT_EQ(Header().LevelCount, 4);
  EXPECT_TRUE(device.Snapshots.back().LivePixels.empty());
}

TEST_F(LiveViewScreens, TheScreensOfTheWholeFileLeaveTheRoomEmpty) {
  MakeDocument(2, 1, 0, 0);
  State.CurrentLevel = 2;
  ShowLiveLevel(2);
  Run(MainMenu, "");
  EXPECT_TRUE(device.Snapshots.back().LivePixels.empty());
  device.Snapshots.clear();
  Run(EditGameTypes, "");
  EXPECT_TRUE(device.Snapshots.back().LivePixels.empty());
  // From the levels list back to the main menu: the picture goes with the list.
  device.Snapshots.clear();
  Run(MainMenu, "5\x1b");
  EXPECT_FALSE(ShotsOf(device, WaitKind::ReadKey)[1]->LivePixels.empty());
  EXPECT_TRUE(device.Snapshots.back().LivePixels.empty());
}


TEST_F(LiveViewScreens, EveryScreenOfOneLevelPicturesItTheObjectEditorWithItsObjectOnTop) {
  MakeDocument(1, 2, 0, 0);
  SetObject(LevelAt(3), 1, ObjLine, 10, 10, 60, 40);
  SetObject(LevelAt(3), 2, ObjBar, 70, 20, 90, 10);
  State.CurrentLevel = 3;
  struct Case {
    const char* what;
    void (*screen)();
    int16_t highlight;
  };
  const Case cases[] = {
      {"level editor", LevelEditor, 0},      {"settings", EditLevelSettings, 0}, {"worms", EditWorms, 0},
      {"bouncy balls", EditBalls, 0},        {"sprite", SpriteEditor, 0},        {"objects", EditObjects, 0},
      {"object 2", [] { EditObject(2); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    device.Snapshots.clear();
    Run(c.screen, "");
    EXPECT_TRUE(Pictures(device.Snapshots.back(), 3, c.highlight));
  }
  // Deleting an object: the one to remove on top while the confirmation is asked.
  device.Snapshots.clear();
  Run(EditObjects, "21\r0\r");
  EXPECT_TRUE(Pictures(ShotAt("PLEASE CONFIRM OBJECT TO *REMOVE*"), 3, 1));
  EXPECT_TRUE(Pictures(device.Snapshots.back(), 3, 0));
}

// Each answer is in the picture at once, even between the two prompts of one item.
TEST_F(LiveViewScreens, EachAnswerIsSeenBeforeTheNextPrompt) {
  MakeDocument(1, 1, 0, 0);
  State.CurrentLevel = 2;
  LevelFile before = State.Document;
  Run(LevelEditor, "7200\r100\r");
  // Asked for the height, the picture has the new width: the frame's right edge at 199, no border bar.
  const Snapshot& height = ShotAt("ENTER FIELD HEIGHT");
  LevelFile widened = before;
  widened.Levels[2].FieldWidth = 200;
  EXPECT_TRUE(Pictures(height, 2, 0, &widened));
  EXPECT_EQ(height.LivePixels[10 * GraphicsWidth + 199], 22);
  EXPECT_NE(height.LiveCaption.find("  200X57  "), std::string::npos);
  EXPECT_TRUE(Pictures(device.Snapshots.back(), 2, 0));
  EXPECT_NE(device.Snapshots.back().LiveCaption.find("200X100"), std::string::npos);

  // A line's begin point: its new column is drawn, on top, while its row is asked.
  SetObject(LevelAt(2), 1, ObjLine, 10, 10, 60, 40);
  before = State.Document;
  device.Snapshots.clear();
  Run([] { EditObject(1); }, "230\r20\r");
  LevelFile moved = before;
  moved.Levels[2].Objects[1].X1 = 30;
  EXPECT_TRUE(Pictures(ShotAt("ENTER BEGIN Y"), 2, 1, &moved));
  EXPECT_TRUE(Pictures(device.Snapshots.back(), 2, 1));
  EXPECT_EQ(device.Snapshots.back().LivePixels[20 * GraphicsWidth + 30], 20) << "the begin point, highlighted";
}

}  // namespace
