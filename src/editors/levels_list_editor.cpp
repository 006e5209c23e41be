// The levels list editor: one menu over the level operations.
#include "editors/levels_list_editor.h"

#include "console/console.h"
#include "console/frame.h"
#include "console/menu.h"
#include "console/prompts.h"
#include "document/state.h"
#include "editors/level_editor.h"
#include "editors/level_operations.h"
#include "preview/preview_screens.h"

namespace {

void WriteMenuItem(const char* label, bool canAct, const char* text) {
  WriteItem(label, text, canAct);
  WriteLineEnd();
}

void WriteLevelsItems() {
  const LevelFileHeader& h = Header();
  bool any = h.LevelCount > 0;
  bool room = !LevelsFull();
  WriteMenuItem("1", any, "EDIT LEVEL");
  WriteMenuItem("2", any && room, "COPY LEVEL");
  WriteMenuItem("3", any, "MOVE LEVEL");
  WriteMenuItem("4", any, "DELETE LEVEL");
  WriteMenuItem("5", room, "CREATE SINGLEPLAYER LEVEL");
  WriteMenuItem("6", room, "CREATE MULTIPLAYER LEVEL");
  WriteMenuItem("7", room, "CREATE RACE LEVEL");
  WriteMenuItem("8", room, "CREATE CTF LEVEL");
  WriteMenuItem("9", true, "PREVIEW LEVELS");
  WriteLineEnd();
}

int16_t LevelCountLimit() { return int16_t(Header().LevelCount); }

void EditItem() {
  int n = PromptNumber("EDIT WHICH LEVEL", "0=CANCEL", 0, 0, LevelCountLimit());
  State.CurrentLevel = uint8_t(n);
  if (n != 0) LevelEditor();
}

void CopyItem() {
  int source = PromptNumber("COPY WHICH LEVEL", "0=CANCEL", 0, 0, LevelCountLimit());
  if (source != 0) CopyLevel(source);
}

void MoveItem() {
  int source = PromptNumber("MOVE WHICH LEVEL", "0=CANCEL", 0, 0, LevelCountLimit());
  if (source == 0) return;
  ShowLiveLevel(source);
  int destination = PromptNumber("NEW LEVEL NUMBER", "ENTER 0 TO CANCEL", 0, 0, LevelCountLimit());
  State.CurrentLevel = uint8_t(destination);
  if (destination != 0) MoveLevel(source, destination);
}

void DeleteItem() {
  int n = PromptNumber("DELETE WHICH LEVEL", "0=CANCEL", 0, 0, LevelCountLimit());
  State.CurrentLevel = uint8_t(n);
  if (n == 0) return;
  ShowLiveLevel(n);
  int confirmation = PromptNumber("PLEASE CONFIRM LEVEL TO *REMOVE*", "ENTER 0 TO CANCEL", 0, 0, LevelCountLimit());
  if (confirmation == n) DeleteLevel(n);
}

void CreateItem(LevelCategory category) {
  if (CreateLevel(category) != 0) LevelEditor();
}

void PreviewItem() {
  ShowManyLevels(uint8_t(PromptNumber("MAP SIZE", "4=SHRINK 16 MAPS ON SCREEN", 1, 5, 32)));
}

}  // namespace

void LevelsListEditor() {
  for (;;) {
    DrawHeading(PanelLevels, "EDIT LEVELS");
    ShowLiveLevel(State.CurrentLevel);  // the level the last answer named
    WriteLevelsItems();
    uint8_t choice = ChooseMenuItem(9, HelpLevels);
    if (choice == MenuBack) return;
    bool any = Header().LevelCount > 0;
    bool room = !LevelsFull();
    switch (choice) {
      case 1: if (any) EditItem(); break;
      case 2: if (any && room) CopyItem(); break;
      case 3: if (any) MoveItem(); break;
      case 4: if (any) DeleteItem(); break;
      case 5: if (room) CreateItem(LevelCategory::Singleplayer); break;
      case 6: if (room) CreateItem(LevelCategory::Multiplayer); break;
      case 7: if (room) CreateItem(LevelCategory::Race); break;
      case 8: if (room) CreateItem(LevelCategory::Ctf); break;
      case 9: PreviewItem(); break;
      default: break;
    }
  }
}
