// The sprite editor: the size item, then one item per row of the level's own sprite.
#include "editors/sprite_editor.h"

#include "console/colours.h"
#include "compiler/derived_fields.h"
#include "console/console.h"
#include "console/frame.h"
#include "console/menu.h"
#include "console/prompts.h"
#include "console/text.h"
#include "document/limits.h"
#include "document/state.h"
#include "editors/level_operations.h"
#include "editors/sprite_rows.h"

namespace {

constexpr int FirstRowItem = 2;

void WriteSpriteItems(const Level& level) {
  WriteItem("1", "SPRITE SIZE ");
  WriteValue("(" + IntToStr(SpriteSizeInUse(level, Header())) + ")");
  WriteLineEnd();
  if (level.SpriteSize == 0) {
    // The level uses the default sprite: there are no rows of its own to edit.
    WriteIn(TextColour, "2: EDIT SPRITE");
    WriteValue(" (DEFAULT)");
    WriteLineEnd();
  }
  WriteSpriteRowItems(level.SpriteRows, level.SpriteSize, FirstRowItem);
}

// Enter gives the level a sprite of its own of the default's size, its rows cleared, not copied.
void EditSize(Level& level) {
  ResizeSprite(level.SpriteSize, level.SpriteRows,
               PromptNumber("ENTER NEW SPRITE SIZE", "MAXIMUM HEIGHT AND WIDTH; 0=DEFAULT", 0,
                            int16_t(Header().DefaultSprite.Size), MaxSpriteSize));
}

}  // namespace

void SpriteEditor() {
  Level& level = CurrentLevelRecord();
  for (;;) {
    if (!LevelStillShown(State.CurrentLevel)) return;
    if (!State.HistoryRedraw) RefreshLevelDerivedFields(State.Document, State.CurrentLevel);  // the size follows the sprite
    DrawHeading(PanelNone, "EDIT SPRITE");
    ShowLiveLevel(State.CurrentLevel);
    WriteSpriteItems(level);
    const int rows = RowsShown(level.SpriteSize);
    const uint8_t choice = ChooseMenuItem(uint8_t(rows + FirstRowItem - 1), HelpNone);
    if (choice == MenuBack) return;
    if (choice == 1)
      EditSize(level);
    else if (choice >= FirstRowItem && choice < FirstRowItem + rows)
      EditSpriteRow(level.SpriteRows, choice - FirstRowItem + 1);
  }
}
