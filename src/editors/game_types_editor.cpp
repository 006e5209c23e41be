// The game types editor: the level ranges of the nine game modes, counted within their categories.
#include "editors/game_types_editor.h"

#include <algorithm>
#include <string>

#include "console/console.h"
#include "console/frame.h"
#include "console/menu.h"
#include "console/prompts.h"
#include "console/text.h"
#include "document/state.h"

namespace {

const char* const NoLevels = "(NO LEVELS)";

// "(first-last)" for the multiplayer modes.
std::string Range(int g) {
  const LevelFileHeader& h = Header();
  if (h.GameFirst[g] == 0) return NoLevels;
  return "(" + IntToStr(h.GameFirst[g]) + "-" + IntToStr(h.GameLast[g]) + ")";
}

// "(levels OF count)" for SINGLEPLAYER, RACE and CTF.
std::string LevelsOf(int g, int count) {
  const LevelFileHeader& h = Header();
  if (h.GameFirst[g] == 0) return NoLevels;
  return "(" + IntToStr(h.GameLast[g] - h.GameFirst[g] + 1) + " OF " + IntToStr(count) + ")";
}

void WriteGameTypeItem(int g, const std::string& value) {
  WriteItem(IntToStr(g), std::string(GameTypeNames[g]) + " ");
  WriteValue(value);
}

void WriteGameTypeItems() {
  const LevelFileHeader& h = Header();
  WriteGameTypeItem(GameSingleplayer, h.SingleCount == 0 ? NoLevels : LevelsOf(GameSingleplayer, h.SingleCount));
  WriteLineEnd();
  for (int g = GamePeaworm; g <= GameTimematch; ++g) {
    WriteGameTypeItem(g, Range(g));
    WriteLineEnd();
  }
  WriteGameTypeItem(GameRace, LevelsOf(GameRace, h.RaceCount));
  WriteLineEnd();
  WriteGameTypeItem(GameCtf, LevelsOf(GameCtf, h.CtfCount));
}

void EditSingleplayer() {
  LevelFileHeader& h = Header();
  int s = h.SingleCount;
  int skip = PromptNumber("ENTER LEVELS TO SKIP", "USE THIS TO TEMPORARILY REMOVE THE FIRSTFEW LEVELS", 0, 0,
                          int16_t(std::max(0, s - 1)));
  h.GameFirst[GameSingleplayer] = uint8_t(skip + 1);
  int selectable = PromptNumber("ENTER LEVELS SELECTABLE",
                                "THE HIGHEST LEVEL SOMEONE CAN START IN  WITHOUT PLAYING IT EARLIER", 0, 1,
                                int16_t(s + 1 - h.GameFirst[GameSingleplayer]));
  if (selectable == 0) {
    h.GameFirst[GameSingleplayer] = 0;
    h.GameLast[GameSingleplayer] = 0;
  } else {
    h.GameLast[GameSingleplayer] = uint8_t(h.GameFirst[GameSingleplayer] + selectable - 1);
  }
}

void EditMultiplayer(int g) {
  LevelFileHeader& h = Header();
  int m = h.MultiCount;
  int first = PromptNumber("ENTER NEW STARTING LEVEL",
                           std::string("THAT LEVEL WILL BE LEVEL #1 IN GAMEMODE ") + GameTypeNames[g] + ". 0=NO LEVELS",
                           0, 1, int16_t(m));
  h.GameFirst[g] = uint8_t(first);
  // No levels keeps the old last level.
  if (first == 0) return;
  h.GameLast[g] = uint8_t(PromptNumber("ENTER LAST LEVEL NUMBER", IntToStr(m) + " LEVELS PRESENT", int16_t(first),
                                       int16_t(m), int16_t(m)));
}

void EditRaceOrCtf(int g, int count) {
  LevelFileHeader& h = Header();
  int first = PromptNumber("ENTER STARTING LEVEL", "USUALLY 1 UNLESS YOU WANT TO SKIP LEVELS0=NO LEVELS", 0, 1,
                           int16_t(count));
  h.GameFirst[g] = uint8_t(first);
  if (first == 0) return;
  h.GameLast[g] = uint8_t(PromptNumber("ENTER LAST LEVEL", "", int16_t(first), int16_t(count), int16_t(count)));
}

}  // namespace

void EditGameTypes() {
  for (;;) {
    DrawHeading(PanelLevelsByCategory, "EDIT GAMETYPES");
    WriteGameTypeItems();
    uint8_t choice = ChooseMenuItem(9, HelpLevels);
    if (choice == MenuBack) return;
    if (choice == GameSingleplayer)
      EditSingleplayer();
    else if (choice >= GamePeaworm && choice <= GameTimematch)
      EditMultiplayer(choice);
    else if (choice == GameRace)
      EditRaceOrCtf(GameRace, Header().RaceCount);
    else if (choice == GameCtf)
      EditRaceOrCtf(GameCtf, Header().CtfCount);
  }
}
