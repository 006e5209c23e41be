#include "editors/problems_list.h"

#include <algorithm>
#include <string>
#include <vector>

#include "console/areas.h"
#include "console/colours.h"
#include "console/menu.h"
#include "console/console.h"
#include "console/status_row.h"
#include "console/text.h"
#include "document/state.h"
#include "editors/defaults_editor.h"
#include "editors/game_types_editor.h"
#include "editors/level_editor.h"
#include "editors/levels_list_editor.h"
#include "editors/objects_editor.h"
#include "platform/device.h"
#include "preview/problems.h"

namespace {

// The problems as they were last found, and the document they were found in.
struct FoundProblems {
  std::string Document;
  Problems List;
  ProblemsMemo Memo;
};
FoundProblems Found;
// The screen whose menu waits, where it mends problems itself.
struct WaitingScreen {
  ProblemScreen Screen;
  int Level, Object;
};
const WaitingScreen* Waiting = nullptr;

bool AlreadyShown(const Problem& p) {
  return Waiting && p.Screen == Waiting->Screen && p.Level == Waiting->Level && p.Object == Waiting->Object;
}

// The list's rows on the screen: the bar, a caption, a hint, then the problems; at COMPILE the
// question takes the last row.
constexpr int CaptionRow = PromptArea.Top;
constexpr int HintRow = CaptionRow + 1;
constexpr int FirstItemRow = HintRow + 1;
constexpr int LabelColumn = PromptArea.Left;
constexpr int TextColumn = LabelColumn + 3;  // after "1: "
constexpr int TextWidth = PromptArea.Right - TextColumn + 1;

enum class ListMode { Browse, Compile };

// Text written cell by cell: nothing wraps or scrolls, whatever row it is on.
void PutText(int column, int row, std::string_view text, int colour) {
  for (size_t i = 0; i < text.size() && column + int(i) <= PromptArea.Right; ++i)
    PutCell(column + int(i), row, uint8_t(text[i]), colour, Black);
}

// A problem's text, in upper case, broken between words into rows of the list's width.
std::vector<std::string> RowsOf(const std::string& text) {
  std::vector<std::string> rows;
  std::string row, upper = UpperCase(text);
  size_t i = 0;
  while (i < upper.size()) {
    size_t end = upper.find(' ', i);
    std::string word = upper.substr(i, end == std::string::npos ? std::string::npos : end - i);
    i = end == std::string::npos ? upper.size() : end + 1;
    while (!word.empty()) {
      std::string joined = row.empty() ? word : row + " " + word;
      if (int(joined.size()) <= TextWidth) {
        row = joined;
        word.clear();
      } else if (row.empty()) {  // a word wider than the list is cut
        rows.push_back(word.substr(0, size_t(TextWidth)));
        word.erase(0, size_t(TextWidth));
      } else {
        rows.push_back(row);
        row.clear();
      }
    }
  }
  if (!row.empty() || rows.empty()) rows.push_back(row);
  return rows;
}

// The key that chooses problem i (from 0), as the menus label their items: 1-9, then A-Z.
char LabelOf(int i) { return i < 9 ? char('1' + i) : i < 9 + 26 ? char('A' + i - 9) : ' '; }

int ProblemOfKey(uint8_t key, int count) {
  const uint8_t upper = key >= 'a' && key <= 'z' ? uint8_t(key - 'a' + 'A') : key;
  for (int i = 0; i < count && i < 9 + 26; ++i)
    if (upper == uint8_t(LabelOf(i))) return i;
  return -1;
}

struct ListView {
  std::vector<std::vector<std::string>> Rows;  // each problem's
  ListMode Mode;
  int Top = 0;     // the first problem shown
  int Marked = 0;  // the marked problem, while browsing
  int Shown = 0;   // how many are shown from Top

  int LastItemRow() const { return Mode == ListMode::Compile ? PromptArea.Bottom - 1 : PromptArea.Bottom; }
  int Count() const { return int(Rows.size()); }

  // How many problems from `top` fit whole into the rows.
  int FittingFrom(int top) const {
    int rows = LastItemRow() - FirstItemRow + 1, n = 0;
    for (int i = top; i < Count() && int(Rows[size_t(i)].size()) <= rows; ++i, ++n) rows -= int(Rows[size_t(i)].size());
    return std::max(n, Count() > top ? 1 : 0);
  }

  // Scrolls so that the marked problem is shown whole.
  void Follow() {
    if (Marked < Top) Top = Marked;
    while (Top < Marked && Top + FittingFrom(Top) <= Marked) ++Top;
    Shown = FittingFrom(Top);
  }
};

std::string CountText(int count) {
  if (count == 0) return "NO PROBLEMS";
  return IntToStr(count) + (count == 1 ? " PROBLEM" : " PROBLEMS");
}

void DrawList(const ListView& view) {
  SetOutputArea(PromptBox);
  SetBackground(BarColour);
  SetForeground(TitleColour);
  WriteText("PROBLEMS");
  WriteText(RepeatChar(' ', uint8_t(PromptBox.Right - PromptBox.Left + 1 - 8)));
  SetOutputArea(PromptArea);
  SetBackground(Black);
  ClearArea();

  std::string caption = CountText(view.Count());
  if (view.Shown < view.Count())
    caption += " (" + IntToStr(view.Top + 1) + "-" + IntToStr(view.Top + view.Shown) + " SHOWN)";
  PutText(LabelColumn, CaptionRow, caption, TextColour);
  const char* hint = view.Count() == 0                ? "PRESS A KEY"
                     : view.Mode == ListMode::Compile ? "THE COMPILED FILE MAY NOT WORK"
                                                      : "ENTER OPENS ITS SCREEN, ESC GOES BACK";
  PutText(LabelColumn, HintRow, hint, HintColour);

  int row = FirstItemRow;
  for (int i = view.Top; i < view.Top + view.Shown; ++i) {
    const bool marked = view.Mode == ListMode::Browse && i == view.Marked;
    PutText(LabelColumn, row, std::string(1, LabelOf(i)), LabelColour);
    PutText(LabelColumn + 1, row, marked ? ">>" : ": ", marked ? LabelColour : TextColour);
    for (const std::string& line : view.Rows[size_t(i)])
      if (row <= view.LastItemRow()) PutText(TextColumn, row++, line, TextColour);
  }
  if (view.Mode == ListMode::Compile) {
    PutText(LabelColumn, PromptArea.Bottom, "COMPILE ANYWAY? ", TextColour);
    PutText(LabelColumn + 16, PromptArea.Bottom, "[ENTER/1=YES, ESC=NO]", HintColour);
  }
}

// Reads one key; an extended key comes back as 256 + its scan code.
int ReadListKey() {
  const uint8_t key = TheDevice().ReadKey();
  return key == KeyExtended ? 256 + TheDevice().ReadKey() : key;
}

bool GoesBack(int key) { return key == KeyEsc || key == KeyMinus || key == KeyPlus || key == 256 + KeyF2; }

// Up, Down, PgUp, PgDn, Home and End on the marker (browsing) or the first problem shown.
bool Move(ListView& view, int key) {
  int& at = view.Mode == ListMode::Browse ? view.Marked : view.Top;
  const int last = view.Count() - 1, page = std::max(1, view.Shown);
  int to = at;
  switch (key) {
    case 256 + KeyUp: to = at - 1; break;
    case 256 + KeyDown: to = at + 1; break;
    case 256 + KeyPgUp: to = at - page; break;
    case 256 + KeyPgDn: to = at + page; break;
    case 256 + KeyHome: to = 0; break;
    case 256 + KeyEnd: to = last; break;
    default: return false;
  }
  at = std::clamp(to, 0, std::max(0, last));
  if (view.Mode == ListMode::Browse) view.Follow();
  view.Shown = view.FittingFrom(view.Top);
  return true;
}

ListView ViewOf(const Problems& list, ListMode mode) {
  ListView view{{}, mode};
  for (const Problem& p : list) view.Rows.push_back(RowsOf(p.Text));
  view.Follow();
  return view;
}

// What the list covers: the prompt box's cells and the console's state, put back when it closes.
struct Covered {
  TextCell Cells[PromptBox.Bottom - PromptBox.Top + 1][PromptBox.Right - PromptBox.Left + 1];
  ConsoleModel Console;

  Covered() : Console(State.Console) {
    for (int r = PromptBox.Top; r <= PromptBox.Bottom; ++r)
      for (int c = PromptBox.Left; c <= PromptBox.Right; ++c) Cells[r - PromptBox.Top][c - PromptBox.Left] = Cell(c, r);
  }
  void PutBack() const {
    for (int r = PromptBox.Top; r <= PromptBox.Bottom; ++r)
      for (int c = PromptBox.Left; c <= PromptBox.Right; ++c) Cell(c, r) = Cells[r - PromptBox.Top][c - PromptBox.Left];
    State.Console = Console;
  }
  static TextCell& Cell(int column, int row) { return TheDevice().Text[row - 1][column - 1]; }
};

// The screen that mends the problem, on its level; the level worked on before comes back after.
bool OpenScreenOf(const Problem& p) {
  if (AlreadyShown(p)) return false;
  const uint8_t current = State.CurrentLevel;
  switch (p.Screen) {
    case ProblemScreen::Level:
      State.CurrentLevel = uint8_t(p.Level);
      LevelEditor();
      break;
    case ProblemScreen::Object:
      State.CurrentLevel = uint8_t(p.Level);
      EditObject(p.Object);
      break;
    case ProblemScreen::GameTypes: EditGameTypes(); break;
    case ProblemScreen::Defaults: DefaultsEditor(); break;
    case ProblemScreen::LevelsList: LevelsListEditor(); break;
    case ProblemScreen::None: return false;
  }
  State.CurrentLevel = current;
  return true;
}

}  // namespace

uint8_t ChooseMenuItemOf(ProblemScreen screen, int level, int object, uint8_t count, uint8_t helpTopic,
                         uint8_t offers) {
  // Whichever way the menu is left (an answer, the end of the program), the outer screen waits again.
  struct Marked {
    WaitingScreen Here;
    const WaitingScreen* Outer = Waiting;
    ~Marked() { Waiting = Outer; }
  } marked{{screen, level, object}};
  Waiting = &marked.Here;
  return ChooseMenuItem(count, helpTopic, 1, offers);
}

const Problems& CurrentProblems() {
  const std::string_view now(reinterpret_cast<const char*>(&State.Document), sizeof State.Document);
  if (Found.Document != now) {
    Found.List = FindProblems(State.Document, Found.Memo);
    Found.Document = now;
  }
  return Found.List;
}

void NoteProblems() { SetProblemCount(int(CurrentProblems().size())); }

bool OpenProblemsList() {
  const Problems list = CurrentProblems();
  const Covered covered;
  ListView view = ViewOf(list, ListMode::Browse);
  for (;;) {
    DrawList(view);
    const int key = ReadListKey();
    if (list.empty() || GoesBack(key)) break;
    if (Move(view, key)) continue;
    int chosen = key == KeyEnter ? view.Marked : key < 256 ? ProblemOfKey(uint8_t(key), view.Count()) : -1;
    if (chosen < 0) continue;
    if (OpenScreenOf(list[size_t(chosen)])) return true;
    break;
  }
  covered.PutBack();
  return false;
}

bool ConfirmCompile() {
  const Problems list = CurrentProblems();
  if (list.empty()) return true;
  const Covered covered;
  ListView view = ViewOf(list, ListMode::Compile);
  for (;;) {
    DrawList(view);
    const int key = ReadListKey();
    if (key == KeyEnter || key == '1') return true;
    if (GoesBack(key) && key != 256 + KeyF2) break;
    Move(view, key);
  }
  covered.PutBack();
  return false;
}
