// The bottom row's free columns (first cut: the interface; the drawing comes next).
#include "console/status_row.h"

void ShowStatusMessage(std::string_view) {}
void SetProblemCount(int) {}
void DrawStatusRow() {}
void ResetStatusRow() {}
