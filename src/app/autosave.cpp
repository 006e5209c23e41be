#include "app/autosave.h"

#include <algorithm>

#include "console/text.h"
#include "console/status_row.h"
#include "document/history.h"
#include "document/level_file.h"
#include "document/state.h"
#include "platform/device.h"

int ServeAutosave() {
  AutosaveState& a = State.Autosave;
  const unsigned long generation = HistoryGeneration();
  // LoadedFileSize is set by a successful load: before that there is nothing of the user's.
  if (State.LoadedFileSize == 0 || generation == a.WrittenGeneration) return -1;
  Device& device = TheDevice();
  const int64_t now = device.NowMs();
  if (generation != a.SeenGeneration) {
    // The first change since the copy was up to date starts the two seconds.
    if (a.SeenGeneration == a.WrittenGeneration) a.ChangeSeenMs = now;
    a.SeenGeneration = generation;
  }
  if (!DocumentModified()) {  // back to the file as saved: there is nothing to rescue
    if (a.CopyWritten) RemoveRescueCopy();
    a.CopyWritten = false;
    a.WrittenGeneration = generation;
    return -1;
  }
  const int64_t due = std::max(std::min(device.LastKeyMs + AutosaveQuietMs, a.ChangeSeenMs + AutosaveLatestMs),
                               a.LastWriteMs + AutosaveSpacingMs);
  if (now < due) return int(due - now);
  const int error = SaveRescueCopy(KeptDocument());
  a.LastWriteMs = now;
  a.WrittenGeneration = generation;  // a failure is tried again with the next change
  if (error == 0)
    a.CopyWritten = true;
  else
    ShowStatusMessage("COULD NOT WRITE " + RescueCopyPath() + ": ERROR " + IntToStr(error));
  return -1;
}

int TunnelixIdle() {
  const int autosave = ServeAutosave();
  const int message = ServeStatusRow();
  if (autosave < 0) return message;
  return message < 0 ? autosave : std::min(autosave, message);
}

void ForgetRescueCopy() {
  RemoveRescueCopy();
  State.Autosave.CopyWritten = false;
  State.Autosave.WrittenGeneration = HistoryGeneration();
}

void NoteRescueCopyCurrent() {
  State.Autosave.CopyWritten = true;
  State.Autosave.WrittenGeneration = HistoryGeneration();
}
