#include "app/live_view.h"

#include <algorithm>

#include "compiler/compiled_data.h"
#include "compiler/format.h"
#include "console/console.h"
#include "console/text.h"
#include "document/state.h"
#include "platform/terminal_live_view.h"
#include "preview/renderer.h"
#include "preview/surface.h"

// The device keeps room for a picture of the level grid.
static_assert(LiveRoomWidth == LevelGridWidth && LiveRoomHeight == LevelGridHeight);

namespace {

// What the picture and its caption are made from: the whole document (the caption's free memory
// counts every level) and the wish.
std::string SourceOfPicture() {
  std::string source(reinterpret_cast<const char*>(&State.Document), sizeof State.Document);
  source += char(State.LiveLevel);
  source.append(reinterpret_cast<const char*>(&State.LiveHighlight), sizeof State.LiveHighlight);
  return source;
}

// The part of the surface shown: the grid's 256 x 192 pixels, and whatever the level has beyond them
// (a circle over the right edge, a field taller than the grid).
void MeasureExtent(LiveView& view) {
  int width = LevelGridWidth, height = LevelGridHeight;
  for (int y = 0; y < GraphicsHeight; ++y)
    for (int x = 0; x < GraphicsWidth; ++x)
      if (view.Pixels[y * GraphicsWidth + x] != 0) {
        width = std::max(width, x + 1);
        height = std::max(height, y + 1);
      }
  view.Width = width;
  view.Height = height;
}

}  // namespace

namespace {

// The record's size; where its one byte cannot hold it, what it is over.
std::string RecordSizeText(int bytes) {
  return IntToStr(bytes) + " BYTES" + (bytes > MostRecordBytes ? " OVER " + IntToStr(MostRecordBytes) : "");
}

}  // namespace

std::string LiveCaption(int n) {
  const LevelFileHeader& h = Header();
  const Level& lv = LevelAt(n);
  LevelCategory category = CategoryOf(h, n);
  std::string caption = "LEVEL " + IntToStr(n) + " " + UpperCase(CategoryName(category));
  if (category != LevelCategory::Singleplayer) caption += " " + IntToStr(NumberWithinCategory(h, n));
  if (lv.Name.Size() > 0) caption += "  " + lv.Name.Text();
  caption += "  " + IntToStr(lv.FieldWidth) + "X" + IntToStr(lv.FieldHeight);
  caption += "  " + RecordSizeText(MeasureLevelRecordBytes(State.Document, n)) + ", " +
             IntToStr(FreeMemory(MeasureCompiledData(State.Document))) + " FREE";
  return caption;
}

void DrawLiveView(LiveView& view) {
  int n = State.LiveLevel;
  if (n < 1 || n > Header().LevelCount || n > MaxLevels) {
    view.Shown = false;
    view.Source.clear();
    return;
  }
  std::string source = SourceOfPicture();
  if (view.Shown && source == view.Source) return;
  Surface surface{view.Pixels};
  ClearSurface(surface);
  RenderLevel(State.Document, n, State.LiveHighlight, surface);
  view.Caption = LiveCaption(n);
  const int bytes = MeasureLevelRecordBytes(State.Document, n);
  const std::string size = RecordSizeText(bytes);
  view.MarkFrom = bytes > MostRecordBytes ? int(view.Caption.rfind(size)) : 0;
  view.MarkLength = bytes > MostRecordBytes ? int(size.size()) : 0;
  PreviewPaletteColours(view.Palette);
  MeasureExtent(view);
  view.Shown = true;
  view.Source = std::move(source);
}
