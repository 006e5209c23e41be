// The game types editor: the level ranges of the nine game modes, counted within their categories.
#include "editors/game_types_editor.h"

#include <algorithm>
#include <string>

#include "console/console.h"
#include "document/state.h"

namespace {

std::string Range(int first, int last) { return "(" + IntToStr(first) + "-" + IntToStr(last) + ")"; }
std::string OutOf(int used, int count) { return "(" + IntToStr(used) + " OF " + IntToStr(count) + ")"; }

void WriteGameTypeItems() {
  const LevelFileHeader& h = Header();
  auto item = [](int g, const std::string& value) {
    WriteItem(IntToStr(g), std::string(GameTypeNames[g]) + " ");
    WriteValue(value);
  };
  auto counted = [&](int g, int count) {
    return h.GameFirst[g] == 0 ? "(NO LEVELS)" : OutOf(h.GameLast[g] - h.GameFirst[g] + 1, count);
  };
  item(1, h.SingleCount == 0 || h.GameFirst[1] == 0 ? "(NO LEVELS)" : OutOf(h.GameLast[1] - h.GameFirst[1] + 1, h.SingleCount));
  WriteLineEnd();
  for (int g = 2; g <= 7; ++g) {
    item(g, h.GameFirst[g] == 0 ? "(NO LEVELS)" : Range(h.GameFirst[g], h.GameLast[g]));
    WriteLineEnd();
  }
  item(8, counted(8, h.RaceCount));
  WriteLineEnd();
  item(9, counted(9, h.CtfCount));
}

void EditSingleplayer() {
  LevelFileHeader& h = Header();
  int s = h.SingleCount;
  int skip = PromptNumber("ENTER LEVELS TO SKIP", "USE THIS TO TEMPORARILY REMOVE THE FIRSTFEW LEVELS", 0, 0,
                          int16_t(std::max(0, s - 1)));
  h.GameFirst[1] = uint8_t(skip + 1);
  int selectable = PromptNumber("ENTER LEVELS SELECTABLE",
                                "THE HIGHEST LEVEL SOMEONE CAN START IN  WITHOUT PLAYING IT EARLIER", 0, 1,
                                int16_t(s + 1 - h.GameFirst[1]));
  if (selectable == 0) {
    h.GameFirst[1] = 0;
    h.GameLast[1] = 0;
  } else {
    h.GameLast[1] = uint8_t(h.GameFirst[1] + selectable - 1);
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
    DrawHeading(5, "EDIT GAMETYPES");
    WriteGameTypeItems();
    uint8_t choice = ChooseMenuItem(9, 5);
    if (choice == MenuBack) return;
    if (choice == 1)
      EditSingleplayer();
    else if (choice >= 2 && choice <= 7)
      EditMultiplayer(choice);
    else if (choice == 8)
      EditRaceOrCtf(8, Header().RaceCount);
    else if (choice == 9)
      EditRaceOrCtf(9, Header().CtfCount);
  }
}
