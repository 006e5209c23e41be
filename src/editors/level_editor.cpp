// The level editor: keeps the singleplayer name and CompiledSize current on every pass.
#include "editors/level_editor.h"

#include <string>

#include "compiler/derived_fields.h"
#include "console/console.h"
#include "console/frame.h"
#include "console/menu.h"
#include "console/prompts.h"
#include "console/status_row.h"
#include "console/text.h"
#include "document/limits.h"
#include "document/state.h"
#include "editors/balls_editor.h"
#include "editors/level_map.h"
#include "editors/level_operations.h"
#include "editors/level_settings_editor.h"
#include "editors/object_operations.h"
#include "editors/objects_editor.h"
#include "editors/problems_list.h"
#include "editors/sprite_editor.h"
#include "editors/worms_editor.h"
#include "preview/preview_screens.h"

namespace {

std::string WormsValue(const Level& level, bool single) {
  const WormStart& first = level.Worms[1];
  if (single) return "(" + IntToStr(first.X) + "," + IntToStr(first.Y) + ":" + IntToStr(first.Direction) + ")";
  std::string value = "(";
  for (int w = 1; w <= MaxWorms; ++w) value += (w > 1 ? ";" : "") + IntToStr(level.Worms[w].Direction);
  return value + ")";
}

void WriteLevelItems(const Level& level, bool single) {
  WriteItem("1", "DESCRIPTION ");
  WriteValue("(" + level.Description.Text() + ")");
  WriteLineEnd();
  WriteItem("2", "NAME ");
  WriteValue("(" + level.Name.Text() + ")");
  WriteLineEnd();
  WriteItem("3", "LEVEL SETTINGS");
  WriteLineEnd();
  WriteItem("4", "SPRITE ");
  WriteValue(level.SpriteSize == 0 ? "(DEFAULT)" : "(" + IntToStr(level.SpriteSize) + ")");
  WriteLineEnd();
  WriteItem("5", "BOUNCY BALLS ");
  WriteValue("(" + IntToStr(level.BallCount) + ")");
  WriteLineEnd();
  WriteItem("6", "WORMS ");
  WriteValue(WormsValue(level, single));
  WriteLineEnd();
  WriteItem("7", "FIELD SIZE ");
  WriteValue("(" + IntToStr(level.FieldWidth) + "," + IntToStr(level.FieldHeight) + ")");
  WriteLineEnd();
  WriteItem("8", "OBJECTS ");
  WriteValue("(" + IntToStr(level.ObjectCount) + ")");
  WriteLineEnd();
  WriteItem("9", "PREVIEW LEVEL");
}

// The borders go before the questions and come back after each answer, so Enter twice keeps one of each.
uint8_t PromptFieldSize(const char* caption, const char* hint, uint8_t current) {
  return uint8_t(PromptNumber(caption, hint, FieldSizeRange.Low, current, FieldSizeRange.High));
}

// A level whose own objects fill it gets no borders, and the bottom row says so.
void EditFieldSize(Level& level) {
  RemoveBorderBars(level);
  level.FieldWidth =
      PromptFieldSize("ENTER FIELD WIDTH", "128=ONE SCREEN; MORE WILL SCROLL THE    SCREEN", level.FieldWidth);
  bool room = AppendRightBorder(level);
  level.FieldHeight =
      PromptFieldSize("ENTER FIELD HEIGHT", "57=ONE SCREEN; MORE WILL SCROLL THE     SCREEN", level.FieldHeight);
  room = AppendBottomBorder(level) && room;
  if (!room) ShowStatusMessage("NO ROOM FOR THE BORDER BARS: " + IntToStr(MaxObjects) + " OBJECTS");
}

}  // namespace

void LevelEditor() {
  const int n = State.CurrentLevel;
  if (!LevelExists(n)) return;
  Level& level = LevelAt(n);
  for (;;) {
    if (!LevelStillShown(n)) return;  // undone: the levels list shows what there is
    const bool single = CategoryOf(Header(), n) == LevelCategory::Singleplayer;
    if (!State.HistoryRedraw) RefreshLevelDerivedFields(State.Document, n);
    DrawHeading(PanelLevelFacts, "EDIT LEVEL #" + IntToStr(n));
    ShowLiveLevel(n);
    WriteLevelItems(level, single);
    switch (ChooseMenuItemOf(ProblemScreen::Level, n, 0, 9, HelpNone, OffersMap)) {
      case 1:
        level.Description.Set(PromptText("ENTER DESCRIPTION FOR THIS LEVEL",
                                         "THIS WON'T BE DISPLAYED DURING THE GAME,IT'S JUST TO MAKE EDITING EASIER",
                                         level.Description.Text(), level.Description.Max));
        break;
      case 2:
        // The same caption as the description's; only the hint differs.
        level.Name.Set(PromptText("ENTER DESCRIPTION FOR THIS LEVEL",
                                  "MULTIPLAYER LEVELS CAN BE NAMED TO MAKE   LIFE EASIER FOR THE PLAYER",
                                  level.Name.Text(), level.Name.Max));
        break;
      case 3: EditLevelSettings(); break;
      case 4: SpriteEditor(); break;
      case 5: EditBalls(); break;
      case 6: EditWorms(); break;
      case 7: EditFieldSize(level); break;
      case 8: EditObjects(); break;
      case 9: PreviewLevel(0); break;
      case MenuMap: LevelMap(); break;
      case MenuBack: return;
      default: break;
    }
  }
}
