// The main menu: heading, items, the title and description prompts.
#include "app_fixture.h"
#include "editors/main_menu.h"

namespace {

using MainMenuTest = AppTest;

TEST_F(MainMenuTest, NewFileScreen) {
  State.FileName.Set("WORMLVL1");
  device.Type("\x1b");
  MainMenu();
  Screen s = lastShown();
  EXPECT_EQ(s.trimmed(2, 1, 40), "CUSTOM WORM LEVEL");
  EXPECT_EQ(s.fg(1, 2), 15);
  EXPECT_EQ(s.bg(40, 2), 1);
  EXPECT_TRUE(AreaShows(s, 1, 3, 40, 7, {"1>>EDIT TITLE", "2: DESCRIPTION", "3: DEFAULTS", "4: GAME TYPES", "5: LEVELS (0)"}));
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(s.fg(1, 3 + i), 14);
    EXPECT_EQ(s.fg(4, 3 + i), 7);
  }
  EXPECT_EQ(s.fg(11, 7), 3);  // " (0)" in the value colour
  EXPECT_EQ(s.fg(13, 7), 3);
  EXPECT_EQ(Header().Title.Text(), "Custom Worm Level");  // the stored title keeps its case
}

TEST_F(MainMenuTest, LevelCountBehindLevels) {
  Header().SingleCount = Header().LevelCount = 12;
  device.Type("\x1b");
  MainMenu();
  EXPECT_EQ(lastShown().trimmed(7, 1, 40), "5: LEVELS (12)");
}

TEST_F(MainMenuTest, TitlePrompt) {
  device.Type("1");
  device.Type("x");  // stop inside the prompt to read it
  device.Type(std::string(33, 'a') + "\r");
  device.Type("A 22 character title!\r");
  device.Type("\x1b");
  MainMenu();
  EXPECT_EQ(Header().Title.Text(), "A 22 character title!");

  Screen prompt(device.Snapshots[1]);
  EXPECT_EQ(prompt.trimmed(14, 1, 40), "INPUT");
  EXPECT_EQ(prompt.trimmed(15, 1, 40), "ENTER NEW TITLE FOR THIS LEVELFILE");
  EXPECT_EQ(prompt.trimmed(16, 1, 40), "NOTE TI-86 DISPLAYS ONLY 22 CHARS ON THE");
  EXPECT_EQ(prompt.trimmed(17, 1, 40), "FIRST LINE");
  EXPECT_EQ(prompt.trimmed(18, 1, 40), "ENTER FOR DEFAULT:");
  EXPECT_EQ(prompt.trimmed(19, 1, 40), "Custom Worm Level");
  EXPECT_EQ(prompt.fg(1, 16), 8);

  bool refused = false;
  for (const Snapshot& shot : device.Snapshots) refused |= Screen(shot).trimmed(15, 1, 40) == "OH NO, THAT'S TOO MUCH!";
  EXPECT_TRUE(refused);
  EXPECT_EQ(lastShown().trimmed(2, 1, 40), "A 22 CHARACTER TITLE!");
}

TEST_F(MainMenuTest, EnterKeepsTitleAndDescription) {
  device.Type("1\r2\r\x1b");
  MainMenu();
  EXPECT_EQ(Header().Title.Text(), "Custom Worm Level");
  EXPECT_EQ(Header().Description.Text(), "Not done yet. Obviously.");
  bool asked = false;
  for (const Snapshot& shot : device.Snapshots)
    // Caption and hint are 40 characters each: the wrap, then the line end, leave an empty row.
    asked |= Screen(shot).trimmed(15, 1, 40) == "ENTER NEW DESCRIPTION FOR THIS LEVELFILE" &&
             Screen(shot).trimmed(16, 1, 40) == "" &&
             Screen(shot).trimmed(17, 1, 40) == "DISPLAYED AT THE LEVEL-SELECTION SCREEN.";
  EXPECT_TRUE(asked);
}

TEST_F(MainMenuTest, DescriptionAndBackKeys) {
  for (const char* back : {"\x1b", "-", "+"}) {
    device.Type("2A new description\r");
    device.Type("3");  // the defaults editor, left with the same key
    device.Type(back);
    device.Type(back);
    MainMenu();
    EXPECT_TRUE((device.KeysLeft() == 0));
  }
  EXPECT_EQ(Header().Description.Text(), "A new description");
}

TEST_F(MainMenuTest, ItemsThreeFourAndFiveOpenTheirEditors) {
  device.Type("3\x1b" "4\x1b" "5\x1b" "\x1b");
  MainMenu();
  std::vector<std::string> headings;
  for (const Snapshot& shot : device.Snapshots) headings.push_back(Screen(shot).trimmed(2, 1, 40));
  EXPECT_EQ(headings, (std::vector<std::string>{"CUSTOM WORM LEVEL", "CHANGE DEFAULTS", "CUSTOM WORM LEVEL",
                                                "EDIT GAMETYPES", "CUSTOM WORM LEVEL", "EDIT LEVELS",
                                                "CUSTOM WORM LEVEL"}));
}

}  // namespace
