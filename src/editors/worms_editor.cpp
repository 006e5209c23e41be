// The worms editor: two items per worm, its direction and its position.
#include "editors/worms_editor.h"

#include <algorithm>
#include <string>

#include "console/console.h"
#include "console/frame.h"
#include "console/menu.h"
#include "console/prompts.h"
#include "console/text.h"
#include "document/limits.h"
#include "document/state.h"
#include "editors/level_operations.h"
#include "editors/object_operations.h"

namespace {

void WriteWormItems(const Level& level, int worms) {
  for (int w = 1; w <= worms; ++w) {
    const WormStart& worm = level.Worms[w];
    const std::string number = IntToStr(w);
    WriteItem(IntToStr(2 * w - 1), "WORM #" + number + " DIRECTION ");
    WriteValue("(" + IntToStr(worm.Direction) + ")");
    WriteLineEnd();
    WriteItem(IntToStr(2 * w), "WORM #" + number + " POSITION ");
    WriteValue("(" + IntToStr(worm.X) + "," + IntToStr(worm.Y) + ")");
    WriteLineEnd();
  }
}

// One coordinate: the field less its frame on both sides, the centre in the hint. A field too small
// for the frame (only a damaged file has one) leaves the one place at the frame, as the prompt does.
uint8_t PromptCoordinate(int w, const char* axis, uint8_t current, int fieldSize, int centre) {
  const ValueRange r = WormRange(fieldSize);
  const int high = std::max(r.Low, r.High);
  return uint8_t(PromptNumber("ENTER WORM #" + IntToStr(w) + " BEGIN " + axis + "-POSITION",
                              "SCREEN = " + IntToStr(r.Low) + "-" + IntToStr(high) + "; CENTER = " + IntToStr(centre),
                              int16_t(r.Low), current, int16_t(high)));
}

void EditDirection(WormStart& worm, int w) {
  worm.Direction = uint8_t(PromptNumber("ENTER WORM #" + IntToStr(w) + " STARTING DIRECTION",
                                        "0=DOWN; 64=RIGHT; 128=UP; 192=LEFT", 0, worm.Direction, 255));
}

void EditPosition(const Level& level, WormStart& worm, int w) {
  const FieldCentre centre = CentreOf(level);
  worm.X = PromptCoordinate(w, "X", worm.X, level.FieldWidth, centre.X);
  worm.Y = PromptCoordinate(w, "Y", worm.Y, level.FieldHeight, centre.Y);
}

}  // namespace

void EditWorms() {
  const int n = State.CurrentLevel;
  Level& level = CurrentLevelRecord();
  for (;;) {
    if (!LevelStillShown(n)) return;
    const int worms = WormsOf(CategoryOf(Header(), n));
    DrawHeading(PanelNone, "EDIT WORMS IN LEVEL #" + IntToStr(n));
    ShowLiveLevel(n);
    WriteWormItems(level, worms);
    const uint8_t choice = ChooseMenuItem(uint8_t(2 * worms), HelpWorms);
    if (choice == MenuBack) return;
    if (choice < 1 || choice > 2 * worms) continue;
    const int w = (choice + 1) / 2;
    if (choice % 2 == 1)
      EditDirection(level.Worms[w], w);
    else
      EditPosition(level, level.Worms[w], w);
  }
}
