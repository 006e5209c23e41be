// The level map on the scripted device: what it selects and in which order, what it shows, how its
// keys and the mouse move, draw, remove and disable things within the menus' rules and limits, and
// how the level editor and the objects editor open it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/compiled_data.h"
#include "document/history.h"
#include "document/state.h"
#include "editor_screens.h"
#include "editors/level_editor.h"
#include "editors/level_map.h"
#include "editors/map_things.h"
#include "editors/objects_editor.h"
#include "preview/renderer.h"
#include "preview/surface.h"
#include "tests/support/documents.h"

namespace {

std::string Key(uint8_t scan) { return std::string(1, '\0') + char(scan); }
const std::string Up = Key(KeyUp), Down = Key(KeyDown), Left = Key(KeyLeft), Right = Key(KeyRight);
const std::string BigUp = Key(KeyCtrlUp), BigDown = Key(KeyCtrlDown), BigLeft = Key(KeyCtrlLeft),
                  BigRight = Key(KeyCtrlRight), ShiftTab = Key(KeyShiftTab), Del = Key(KeyDel);

std::string Times(int n, const std::string& keys) {
  std::string out;
  for (int i = 0; i < n; ++i) out += keys;
  return out;
}

std::string Text(const LevelObject& o) {
  return std::to_string(o.Type) + " " + std::to_string(o.X1) + " " + std::to_string(o.Y1) + " " + std::to_string(o.X2) +
         " " + std::to_string(o.Y2);
}

constexpr uint8_t GripColour = 30, HeldGripColour = 32, CursorColour = 34;

struct LevelMapTest : EditorScreenTest {
  // Levels 1 singleplayer, 2 multiplayer, 3 race, 4 CTF, each as created, one screen large.
  LevelMapTest() {
    MakeDocument(1, 1, 1, 1);
    State.CurrentLevel = 1;
  }
  Level& Lv(int n = 1) { return LevelAt(n); }

  void WithMouse() {
    State.MousePresent = true;
    device.HasMouse = true;
  }
  // The map of level n with the keys typed once it is open, until the script ends.
  void RunMap(const std::string& keys, int n = 1) {
    State.CurrentLevel = uint8_t(n);
    device.Pause();
    device.Type(keys);
    EXPECT_THROW(LevelMap(), ScriptEnded);
  }
  // A click: the pointer moves to (x, y), the left button goes down and up.
  void Click(int x, int y) {
    device.QueueMouse({x, y, 0});
    device.QueueMouse({x, y, LeftButton});
    device.QueueMouse({x, y, 0});
  }
  // A drag from (x0, y0) to (x1, y1) through its middle, released there.
  void DragFromTo(int x0, int y0, int x1, int y1) {
    device.QueueMouse({x0, y0, 0});
    device.QueueMouse({x0, y0, LeftButton});
    device.QueueMouse({(x0 + x1) / 2, (y0 + y1) / 2, LeftButton});
    device.QueueMouse({x1, y1, LeftButton});
    device.QueueMouse({x1, y1, 0});
  }
  void RunMapWithMouse(int n = 1) {
    State.CurrentLevel = uint8_t(n);
    EXPECT_THROW(LevelMap(), ScriptEnded);
  }

  std::vector<const Snapshot*> MapShots() const {
    std::vector<const Snapshot*> shots;
    for (const Snapshot& s : device.Snapshots)
      if (s.Mode == VideoMode::Graphics) shots.push_back(&s);
    return shots;
  }
  const Snapshot& LastMap() const { return *MapShots().back(); }
  // The status line's thing (and the point held), before the cursor's position and the keys.
  static std::string Selection(const Snapshot& s) {
    const std::string& c = s.GraphicsCaption;
    return c.substr(0, std::min(c.find("  AT "), c.rfind("  ")));
  }
  std::string Selection() const { return Selection(LastMap()); }
  // The selections the map showed while it waited, each as long as it lasted once.
  std::vector<std::string> SelectionsShown() const {
    std::vector<std::string> seen;
    for (const Snapshot* s : MapShots())
      if (!s->GraphicsCaption.empty() && (seen.empty() || seen.back() != Selection(*s))) seen.push_back(Selection(*s));
    return seen;
  }
  // The messages the status line gave, in order.
  std::vector<std::string> MessagesShown() const {
    std::vector<std::string> said;
    for (const Snapshot* s : MapShots()) {
      const std::string& c = s->GraphicsCaption;
      if (c.empty()) continue;
      const std::string last = c.substr(c.rfind("  ") + 2);
      if (last.find("ENTER") == std::string::npos && (said.empty() || said.back() != last))
        said.push_back(last);
    }
    return said;
  }
};

// --- selection ----------------------------------------------------------------------------------

TEST_F(LevelMapTest, TabSelectsObjectsWormsBallsAndFlagsInOrderButNoBorderBar) {
  Level& lv = Lv(2);
  SetObject(lv, 1, ObjLine, 10, 10, 30, 20);
  SetObject(lv, 2, ObjBar, 98, 0, 127, 255);  // a border bar FIELD SIZE keeps
  SetObject(lv, 3, ObjBar, 10, 20, 30, 21);
  SetObject(lv, 4, -ObjCircle, 63, 28, 13, 0);
  SetObject(lv, 5, ObjNone, 1, 2, 3, 4);
  lv.BallCount = 2;
  lv.Balls[1] = BouncyBall{29, 12, 3};
  lv.Balls[2] = BouncyBall{40, 50, 0};
  RunMap(Times(12, "\t") + ShiftTab + ShiftTab, 2);
  EXPECT_EQ(SelectionsShown(), (std::vector<std::string>{
                                   "NOTHING SELECTED", "OBJECT 1 LINE (10,10)-(30,20)", "OBJECT 3 BAR (10,20)-(30,41)",
                                   "OBJECT 4 CIRCLE (DISABLED) (63,28) RADIUS 13", "OBJECT 5 NONE", "WORM 1 (2,28)",
                                   "WORM 2 (125,28)", "WORM 3 (63,2)", "WORM 4 (63,54)", "BALL 1 (12,29) DIR 3",
                                   "BALL 2 (50,40) DIR 0", "NOTHING SELECTED", "OBJECT 1 LINE (10,10)-(30,20)",
                                   "NOTHING SELECTED", "BALL 2 (50,40) DIR 0"}));
  // The flags of a CTF level and the lap borders of a race level come last.
  device.Snapshots.clear();
  RunMap(Times(6, "\t"), 4);
  EXPECT_EQ(SelectionsShown().back(), "FLAG 2 (116,27)");
  EXPECT_EQ(SelectionsShown()[5], "FLAG 1 (8,27)");
  device.Snapshots.clear();
  RunMap(Times(5, "\t"), 3);
  EXPECT_EQ(SelectionsShown().back(), "LAP BORDERS (28; 63)");
}

// The selected object in the highlight colour with its two points' grips (both held: the keys move
// all of it), disabled objects in the marked colours; Enter holds one point; a worm's marker
// highlighted; the cursor a cross where nothing is selected.
TEST_F(LevelMapTest, TheSelectionIsHighlightedWithGripsAndDisabledObjectsAreMarked) {
  SetObject(Lv(), 1, ObjLine, 10, 10, 40, 10);
  SetObject(Lv(), 2, -ObjLine, 10, 30, 40, 30);
  RunMap("\t\r");
  std::vector<const Snapshot*> waits;
  for (const Snapshot* s : MapShots())
    if (s->Wait == WaitKind::ReadKey) waits.push_back(s);
  ASSERT_EQ(waits.size(), 3u);
  auto expected = [&](int highlight) {
    ClearSurface(ScreenSurface());
    RenderLevel(State.Document, 1, int16_t(highlight), ScreenSurface());
    MarkObjectShape(LevelObject{ObjLine, 10, 30, 40, 30}, MarkOn);
    return Picture(device);
  };
  auto ring = [&](int x, int y, uint8_t colour) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (dx || dy) PutPixel(int16_t(x + dx), int16_t(y + dy), colour, ScreenSurface());
  };
  auto cross = [&](int x, int y) {
    for (int d : {-3, -2, 2, 3}) {
      PutPixel(int16_t(x + d), int16_t(y), CursorColour, ScreenSurface());
      PutPixel(int16_t(x), int16_t(y + d), CursorColour, ScreenSurface());
    }
  };
  Picture nothing = expected(0);
  cross(63, 28);
  EXPECT_TRUE(SamePixels(Picture(*waits[0]), nothing)) << waits[0]->GraphicsCaption;
  Picture whole = expected(1);
  ring(10, 10, HeldGripColour);
  ring(40, 10, HeldGripColour);
  EXPECT_TRUE(SamePixels(Picture(*waits[1]), whole));
  Picture begin = expected(1);
  ring(10, 10, HeldGripColour);
  ring(40, 10, GripColour);
  EXPECT_TRUE(SamePixels(Picture(*waits[2]), begin));
  EXPECT_EQ(waits[2]->GraphicsCaption, "OBJECT 1 LINE (10,10)-(40,10)  BEGIN  TAB ARROWS ENTER LFBC N R DEL D M");
  EXPECT_EQ(Picture(*waits[1]).at(25, 30) % 2, 1);  // the disabled line, marked
  // The map's own colours, and the moving object's marks made bright over the grid.
  for (uint8_t i : {1, 3, 5, 7, 9}) EXPECT_EQ(waits[0]->Palette[i], (PaletteEntry{63, 0, 0}));
  EXPECT_EQ(waits[0]->Palette[GripColour], (PaletteEntry{0, 63, 63}));
  EXPECT_EQ(waits[0]->Palette[HeldGripColour], (PaletteEntry{63, 0, 63}));

  // A worm's marker in the highlight colour, its position's grip held.
  device.Snapshots.clear();
  SetObject(Lv(), 2, ObjNone, 0, 0, 0, 0);
  RunMap("\t\t\t");
  Picture worm(LastMap());
  EXPECT_EQ(Selection(), "WORM 1 (63,2)");
  EXPECT_EQ(worm.at(63, 4), HighlightColour);  // the disc, drawn to the direction stroke's end
  EXPECT_EQ(worm.at(63, 20), HighlightColour);
  EXPECT_EQ(worm.at(64, 3), HeldGripColour);
}

// A click selects the topmost thing under the pointer, or the nearest within 3 pixels; further away,
// or on a border bar, nothing.
TEST_F(LevelMapTest, AClickSelectsTheTopmostThingOrTheNearestWithinThreePixels) {
  WithMouse();
  SetObject(Lv(), 1, ObjBar, 20, 20, 40, 10);
  SetObject(Lv(), 2, ObjLine, 30, 25, 60, 25);
  SetObject(Lv(), 3, ObjBar, 98, 0, 127, 255);
  device.Pause();
  Click(35, 25);   // the line lies over the bar
  Click(25, 22);   // the bar alone
  Click(50, 28);   // three rows below the line
  Click(50, 29);   // four
  Click(63, 3);    // the worm's disc
  Click(110, 20);  // the border bar
  RunMapWithMouse();
  EXPECT_EQ(SelectionsShown(), (std::vector<std::string>{"NOTHING SELECTED", "OBJECT 2 LINE (30,25)-(60,25)",
                                            "OBJECT 1 BAR (20,20)-(40,30)", "OBJECT 2 LINE (30,25)-(60,25)",
                                            "NOTHING SELECTED", "WORM 1 (63,2)", "NOTHING SELECTED"}));
  EXPECT_EQ(LastMap().GraphicsCaption.substr(0, 30), "NOTHING SELECTED  AT (110,20) ");
}

// --- moves --------------------------------------------------------------------------------------

TEST_F(LevelMapTest, MovesStopAtTheLimitsOfEachTypeAndPoint) {
  struct Case {
    const char* what;
    LevelObject o;
    std::string keys;  // after the Tab that selects the object
    const char* want;
  };
  const Case cases[] = {
      {"a LINE stops where its far end meets FW-3", {ObjLine, 10, 10, 120, 50}, Times(20, Right), "1 15 10 125 50"},
      {"by 8 with Shift or Ctrl, stopping at 2", {ObjLine, 10, 10, 120, 50}, Times(3, BigLeft), "1 2 10 112 50"},
      {"its begin point alone", {ObjLine, 10, 10, 120, 50}, "\r" + Times(20, Up), "1 10 2 120 50"},
      {"a FAT LINE's end stops at FW-4", {ObjFatLine, 10, 10, 100, 50}, "\r\r" + Times(30, Right), "2 10 10 124 50"},
      {"a BAR's begin stops at its last row, its bottom staying", {ObjBar, 10, 20, 30, 5}, "\r" + Times(10, Down), "3 10 24 30 1"},
      {"a BAR's end stops on the row below its first", {ObjBar, 10, 20, 30, 5}, "\r\r" + Times(20, Up), "3 10 20 30 1"},
      {"a whole BAR keeps its height to FH-2", {ObjBar, 10, 20, 30, 5}, Times(50, Down), "3 10 50 30 5"},
      {"a CIRCLE's rim: the radius from the left edge", {ObjCircle, 60, 30, 10, 0}, "\r" + Times(5, Left), "4 60 30 15 0"},
      {"a CIRCLE's rim moves along its row only", {ObjCircle, 60, 30, 10, 0}, "\r" + Up + Down, "4 60 30 10 0"},
      {"a whole CIRCLE to row 0, where a centre stops", {ObjCircle, 60, 30, 10, 0}, Times(40, Up), "4 60 0 10 0"},
      {"a point beyond its limit only moves towards it", {ObjLine, 10, 10, 127, 50}, Right + Left, "1 9 10 126 50"},
      {"a disabled BAR by a BAR's rules", {-ObjBar, 10, 20, 30, 5}, "\r" + Times(10, Down), "-3 10 24 30 1"},
      {"a NONE object does not move", {ObjNone, 10, 20, 30, 5}, Right + Down, "0 10 20 30 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    device.ClearScript();
    SetObject(Lv(), 1, c.o.Type, c.o.X1, c.o.Y1, c.o.X2, c.o.Y2);
    RunMap("\t" + c.keys);
    EXPECT_EQ(Text(Lv().Objects[1]), c.want);
  }
  // A move that goes nowhere says so.
  EXPECT_EQ(MessagesShown(), std::vector<std::string>{"AT THE LIMIT"});
}

TEST_F(LevelMapTest, WormsBallsFlagsAndLapBordersMoveWithinTheSettingsRanges) {
  RunMap("\t" + Times(3, Up) + Times(100, Right));  // worm 1 of a singleplayer level, from (63,2)
  EXPECT_EQ(Lv().Worms[1].X, 125);
  EXPECT_EQ(Lv().Worms[1].Y, 2);
  Lv().BallCount = 1;
  Lv().Balls[1] = BouncyBall{5, 3, 2};
  RunMap("\t\t" + Times(5, Left) + Times(40, BigDown));  // a ball anywhere a byte reaches
  EXPECT_EQ(Lv().Balls[1].X, 0);
  EXPECT_EQ(Lv().Balls[1].Y, 255);
  EXPECT_EQ(Lv().Balls[1].Direction, 2);
  // CTF: flag 2 from (116,27) to FW-2-s and FH-2-s with a sprite of 4.
  RunMap(Times(6, "\t") + Times(10, Right) + Times(40, Down), 4);
  EXPECT_EQ(Lv(4).Flag2X, 122);
  EXPECT_EQ(Lv(4).Flag2Y, 51);
  // Race: the lap borders' crossing, the vertical one's column and the horizontal one's row.
  RunMap(Times(5, "\t") + Times(10, BigLeft) + Times(10, BigUp), 3);
  EXPECT_EQ(Lv(3).VerticalLapBorder(), 2);
  EXPECT_EQ(Lv(3).HorizontalLapBorder(), 2);
  RunMap(Times(5, "\t") + Times(30, BigRight) + Times(10, BigDown), 3);
  EXPECT_EQ(Lv(3).VerticalLapBorder(), 126);
  EXPECT_EQ(Lv(3).HorizontalLapBorder(), 55);
}

// A press on a thing and a drag move it by the pointer's way; a press on one of the selected thing's
// points drags that point alone; stopping at the limits as the keys do.
TEST_F(LevelMapTest, DraggingMovesAThingOrOnePointOfIt) {
  WithMouse();
  SetObject(Lv(), 1, ObjLine, 30, 25, 60, 25);
  device.Pause();
  DragFromTo(35, 25, 40, 30);
  DragFromTo(65, 30, 70, 40);  // its end point, selected now
  DragFromTo(50, 35, 200, 35);  // all of it, to the right limit
  RunMapWithMouse();
  EXPECT_EQ(Text(Lv().Objects[1]), "1 90 30 125 40");
}

// --- drawing ------------------------------------------------------------------------------------

TEST_F(LevelMapTest, LFBAndCDrawNewObjectsWithTheKeys) {
  struct Case {
    const char* what;
    std::string keys;
    const char* want;
  } cases[] = {
      {"a LINE: its begin at the cursor, its end from there", "L" + Right + Right + "\r" + Times(10, Right) + Times(5, Down) + "\r",
       "1 65 28 75 33"},
      {"a FAT LINE within its limits", "f" + BigRight + BigRight + BigRight + "\r" + Times(10, BigRight) + "\r",
       "2 87 28 124 28"},
      {"a BAR from one row under its begin point", "B\r" + Times(4, Right) + Times(3, Down) + "\r", "3 63 28 67 4"},
      {"a CIRCLE of the typed default radius, its rim moved", "c\r" + Left + Left + "\r", "4 63 28 15 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetState();
    MakeDocument(1, 0, 0, 0);
    device.ClearScript();
    RunMap(c.keys);
    EXPECT_EQ(Lv().ObjectCount, 1);
    EXPECT_EQ(Text(Lv().Objects[1]), c.want);
    EXPECT_EQ(Selection().substr(0, 9), "OBJECT 1 ");
  }
  // Esc while drawing takes the new object back, byte for byte; the next Esc leaves.
  ResetState();
  MakeDocument(1, 0, 0, 0);
  const LevelFile before = State.Document;
  device.ClearScript();
  RunMap("L" + Right + "\r" + Right + "\x1b");
  EXPECT_EQ(std::memcmp(&before, &State.Document, sizeof before), 0);
  EXPECT_EQ(Selection(), "NOTHING SELECTED");
  device.ClearScript();
  device.Pause();
  device.Type("L\x1b\x1b");
  LevelMap();
  EXPECT_EQ(device.Mode, VideoMode::Text);
  EXPECT_EQ(std::memcmp(&before, &State.Document, sizeof before), 0);
}

TEST_F(LevelMapTest, AfterLFBOrCADragDrawsFromThePressToTheRelease) {
  WithMouse();
  struct Case {
    const char* what;
    const char* key;
    int x0, y0, x1, y1;
    const char* want;
  } cases[] = {
      {"a LINE", "l", 20, 10, 40, 20, "1 20 10 40 20"},
      {"a BAR: its end row where the pointer is released", "b", 20, 10, 40, 20, "3 20 10 40 10"},
      {"a CIRCLE: the radius the way across", "C", 60, 30, 70, 35, "4 60 30 10 0"},
      {"a FAT LINE up and left", "F", 60, 40, 30, 10, "2 60 40 30 10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetState();
    MakeDocument(1, 0, 0, 0);
    WithMouse();
    device.ClearScript();
    device.Pause();
    device.Type(c.key);
    DragFromTo(c.x0, c.y0, c.x1, c.y1);
    RunMapWithMouse();
    EXPECT_EQ(Text(Lv().Objects[1]), c.want);
  }
  // A click places the begin point, the end follows the pointer, a second click ends it.
  ResetState();
  MakeDocument(1, 0, 0, 0);
  WithMouse();
  device.ClearScript();
  device.Pause();
  device.Type("L");
  Click(20, 10);
  device.QueueMouse({30, 12, 0});
  device.QueueMouse({30, 12, LeftButton});
  device.QueueMouse({30, 12, 0});
  RunMapWithMouse();
  EXPECT_EQ(Text(Lv().Objects[1]), "1 20 10 30 12");
  EXPECT_EQ(Selection(), "OBJECT 1 LINE (20,10)-(30,12)");
}

// --- removing, disabling, balls, limits -----------------------------------------------------------

TEST_F(LevelMapTest, RemovalClosesUpTheListAndDisableMarksTheObject) {
  for (int k = 1; k <= 4; ++k) SetObject(Lv(), k, ObjLine, 10 * k, 10, 10 * k, 40);
  Lv().BallCount = 3;
  for (int b = 1; b <= 3; ++b) Lv().Balls[b] = BouncyBall{uint8_t(b), uint8_t(b), 0};
  RunMap("\t\tx");
  EXPECT_EQ(Lv().ObjectCount, 3);
  EXPECT_EQ(Text(Lv().Objects[2]), "1 30 10 30 40");
  EXPECT_EQ(Text(Lv().Objects[3]), "1 40 10 40 40");
  EXPECT_EQ(Text(Lv().Objects[4]), "1 40 10 40 40");  // the slot after the last keeps its bytes
  EXPECT_EQ(Selection(), "NOTHING SELECTED");
  RunMap(Times(6, "\t") + Del);  // ball 2
  EXPECT_EQ(Lv().BallCount, 2);
  EXPECT_EQ(Lv().Balls[2].X, 3);
  RunMap("\t\tD\t");
  EXPECT_EQ(Lv().Objects[2].Type, -ObjLine);
  EXPECT_EQ(Picture(LastMap()).at(30, 20) % 2, 1);  // marked, where it is no longer selected
  RunMap(Times(5, ShiftTab) + "d");
  EXPECT_EQ(Lv().Objects[2].Type, ObjLine);
  // What only objects and balls have, the others are said not to have.
  device.Snapshots.clear();
  RunMap(Times(4, "\t") + "XD");
  EXPECT_EQ(MessagesShown(), (std::vector<std::string>{"ONLY OBJECTS AND BALLS CAN BE REMOVED", "ONLY OBJECTS CAN BE DISABLED"}));
  EXPECT_EQ(Lv().ObjectCount, 3);
  EXPECT_EQ(Lv().BallCount, 2);
}

TEST_F(LevelMapTest, NAddsABallAtTheCursor) {
  RunMap(Times(3, Left) + Up + "n");  // nothing selected: the arrows move the cursor
  EXPECT_EQ(Lv().BallCount, 1);
  EXPECT_EQ(Lv().Balls[1].X, 60);
  EXPECT_EQ(Lv().Balls[1].Y, 27);
  EXPECT_EQ(Lv().Balls[1].Direction, 0);
  EXPECT_EQ(Selection(), "BALL 1 (60,27) DIR 0");
}

// R turns a worm by an eighth of a turn and a ball to its next diagonal; presses in a row on one
// thing are one step, and an object says it does not turn.
TEST_F(LevelMapTest, RTurnsAWormOrABallAndARunOfTurnsIsOneStep) {
  Lv().BallCount = 1;
  Lv().Balls[1] = BouncyBall{5, 3, 0};
  SetObject(Lv(), 1, ObjLine, 10, 10, 20, 20);
  Lv().ObjectCount = 1;
  ResetHistory();
  const uint8_t start = Lv().Worms[1].Direction;  // 0, down
  RunMap("	R" + Right + "	RRr	r	R");  // object 1, worm 1, ball 1, nothing
  EXPECT_EQ(Lv().Worms[1].Direction, uint8_t(start + 96));
  EXPECT_EQ(Lv().Balls[1].Direction, 1);  // down-left to down-right
  EXPECT_EQ(Lv().Objects[1].X1, 11);
  std::vector<std::string> said = MessagesShown();
  EXPECT_EQ(said.front(), "ONLY WORMS AND BALLS TURN");
  EXPECT_EQ(said[1], "DIRECTION " + std::to_string(uint8_t(start + 32)));
  EXPECT_EQ(said.back(), "ONLY WORMS AND BALLS TURN");
  // The object's move, the worm's three turns, the ball's turn: three steps.
  for (int step = 0; step < 3; ++step) EXPECT_TRUE(Undo()) << step;
  EXPECT_FALSE(Undo());
  EXPECT_EQ(Lv().Worms[1].Direction, start);
  // The same way round: four turns of a ball through every diagonal and back.
  Lv().Balls[1].Direction = 3;
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    device.Snapshots.clear();
    RunMap("			R");
    seen.push_back(Lv().Balls[1].Direction);
  }
  EXPECT_EQ(seen, (std::vector<int>{2, 0, 1, 3}));
}

TEST_F(LevelMapTest, The128ObjectAnd32BallLimitsAreSaid) {
  for (int k = 1; k <= MaxObjects; ++k) SetObject(Lv(), k, ObjLine, 10, 10, 20, 20);
  Lv().BallCount = MaxBalls;
  const LevelFile before = State.Document;
  RunMap("L" + Right + "\rN");
  EXPECT_EQ(std::memcmp(&before, &State.Document, sizeof before), 0);
  EXPECT_EQ(MessagesShown(), (std::vector<std::string>{"128 OBJECTS: NO ROOM FOR ANOTHER", "32 BALLS: NO ROOM FOR ANOTHER"}));
}

// --- opening and leaving ------------------------------------------------------------------------

TEST_F(LevelMapTest, MOpensTheMapFromTheLevelEditorAndTheObjectsEditorAndEscOrMGoesBack) {
  RunSteps(LevelEditor, {"M", "L\r" + Right + "\r\x1b"});
  EXPECT_EQ(Lv().ObjectCount, 1);
  EXPECT_EQ(Headings(), (std::vector<std::string>{"EDIT LEVEL #1", "", "EDIT LEVEL #1"}));
  EXPECT_EQ(screen().trimmed(10, 1, 40), "8: OBJECTS (1)");
  // From one object's screen, the map opens with that object selected; M goes back to it.
  device.Snapshots.clear();
  SetObject(Lv(), 2, ObjBar, 10, 20, 30, 5);
  RunSteps([] { EditObject(2); }, {"m", Right + "M"});
  EXPECT_EQ(SelectionsShown().front(), "OBJECT 2 BAR (10,20)-(30,25)");
  EXPECT_EQ(Text(Lv().Objects[2]), "3 11 20 31 5");
  EXPECT_EQ(screen().trimmed(2, 1, 40), "EDIT OBJECT #2 IN LEVEL 1");
  EXPECT_EQ(screen().trimmed(4, 1, 40), "2: OBJECT BEGIN (11,20)");
  // Removed on the map, the object's screen gives way to the list.
  device.Snapshots.clear();
  RunSteps(EditObjects, {"12\r", "M", "X\x1b"});
  EXPECT_EQ(Lv().ObjectCount, 1);
  EXPECT_EQ(screen().trimmed(2, 1, 40), "EDIT LEVEL OBJECTS");
}

// Each step the map keeps holds the level's CompiledSize as its record needs it, so that an undo on
// the map gives back a level the compiler writes right.
TEST_F(LevelMapTest, EachStepKeepsTheCompiledSizeCurrentForTheUndoToGiveBack) {
  ResetHistory();
  RunSteps(LevelEditor, {"M", "N" + Left + "L\r" + Right + "\r" + std::string(1, char(KeyCtrlUnderscore)) + "M"});
  EXPECT_EQ(Lv().ObjectCount, 0);
  EXPECT_EQ(Lv().BallCount, 1);
  EXPECT_EQ(Lv().CompiledSize, MeasureLevelRecord(State.Document, 1));
  EXPECT_EQ(Lv().CompiledSize, 15);  // 12, and 3 for the ball
}

}  // namespace
