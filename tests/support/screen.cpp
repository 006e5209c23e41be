#include "tests/support/screen.h"

#include <cstring>
#include <iterator>

#include "document/state.h"
#include "platform/terminal_bytes.h"
#include "platform/terminal_live_view.h"

ScriptedScreenTest::ScriptedScreenTest() {
  ResetState();
  SetDevice(&device);
}

ScriptedScreenTest::~ScriptedScreenTest() {
  EXPECT_TRUE(SameTextWithLiveView(device));
  SetDevice(nullptr);
}

namespace {

// Whether the live view's cells hold a picture: half blocks, or the cells under an image.
bool PictureIn(const TermGrid& grid, const GraphicsGeometry& g) {
  for (int r = g.Row; r < g.Row + g.Rows && r < grid.Height; ++r)
    for (int c = g.Column; c < g.Column + g.Columns && c < grid.Width; ++c)
      if (grid.At(c, r).Glyph == UpperHalfBlock || grid.At(c, r).Glyph == UnderImage) return true;
  return false;
}

}  // namespace

testing::AssertionResult SameTextWithLiveView(const ScriptedDevice& device) {
  static ScriptedDevice shown;
  const WindowMetrics windows[] = {{160, 25}, {240, 67, 9, 18}};
  const GraphicsMeans means[] = {GraphicsMeans::Blocks, GraphicsMeans::Kitty};
  int screen = 0;
  for (const Snapshot& shot : device.Snapshots) {
    ++screen;
    if (shot.Mode != VideoMode::Text) continue;
    std::memcpy(shown.Text, shot.Cells, sizeof shown.Text);
    std::memcpy(shown.Palette, shot.Palette, sizeof shown.Palette);
    shown.CursorColumn = shot.CursorColumn;
    shown.CursorRow = shot.CursorRow;
    shown.CursorVisible = shot.CursorVisible;
    shown.Live.Shown = !shot.LivePixels.empty();
    if (shown.Live.Shown) std::memcpy(shown.Live.Pixels, shot.LivePixels.data(), sizeof shown.Live.Pixels);
    shown.Live.Width = shot.LiveWidth;
    shown.Live.Height = shot.LiveHeight;
    shown.Live.Caption = shot.LiveCaption;
    TermGrid plain = ComposeTextScreen(shown, TextColumns, TextRows, ColourDepth::TrueColour);
    for (size_t i = 0; i < std::size(windows); ++i) {
      const WindowMetrics& w = windows[i];
      LiveLayout l = LiveLayoutFor(means[i], w);
      if (!l.Room) return testing::AssertionFailure() << "no room in " << w.Columns << "x" << w.Rows;
      TermGrid grid = ComposeTextScreen(shown, w.Columns, w.Rows, ColourDepth::TrueColour, l.TextColumn, l.TextRow);
      GraphicsGeometry g;
      if (shown.Live.Shown) {
        g = LiveViewGeometry(means[i], w, l, shown.Live.Width, shown.Live.Height);
        PutLiveView(grid, shown.Live, g, ColourDepth::TrueColour);
        if (!PictureIn(grid, g)) return testing::AssertionFailure() << "screen " << screen << ": the picture is missing";
      }
      for (int r = 0; r < TextRows; ++r)
        for (int c = 0; c < TextColumns; ++c)
          if (!(grid.At(l.TextColumn + c, l.TextRow + r) == plain.At(c, r)))
            return testing::AssertionFailure() << "screen " << screen << ", " << w.Columns << "x" << w.Rows
                                               << ": the text screen's cell " << c + 1 << "," << r + 1
                                               << " differs beside the live view";
      if (grid.CursorVisible != plain.CursorVisible ||
          (plain.CursorVisible && (grid.CursorX != plain.CursorX + l.TextColumn || grid.CursorY != plain.CursorY + l.TextRow)))
        return testing::AssertionFailure() << "screen " << screen << ": the cursor moved";
    }
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult AreaShows(const Screen& screen, int left, int top, int right, int bottom,
                                   const std::vector<std::string>& expected) {
  std::vector<std::string> seen;
  for (int r = top; r <= bottom; ++r) seen.push_back(screen.trimmed(r, left, right));
  std::vector<std::string> wanted = expected;
  wanted.resize(seen.size());
  if (seen == wanted && expected.size() <= seen.size()) return testing::AssertionSuccess();
  testing::AssertionResult failure = testing::AssertionFailure();
  failure << "columns " << left << "-" << right << ", rows " << top << "-" << bottom << "\n";
  for (size_t i = 0; i < std::max(seen.size(), expected.size()); ++i) {
    std::string s = i < seen.size() ? seen[i] : "(past the area)";
    std::string e = i < expected.size() ? expected[i] : "";
    failure << (s == e ? "   " : " ! ") << "row " << top + int(i) << "  seen: |" << s << "|\n"
            << "          wanted: |" << e << "|\n";
  }
  return failure;
}

testing::AssertionResult SamePixels(const Picture& actual, const Picture& expected, int x0, int y0, int width,
                                    int height) {
  if (!actual.shown()) return testing::AssertionFailure() << "no picture was shown (text mode)";
  int differing = 0, firstX = -1, firstY = -1;
  for (int y = y0; y < y0 + height; ++y)
    for (int x = x0; x < x0 + width; ++x)
      if (actual.at(x, y) != expected.at(x, y) && differing++ == 0) firstX = x, firstY = y;
  if (differing == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << differing << " pixels differ; the first at (" << firstX << ", " << firstY
                                     << "): " << int(actual.at(firstX, firstY)) << " where "
                                     << int(expected.at(firstX, firstY)) << " was expected";
}

std::vector<const Snapshot*> ShotsOf(const ScriptedDevice& device, WaitKind wait) {
  std::vector<const Snapshot*> shots;
  for (const Snapshot& shot : device.Snapshots)
    if (shot.Wait == wait) shots.push_back(&shot);
  return shots;
}
