// The bottom row's free columns (first cut: the interface, and a message written over the bar until
// the frame is drawn again; the row's own drawing comes next).
#include "console/status_row.h"

#include "console/areas.h"
#include "console/colours.h"
#include "console/console.h"

namespace {
constexpr int MessageColumn = 2;
constexpr int LastFreeColumn = 72;  // the version starts at 74
}  // namespace

void ShowStatusMessage(std::string_view text) {
  for (int column = MessageColumn; column <= LastFreeColumn; ++column) {
    size_t i = size_t(column - MessageColumn);
    PutCell(column, StatusLine.Top, i < text.size() ? uint8_t(text[i]) : ' ', TitleColour, BarColour);
  }
}
void SetProblemCount(int) {}
void DrawStatusRow() {}
void ResetStatusRow() {}
