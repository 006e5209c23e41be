// The two prompts through which every value is entered, and the line and number input under them.
#include "console/prompts.h"

#include <algorithm>

#include "console/colours.h"
#include "console/console.h"
#include "console/text.h"
#include "platform/device.h"

namespace {

constexpr size_t LineLimit = 126;
// Wherever in the prompt area the line starts, the line and the cursor after it fit in the area, so
// scrolling the area up always brings the whole line into view.
static_assert((PromptArea.Right - PromptArea.Left) + LineLimit + 1 <=
              size_t(PromptArea.Right - PromptArea.Left + 1) * (PromptArea.Bottom - PromptArea.Top + 1));

void OpenPromptBox() {
  SetOutputArea(PromptBox);
  SetBackground(BarColour);
  SetForeground(TitleColour);
  WriteText("INPUT");
  WriteText(RepeatChar(' ', 35));
  SetOutputArea(PromptArea);
  SetBackground(Black);
  ClearArea();
}

// While the line or number input waits, a paste is typed into it; everywhere else it is dropped.
struct PasteReading {
  explicit PasteReading(PasteTarget reader) { TheDevice().PasteReader = reader; }
  ~PasteReading() { TheDevice().PasteReader = PasteTarget::None; }
};

void Refuse(std::string_view message) {
  ClearArea();
  WriteIn(TextColour, message);
  WriteLineEnd();
}

// The line being typed, the cursor's place in it (0..size), and where it is on the screen.
struct EditedLine {
  std::string Text;
  size_t Cursor = 0;
  std::string_view Recall;  // what Up brings back
  int Column = 1, Row = 1;  // of its first character, in the area
  size_t Shown = 0;         // characters on the screen, blanked where an edit shortened the line
};

void SetLine(EditedLine& line, std::string_view text) {
  line.Text = text.substr(0, LineLimit);
  line.Cursor = line.Text.size();
}

// Where character i of the line is, wrapped at the area's edge; i = size is the cell after the last.
size_t CellOf(const EditedLine& line, size_t i) { return size_t(line.Column - 1) + i; }
int RowOf(const EditedLine& line, size_t i) { return line.Row + int(CellOf(line, i) / size_t(AreaWidth())); }
int ColumnOf(const EditedLine& line, size_t i) { return int(CellOf(line, i) % size_t(AreaWidth())) + 1; }

void MoveToCharacter(const EditedLine& line, size_t i) { MoveCursor(ColumnOf(line, i), RowOf(line, i)); }

// A line end on the bottom row scrolls the area up by one row.
void ScrollAreaUp() {
  MoveCursor(1, AreaHeight());
  WriteLineEnd();
}

// Draws the line where it starts, wrapped at the area's edge: the first maxLength characters in the
// text colour, the rest in the hint colour. As typing straight does, the area scrolls up where the
// cell after the last character would be below it, so the line and the cursor stay whole in view.
void ShowLine(EditedLine& line, size_t maxLength) {
  SetForeground(TextColour);
  while (RowOf(line, line.Text.size()) > AreaHeight() && line.Row > 1) {
    ScrollAreaUp();
    --line.Row;
  }
  MoveToCharacter(line, 0);
  for (size_t i = 0; i < std::max(line.Text.size(), line.Shown); ++i) {
    SetForeground(i < maxLength || i >= line.Text.size() ? TextColour : HintColour);
    WriteChar(i < line.Text.size() ? uint8_t(line.Text[i]) : uint8_t(' '));
  }
  SetForeground(TextColour);
  line.Shown = line.Text.size();
  MoveToCharacter(line, line.Cursor);
}

void DeleteBeforeCursor(EditedLine& line, size_t from) {
  line.Text.erase(from, line.Cursor - from);
  line.Cursor = from;
}

// Ctrl-W: the spaces before the cursor and the word before them, as in a shell.
size_t WordStartBeforeCursor(const EditedLine& line) {
  size_t i = line.Cursor;
  while (i > 0 && line.Text[i - 1] == ' ') --i;
  while (i > 0 && line.Text[i - 1] != ' ') --i;
  return i;
}

void EditExtended(EditedLine& line, uint8_t scan) {
  switch (scan) {
    case KeyLeft: if (line.Cursor > 0) --line.Cursor; break;
    case KeyRight: if (line.Cursor < line.Text.size()) ++line.Cursor; break;
    case KeyHome: line.Cursor = 0; break;
    case KeyEnd: line.Cursor = line.Text.size(); break;
    case KeyDel: if (line.Cursor < line.Text.size()) line.Text.erase(line.Cursor, 1); break;
    case KeyUp: SetLine(line, line.Recall); break;
    case KeyDown: SetLine(line, ""); break;
    default: break;  // swallowed whole
  }
}

void EditKey(EditedLine& line, uint8_t key) {
  switch (key) {
    case KeyBackspace: if (line.Cursor > 0) DeleteBeforeCursor(line, line.Cursor - 1); break;
    case KeyEsc: SetLine(line, ""); break;
    case KeyCtrlA: EditExtended(line, KeyHome); break;
    case KeyCtrlE: EditExtended(line, KeyEnd); break;
    case KeyCtrlD: EditExtended(line, KeyDel); break;
    case KeyCtrlW: DeleteBeforeCursor(line, WordStartBeforeCursor(line)); break;
    case KeyCtrlU: DeleteBeforeCursor(line, 0); break;
    case KeyCtrlK: line.Text.erase(line.Cursor); break;
    default:  // a printable character, unless the line is full; other control keys are ignored
      if (key >= KeySpace && key != 127 && line.Text.size() < LineLimit)
        line.Text.insert(line.Cursor++, 1, char(key));
      break;
  }
}

}  // namespace

std::string ReadLine(std::string_view recall, size_t maxLength) {
  const PasteReading paste(PasteTarget::Line);
  EditedLine line;
  line.Recall = recall;
  line.Column = CursorColumn();
  line.Row = CursorRow();
  for (;;) {
    const uint8_t key = TheDevice().ReadKey();
    if (key == KeyEnter) {
      MoveToCharacter(line, line.Text.size());
      WriteLineEnd();
      return line.Text;
    }
    if (key == KeyExtended)
      EditExtended(line, PlainArrow(TheDevice().ReadKey()));
    else
      EditKey(line, key);
    ShowLine(line, maxLength);
  }
}

namespace {

// Both prompts open with these two lines, and show them again under a refusal.
void WriteCaptionAndHint(std::string_view caption, std::string_view hint) {
  WriteIn(TextColour, caption);
  WriteLineEnd();
  WriteIn(HintColour, hint);
  WriteLineEnd();
}

}  // namespace

std::string PromptText(std::string_view caption, std::string_view hint, std::string_view defaultText,
                       uint8_t maxLength) {
  OpenPromptBox();
  std::string refused;  // Up brings it back, or the default before any refusal
  for (;;) {
    WriteCaptionAndHint(caption, hint);
    WriteText("ENTER FOR DEFAULT:");
    WriteLineEnd();
    WriteText(defaultText);
    WriteLineEnd();
    WriteIn(TextColour, "> ");
    std::string answer = ReadLine(refused.empty() ? defaultText : std::string_view(refused), maxLength);
    if (answer.empty()) answer = defaultText;
    if (answer.size() <= maxLength) return answer;
    refused = answer;
    Refuse("OH NO, THAT'S TOO MUCH!");
  }
}

int16_t PromptNumber(std::string_view caption, std::string_view hint, int16_t minimum, int16_t defaultValue,
                     int16_t maximum) {
  // The prompt can always be left: a range that no answer meets (a damaged file's field) is raised
  // to its minimum, and a default outside the range (a value from before the field shrank) offers
  // the nearest one inside it; the stored value stays until the answer is stored.
  maximum = std::max(maximum, minimum);
  defaultValue = std::clamp(defaultValue, minimum, maximum);
  OpenPromptBox();
  for (;;) {
    WriteCaptionAndHint(caption, hint);
    WriteIn(HintColour, "(RANGE ");
    WriteIn(TextColour, IntToStr(minimum));
    WriteIn(HintColour, " TO ");
    WriteIn(TextColour, IntToStr(maximum));
    WriteIn(HintColour, "; DEFAULT VALUE ");
    WriteIn(TextColour, IntToStr(defaultValue));
    WriteIn(HintColour, ")");
    WriteLineEnd();
    WriteIn(TextColour, "> ");
    int16_t value = ReadNumber();
    if (value == -1) value = defaultValue;
    if (value >= minimum && value <= maximum) return value;
    Refuse("OUT OF RANGE!");
  }
}

int16_t ReadNumber() {
  const PasteReading paste(PasteTarget::Number);
  int16_t value = 0;
  int digits = 0;
  for (;;) {
    const uint8_t key = TheDevice().ReadKey();
    if (key == KeyBackspace || key == KeyPlus || key == KeyMinus) {
      if (digits > 0) {
        value = int16_t(value / 10);
        --digits;
        EraseBack();
      }
    } else if (key >= '0' && key <= '9') {
      if (digits < 4) {
        value = int16_t(value * 10 + (key - '0'));
        ++digits;
        WriteChar(key);
      }
    } else if (key == KeyEnter) {
      return digits == 0 ? int16_t(-1) : value;
    } else if (key == KeyExtended) {
      TheDevice().ReadKey();  // an extended key is swallowed whole
    }
  }
}
