// The defaults editor: the settings of the header that belong to no level.
#include "editors/defaults_editor.h"

#include <string>

#include "compiler/compiled_data.h"
#include "compiler/derived_fields.h"
#include "compiler/format.h"
#include "console/colours.h"
#include "console/console.h"
#include "console/frame.h"
#include "console/menu.h"
#include "console/prompts.h"
#include "console/text.h"
#include "document/state.h"
#include "editors/sprite_rows.h"

namespace {

constexpr int FirstRowItem = 5;  // items 1-4 come before the default sprite's rows
constexpr int MessageShown = 18;
const char* const Congratulations = "Congratulations!!";

bool ShowsMessage(uint16_t endType) { return endType == EndTypeMessage || endType == EndTypeSmallerMsg; }

// An end type from a file written elsewhere shows as NONE, which is how it compiles.
const char* EndTypeName(uint16_t endType) { return EndTypeNames[ShowsMessage(endType) ? endType : uint16_t(EndTypeNone)]; }

std::string MessageStart(const std::string& message) {
  if (message.size() <= size_t(MessageShown)) return "(" + message + ")";
  return "(" + message.substr(0, MessageShown) + "...)";
}

void WriteDefaultsItems() {
  const LevelFileHeader& h = Header();
  WriteItem("1", "HISCORE NAME ");
  WriteValue("(" + std::string(reinterpret_cast<const char*>(h.HiscoreName), 3) + ")");
  WriteLineEnd();
  WriteItem("2", "END TYPE ");
  WriteValue(std::string("(") + EndTypeName(h.EndType) + ")");
  WriteLineEnd();
  if (ShowsMessage(h.EndType)) {
    WriteItem("3", "EDIT MESSAGE ");
    WriteValue(MessageStart(h.EndMessage.Text()));
  } else {
    WriteIn(TextColour, "3: CONFIGURE END");
  }
  WriteLineEnd();
  WriteItem("4", "SPRITE SIZE ");
  WriteValue("(" + IntToStr(h.DefaultSprite.Size) + ")");
  WriteLineEnd();
  WriteSpriteRowItems(h.DefaultSprite.Rows, h.DefaultSprite.Size, FirstRowItem);
}

// A shorter answer is filled with spaces: the three characters are always written.
void EditHiscoreName() {
  LevelFileHeader& h = Header();
  std::string name = PromptText("DEFAULT NAME OF HISCORES", "LENGTH 3 CHARS",
                                std::string(reinterpret_cast<const char*>(h.HiscoreName), 3), 3);
  name.resize(3, ' ');
  for (int i = 0; i < 3; ++i) h.HiscoreName[i] = uint8_t(name[size_t(i)]);
}

void EditEndType() {
  LevelFileHeader& h = Header();
  h.EndType = uint16_t(PromptNumber("ENTER NEW END TYPE", NumberedLines(EndTypeNames, 3), 0, 0, 2));
  if (ShowsMessage(h.EndType)) h.EndMessage.Set(Congratulations);
  RebuildEndCode(State.Document);
}

// The message is kept short enough for its routine to fit the 255 bytes of EndCode.
void EditEndMessage() {
  LevelFileHeader& h = Header();
  const int most = MaxEndMessageLength(h.EndType);
  h.EndMessage.Set(PromptText("ENTER NEW END MESSAGE", "MAX " + IntToStr(most) + " CHARS", Congratulations,
                              uint8_t(most)));
  RebuildEndCode(State.Document);
}

void EditDefaultSpriteSize() {
  Sprite& sprite = Header().DefaultSprite;
  ResizeSprite(sprite.Size, sprite.Rows,
               PromptNumber("ENTER THE DEFAULT SPRITE SIZE", "CAN BE CHANGED PER LEVEL", 1, sprite.Size,
                            MaxSpriteSize));
}

}  // namespace

void DefaultsEditor() {
  for (;;) {
    DrawHeading(PanelNone, "CHANGE DEFAULTS");
    WriteDefaultsItems();
    const LevelFileHeader& h = Header();
    const int rows = RowsShown(h.DefaultSprite.Size);
    const uint8_t choice = ChooseMenuItem(uint8_t(rows + FirstRowItem - 1), HelpNone);
    if (choice == MenuBack) return;
    if (choice == 1) {
      EditHiscoreName();
    } else if (choice == 2) {
      EditEndType();
    } else if (choice == 3) {
      if (ShowsMessage(h.EndType)) EditEndMessage();
    } else if (choice == 4) {
      EditDefaultSpriteSize();
    } else if (choice >= FirstRowItem && choice < FirstRowItem + rows) {
      EditSpriteRow(Header().DefaultSprite.Rows, choice - FirstRowItem + 1);
    }
  }
}
