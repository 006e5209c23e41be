// The objects editor: the list screen and the screen of one object, through their keys; and the
// object and ball list operations underneath.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "document/state.h"
#include "editor_screens.h"
#include "editors/ball_operations.h"
#include "editors/object_operations.h"
#include "editors/objects_editor.h"
#include "tests/support/crafted_documents.h"
#include "tests/support/documents.h"

namespace {

std::string Text(const LevelObject& o) {
  return std::to_string(o.Type) + " " + std::to_string(o.X1) + " " + std::to_string(o.Y1) + " " + std::to_string(o.X2) +
         " " + std::to_string(o.Y2);
}

struct ObjectsScreen : EditorScreenTest {
  void SetUp() override {
    MakeDocument(1, 1, 0, 0);
    State.CurrentLevel = 1;
  }
  Level& level() { return LevelAt(1); }
  void RunList(const std::string& keys) { Run(EditObjects, keys); }
  void RunObject(int k, const std::string& keys) {
    Run([k] { EditObject(k); }, keys);
  }
  std::string Objects() {
    std::string s;
    for (int k = 1; k <= level().ObjectCount; ++k) s += (k > 1 ? "," : "") + Text(level().Objects[k]);
    return s;
  }
};

TEST_F(ObjectsScreen, TheListScreen) {
  RunList("12");  // nothing to edit or delete yet
  Screen s = screen();
  EXPECT_EQ(s.trimmed(2, 1, 40), "EDIT LEVEL OBJECTS");
  EXPECT_TRUE(AreaShows(s, 1, 3, 40, 8,
                        {"1>>EDIT OBJECT", "2: DELETE OBJECT", "3: CREATE OBJECT", "4: PLACE OBJECT", "5: VIEW OBJECT", ""}));
  for (int row = 4; row <= 7; ++row) EXPECT_EQ(s.fg(1, row), row == 4 ? 7 : 14) << row;
  EXPECT_EQ(s.fg(1, 3), 7);
  EXPECT_TRUE(AreaShows(s, 42, 2, 80, 4, {"LEVEL OBJECTS", "NONE", ""}));
  EXPECT_FALSE(AnyPromptShown());
  SetObject(level(), 1, ObjLine, 1, 2, 3, 4);
  RunList("h");
  EXPECT_EQ(screen().fg(1, 3), 14);
  EXPECT_EQ(screen().fg(1, 4), 14);
  EXPECT_EQ(screen().trimmed(3, 42), "1: LINE (1,2)-(3,4)");
  EXPECT_TRUE(AreaShows(screen(), 42, 15, 80, 16, {"PRESS LEFT AND RIGHT TO VIEW ALL OBJECT", "S"}));
}

TEST_F(ObjectsScreen, CreateGivesANoneObjectWithOnlyItsTypeItem) {
  level().Objects[1] = LevelObject{ObjCircle, 7, 8, 9, 10};  // what the slot held
  RunList("3");
  EXPECT_EQ(Objects(), "0 7 8 9 10");
  EXPECT_EQ(screen().trimmed(2, 1, 40), "EDIT OBJECT #1 IN LEVEL 1");
  EXPECT_TRUE(AreaShows(screen(), 1, 3, 40, 4, {"1>>OBJECT TYPE (0)", ""}));
  EXPECT_EQ(Colours(screen(), 3, 1, 17), "LLL------------vv");
  RunObject(1, "234567 ");  // a NONE object has item 1 only
  EXPECT_EQ(Objects(), "0 7 8 9 10");
  EXPECT_FALSE(AnyPromptShown());
}

TEST_F(ObjectsScreen, ATypeBringsCentredDefaultCoordinates) {
  struct Case {
    int width, height, type;
    const char* object;
    const char* list;
  } cases[] = {
      {128, 57, ObjLine, "1 32 14 94 42", "1: LINE (32,14)-(94,42)"},
      {128, 57, ObjFatLine, "2 32 14 94 42", "1: FAT LINE (32,14)-(94,42)"},
      {128, 57, ObjBar, "3 32 14 94 28", "1: BAR (32,14)-(94,42)"},
      {128, 57, ObjCircle, "4 63 28 13 0", "1: CIRCLE (63,28)-(13)"},
      {128, 57, ObjNone, "0 1 2 3 4", "1: DISABLED"},
      {100, 40, ObjBar, "3 25 10 73 18", "1: BAR (25,10)-(73,28)"},
      {255, 255, ObjCircle, "4 127 127 63 0", "1: CIRCLE (127,127)-(63)"},
      {5, 5, ObjFatLine, "2 1 1 3 3", "1: FAT LINE (1,1)-(3,3)"},
  };
  for (const Case& c : cases) {
    level().FieldWidth = uint8_t(c.width);
    level().FieldHeight = uint8_t(c.height);
    level().Objects[1] = LevelObject{-ObjLine, 1, 2, 3, 4};  // disabled: a type enables it again
    level().ObjectCount = 1;
    device.Snapshots.clear();
    RunObject(1, "1" + std::to_string(c.type) + "\r");
    EXPECT_EQ(Objects(), c.object) << c.width << "x" << c.height << " type " << c.type;
    EXPECT_EQ(screen().trimmed(3, 42), c.list) << c.type;
  }
  // The default answer is NONE, whatever the type was.
  RunObject(1, "1\r");
  EXPECT_EQ(level().Objects[1].Type, ObjNone);
  EXPECT_EQ(PromptsWithCaption("ENTER OBJECT TYPE", 8)[0],
            "ENTER OBJECT TYPE|0: NONE|1: LINE|2: FAT LINE|3: BAR|4: CIRCLE||(RANGE 0 TO 4; DEFAULT VALUE 0)");
}

TEST_F(ObjectsScreen, ItemsOfEachType) {
  struct Case {
    LevelObject object;
    std::vector<std::string> items;
    const char* labels;  // the label colours of items 1..7
  } cases[] = {
      {{ObjLine, 10, 11, 12, 13},
       {"1>>OBJECT TYPE (1)", "2: OBJECT BEGIN (10,11)", "3: SELECT", "4: OBJECT END (12,13)", "5: SELECT", "6: PREVIEW",
        "7: DISABLE", ""},
       "LLLLLLL"},
      {{ObjBar, 10, 50, 90, 10},
       {"1>>OBJECT TYPE (3)", "2: OBJECT BEGIN (10,50)", "3: SELECT", "4: OBJECT END (90,60)", "5: SELECT", "6: PREVIEW",
        "7: DISABLE", ""},
       "LLLLLLL"},
      {{ObjCircle, 63, 28, 10, 0},
       {"1>>OBJECT TYPE (4)", "2: OBJECT POSITION  (63,28)", "3: SELECT", "4: OBJECT SIZE (10)", "5: SELECT",
        "6: PREVIEW", "7: DISABLE", ""},
       "LLLLLLL"},
      {{-ObjLine, 10, 11, 12, 13},
       {"1>>OBJECT TYPE (1)", "2: OBJECT BEGIN", "3: SELECT", "4: OBJECT END", "5: SELECT", "6: PREVIEW", "7: ENABLE", ""},
       "L----LL"},
      {{-ObjCircle, 63, 28, 10, 0},
       {"1>>OBJECT TYPE (4)", "2: OBJECT POSITION", "3: SELECT", "4: OBJECT SIZE", "5: SELECT", "6: PREVIEW", "7: ENABLE",
        ""},
       "L----LL"},
  };
  for (const Case& c : cases) {
    level().Objects[2] = c.object;
    level().ObjectCount = 2;
    RunObject(2, "");
    Screen s = screen();
    EXPECT_EQ(s.trimmed(2, 1, 40), "EDIT OBJECT #2 IN LEVEL 1");
    EXPECT_TRUE(AreaShows(s, 1, 3, 40, 10, c.items)) << Text(c.object);
    std::string labels;
    for (int k = 1; k <= 7; ++k) labels += s.fg(1, 2 + k) == 14 ? 'L' : '-';
    EXPECT_EQ(labels, c.labels) << Text(c.object);
  }
  // Enabling restores the object as it was.
  RunObject(2, "7");
  EXPECT_EQ(Text(level().Objects[2]), "4 63 28 10 0");
  EXPECT_EQ(screen().trimmed(4, 42), "2: CIRCLE (63,28)-(10)");
  RunObject(2, "7");
  EXPECT_EQ(screen().trimmed(4, 42), "2: DISABLED");
  EXPECT_EQ(screen().trimmed(9, 1, 40), "7: ENABLE");
}

TEST_F(ObjectsScreen, TheRowsOfABar) {
  struct Case {
    const char* keys;
    const char* object;
  } cases[] = {
      {"4\r40\r", "3 10 40 90 10"},  // an end above the first row: the two change places
      {"4\r70\r", "3 10 50 90 20"},
      {"4\r\r", "3 10 50 90 10"},   // Enter keeps the end row
      {"2\r45\r", "3 10 45 90 15"},  // the bottom edge stays at 60
      {"230\r55\r", "3 30 55 90 5"},
      {"4100\r50\r", "3 10 50 100 0"},  // end and first row alike: no height
  };
  level().FieldHeight = 100;  // room below the bar
  for (const Case& c : cases) {
    level().Objects[1] = LevelObject{ObjBar, 10, 50, 90, 10};
    level().ObjectCount = 1;
    device.Snapshots.clear();
    RunObject(1, c.keys);
    EXPECT_EQ(Objects(), c.object) << c.keys;
  }
  level().Objects[1] = LevelObject{ObjBar, 10, 50, 90, 10};
  device.Snapshots.clear();
  RunObject(1, "4\r\r");
  EXPECT_EQ(PromptsWithCaption("ENTER END X", 3)[0],
            "ENTER END X|SCREEN=(0,0)-(126,98); CENTER=(63,49)|(RANGE 2 TO 126; DEFAULT VALUE 90)");
  EXPECT_EQ(PromptsWithCaption("ENTER END Y", 3)[0],
            "ENTER END Y|SCREEN=(0,0)-(126,98); CENTER=(63,49)|(RANGE 2 TO 98; DEFAULT VALUE 60)");
  RunObject(1, "2\r\r");
  EXPECT_EQ(PromptsWithCaption("ENTER BEGIN X", 3)[0],
            "ENTER BEGIN X|SCREEN=(2,2)-(125,97); CENTER=(63,49)|(RANGE 2 TO 126; DEFAULT VALUE 10)");
  EXPECT_EQ(PromptsWithCaption("ENTER BEGIN Y", 3)[0],
            "ENTER BEGIN Y|SCREEN=(2,2)-(125,97); CENTER=(63,49)|(RANGE 2 TO 98; DEFAULT VALUE 50)");
}

TEST_F(ObjectsScreen, PointsOfLinesAndCircles) {
  struct Case {
    LevelObject object;
    const char* keys;
    const char* result;
  } cases[] = {
      {{ObjLine, 10, 11, 12, 13}, "220\r21\r" "430\r31\r", "1 20 21 30 31"},
      {{ObjFatLine, 10, 11, 12, 13}, "2126\r125\r\r", "2 125 11 12 13"},  // 126 is past a fat line's margin
      {{ObjCircle, 10, 11, 12, 13}, "2255\r0\r" "42\r3\r", "4 255 0 3 0"},  // a radius of 2 is refused
      {{-ObjLine, 10, 11, 12, 13}, "24", "-1 10 11 12 13"},                // disabled: no prompts
  };
  for (const Case& c : cases) {
    level().Objects[1] = c.object;
    level().ObjectCount = 1;
    device.Snapshots.clear();
    RunObject(1, c.keys);
    EXPECT_EQ(Objects(), c.result) << c.keys;
  }
  EXPECT_FALSE(AnyPromptShown());
  level().Objects[1] = LevelObject{ObjCircle, 10, 11, 12, 0};
  RunObject(1, "2\r\r4\r");
  EXPECT_EQ(PromptsWithCaption("ENTER X", 4)[0],
            "ENTER X|SCREEN=(2,2)-(125,54); CENTER=(63,28)|BE CAREFUL DRAWING OFF-SCREEN!|(RANGE 0 TO 255; DEFAULT "
            "VALUE 10)");
  EXPECT_EQ(PromptsWithCaption("ENTER Y", 4)[0],
            "ENTER Y|SCREEN=(2,2)-(125,54); CENTER=(63,28)|DON'T TRY Y<0; MIGHT CRASH CALC!!!|(RANGE 0 TO 255; "
            "DEFAULT VALUE 11)");
  EXPECT_EQ(PromptsWithCaption("ENTER SIZE", 3)[0],
            "ENTER SIZE|CROSSING BOUNDARIES NOT CHECKED|(RANGE 3 TO 255; DEFAULT VALUE 12)");
}

TEST_F(ObjectsScreen, DeleteAsksTwice) {
  struct Case {
    const char* keys;
    const char* left;
  } cases[] = {
      {"22\r3\r", "1 1 0 0 0,1 2 0 0 0,1 3 0 0 0,1 4 0 0 0"},  // another number: nothing
      {"22\r0\r", "1 1 0 0 0,1 2 0 0 0,1 3 0 0 0,1 4 0 0 0"},
      {"2\r", "1 1 0 0 0,1 2 0 0 0,1 3 0 0 0,1 4 0 0 0"},
      {"22\r2\r", "1 1 0 0 0,1 3 0 0 0,1 4 0 0 0"},
  };
  for (const Case& c : cases) {
    for (int k = 1; k <= 4; ++k) SetObject(level(), k, ObjLine, k, 0, 0, 0);
    level().ObjectCount = 4;
    RunList(c.keys);
    EXPECT_EQ(Objects(), c.left) << c.keys;
  }
  EXPECT_EQ(level().Objects[4].X1, 4);  // the slot after the new last keeps its bytes
  EXPECT_EQ(screen().trimmed(4, 42), "2: LINE (3,0)-(0,0)");
  EXPECT_EQ(PromptsWithCaption("DELETE WHICH OBJECT", 3)[0], "DELETE WHICH OBJECT|0=CANCEL|(RANGE 0 TO 4; DEFAULT VALUE 0)");
  EXPECT_EQ(PromptsWithCaption("PLEASE CONFIRM OBJECT TO *REMOVE*", 3)[0],
            "PLEASE CONFIRM OBJECT TO *REMOVE*|ENTER 0 TO CANCEL|(RANGE 0 TO 4; DEFAULT VALUE 0)");
}

TEST_F(ObjectsScreen, EditAsksWhichObject) {
  SetObject(level(), 1, ObjLine, 1, 1, 1, 1);
  SetObject(level(), 2, ObjBar, 2, 2, 2, 2);
  RunList("1\r");
  EXPECT_EQ(screen().trimmed(2, 1, 40), "EDIT OBJECT #1 IN LEVEL 1");
  RunList("13\r2\r\x1b");
  EXPECT_EQ(Headings(), (std::vector<std::string>{"EDIT LEVEL OBJECTS", "EDIT OBJECT #1 IN LEVEL 1", "EDIT LEVEL OBJECTS",
                                                  "EDIT OBJECT #2 IN LEVEL 1", "EDIT LEVEL OBJECTS"}));
  EXPECT_EQ(PromptsWithCaption("EDIT WHICH OBJECT", 3)[0], "EDIT WHICH OBJECT||(RANGE 1 TO 2; DEFAULT VALUE 1)");
}

TEST_F(ObjectsScreen, PlaceAndViewAsk) {
  // Enter accepts each placement where it starts: the begin point at (2,2), the first its limits allow;
  // the end point from a one-row bar under it, from a line's begin point, at a new circle's radius.
  RunSteps(EditObjects, {"43\r", "\r", "\r"});
  EXPECT_EQ(Objects(), "3 2 2 2 1");
  RunSteps(EditObjects, {"41\r", "\r", "\r"});
  EXPECT_EQ(Text(level().Objects[2]), "1 2 2 2 2");
  RunSteps(EditObjects, {"42\r", std::string("\0M\0P\r", 5), "", std::string("\0M\r", 3)});
  EXPECT_EQ(Text(level().Objects[3]), "2 3 3 4 3");
  RunSteps(EditObjects, {"44\r", "\r", "\r"});
  EXPECT_EQ(Text(level().Objects[4]), "4 0 0 13 0");
  RunSteps(EditObjects, {"52\r", "\x1b"});
  EXPECT_EQ(PromptsWithCaption("ENTER OBJECT TO HIGHLIGHT", 3)[0],
            "ENTER OBJECT TO HIGHLIGHT|0 FOR NONE|(RANGE 0 TO 4; DEFAULT VALUE 0)");
  EXPECT_EQ(screen().trimmed(2, 1, 40), "EDIT LEVEL OBJECTS");
}

TEST_F(ObjectsScreen, AFullLevel) {
  for (int k = 1; k <= MaxObjects; ++k) SetObject(level(), k, ObjLine, k, 0, 0, 0);
  RefreshSizes();  // as the level editor leaves them, and the objects editor keeps them
  const LevelFile before = State.Document;
  RunList("34");
  Screen s = screen();
  EXPECT_EQ(s.fg(1, 5), 7);  // CREATE and PLACE cannot act
  EXPECT_EQ(s.fg(1, 6), 7);
  EXPECT_EQ(s.fg(1, 7), 14);
  EXPECT_FALSE(AnyPromptShown());
  EXPECT_EQ(std::memcmp(&before, &State.Document, sizeof before), 0);
  // Object 128 is edited, viewed and deleted like any other.
  RunSteps(EditObjects, {"1128\r" "1\r" "\x1b" "5128\r", "\x1b", "2128\r128\r"});
  EXPECT_EQ(level().ObjectCount, 127);
  EXPECT_EQ(level().Objects[127].X1, 127);
  EXPECT_EQ(Headings()[1], "EDIT OBJECT #128 IN LEVEL 1");
  EXPECT_EQ(screen().fg(1, 5), 14);
  EXPECT_EQ(std::memcmp(&before.Levels[2], &LevelAt(2), sizeof(Level)), 0);
}

// --- the list operations --------------------------------------------------------------------------

TEST(ObjectOperations, TheListStopsAt128) {
  ResetState();
  Level& level = LevelAt(1);
  level.Objects[1] = LevelObject{ObjBar, 5, 6, 7, 8};
  EXPECT_EQ(AppendObject(level), 1);
  EXPECT_EQ(Text(level.Objects[1]), "0 5 6 7 8");
  for (int k = 2; k <= MaxObjects; ++k) EXPECT_EQ(AppendObject(level), k);
  EXPECT_TRUE(ObjectsFull(level));
  const Level next = LevelAt(2);
  EXPECT_EQ(AppendObject(level), 0);
  level.FieldWidth = 20;
  level.FieldHeight = 20;
  AppendRightBorder(level);
  AppendBottomBorder(level);
  EXPECT_EQ(level.ObjectCount, 128);
  EXPECT_EQ(std::memcmp(&next, &LevelAt(2), sizeof next), 0);
  // A count beyond the table (a damaged file) is taken as 128 and never grows.
  level.ObjectCount = 200;
  EXPECT_EQ(ObjectsIn(level), 128);
  EXPECT_EQ(AppendObject(level), 0);
  RemoveObject(level, 128);
  EXPECT_EQ(level.ObjectCount, 127);
  RemoveObject(level, 128);
  RemoveObject(level, 0);
  EXPECT_EQ(level.ObjectCount, 127);
}

TEST(ObjectOperations, BorderBars) {
  struct Case {
    LevelObject o;
    bool border;
  } cases[] = {
      {{ObjBar, 98, 0, 127, 255}, true},   {{-ObjBar, 2, 40, 99, 215}, true}, {{ObjBar, 2, 40, 99, 214}, false},
      {{ObjLine, 2, 100, 9, 155}, false},  {{ObjCircle, 2, 255, 9, 0}, false}, {{ObjNone, 2, 200, 9, 55}, false},
      {{ObjBar, 2, 255, 99, 0}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsBorderBar(c.o), c.border) << Text(c.o);
}

TEST(BallOperations, TheListStopsAt32) {
  ResetState();
  Level& level = LevelAt(1);
  for (int b = 1; b <= MaxBalls; ++b) {
    level.Balls[b] = BouncyBall{uint8_t(b), 0, 0};
    EXPECT_EQ(AppendBall(level), b);
    EXPECT_EQ(level.Balls[b].Y, b);  // the slot keeps its bytes until the prompts fill it
  }
  const WormStart worm = level.Worms[1];
  EXPECT_TRUE(BallsFull(level));
  EXPECT_EQ(AppendBall(level), 0);
  EXPECT_EQ(level.BallCount, 32);
  EXPECT_EQ(std::memcmp(&worm, &level.Worms[1], sizeof worm), 0);
  RemoveBall(level, 1);
  EXPECT_EQ(level.BallCount, 31);
  EXPECT_EQ(level.Balls[1].Y, 2);
  EXPECT_EQ(level.Balls[31].Y, 32);
  EXPECT_EQ(level.Balls[32].Y, 32);
  RemoveBall(level, 32);
  EXPECT_EQ(level.BallCount, 31);
}

}  // namespace
