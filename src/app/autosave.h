// The autosave: a moment after each change, when no key is pending, the document goes to the rescue
// copy beside the working file, so that kill -9 or a power cut loses at most the last seconds.
#pragma once

// Writes the rescue copy when a change is due: AutosaveQuietMs after the last key, or at the latest
// AutosaveLatestMs after the change, and never twice within AutosaveSpacingMs. A document undone
// back to the file as saved has its copy removed instead. Returns in how many milliseconds it has
// work again (-1: not before the next change). A failed write is said on the status row.
int ServeAutosave();
// Set as IdleHook: the autosave and the status row's message.
int TunnelixIdle();
// After SAVE and a deliberate QUIT: the copy is removed and counts as up to date.
void ForgetRescueCopy();
// After the rescue copy was opened as the document: the copy on disk holds it.
void NoteRescueCopyCurrent();

constexpr int AutosaveQuietMs = 1000;
constexpr int AutosaveLatestMs = 2000;
constexpr int AutosaveSpacingMs = 1000;
