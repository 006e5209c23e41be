#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "document/state.h"
#include "platform/terminal_geometry.h"
#include "platform/terminal_picture.h"
#include "preview/placement.h"
#include "preview/preview_screens.h"
#include "preview/renderer.h"
#include "tests/support/preview_fixture.h"

// The many-levels screen takes its off-screen surface with a nothrow new; a test can make that fail.
namespace {
bool FailSurfaceAllocation = false;
}  // namespace

// Otherwise as the standard one: the ordinary new, so that the ordinary delete frees it.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (FailSurfaceAllocation && size == sizeof(SurfaceBuffer)) return nullptr;
  try {
    return ::operator new(size);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p, const std::nothrow_t&) noexcept { ::operator delete(p); }

namespace {

struct PreviewScreen : PreviewTest {
  PreviewScreen() {
    MakeDocument(1, 0, 0, 0);
    State.CurrentLevel = 1;
  }
  Level& Lv() { return LevelAt(1); }

  // The picture of the last graphics snapshot.
  const Snapshot& LastGraphics() const {
    for (auto it = device.Snapshots.rbegin(); it != device.Snapshots.rend(); ++it)
      if (it->Mode == VideoMode::Graphics) return *it;
    throw std::logic_error("no graphics shown");
  }
  // RenderLevel's picture of the current level on a cleared surface.
  std::vector<uint8_t> Rendered(int16_t highlight) {
    ClearSurface(off);
    RenderLevel(State.Document, State.CurrentLevel, highlight, off);
    return std::vector<uint8_t>(off.Pixels, off.Pixels + SurfaceSize);
  }
  // Runs the preview; true when it returned (closed), false when it was still open as the script ended.
  bool RunPreview(int16_t highlight) {
    try {
      PreviewLevel(highlight);
      return true;
    } catch (const ScriptEnded&) {
      return false;
    }
  }
};

TEST_F(PreviewScreen, ClosesOnEscSpaceEnterPlusAndZeroOnly) {
  struct Case {
    const char* what;
    std::vector<uint8_t> keys;
    bool closes;
  };
  const Case cases[] = {
      {"a", {'a'}, false},         {"2", {'2'}, false},       {"Left", {0, KeyLeft}, false},
      {"Right", {0, KeyRight}, false}, {"0", {'0'}, true},     {"+", {'+'}, true},
      {"Esc", {KeyEsc}, true},     {"space", {' '}, true},    {"Enter", {KeyEnter}, true},
      {"Up, whose scan code 72 is 'H'", {0, KeyUp}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    device.ClearScript();
    device.Pause();
    for (uint8_t k : c.keys) device.Type(std::string(1, char(k)));
    EXPECT_EQ(RunPreview(0), c.closes);
    EXPECT_EQ(device.Mode, c.closes ? VideoMode::Text : VideoMode::Graphics);
  }
  // A key pending when the preview opens does not close it.
  device.ClearScript();
  device.Type(" ");
  EXPECT_FALSE(RunPreview(0));
  EXPECT_EQ(device.KeysLeft(), 0u);
}

TEST_F(PreviewScreen, ShowsRenderLevelsPictureWithTheHighlightAndTheLevelInTheStatusLine) {
  SetObject(Lv(), 1, ObjLine, 10, 10, 60, 40);
  SetObject(Lv(), 2, ObjBar, 70, 10, 90, 5);
  Lv().Name.Set("CAVES");
  for (int16_t highlight : {0, 2, 3, -1}) {
    SCOPED_TRACE(highlight);
    device.ClearScript();
    RunPreview(highlight);
    const Snapshot& shot = LastGraphics();
    EXPECT_TRUE(SamePixels(Picture(shot), Picture(Rendered(highlight).data())));
    EXPECT_EQ(shot.GraphicsCaption, "LEVEL 1  CAVES  128 X 57");
    EXPECT_EQ(shot.FollowX, Device::NoPoint);
  }
  // 3 is above ObjectCount and -1 below 1: no highlight, the same as 0.
  EXPECT_TRUE(SamePixels(Picture(Rendered(3).data()), Picture(Rendered(0).data())));
  EXPECT_FALSE(SamePixels(Picture(Rendered(2).data()), Picture(Rendered(0).data())));
}

// Where the overlay must mark: every position whose sprite-sized square holds no wall in the picture
// before the key, worked out here on the picture as it was.
std::vector<std::pair<int, int>> FreePositions(const Picture& before, const Level& lv, int size) {
  std::vector<std::pair<int, int>> free;
  for (int j = 2; j <= lv.FieldHeight - 4; ++j)
    for (int i = 2; i <= lv.FieldWidth - 4; ++i) {
      bool clear = true;
      for (int b = j; b < j + size; ++b)
        for (int a = i; a < i + size; ++a)
          if (a >= GraphicsWidth || b >= GraphicsHeight ? false : before.at(a, b) > 17) clear = false;
      if (clear) free.push_back({i, j});
    }
  return free;
}

TEST_F(PreviewScreen, KeyOneMarksWhereTheSpriteFitsAndASecondPressAddsNothing) {
  SetObject(Lv(), 1, ObjBar, 30, 10, 50, 20);
  SetObject(Lv(), 2, ObjCircle, 90, 30, 8, 0);
  Lv().SpriteSize = 0;
  Header().DefaultSprite.Size = 4;
  device.Pause();
  device.Type("1");
  device.Pause();
  device.Type("1");
  RunPreview(0);
  std::vector<const Snapshot*> shots;
  for (const Snapshot& s : device.Snapshots)
    if (s.Mode == VideoMode::Graphics) shots.push_back(&s);
  std::vector<uint8_t> original = Rendered(0);
  Picture before(original.data()), after(*shots.back());
  std::vector<std::pair<int, int>> expected = FreePositions(before, Lv(), 4);
  ASSERT_GT(expected.size(), 1000u);
  std::vector<std::pair<int, int>> marked;
  for (int y = 0; y < GraphicsHeight; ++y)
    for (int x = 0; x < GraphicsWidth; ++x)
      if (after.at(x, y) != before.at(x, y)) {
        EXPECT_EQ(after.at(x, y), 29) << x << "," << y;
        marked.push_back({x, y});
      }
  std::sort(marked.begin(), marked.end(), [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
  EXPECT_EQ(marked, expected);
  // The level's own sprite size wins over the default one.
  Lv().SpriteSize = 8;
  device.ClearScript();
  device.Pause();
  device.Type("1");
  RunPreview(0);
  int eights = 0;
  Picture big(LastGraphics());
  for (int y = 0; y < GraphicsHeight; ++y)
    for (int x = 0; x < GraphicsWidth; ++x) eights += big.at(x, y) == 29;
  EXPECT_EQ(size_t(eights), FreePositions(before, Lv(), 8).size());
}

// Shown shrunk (half-blocks in an 80x25 window, by 4), a one-pixel wall stays in sight where free
// space is marked all round it.
TEST_F(PreviewScreen, KeyOneKeepsOnePixelWallsInSightWhereThePictureIsShrunk) {
  SetObject(Lv(), 1, ObjLine, 61, 20, 61, 40);  // columns 60..63 make one shrunk column
  Header().DefaultSprite.Size = 1;
  device.Pause();
  device.Type("1");
  RunPreview(0);
  GraphicsGeometry g = GraphicsGeometryFor(GraphicsMeans::Blocks, {80, 25}, NoFollow, NoFollow, {});
  ASSERT_EQ(g.Shrink, 4);
  IndexedImage shown = ShownPicture(LastGraphics().Pixels.data(), g, device.ShrinkRank);
  for (int row = 20 / 4 + 1; row < 40 / 4; ++row) EXPECT_EQ(shown.Pixels[size_t(row) * shown.Width + 15], 18) << row;
  EXPECT_EQ(shown.Pixels[size_t(6) * shown.Width + 14], 29);  // the marks beside it
}

TEST_F(PreviewScreen, KeyOneOnAFieldFiveColumnsWideMarksNothing) {
  Lv().FieldWidth = 5;
  device.Pause();
  device.Type("1");
  RunPreview(0);
  EXPECT_TRUE(SamePixels(Picture(LastGraphics()), Picture(Rendered(0).data())));
}

TEST_F(PreviewScreen, MouseBlinksAPixelLeftDragMarksATrailRightDragRemovesIt) {
  State.MousePresent = true;
  device.HasMouse = true;
  SetObject(Lv(), 1, ObjLine, 10, 30, 100, 30);
  device.Pause();
  device.QueueMouse({40, 20, 0});
  device.QueueMouse({40, 20, 1});   // left down: a line from the previous pass's position
  device.QueueMouse({60, 40, 1});
  device.QueueMouse({60, 40, 0});
  std::vector<uint8_t> rendered = Rendered(0);
  RunPreview(0);
  // The blink: the pointer's pixel showed marked (index XOR 1) during each 10 ms wait.
  std::vector<const Snapshot*> delays = ShotsOf(device, WaitKind::Delay);
  ASSERT_FALSE(delays.empty());
  EXPECT_EQ(Picture(*delays.front()).at(40, 20), rendered[20 * GraphicsWidth + 40] ^ 1);
  EXPECT_GE(device.DelayedMilliseconds, 10 * 4);
  // The trail: (40, 20) to (60, 40), every pixel marked; the line it crosses shows 19.
  Picture trail(LastGraphics());
  for (int i = 0; i <= 20; ++i) EXPECT_EQ(trail.at(40 + i, 20 + i), rendered[(20 + i) * GraphicsWidth + 40 + i] | 1) << i;
  EXPECT_EQ(trail.at(50, 30), 19);
  EXPECT_EQ(trail.at(41, 20), rendered[20 * GraphicsWidth + 41]);

  // The right button back along the same way restores the picture's own colours.
  device.ClearScript();
  device.Snapshots.clear();
  device.Pause();
  device.QueueMouse({60, 40, 2});
  device.QueueMouse({40, 20, 2});
  device.QueueMouse({40, 20, 0});
  RunPreview(0);
  // (The preview opened afresh, so first the trail is drawn again with the left button.)
  device.ClearScript();
  device.Pause();
  device.QueueMouse({40, 20, 1});
  device.QueueMouse({60, 40, 1});
  device.QueueMouse({60, 40, 2});
  device.QueueMouse({40, 20, 2});
  device.QueueMouse({40, 20, 0});
  RunPreview(0);
  EXPECT_TRUE(SamePixels(Picture(LastGraphics()), Picture(rendered.data())));
}

TEST_F(PreviewScreen, ManyLevelsInAGridOfFourAndOneAtFullSize) {
  struct Case {
    int levels, n, shown;
    const char* status;
  };
  const Case cases[] = {{20, 4, 16, "LEVELS 1-16 OF 20"}, {3, 4, 3, "LEVELS 1-3 OF 3"}, {5, 1, 1, "LEVELS 1-1 OF 5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levels);
    MakeDocument(c.levels, 0, 0, 0);
    State.CurrentLevel = 2;
    device.ClearScript();
    device.Snapshots.clear();
    device.Pause();
    device.Type("x");
    ShowManyLevels(uint8_t(c.n));
    EXPECT_EQ(State.CurrentLevel, c.shown);
    EXPECT_EQ(device.Mode, VideoMode::Text);
    EXPECT_EQ(device.KeysLeft(), 0u);
    std::vector<uint8_t> expected(SurfaceSize, 0);
    DrawManyLevels(State.Document, uint8_t(c.n), off, Surface{expected.data()});
    EXPECT_TRUE(SamePixels(Picture(LastGraphics()), Picture(expected.data())));
    EXPECT_EQ(LastGraphics().GraphicsCaption, c.status);
  }
  // n = 1: level 1 alone, 256 x 200 at (0, 0): the thumbnail is the picture RenderLevel draws.
  State.CurrentLevel = 1;
  EXPECT_TRUE(SamePixels(Picture(LastGraphics()), Picture(Rendered(0).data()), 0, 0, 256, 200));
  // An empty document draws nothing and leaves CurrentLevel alone.
  MakeDocument(0, 0, 0, 0);
  State.CurrentLevel = 7;
  device.ClearScript();
  device.Pause();
  device.Type("x");
  ShowManyLevels(4);
  EXPECT_EQ(State.CurrentLevel, 7);
  EXPECT_EQ(LastGraphics().GraphicsCaption, "NO LEVELS");
}

TEST_F(PreviewScreen, ManyLevelsWithoutMemoryForTheSurfaceSaysSoAndReturns) {
  // An arrow answers the notice whole: its scan code (Up is 72, an 'H') must not reach the levels menu.
  for (bool arrow : {false, true}) {
    SCOPED_TRACE(arrow ? "an arrow" : "a letter");
    device.ClearScript();
    MakeDocument(4, 0, 0, 0);
    device.Pause();
    if (arrow) device.TypeExtended(KeyUp);
    else device.Type("x");
    FailSurfaceAllocation = true;
    ShowManyLevels(2);
    FailSurfaceAllocation = false;
    EXPECT_EQ(device.Mode, VideoMode::Text);
    EXPECT_EQ(Screen(*ShotsOf(device, WaitKind::ReadKey).back()).trimmed(15, 1, 40), "NOT ENOUGH MEMORY FOR THE MAPS!");
    EXPECT_EQ(device.KeysLeft(), 0u);
  }
}

// --- the placement screen ---

struct PlacementScreen : PreviewScreen {
  // Places the point with the keys typed after the screen opened; the screen must close.
  void Place(int k, PlacedPoint point, const std::string& keys) {
    device.ClearScript();
    device.Type("q");  // pending at the opening: discarded
    device.Pause();
    device.Type(keys);
    PlaceObject(k, point);
    EXPECT_EQ(device.Mode, VideoMode::Text);
    EXPECT_EQ(device.KeysLeft(), 0u);
  }
  const LevelObject& Object(int k) { return Lv().Objects[k]; }
};

std::string Repeat(const std::string& keys, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += keys;
  return s;
}
const std::string Up = std::string(1, '\0') + char(KeyUp), Down = std::string(1, '\0') + char(KeyDown),
                  Left = std::string(1, '\0') + char(KeyLeft), Right = std::string(1, '\0') + char(KeyRight),
                  CtrlUp = std::string(1, '\0') + char(KeyCtrlUp), CtrlDown = std::string(1, '\0') + char(KeyCtrlDown),
                  CtrlRight = std::string(1, '\0') + char(KeyCtrlRight);

TEST_F(PlacementScreen, EveryEdgeCaseOfTheLimitsStartsAndStoreRules) {
  struct Case {
    const char* what;
    int8_t type;
    int x1, y1, x2, y2;
    PlacedPoint point;
    std::string keys;
    int wantX1, wantY1, wantX2, wantY2;
  };
  const Case cases[] = {
      {"LINE end: Right three times", ObjLine, 10, 10, 20, 15, EndPoint, Repeat(Right, 3) + "\r", 10, 10, 23, 15},
      {"LINE end with the keypad digits", ObjLine, 10, 10, 20, 15, EndPoint, "6628884 ", 10, 10, 21, 13},
      {"LINE end stops at FW-3 and FH-3", ObjLine, 10, 10, 120, 50, EndPoint, Repeat(Right + Down, 10) + "\r", 10, 10, 125, 54},
      {"FAT LINE stops at FW-4 and 2", ObjFatLine, 10, 10, 120, 50, EndPoint, Repeat(Right, 10) + Repeat(Up, 60) + "\r", 10, 10, 124, 2},
      {"new LINE at (0,0): the first move pulls it to (2,2)", ObjLine, 0, 0, 0, 0, BeginPoint, Right + "\r", 2, 2, 0, 0},
      {"a key that moves nothing stores nothing: (0,0) stays", ObjLine, 0, 0, 0, 0, BeginPoint, "x\r", 0, 0, 0, 0},
      {"a point outside the limits stays until moved", ObjLine, 50, 230, 60, 20, BeginPoint, "\r", 50, 230, 60, 20},
      {"Shift or Ctrl with an arrow: 8 at a time, within the limits", ObjLine, 10, 10, 20, 15, EndPoint,
       CtrlRight + CtrlRight + CtrlDown + Repeat(CtrlUp, 3) + "\r", 10, 10, 36, 2},
      {"BAR begin up three: the bottom row stays", ObjBar, 10, 20, 30, 5, BeginPoint, Repeat(Up, 3) + "\r", 10, 17, 30, 8},
      {"BAR begin down stops at its last row", ObjBar, 10, 20, 30, 5, BeginPoint, Repeat(Down, 10) + "\r", 10, 24, 30, 1},
      {"BAR begin of height 0 goes to FH-2", ObjBar, 10, 20, 30, 0, BeginPoint, Repeat(Down, 60) + "\r", 10, 55, 30, uint8_t(20 - 55)},
      {"BAR end starts below the bar, not above Y1+1", ObjBar, 10, 50, 30, 10, EndPoint, Repeat(Up, 20) + "\r", 10, 50, 30, 1},
      {"BAR end: the row accepted gives the height", ObjBar, 10, 50, 30, 2, EndPoint, Down + Down + Right + "\r", 10, 50, 31, 4},
      {"BAR end: Esc restores the height", ObjBar, 10, 50, 30, 10, EndPoint, Up + Up + "\x1b\r", 10, 50, 30, 10},
      {"CIRCLE radius: from its left edge to column 40", ObjCircle, 60, 30, 10, 0, EndPoint, Repeat(Left, 10) + "\r", 60, 30, 20, 0},
      {"CIRCLE radius: Left at column 0 jumps to 120", ObjCircle, 60, 30, 60, 0, EndPoint, Left + "\r", 60, 30, 60, 0},
      {"CIRCLE radius: rows do not move", ObjCircle, 60, 30, 10, 0, EndPoint, Up + Down + Down + "\r", 60, 30, 10, 0},
      {"CIRCLE centre: Up at row 0 jumps to 255", ObjCircle, 60, 0, 10, 0, BeginPoint, Up + "\r", 60, 255, 10, 0},
      {"CIRCLE centre: Left at column 0 to 255", ObjCircle, 0, 20, 10, 0, BeginPoint, Left + "\r", 255, 20, 10, 0},
      {"CIRCLE radius above its centre column starts right", ObjCircle, 20, 30, 30, 0, EndPoint, "x\r", 20, 30, 30, 0},
      {"CIRCLE radius beyond 120 both ways: kept until moved", ObjCircle, 100, 30, 110, 0, EndPoint, "x\r", 100, 30, 110, 0},
      {"CIRCLE radius beyond 120 both ways: from the limit", ObjCircle, 100, 30, 110, 0, EndPoint, Left + "\r", 100, 30, 19, 0},
      {"CIRCLE radius beyond its centre: Esc puts it back", ObjCircle, 63, 28, 70, 0, EndPoint, Left + "\x1b\r", 63, 28, 70, 0},
      {"Esc after moves, then Enter: the entry position", ObjLine, 10, 10, 20, 15, EndPoint, Right + Right + Down + "\x1b" + Right + "+\r", 10, 10, 20, 15},
      {"space accepts, + cancels", ObjLine, 10, 10, 20, 15, BeginPoint, Left + "+ ", 10, 10, 20, 15},
      {"NONE moves within a LINE's limits", ObjNone, 0, 0, 200, 200, EndPoint, Left + "\r", 0, 0, 125, 54},
      {"a disabled BAR keeps a BAR's rules: its bottom row stays", -ObjBar, 10, 20, 30, 5, BeginPoint, Up + "\r", 10, 19, 30, 6},
      {"a disabled CIRCLE's radius moves only along its row", -ObjCircle, 60, 30, 10, 0, EndPoint, Up + Left + "\r", 60, 30, 11, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetObject(Lv(), 1, c.type, c.x1, c.y1, c.x2, c.y2);
    Place(1, c.point, c.keys);
    EXPECT_EQ(Object(1).Type, c.type);
    EXPECT_EQ(Object(1).X1, c.wantX1);
    EXPECT_EQ(Object(1).Y1, c.wantY1);
    EXPECT_EQ(Object(1).X2, c.wantX2);
    EXPECT_EQ(Object(1).Y2, uint8_t(c.wantY2));
  }
}

TEST_F(PlacementScreen, TheObjectIsStoredAtEveryStepShownMarkedOverItsHighlightAndInTheStatusLine) {
  SetObject(Lv(), 1, ObjLine, 10, 10, 20, 15);
  SetObject(Lv(), 2, ObjLine, 10, 40, 80, 40);
  device.ClearScript();
  device.Pause();
  device.Type(Right + Right);
  EXPECT_THROW(PlaceObject(1, EndPoint), ScriptEnded);
  EXPECT_EQ(Object(1).X2, 22);  // stored already, while the screen is open
  const Snapshot& shot = LastGraphics();
  EXPECT_EQ(shot.GraphicsCaption, "OBJECT 1 LINE  END (22,15)  (10,10)-(22,15)");
  EXPECT_EQ(shot.FollowX, 22);
  EXPECT_EQ(shot.FollowY, 15);
  // The picture: the level with object 1 highlighted where it was at entry, and object 1 marked
  // where it is now.
  SetObject(Lv(), 1, ObjLine, 10, 10, 20, 15);
  std::vector<uint8_t> expected = Rendered(1);
  SetObject(Lv(), 1, ObjLine, 10, 10, 22, 15);
  std::copy(expected.begin(), expected.end(), device.Pixels);
  MarkObject(State.Document, State.CurrentLevel, 1, MarkOn);
  EXPECT_TRUE(SamePixels(Picture(shot), Picture(device)));
}

TEST_F(PlacementScreen, TheMouseMovesThePointFromWhereThePointerWasSetLeftAcceptsRightCancels) {
  State.MousePresent = true;
  device.HasMouse = true;
  SetObject(Lv(), 1, ObjLine, 10, 10, 20, 15);
  device.ClearScript();
  device.Pause();
  device.QueueMouse({30, 20, 0});
  device.QueueMouse({31, 22, 0});
  device.QueueMouse({31, 22, 2});  // the right button: back to the entry position
  device.QueueMouse({45, 25, 0});
  device.QueueMouse({45, 25, 1});  // the left button accepts the previous pass's position
  device.QueueMouse({45, 25, 1});
  device.QueueMouse({45, 25, 0});  // released: the screen waits for this before it ends
  PlaceObject(1, EndPoint);
  EXPECT_EQ(Object(1).X2, 45);
  EXPECT_EQ(Object(1).Y2, 25);
  EXPECT_EQ(device.MouseEventsLeft(), 0u);
  EXPECT_EQ(device.Mode, VideoMode::Text);
  // The pointer was set to the cursor: at the start, and after each pass (the cancel put it back).
  std::vector<int> seen;
  for (const Snapshot& s : device.Snapshots)
    if (s.Mode == VideoMode::Graphics && (seen.empty() || seen.back() != s.FollowX)) seen.push_back(s.FollowX);
  EXPECT_EQ(seen, (std::vector<int>{20, 30, 31, 20, 45}));
}

// The pointer the terminal shows: its first motion puts the point under it, keys then move the point
// from there (by 8 with Shift or Ctrl), a reading of where the keys left it is no motion, and a click
// where the pointer moved takes the point there and accepts it.
TEST_F(PlacementScreen, ThePointGoesUnderThePointerAndKeysMoveItFromThere) {
  State.MousePresent = true;
  device.HasMouse = true;
  SetObject(Lv(), 1, ObjLine, 10, 10, 20, 15);
  device.ClearScript();
  device.Pause();
  device.QueueMouse({30, 20, 0});  // the first motion
  device.Type(Right + CtrlDown);
  device.QueueMouse({31, 28, 0});  // a reading where the keys left the point: no motion
  device.Type("\r");
  PlaceObject(1, EndPoint);
  EXPECT_EQ(Object(1).X2, 31);
  EXPECT_EQ(Object(1).Y2, 28);
  device.ClearScript();
  device.Pause();
  device.Type(Left);
  device.QueueMouse({50, 40, LeftButton});  // a click elsewhere
  device.QueueMouse({50, 40, 0});
  PlaceObject(1, EndPoint);
  EXPECT_EQ(Object(1).X2, 50);
  EXPECT_EQ(Object(1).Y2, 40);
  EXPECT_EQ(device.Mode, VideoMode::Text);
}

TEST_F(PlacementScreen, WithoutAMouseEachPassWaitsForOneKey) {
  SetObject(Lv(), 1, ObjLine, 10, 10, 20, 15);
  device.ClearScript();
  device.Pause();
  device.Type(Right + Right + Right + "\r");
  PlaceObject(1, EndPoint);
  EXPECT_EQ(Object(1).X2, 23);
  EXPECT_EQ(ShotsOf(device, WaitKind::ReadMouse).size(), 0u);
  size_t waits = 0;
  for (const Snapshot* s : ShotsOf(device, WaitKind::ReadKey)) waits += s->Mode == VideoMode::Graphics;
  EXPECT_EQ(waits, 7u);  // 0 and the scan code of each arrow, and Enter
}

}  // namespace
