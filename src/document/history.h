// The document's history: each completed change kept as what changed, for undo and redo.
// A step holds only the byte ranges that differ between the document before and after it, so a
// thousand changes of a full document take a few megabytes, not a thousand copies.
#pragma once

#include <string>
#include <string_view>

// Takes the document as it now is as one change named `what` ("FIELD SIZE, LEVEL 3"), when it differs
// from the last kept state; returns whether it did. Menus call it before they wait for a key; a screen
// that makes several changes in one visit (the map) calls it after each completed action. A new
// change drops the steps that were undone.
bool CommitChange(std::string_view what);
// Forgets all steps and keeps the document as it now is (a file loaded or created).
void ResetHistory();
// Puts the document back as it was before the last change / as it was after the last undone one,
// byte for byte; false: nothing to undo / redo (the document is left as it is). A change not yet
// committed is committed first, unnamed, so that undo never loses it.
bool Undo();
bool Redo();
// The name of the change Undo / Redo would take back / make again; empty when there is none.
std::string_view UndoName();
std::string_view RedoName();

// Whether the document differs from the working file as it was last loaded or saved: SAVE calls
// MarkSaved; a document that never matched a file (a rescue copy opened) calls MarkUnsaved.
bool DocumentModified();
void MarkSaved();
void MarkUnsaved();
// Counts every kept state: it changes with each commit, undo and redo (the autosave's cue).
unsigned long HistoryGeneration();
// The memory the steps hold, in bytes (the benchmark's figure), and how many there are.
size_t HistoryBytes();
int HistorySteps();
