// The document's history: each completed change kept as what changed, for undo and redo.
// A step holds only the byte runs that differ between the document before and after it (a level
// that only moved is a reference to where it was), so a thousand changes of a full document take a
// few megabytes, not a thousand copies.
#pragma once

#include <cstddef>
#include <string_view>

#include "document/records.h"

// Takes the document as it now is as one change named `what` ("FIELD SIZE, LEVEL 3"), when it differs
// from the last kept state; returns whether it did. Menus call it before they wait for a key; a screen
// that makes several changes in one visit (the map) calls it after each completed action. A new
// change drops the steps that were undone.
// The fields derived from the rest (each level's CompiledSize, a singleplayer level's Name, EndCode),
// which the level editor refreshes as it draws, are no change of their own: a difference in those
// alone becomes part of the kept state, and of the steps next to it, without a step.
bool CommitChange(std::string_view what);
// Forgets all steps and keeps the document as it now is (a file loaded or created).
void ResetHistory();
// Puts the document back as it was before the last change / as it was after the last undone one,
// byte for byte; false: nothing to undo / redo (the document is left as it is). A change not yet
// committed is committed first, so that undo never loses it.
bool Undo();
bool Redo();
// Whether the last undo or redo put another level into slot n (a level created, copied, moved or
// deleted, or one taken back): a screen of slot n then no longer shows the level it showed.
bool LevelReplaced(int n);
// The name of the change Undo / Redo would take back / make again; empty when there is none.
std::string_view UndoName();
std::string_view RedoName();
// Undo (back) or redo, and what to say of it: "UNDONE: FIELD SIZE, LEVEL 3", "REDONE: ...", or
// "NOTHING TO UNDO" / "NOTHING TO REDO" with `changed` false.
std::string WalkHistory(bool back, bool& changed);

// Whether the kept state differs from the working file as it was last loaded or saved (SAVE calls
// MarkSaved); a document that never matched a file (a rescue copy opened) calls MarkUnsaved.
bool DocumentModified();
void MarkSaved();
void MarkUnsaved();
// The document as last kept: what the rescue copy holds, never half of an action in progress.
const LevelFile& KeptDocument();
// Counts the kept states: it changes with each commit, undo and redo (the autosave's cue).
unsigned long HistoryGeneration();
// The memory the steps hold, in bytes (the benchmark's figure), and how many there are.
size_t HistoryBytes();
int HistorySteps();
// The steps give up their oldest ones when they would hold more than this.
constexpr size_t HistoryBudget = size_t(16) << 20;
