// The information panel at the top of the right half: a title bar, then a side list or facts.
#include "console/info_panel.h"

#include <string>

#include "compiler/compiled_data.h"
#include "console/colours.h"
#include "console/console.h"
#include "console/side_lists.h"
#include "console/text.h"
#include "document/level_file.h"
#include "document/state.h"

namespace {

constexpr int PanelWidth = 39;

void WriteTitleBar(const std::string& title) {
  SetForeground(TitleColour);
  SetBackground(BarColour);
  WriteText(title);
  WriteText(RepeatChar(' ', uint8_t(PanelWidth - int(title.size()))));
  SetBackground(Black);
}

void WriteLine(const std::string& text) {
  WriteText(text);
  WriteLineEnd();
}

void DrawLevelFacts() {
  SetForeground(TextColour);
  SetBackground(Black);
  int n = State.CurrentLevel;
  if (n < 1 || n > MaxLevels) return;
  const LevelFileHeader& h = Header();
  LevelCategory category = CategoryOf(h, n);
  std::string first = "LEVEL #" + IntToStr(n);
  switch (category) {
    case LevelCategory::Singleplayer: break;
    case LevelCategory::Multiplayer: first += " MP #"; break;
    case LevelCategory::Race: first += " RACE #"; break;
    case LevelCategory::Ctf: first += " CTF #"; break;
  }
  if (category != LevelCategory::Singleplayer) first += IntToStr(NumberWithinCategory(h, n));
  WriteLine(first);
  WriteLine("LEVEL SIZE: " + IntToStr(LevelAt(n).CompiledSize));
  if (category == LevelCategory::Singleplayer) {
    WriteLine("SINGLEPLAYER");
    return;
  }
  // The multiplayer ranges count from the first multiplayer level: race and CTF levels lie beyond them.
  int inMultiplayer = n - h.SingleCount;
  // TIMEMATCH is left out of the list.
  for (int t = GamePeaworm; t <= GameMultifoodm; ++t)
    if (h.GameFirst[t] != 0 && h.GameFirst[t] <= inMultiplayer && inMultiplayer <= h.GameLast[t])
      WriteLine(GameTypeNames[t]);
}

void WriteFact(const std::string& label, const std::string& value) {
  WriteIn(TextColour, label);
  WriteValue(value);
  WriteLineEnd();
}

void DrawFileFacts() {
  SetBackground(Black);
  WriteFact("FILE VERSION: ", IntToStr(Header().FileVersion));
  WriteFact("FILE SIZE: ", IntToStr(long(State.LoadedFileSize / 1024)) + "kB");
  WriteFact("COMPILED: ", IntToStr(MeasureCompiledData(State.Document)) + " BYTES");
}

}  // namespace

void DrawInfoPanel(uint8_t kind) {
  SetOutputArea(InfoPanel);
  State.SideList = NoSideList;
  switch (kind) {
    case PanelLevels:
      WriteTitleBar("LEVELS");
      State.LevelsListNumbering = NumberedThroughFile;
      State.SideList = LevelsSideList;
      DrawLevelsList();
      break;
    case PanelObjects:
      WriteTitleBar("LEVEL OBJECTS");
      State.SideList = ObjectsSideList;
      DrawObjectsList();
      break;
    case PanelLevelFacts:
      WriteTitleBar("LEVEL INFO");
      DrawLevelFacts();
      break;
    case PanelFileFacts:
      WriteTitleBar(WorkingFileName());
      DrawFileFacts();
      break;
    case PanelLevelsByCategory:
      WriteTitleBar("LEVELS");
      State.LevelsListNumbering = NumberedInCategory;
      State.SideList = LevelsSideList;
      DrawLevelsList();
      break;
    default:
      break;
  }
}
