// The two prompts through which every value is entered, and the line and number input under them.
#include "console/console.h"
#include "platform/device.h"

namespace {

constexpr size_t LineLimit = 126;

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

}  // namespace

std::string ReadLine() {
  const PasteReading paste(PasteTarget::Line);
  std::string line;
  for (;;) {
    const uint8_t key = ReadKey();
    if (key == KeyEnter) {
      WriteLineEnd();
      return line;
    }
    if (key == KeyExtended) {
      ReadKey();  // an extended key is swallowed whole
    } else if (key == KeyBackspace) {
      if (!line.empty()) {
        line.pop_back();
        EraseBack();
      }
    } else if (key == KeyEsc) {
      for (; !line.empty(); line.pop_back()) EraseBack();
    } else if (key >= KeySpace && key != 127 && line.size() < LineLimit) {
      line += char(key);
      WriteChar(key);
    }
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
  for (;;) {
    WriteCaptionAndHint(caption, hint);
    WriteText("ENTER FOR DEFAULT:");
    WriteLineEnd();
    WriteText(defaultText);
    WriteLineEnd();
    WriteIn(TextColour, "> ");
    std::string answer = ReadLine();
    if (answer.empty()) answer = defaultText;
    if (answer.size() <= maxLength) return answer;
    Refuse("OH NO, THAT'S TOO MUCH!");
  }
}

int16_t PromptNumber(std::string_view caption, std::string_view hint, int16_t minimum, int16_t defaultValue,
                     int16_t maximum) {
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
    const uint8_t key = ReadKey();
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
      ReadKey();  // an extended key is swallowed whole
    }
  }
}
