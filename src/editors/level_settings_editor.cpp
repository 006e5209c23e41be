// The level settings editor.
#include "editors/level_settings_editor.h"

#include <string>

#include "console/console.h"
#include "console/frame.h"
#include "console/menu.h"
#include "console/prompts.h"
#include "console/text.h"
#include "document/limits.h"
#include "document/state.h"
#include "editors/level_operations.h"

namespace {

std::string InParentheses(int value) { return "(" + IntToStr(value) + ")"; }

void WriteFirstItem(const Level& level, LevelCategory category) {
  switch (category) {
    case LevelCategory::Ctf:
      WriteItem("1", "FLAG POSITIONS ");
      WriteValue("(" + IntToStr(level.Flag1X) + "," + IntToStr(level.Flag1Y) + ")(" + IntToStr(level.Flag2X) + "," +
                 IntToStr(level.Flag2Y) + ")");
      break;
    case LevelCategory::Race:
      WriteItem("1", "LAP BORDERS ");
      WriteValue("(" + IntToStr(level.HorizontalLapBorder()) + "; " + IntToStr(level.VerticalLapBorder()) + ")");
      break;
    case LevelCategory::Multiplayer:
    case LevelCategory::Singleplayer:
      // Multiplayer levels keep their peas: the item cannot act there.
      WriteItem("1", "NUMBER OF PEAS ", category == LevelCategory::Singleplayer);
      WriteValue(InParentheses(level.PeaCount));
      break;
  }
  WriteLineEnd();
}

void WriteSettingsItems(const Level& level, LevelCategory category) {
  WriteFirstItem(level, category);
  WriteItem("2", "GAME DELAY ");
  WriteValue(InParentheses(level.Delay));
  WriteLineEnd();
  WriteItem("3", "STARTING LENGTH ");
  WriteValue(InParentheses(level.StartLength));
  WriteLineEnd();
  WriteItem("4", "GROWTH ");
  WriteValue(InParentheses(level.Growth));
}

// The flag's top-left corner keeps the whole flag inside the frame. In a field too small for the
// flag the range is empty, and the prompt raises its maximum to the minimum.
uint8_t PromptFlag(const char* caption, const char* hint, uint8_t current, int fieldSize, int flagSize) {
  const ValueRange r = FlagRange(fieldSize, flagSize);
  return uint8_t(PromptNumber(caption, hint, int16_t(r.Low), current, int16_t(r.High)));
}

// The defaults are the middle of the field, not the stored border.
uint8_t PromptLapBorder(const char* caption, const char* hint, int fieldSize) {
  const ValueRange r = LapBorderRange(fieldSize);
  return uint8_t(PromptNumber(caption, hint, int16_t(r.Low), int16_t(fieldSize / 2), int16_t(r.High)));
}

void EditFlags(Level& level) {
  const int s = SpriteSizeInUse(level, Header());
  const char* const first = "FLAG OF PLAYERS 1 AND 3";
  const char* const second = "FLAG OF PLAYERS 2 AND 4";
  level.Flag1X = PromptFlag("ENTER X-COORDINATE OF FLAG #1", first, level.Flag1X, level.FieldWidth, s);
  level.Flag1Y = PromptFlag("ENTER Y-COORDINATE OF FLAG #1", first, level.Flag1Y, level.FieldHeight, s);
  level.Flag2X = PromptFlag("ENTER X-COORDINATE OF FLAG #2", second, level.Flag2X, level.FieldWidth, s);
  level.Flag2Y = PromptFlag("ENTER Y-COORDINATE OF FLAG #2", second, level.Flag2Y, level.FieldHeight, s);
}

void EditLapBorders(Level& level) {
  level.HorizontalLapBorder() =
      PromptLapBorder("ENTER HORIZONTAL LAP BORDER", "USUALLY THE MIDDLE OF THE SCREEN", level.FieldHeight);
  level.VerticalLapBorder() =
      PromptLapBorder("ENTER VERTICAL LAP BORDER", "USUALLY THE CENTER OF THE SCREEN", level.FieldWidth);
}

void EditFirstItem(Level& level, LevelCategory category) {
  switch (category) {
    case LevelCategory::Ctf: EditFlags(level); break;
    case LevelCategory::Race: EditLapBorders(level); break;
    case LevelCategory::Singleplayer:
      level.PeaCount = uint8_t(PromptNumber("ENTER TOTAL NUMBER OF PEAS", "TOO MANY PEAS WILL MAKE A LEVEL BORING",
                                            LeastPeas, level.PeaCount, 255));
      break;
    case LevelCategory::Multiplayer: break;
  }
}

}  // namespace

void EditLevelSettings() {
  const int n = State.CurrentLevel;
  Level& level = CurrentLevelRecord();
  for (;;) {
    if (!LevelStillShown(n)) return;
    const LevelCategory category = CategoryOf(Header(), n);
    DrawHeading(PanelLevelFacts, "LEVEL #" + IntToStr(n) + " SETTINGS");
    ShowLiveLevel(n);
    WriteSettingsItems(level, category);
    switch (ChooseMenuItem(4, HelpNone)) {
      case 1: EditFirstItem(level, category); break;
      case 2:
        level.Delay = uint8_t(PromptNumber("ENTER NEW DELAY", "0=FASTEST; 4=AVERAGE; 10=SLOW", 0, level.Delay, 255));
        break;
      case 3:
        level.StartLength = uint8_t(PromptNumber("ENTER WORM BEGIN SIZE",
                                                 "15=NORMAL; TOO SHORT WORMS WILL BE HARD TO PLAY WITH",
                                                 LeastStartLength, level.StartLength, 255));
        break;
      case 4:
        level.Growth = uint8_t(PromptNumber("ENTER GROWTH PER PEA", "0=NO GROWTH; 15=NORMAL", 0, level.Growth, 255));
        break;
      case MenuBack: return;
      default: break;
    }
  }
}
