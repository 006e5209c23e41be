// The information panel at the top of the right half: a title bar, then a side list or facts.
#include <string>

#include "compiler/compiled_data.h"
#include "console/console.h"
#include "console/side_lists.h"
#include "document/state.h"

namespace {

constexpr int PanelWidth = 39;

void WriteTitleBar(const std::string& title) {
  SetForeground(15);
  SetBackground(1);
  WriteText(title);
  WriteText(RepeatChar(' ', uint8_t(PanelWidth - int(title.size()))));
  SetBackground(0);
}

void WriteLine(const std::string& text) {
  WriteText(text);
  WriteLineEnd();
}

void DrawLevelFacts() {
  SetForeground(7);
  SetBackground(0);
  int n = State.CurrentLevel;
  if (n < 1 || n > MaxLevels) return;
  const LevelFileHeader& h = Header();
  int s = h.SingleCount, m = h.MultiCount, r = h.RaceCount;
  std::string first = "LEVEL #" + IntToStr(n);
  if (n > s + m + r)
    first += " CTF #" + IntToStr(n - s - m - r);
  else if (n > s + m)
    first += " RACE #" + IntToStr(n - s - m);
  else if (n > s)
    first += " MP #" + IntToStr(n - s);
  WriteLine(first);
  WriteLine("LEVEL SIZE: " + IntToStr(LevelAt(n).CompiledSize));
  if (n <= s) {
    WriteLine("SINGLEPLAYER");
    return;
  }
  // TIMEMATCH is left out of the list.
  for (int t = 2; t <= 6; ++t)
    if (h.GameFirst[t] != 0 && h.GameFirst[t] <= n - s && n - s <= h.GameLast[t]) WriteLine(GameTypeNames[t]);
}

void WriteFact(const std::string& label, const std::string& value) {
  SetForeground(7);
  WriteText(label);
  SetForeground(3);
  WriteText(value);
  WriteLineEnd();
  SetForeground(7);
}

void DrawFileFacts() {
  SetBackground(0);
  WriteFact("FILE VERSION: ", IntToStr(Header().FileVersion));
  WriteFact("FILE SIZE: ", IntToStr(long(State.LoadedFileSize / 1024)) + "kB");
  WriteFact("COMPILED: ", IntToStr(MeasureCompiledData()) + " BYTES");
}

}  // namespace

void DrawInfoPanel(uint8_t kind) {
  SetOutputArea(InfoPanel);
  switch (kind) {
    case 1:
      WriteTitleBar("LEVELS");
      State.LevelsListNumbering = 1;
      DrawLevelsList();
      break;
    case 2:
      WriteTitleBar("LEVEL OBJECTS");
      DrawObjectsList();
      break;
    case 3:
      WriteTitleBar("LEVEL INFO");
      DrawLevelFacts();
      break;
    case 4:
      WriteTitleBar(State.FileName.Text() + ".LVL");
      DrawFileFacts();
      break;
    case 5:
      WriteTitleBar("LEVELS");
      State.LevelsListNumbering = 2;
      DrawLevelsList();
      break;
    default:
      break;
  }
}
