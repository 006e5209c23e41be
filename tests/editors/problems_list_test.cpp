// The problems as the editor shows them: the count in the bottom row before every menu waits, the
// list F2 opens in any menu (the same texts as tunnelix-cli check, from the same table of crafted
// documents), choosing one landing on the screen that mends it, Esc putting back what it covered.
#include <gtest/gtest.h>

#include <cstring>

#include "console/status_row.h"
#include "console/text.h"
#include "document/state.h"
#include "editor_screens.h"
#include "editors/balls_editor.h"
#include "editors/level_editor.h"
#include "editors/main_menu.h"
#include "editors/objects_editor.h"
#include "editors/problems_list.h"
#include "editors/sprite_editor.h"
#include "editors/worms_editor.h"
#include "tests/support/crafted_documents.h"
#include "tests/support/documents.h"
#include "tests/support/problems_shown.h"

namespace {

std::string Upper(const std::string& s) { return UpperCase(s); }

struct ProblemsScreen : EditorScreenTest {

  // The free columns of the bottom row, trimmed.
  static std::string BottomRow(const Screen& s) {
    std::string row = s.row(25, 1, 72);
    row.erase(0, row.find_first_not_of(' '));
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
  }
  // The waits that showed the list, each different one once.
  std::vector<const Snapshot*> ListsShown() const {
    std::vector<const Snapshot*> found;
    for (const Snapshot* shot : ShotsOf(device, WaitKind::ReadKey))
      if (ProblemsShown(Screen(*shot)).Open &&
          (found.empty() || std::memcmp(found.back()->Cells, shot->Cells, sizeof shot->Cells) != 0))
        found.push_back(shot);
    return found;
  }
  // F2 in the main menu, the list walked from its first problem to its last with Down, then Esc.
  void WalkTheList(int problems) {
    device.TypeExtended(KeyF2);
    for (int i = 1; i < problems; ++i) device.TypeExtended(KeyDown);
    device.Type("\x1b");
    Run(MainMenu, "");
  }
};

TEST_F(ProblemsScreen, EveryCraftedDocumentListsWhatCheckReports) {
  for (const CraftedDocument& d : CraftedDocuments) {
    SCOPED_TRACE(d.What);
    MakeCrafted(d);
    DrawScreenFrame();
    device.ClearScript();
    device.Snapshots.clear();
    WalkTheList(int(d.Problems.size()));
    std::vector<std::string> expected;
    for (const std::string& line : d.Problems) expected.push_back(Upper(line));
    EXPECT_EQ(ProblemsWalked(device.Snapshots), expected);
    // The count before the list opened, in the bottom row's free columns.
    Screen menu(*ShotsOf(device, WaitKind::ReadKey).front());
    const int n = int(d.Problems.size());
    EXPECT_EQ(BottomRow(menu), n == 0 ? "" : IntToStr(n) + (n == 1 ? " PROBLEM" : " PROBLEMS") + "  F2");
    EXPECT_EQ(menu.trimmed(25, 74, 80), "v0.53\xE1");
  }
}

TEST_F(ProblemsScreen, TheListStandsInThePromptAreaAndEscPutsBackWhatItCovered) {
  MakeCrafted(CraftedDocuments[1]);
  LevelAt(1).Worms[1].X = 126;  // a second problem
  State.CurrentLevel = 1;
  device.TypeExtended(KeyF2);
  device.TypeExtended(KeyDown);
  device.Type("\x1b");
  Run(LevelEditor, "");
  std::vector<const Snapshot*> lists = ListsShown();
  ASSERT_EQ(lists.size(), 2u);
  Screen before(*ShotsOf(device, WaitKind::ReadKey).front()), list(*lists[0]), down(*lists[1]);
  Screen after(*ShotsOf(device, WaitKind::ReadKey).back());
  ShownProblems shown = ProblemsShown(list);
  ASSERT_TRUE(shown.Open);
  EXPECT_EQ(shown.Caption, "2 PROBLEMS");
  EXPECT_EQ(shown.Hint, "ENTER OPENS ITS SCREEN, ESC GOES BACK");
  EXPECT_EQ(shown.Items, (std::vector<std::string>{
                             "GAME TYPE 1 (SINGLEPLAYER): GAMEFIRST 4 IS PAST THE 3 SINGLEPLAYER LEVELS",
                             "LEVEL 1: WORM 1 AT (126,2) IS OUTSIDE THE FIELD: X 2..125, Y 2..54"}));
  EXPECT_EQ(shown.Marked, 0);
  EXPECT_EQ(ProblemsShown(down).Marked, 1);
  // The prompt box's style: its bar in the bar colour, the caption in 7, the hint in 8, labels in 14.
  EXPECT_EQ(list.bg(1, 14), 1);
  EXPECT_EQ(list.fg(1, 14), 15);
  EXPECT_EQ(list.fg(1, 15), 7);
  EXPECT_EQ(list.fg(1, 16), 8);
  EXPECT_EQ(list.fg(1, 17), 14);
  EXPECT_EQ(list.fg(4, 17), 7);
  EXPECT_EQ(list.row(17, 1, 40).substr(0, 4), "1>>G");
  EXPECT_EQ(list.row(19, 1, 40).substr(0, 4), "2: L");
  // Nothing else of the screen changes, and Esc leaves the menu as it was.
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c)
      if (r < 14 || c > 40) {
        ASSERT_EQ(std::memcmp(&list.cell(c, r), &before.cell(c, r), sizeof(TextCell)), 0) << c << "," << r;
      }
  EXPECT_EQ(std::memcmp(before.cells, after.cells, sizeof(TextCell) * TextRows * TextColumns), 0);
}

TEST_F(ProblemsScreen, ChoosingAProblemOpensTheScreenThatMendsItAndComesBack) {
  struct Case {
    const char* what;
    void (*craft)();
    std::string key;
    std::vector<std::string> headings;
  } cases[] = {
      {"a worm outside the field", [] { LevelAt(6).Worms[2].X = 200; }, "1",
       {"CUSTOM WORM LEVEL", "EDIT LEVEL #6", "CUSTOM WORM LEVEL"}},
      {"an object outside the field", [] { SetObject(LevelAt(5), 1, ObjLine, 100, 10, 130, 20); }, "\r",
       {"CUSTOM WORM LEVEL", "EDIT OBJECT #1 IN LEVEL 5", "CUSTOM WORM LEVEL"}},
      {"a game type's range", [] { Header().GameLast[3] = 9; }, "1",
       {"CUSTOM WORM LEVEL", "EDIT GAMETYPES", "CUSTOM WORM LEVEL"}},
      {"the end message", [] { Header().EndType = 1, Header().EndMessage.Set(std::string(250, 'x')); }, "1",
       {"CUSTOM WORM LEVEL", "CHANGE DEFAULTS", "CUSTOM WORM LEVEL"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeCrafted(CraftedDocuments[0]);
    c.craft();
    RefreshSizes();
    State.CurrentLevel = 2;
    device.ClearScript();
    device.Snapshots.clear();
    device.TypeExtended(KeyF2);
    device.Type(c.key + "\x1b");  // chosen, and the screen it opened left again
    Run(MainMenu, "");
    EXPECT_EQ(Headings(), c.headings);
    EXPECT_EQ(State.CurrentLevel, 2) << "the level worked on before comes back";
  }
}

// Chosen on the very screen that mends it, a problem only closes the list; from another screen of
// the same level it opens that level's editor over it.
TEST_F(ProblemsScreen, AProblemOfTheScreenAlreadyShownOnlyClosesTheList) {
  MakeCrafted(CraftedDocuments[0]);
  LevelAt(6).Worms[2].X = 200;
  SetObject(LevelAt(6), 1, ObjLine, 100, 10, 130, 20);
  RefreshSizes();
  State.CurrentLevel = 6;
  device.TypeExtended(KeyF2);
  device.Type("1");  // the worm: this level editor mends it
  Run(LevelEditor, "");
  EXPECT_EQ(Headings(), std::vector<std::string>{"EDIT LEVEL #6"});
  EXPECT_FALSE(ProblemsShown(lastShown()).Open);
  device.ClearScript();
  device.Snapshots.clear();
  device.TypeExtended(KeyF2);
  device.Type("2\x1b");  // the object: its own screen, then back
  Run(LevelEditor, "");
  EXPECT_EQ(Headings(), (std::vector<std::string>{"EDIT LEVEL #6", "EDIT OBJECT #1 IN LEVEL 6", "EDIT LEVEL #6"}));
  device.ClearScript();
  device.Snapshots.clear();
  device.TypeExtended(KeyF2);
  device.Type("1\x1b");  // from the worms editor: the level editor over it, then back
  Run(EditWorms, "");
  EXPECT_EQ(Headings(), (std::vector<std::string>{"EDIT WORMS IN LEVEL #6", "EDIT LEVEL #6", "EDIT WORMS IN LEVEL #6"}));
}

TEST_F(ProblemsScreen, ANewLevelsFieldMadeSmallShowsItsWormsAndFlagAsTheyLeaveIt) {
  MakePack(0, 0, 0, 1);  // a CTF level as the editor creates it
  State.CurrentLevel = 1;
  Run(LevelEditor, "7100\r48\r");  // FIELD SIZE 100 x 48
  Screen s = lastShown();
  EXPECT_EQ(BottomRow(s), "3 PROBLEMS  F2");
  device.ClearScript();
  device.Snapshots.clear();
  device.TypeExtended(KeyF2);
  device.TypeExtended(KeyDown);
  device.TypeExtended(KeyDown);
  Run(LevelEditor, "");
  EXPECT_EQ(ProblemsWalked(device.Snapshots),
            (std::vector<std::string>{"LEVEL 1: WORM 2 AT (125,23) IS OUTSIDE THE FIELD: X 2..97, Y 2..45",
                                      "LEVEL 1: WORM 4 AT (125,35) IS OUTSIDE THE FIELD: X 2..97, Y 2..45",
                                      "LEVEL 1: FLAG 2 AT (116,27) IS OUTSIDE THE FIELD: X 2..94, Y 2..42"}));
}

// The level's editors keep its stored size current as they change it: a new object, ball or sprite
// is no problem while the author is still in the objects, balls or sprite editor.
TEST_F(ProblemsScreen, TheLevelsEditorsBringNoStaleSize) {
  MakeCrafted(CraftedDocuments[0]);
  State.CurrentLevel = 1;
  Run(EditObjects, "31\r\x1b");  // a LINE across the middle
  EXPECT_EQ(LevelAt(1).ObjectCount, 1);
  EXPECT_EQ(BottomRow(lastShown()), "");
  Run(EditBalls, "1\r\r\r");
  EXPECT_EQ(LevelAt(1).BallCount, 1);
  EXPECT_EQ(BottomRow(lastShown()), "");
  Run(SpriteEditor, "18\r");
  EXPECT_EQ(BottomRow(lastShown()), "");
}

TEST_F(ProblemsScreen, NoProblemsSaysSoAndAnyKeyCloses) {
  MakeCrafted(CraftedDocuments[0]);
  device.TypeExtended(KeyF2);
  device.Type("x");
  Run(MainMenu, "");
  std::vector<const Snapshot*> lists = ListsShown();
  ASSERT_EQ(lists.size(), 1u);
  ShownProblems shown = ProblemsShown(Screen(*lists[0]));
  EXPECT_EQ(shown.Caption, "NO PROBLEMS");
  EXPECT_EQ(shown.Hint, "PRESS A KEY");
  EXPECT_TRUE(shown.Items.empty());
  EXPECT_FALSE(ProblemsShown(lastShown()).Open);
  EXPECT_EQ(BottomRow(lastShown()), "");
}

// More problems than rows: the list scrolls to keep the marked one whole, and says which it shows.
TEST_F(ProblemsScreen, ALongListScrolls) {
  MakeCrafted(CraftedDocuments[0]);
  for (int b = 1; b <= 12; ++b) LevelAt(1).Balls[b] = BouncyBall{20, uint8_t(200 + b), 0};
  LevelAt(1).BallCount = 12;
  RefreshSizes();
  device.TypeExtended(KeyF2);
  for (int i = 1; i < 12; ++i) device.TypeExtended(KeyDown);
  device.TypeExtended(KeyUp);
  Run(MainMenu, "");
  std::vector<std::string> walked = ProblemsWalked(device.Snapshots);
  ASSERT_EQ(walked.size(), 13u);  // twelve down, then one back up
  EXPECT_EQ(walked[11], "LEVEL 1: BALL 12 AT (212,20) IS OUTSIDE THE FIELD (128X57)");
  EXPECT_EQ(walked[12], walked[10]);
  ShownProblems last = ProblemsShown(lastShown());
  EXPECT_TRUE(last.Caption.starts_with("12 PROBLEMS (")) << last.Caption;
  EXPECT_TRUE(last.Caption.ends_with(" SHOWN)")) << last.Caption;
}

}  // namespace
