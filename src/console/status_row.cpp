// The bottom row's free columns: a message after an action and the number of problems (the first
// cut that the screens need; the file's name and mark come with the history).
#include "console/status_row.h"

#include <algorithm>
#include <string>

#include "console/areas.h"
#include "console/colours.h"
#include "console/console.h"
#include "console/text.h"
#include "platform/device.h"

namespace {

constexpr int MessageColumn = 17;   // after the longest name, "WORMLVL1.LVL*"
constexpr int LastFreeColumn = 72;  // the version starts at 74

struct StatusRowState {
  std::string Message;
  int ProblemCount = 0;
  bool Drawn = false;  // something of ours is on the row
} Row;

void PutBarText(int column, std::string_view text, int colour) {
  for (size_t i = 0; i < text.size() && column + int(i) <= LastFreeColumn; ++i)
    PutCell(column + int(i), StatusLine.Top, uint8_t(text[i]), colour, BarColour);
}

}  // namespace

void ShowStatusMessage(std::string_view text) {
  Row.Message = text;
  DrawStatusRow();
}

void SetProblemCount(int count) {
  Row.ProblemCount = count < 0 ? 0 : count;
  DrawStatusRow();
}

void DrawStatusRow() {
  if (TheDevice().Mode != VideoMode::Text) return;
  const bool anything = !Row.Message.empty() || Row.ProblemCount > 0;
  if (!anything && !Row.Drawn) return;  // the row as the frame drew it
  Row.Drawn = anything;
  for (int column = StatusLine.Left; column <= LastFreeColumn; ++column)
    PutCell(column, StatusLine.Top, ' ', Black, BarColour);
  int messageEnd = LastFreeColumn;
  if (Row.ProblemCount > 0) {
    const std::string problems =
        IntToStr(Row.ProblemCount) + (Row.ProblemCount == 1 ? " PROBLEM" : " PROBLEMS") + "  F2";
    const int start = LastFreeColumn - int(problems.size()) + 1;
    PutBarText(start, problems, LabelColour);
    messageEnd = start - 3;
  }
  PutBarText(MessageColumn, Row.Message.substr(0, size_t(std::max(0, messageEnd - MessageColumn + 1))), TitleColour);
}

void ResetStatusRow() { Row = StatusRowState{}; }
