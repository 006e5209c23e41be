#include "console/status_row.h"

#include "console/console.h"

namespace {
constexpr int MessageColumn = 17;   // after the longest name, "WORMLVL1.LVL*"
constexpr int LastFreeColumn = 72;  // the version starts at 74
}  // namespace

void ShowStatusMessage(std::string_view text) {
  for (int column = MessageColumn; column <= LastFreeColumn; ++column) {
    size_t i = size_t(column - MessageColumn);
    PutCell(column, StatusLine.Top, i < text.size() ? uint8_t(text[i]) : ' ', TitleColour, BarColour);
  }
}
