// The document's history (first cut: the interface; the steps come next).
#include "document/history.h"

bool CommitChange(std::string_view) { return false; }
void ResetHistory() {}
bool Undo() { return false; }
bool Redo() { return false; }
std::string_view UndoName() { return {}; }
std::string_view RedoName() { return {}; }
bool DocumentModified() { return false; }
void MarkSaved() {}
void MarkUnsaved() {}
unsigned long HistoryGeneration() { return 0; }
size_t HistoryBytes() { return 0; }
int HistorySteps() { return 0; }
