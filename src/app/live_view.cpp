#include "app/live_view.h"

#include <algorithm>

#include "compiler/compiled_data.h"
#include "console/text.h"
#include "document/state.h"
#include "preview/renderer.h"
#include "preview/surface.h"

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
  int width = 256, height = 192;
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

std::string LiveCaption(int n) {
  const LevelFileHeader& h = Header();
  const Level& lv = LevelAt(n);
  LevelCategory category = CategoryOf(h, n);
  std::string caption = "LEVEL " + IntToStr(n) + " " + UpperCase(CategoryName(category));
  if (category != LevelCategory::Singleplayer) caption += " " + IntToStr(NumberWithinCategory(h, n));
  if (lv.Name.Size() > 0) caption += "  " + lv.Name.Text();
  caption += "  " + IntToStr(lv.FieldWidth) + "X" + IntToStr(lv.FieldHeight);
  caption += "  " + IntToStr(MeasureLevelRecordBytes(n)) + " BYTES, " +
             IntToStr(CalculatorMemory - CompiledDataBytes()) + " FREE";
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
  // RenderLevel draws CurrentLevel: the level asked for stands in for it while the picture is drawn.
  uint8_t current = State.CurrentLevel;
  State.CurrentLevel = uint8_t(n);
  Surface surface{view.Pixels};
  ClearSurface(surface);
  RenderLevel(State.LiveHighlight, surface);
  view.Caption = LiveCaption(n);
  State.CurrentLevel = current;
  PreviewPaletteColours(view.Palette);
  MeasureExtent(view);
  view.Shown = true;
  view.Source = std::move(source);
}
