// The top of the editing tree: title, description and the editors of the whole file.
#include "editors/main_menu.h"

#include "console/console.h"
#include "console/frame.h"
#include "console/menu.h"
#include "console/prompts.h"
#include "console/text.h"
#include "document/state.h"
#include "editors/defaults_editor.h"
#include "editors/game_types_editor.h"
#include "editors/levels_list_editor.h"

void MainMenu() {
  for (;;) {
    LevelFileHeader& h = Header();
    DrawHeading(PanelFileFacts, UpperCase(h.Title.Text()));
    WriteItem("1", "EDIT TITLE");
    WriteLineEnd();
    WriteItem("2", "DESCRIPTION");
    WriteLineEnd();
    WriteItem("3", "DEFAULTS");
    WriteLineEnd();
    WriteItem("4", "GAME TYPES");
    WriteLineEnd();
    WriteItem("5", "LEVELS");
    WriteValue(" (" + IntToStr(h.LevelCount) + ")");
    WriteLineEnd();
    uint8_t choice = ChooseMenuItem(5, HelpMainMenu);
    switch (choice) {
      case 1:
        h.Title.Set(PromptText("ENTER NEW TITLE FOR THIS LEVELFILE",
                               "NOTE TI-86 DISPLAYS ONLY 22 CHARS ON THEFIRST LINE", h.Title.Text(), h.Title.Max));
        break;
      case 2:
        h.Description.Set(PromptText("ENTER NEW DESCRIPTION FOR THIS LEVELFILE",
                                     "DISPLAYED AT THE LEVEL-SELECTION SCREEN.", h.Description.Text(),
                                     h.Description.Max));
        break;
      case 3:
        DefaultsEditor();
        break;
      case 4:
        EditGameTypes();
        break;
      case 5:
        LevelsListEditor();
        break;
      case MenuBack:
        return;
      default:
        break;
    }
  }
}
