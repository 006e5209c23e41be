// The bottom row's free columns (first cut: a message stays until the frame is drawn again).
#include "console/status_row.h"

#include "console/console.h"

namespace {
constexpr int FreeColumns = 72;  // left of the version, which starts in column 74
}

void ShowStatusMessage(std::string_view text) {
  text = text.substr(0, FreeColumns);
  for (int c = 1; c <= FreeColumns; ++c)
    PutCell(c, StatusLine.Top, c <= int(text.size()) ? uint8_t(text[size_t(c - 1)]) : uint8_t(' '), TitleColour,
            BarColour);
}
void SetProblemCount(int) {}
void DrawStatusRow() {}
void ResetStatusRow() {}
