#include "console/status_row.h"

#include <string>

#include "console/colours.h"
#include "console/console.h"
#include "console/text.h"
#include "document/history.h"
#include "document/state.h"
#include "platform/device.h"

namespace {

constexpr int StatusRow = StatusLine.Top;
constexpr int NameColumn = 2;
constexpr int MessageColumn = 17;   // after the longest name, "WORMLVL1.LVL*"
constexpr int LastFreeColumn = 72;  // the version starts at 74

// Text on the bar, cut at the last free column.
void PutBarText(int column, std::string_view text, int colour) {
  for (size_t i = 0; i < text.size() && column + int(i) <= LastFreeColumn; ++i)
    PutCell(column + int(i), StatusRow, uint8_t(text[i]), colour, BarColour);
}

bool MessageShown() { return State.StatusRow.Message.Length > 0; }

std::string ProblemsText() {
  const int count = State.StatusRow.ProblemCount;
  return IntToStr(count) + (count == 1 ? " PROBLEM" : " PROBLEMS") + "  F2";
}

}  // namespace

void ShowStatusMessage(std::string_view text, int milliseconds) {
  State.StatusRow.Message.Set(text);
  State.StatusRow.MessageEndsMs = TheDevice().NowMs() + milliseconds;
  DrawStatusRow();
}

void SetProblemCount(int count) {
  State.StatusRow.ProblemCount = int16_t(count < 0 ? 0 : count);
  DrawStatusRow();
}

void DrawStatusRow() {
  if (TheDevice().Mode != VideoMode::Text) return;
  // A row that never showed anything is left as the frame drew it.
  StatusRowState& row = State.StatusRow;
  const bool anything = State.LoadedFileSize != 0 || MessageShown() || row.ProblemCount > 0;
  if (!anything && !row.Drawn) return;
  row.Drawn = anything;
  for (int column = StatusLine.Left; column <= LastFreeColumn; ++column)
    PutCell(column, StatusRow, ' ', Black, BarColour);
  // Before a file is open there is no name to show.
  if (State.LoadedFileSize != 0) {
    const std::string name = State.FileName.Text() + ".LVL";
    PutBarText(NameColumn, name, TextColour);
    if (DocumentModified()) PutBarText(NameColumn + int(name.size()), "*", TitleColour);
  }
  int messageEnd = LastFreeColumn;
  if (State.StatusRow.ProblemCount > 0) {
    const std::string problems = ProblemsText();
    const int start = LastFreeColumn - int(problems.size()) + 1;
    PutBarText(start, problems, LabelColour);
    messageEnd = start - 3;
  }
  if (MessageShown())
    PutBarText(MessageColumn, State.StatusRow.Message.Text().substr(0, size_t(messageEnd - MessageColumn + 1)),
               TitleColour);
}

int ServeStatusRow() {
  if (!MessageShown()) return -1;
  const int64_t left = State.StatusRow.MessageEndsMs - TheDevice().NowMs();
  if (left > 0) return int(left);
  State.StatusRow.Message.Set("");
  DrawStatusRow();
  return -1;
}
