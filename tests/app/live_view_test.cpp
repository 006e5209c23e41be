// The live view beside the text screens: the picture the hook makes, its caption, and how a terminal
// shows it (half-blocks read back through libvterm, kitty images decoded).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "app/live_view.h"
#include "compiler/compiled_data.h"
#include "console/frame.h"
#include "document/state.h"
#include "platform/terminal_bytes.h"
#include "platform/terminal_kitty.h"
#include "platform/terminal_live_view.h"
#include "preview/renderer.h"
#include "tests/support/emulated_terminal.h"
#include "tests/support/kitty_screen.h"
#include "tests/support/preview_fixture.h"

namespace {

struct LiveViewTest : PreviewTest {
  std::unique_ptr<LiveView> view = std::make_unique<LiveView>();

  // RenderLevel's picture of level n with the highlight, on a cleared surface.
  void Expected(int n, int16_t highlight) {
    uint8_t current = State.CurrentLevel;
    State.CurrentLevel = uint8_t(n);
    ClearSurface(off);
    RenderLevel(State.Document, State.CurrentLevel, highlight, off);
    State.CurrentLevel = current;
  }
};

TEST_F(LiveViewTest, ShowsTheLevelAskedForWithItsHighlightAndLeavesCurrentLevelAlone) {
  GoldenFourCategories();
  State.CurrentLevel = 1;
  DrawLiveView(*view);
  EXPECT_FALSE(view->Shown) << "nothing asked for";

  ShowLiveLevel(2, 3);
  DrawLiveView(*view);
  ASSERT_TRUE(view->Shown);
  EXPECT_EQ(State.CurrentLevel, 1);
  Expected(2, 3);
  EXPECT_TRUE(SamePixels(Picture(view->Pixels), Picture(off.Pixels)));
  EXPECT_GT(CountOf(20), 0);  // the highlight's colour is in it
  EXPECT_EQ(view->Width, 256);
  EXPECT_EQ(view->Height, 192);
  PaletteEntry preview[256];
  PreviewPaletteColours(preview);
  EXPECT_EQ(std::memcmp(view->Palette, preview, sizeof preview), 0);

  DrawScreenFrame();
  DrawHeading(PanelNone, "ANOTHER SCREEN");
  DrawLiveView(*view);
  EXPECT_FALSE(view->Shown) << "a heading empties the room";

  ShowLiveLevel(Header().LevelCount + 1);
  DrawLiveView(*view);
  EXPECT_FALSE(view->Shown) << "no such level";
  ShowLiveLevel(0);
  DrawLiveView(*view);
  EXPECT_FALSE(view->Shown);
}

TEST_F(LiveViewTest, DrawnAgainOnlyWhenTheDocumentOrTheWishChanges) {
  GoldenFourCategories();
  ShowLiveLevel(1);
  DrawLiveView(*view);
  ASSERT_TRUE(view->Shown);
  view->Pixels[5] = 99;  // a mark that only a new drawing takes away
  DrawLiveView(*view);
  EXPECT_EQ(view->Pixels[5], 99);

  LevelAt(3).Description.Set("ANOTHER LEVEL CHANGED");  // not this level's picture, but the document
  DrawLiveView(*view);
  EXPECT_NE(view->Pixels[5], 99);

  view->Pixels[5] = 99;
  ShowLiveLevel(1, 1);
  DrawLiveView(*view);
  EXPECT_NE(view->Pixels[5], 99);

  view->Pixels[5] = 99;
  SetObject(LevelAt(1), 1, ObjLine, 10, 10, 60, 40);
  DrawLiveView(*view);
  Expected(1, 1);
  EXPECT_TRUE(SamePixels(Picture(view->Pixels), Picture(off.Pixels)));
}

TEST_F(LiveViewTest, ThePartShownTakesInWhatLiesBeyondTheGrid) {
  GoldenTallField();
  ShowLiveLevel(1);
  DrawLiveView(*view);
  ASSERT_TRUE(view->Shown);
  EXPECT_EQ(view->Height, 200);  // the field goes on below row 191
  ResetState();
  MakeDocument(1, 0, 0, 0);
  SetObject(LevelAt(1), 1, ObjCircle, 250, 100, 30, 0);
  ShowLiveLevel(1);
  DrawLiveView(*view);
  EXPECT_EQ(view->Width, 281);  // out to column 280
  EXPECT_EQ(view->Height, 192);
  Expected(1, 0);
  EXPECT_TRUE(SamePixels(Picture(view->Pixels), Picture(off.Pixels)));
}

TEST_F(LiveViewTest, TheCaptionNamesTheLevelItsSizeAndTheMemoryLeft) {
  GoldenFourCategories();
  LevelAt(1).Name.Set("");
  LevelAt(2).Name.Set("ARENA");
  LevelAt(2).FieldWidth = 200;
  LevelAt(2).FieldHeight = 100;
  LevelFile before = State.Document;
  int left = 96000 - MeasureCompiledData(State.Document);
  struct Case {
    int level;
    std::string caption;
  };
  auto bytes = [](int n) { return std::to_string(MeasureLevelRecordBytes(State.Document, n)); };
  const Case cases[] = {
      {1, "LEVEL 1 SINGLEPLAYER  128X57  " + bytes(1)},  // no name yet
      {2, "LEVEL 2 MULTIPLAYER 1  ARENA  200X100  " + bytes(2)},
      {3, "LEVEL 3 RACE 1  " + LevelAt(3).Name.Text() + "  " + std::to_string(LevelAt(3).FieldWidth) + "X" +
              std::to_string(LevelAt(3).FieldHeight) + "  " + bytes(3)},
      {4, "LEVEL 4 CTF 1  " + LevelAt(4).Name.Text() + "  " + std::to_string(LevelAt(4).FieldWidth) + "X" +
              std::to_string(LevelAt(4).FieldHeight) + "  " + bytes(4)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LiveCaption(c.level), c.caption + " BYTES, " + std::to_string(left) + " FREE");
  // Measuring leaves the document as it is (the end routine is not rebuilt).
  EXPECT_EQ(std::memcmp(&before, &State.Document, sizeof before), 0);
}

// A record the one-byte size cannot hold: the caption says so, and marks it for the hint colour.
TEST_F(LiveViewTest, ARecordOver255BytesIsMarkedInTheCaption) {
  MakeDocument(0, 0, 0, 1);
  Level& ctf = LevelAt(1);
  ctf.Name.Set("01");
  for (int k = 1; k <= 55; ++k) SetObject(ctf, k, ObjLine, 10, 10, 20, 20);
  ASSERT_EQ(MeasureLevelRecordBytes(State.Document, 1), 303);
  ShowLiveLevel(1);
  DrawLiveView(*view);
  const std::string size = "303 BYTES OVER 255";
  ASSERT_NE(view->Caption.find("  " + size + ", "), std::string::npos) << view->Caption;
  EXPECT_EQ(view->Caption.substr(size_t(view->MarkFrom), size_t(view->MarkLength)), size);
  // 255 bytes fit: nothing is marked.
  ctf.ObjectCount = 55 - 10;
  ASSERT_EQ(MeasureLevelRecordBytes(State.Document, 1), 253);
  DrawLiveView(*view);
  EXPECT_EQ(view->Caption.find("OVER"), std::string::npos) << view->Caption;
  EXPECT_EQ(view->MarkLength, 0);
}

// --- as a terminal shows it ---

struct Shown {
  TermGrid Grid;
  GraphicsGeometry View;
  LiveLayout Layout;
};

Shown Compose(const Device& d, GraphicsMeans means, const WindowMetrics& window) {
  Shown s;
  s.Layout = LiveLayoutFor(means, window);
  s.View = LiveViewGeometry(means, window, s.Layout, d.Live.Width, d.Live.Height);
  s.Grid = ComposeTextScreen(d, window.Columns, window.Rows, ColourDepth::TrueColour, s.Layout.TextColumn, s.Layout.TextRow);
  PutLiveView(s.Grid, d.Live, s.View, ColourDepth::TrueColour);
  return s;
}

// The highest index of picture pixel (px, py)'s block, the thumbnails' rule.
uint8_t Highest(const Surface& picture, const GraphicsGeometry& g, int px, int py) {
  uint8_t best = 0;
  for (int y = py * g.Shrink; y < std::min((py + 1) * g.Shrink, g.ViewHeight); ++y)
    for (int x = px * g.Shrink; x < std::min((px + 1) * g.Shrink, g.ViewWidth); ++x)
      best = std::max(best, picture.Pixels[y * GraphicsWidth + x]);
  return best;
}

uint32_t Rgb(PaletteEntry e) { return EightBitRgb(e); }

TEST_F(LiveViewTest, HalfBlocksReadBackThroughAnEmulatorAreRenderLevelsPictureShrunk) {
  GoldenFourCategories();
  DrawScreenFrame();
  DrawHeading(PanelLevels, "EDIT LEVELS");
  for (int n : {1, 4}) {
    SCOPED_TRACE(n);
    ShowLiveLevel(n, 2);
    DrawLiveView(device.Live);
    Expected(n, 2);
    for (WindowMetrics window : {WindowMetrics{160, 25}, WindowMetrics{100, 60}, WindowMetrics{340, 110}}) {
      SCOPED_TRACE(window.Columns);
      Shown s = Compose(device, GraphicsMeans::Blocks, window);
      ASSERT_GT(s.View.Columns, 0);
      if (window.Columns == 160) {
        EXPECT_EQ(s.View.Shrink, 4);  // a quarter of the size
      }
      EmulatedTerminal term(window.Columns, window.Rows);
      RenderState state;
      term.Feed(RenderFrame(s.Grid, state, RenderOptions{}));
      const GraphicsGeometry& g = s.View;
      int pictureHeight = (g.ViewHeight + g.Shrink - 1) / g.Shrink, wrong = 0;
      for (int cy = 0; cy < g.Rows; ++cy)
        for (int cx = 0; cx < g.Columns; ++cx) {
          VTermScreenCell cell = term.Cell(g.Column + cx, g.Row + cy);
          uint8_t top = Highest(off, g, cx, 2 * cy);
          uint8_t bottom = 2 * cy + 1 < pictureHeight ? Highest(off, g, cx, 2 * cy + 1) : 0;
          bool same = ShowsPixels(cell, Rgb(device.Live.Palette[top]), Rgb(device.Live.Palette[bottom]),
                                  ColourDepth::TrueColour);
          if (!same && ++wrong <= 3) ADD_FAILURE() << "cell " << cx << "," << cy;
        }
      EXPECT_EQ(wrong, 0);
      std::string caption;
      for (int x = g.Column; x < window.Columns; ++x) AppendUtf8(caption, term.Glyph(x, g.StatusRow));
      EXPECT_EQ(caption.erase(caption.find_last_not_of(' ') + 1), LiveCaption(n));
      EXPECT_EQ(term.Row(s.Layout.TextRow + 1, window.Columns).substr(size_t(s.Layout.TextColumn), 11), "EDIT LEVELS");
    }
  }
}

// The picture kitty shows: each pixel its palette colour, enlarged by the zoom.
std::vector<uint8_t> ExpectedRgb(const Surface& picture, const PaletteEntry palette[256], const GraphicsGeometry& g) {
  std::vector<uint8_t> rgb;
  for (int y = 0; y < g.ViewHeight * g.Zoom; ++y)
    for (int x = 0; x < g.ViewWidth * g.Zoom; ++x) {
      uint32_t c = Rgb(palette[picture.Pixels[y / g.Zoom * GraphicsWidth + x / g.Zoom]]);
      rgb.insert(rgb.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
    }
  return rgb;
}

TEST_F(LiveViewTest, AKittyImagePlacedThenEditedIsRenderLevelsPictureAfterEveryAnswer) {
  GoldenFourCategories();
  ShowLiveLevel(2, 1);
  DrawLiveView(device.Live);
  WindowMetrics window{200, 50, 9, 18};
  Shown s = Compose(device, GraphicsMeans::Kitty, window);
  const GraphicsGeometry& g = s.View;
  ASSERT_EQ(g.Means, GraphicsMeans::Kitty);
  ASSERT_EQ(g.Zoom, 4);
  KittyScreen screen;
  IndexedImage shown = ShownPicture(device.Live.Pixels, g);
  screen.Feed(KittyPlaceImage(shown, device.Live.Palette, g, KittyLiveImageId));
  ASSERT_EQ(screen.Images.count(KittyLiveImageId), 1u);
  EXPECT_EQ(screen.Images[KittyLiveImageId].Column, g.Column);
  EXPECT_EQ(screen.Images[KittyLiveImageId].Row, g.Row);
  Expected(2, 1);
  EXPECT_EQ(screen.Images[KittyLiveImageId].Rgb, ExpectedRgb(off, device.Live.Palette, g));

  // Answers as the objects editor stores them: the object's end point, a new wall, a ball.
  Level& lv = LevelAt(2);
  auto answers = {+[](Level& l) { l.Objects[1].X2 = uint8_t(l.Objects[1].X2 + 7); },
                  +[](Level& l) { SetObject(l, l.ObjectCount + 1, ObjBar, 40, 20, 60, 5); },
                  +[](Level& l) { l.BallCount = 1, l.Balls[1] = BouncyBall{90, 30, 0}; }};
  for (auto answer : answers) {
    answer(lv);
    DrawLiveView(device.Live);
    IndexedImage next = ShownPicture(device.Live.Pixels, g);
    std::vector<PixelRect> rects = ChangedRectangles(shown, next);
    std::string edit = KittyEditImage(next, device.Live.Palette, g, rects, KittyLiveImageId);
    EXPECT_LT(edit.size(), 3000u) << "changed pixels, not a new picture";
    screen.Feed(edit);
    Expected(2, 1);
    ASSERT_EQ(screen.Images[KittyLiveImageId].Rgb, ExpectedRgb(off, device.Live.Palette, g));
    shown = std::move(next);
  }
}

}  // namespace
