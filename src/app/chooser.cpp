// The file chooser: create or open a working file.
#include "app/chooser.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "app/autosave.h"
#include "app/file_names.h"
#include "app/reports.h"
#include "console/console.h"
#include "console/frame.h"
#include "console/menu.h"
#include "console/prompts.h"
#include "console/text.h"
#include "document/history.h"
#include "document/level_file.h"
#include "document/state.h"
#include "platform/device.h"
#include "platform/files.h"

namespace {
// The chooser opens a listed file as its stem + ".LVL" and saves it back under that name, so only
// names of that exact form are listed: the stem is what FileName can hold.
bool IsWorkingFileName(const std::string& name) {
  size_t first = name.find(LevelFileExtension);
  return first != std::string::npos && first >= 1 && first <= 8 && first + LevelFileExtension.size() == name.size();
}

std::string PromptFileName(std::string_view caption, std::string_view hint) {
  for (;;) {
    std::string name = PromptText(caption, hint, "WORMLVL1", 8);
    if (IsAllowedFileName(name)) return name;
    OpenPromptArea();
    WriteBadNameReport();
    WaitAfterReport();
  }
}

// What a run killed in the middle of a write (kill -9, a power cut) left of the files it writes
// beside the working file: their temporary files.
void RemoveStaleTemporaryFilesOfWorkingFile() {
  RemoveStaleTemporaryFiles(WorkingFileName());
  RemoveStaleTemporaryFiles(RescueCopyPath());
  RemoveStaleTemporaryFiles(State.FileName.Text() + ".86S");
}

// The open document's name and extension, to go back to when another file cannot be opened.
struct OpenName {
  std::string Name, Extension;
};

OpenName CurrentName() { return {State.FileName.Text(), State.FileExtension.Text()}; }

void SetName(const OpenName& name) {
  State.FileName.Set(name.Name);
  State.FileExtension.Set(name.Extension);
}

// How opening a working file went: loaded, failed with a report, or nothing opened by the user's
// choice (the chooser asks again).
enum class Opening { Loaded, Failed, Declined };

// Where a file is opened from: the chooser at start-up, the chooser through LOAD, the command line.
enum class OpenedFrom { FirstChooser, LaterChooser, CommandLine };

// A report that the program survives: the key, then the open document's name back.
Opening Refused(const OpenName& previous, Opening how) {
  SetName(previous);  // before the wait: a signal copy then goes under the open name
  WaitAfterReport();
  return how;
}

// When the working file has a rescue copy that differs from it, asks what to open: the copy (as the
// unsaved document under the working file's name), the working file (the copy deleted once it
// loaded), or nothing. A copy that cannot be read is reported and kept, and nothing is opened.
// Returns Loaded when the copy was opened, Declined when nothing may be, Failed to go on with the
// working file.
Opening OfferRescueCopy(const OpenName& previous, OpenedFrom from, bool& deleteCopy) {
  const std::string copy = RescueCopyPath();
  const std::string working = WorkingFileName();
  deleteCopy = false;
  if (!LevelFileExists(copy)) return Opening::Failed;
  auto rescued = std::make_unique<LevelFile>(State.Document);  // slots past the count as a load leaves them
  uint32_t size = 0;
  LoadOutcome outcome = LoadLevelFileFrom(copy, *rescued, size);
  if (outcome.Result != LoadResult::Ok) {
    OpenPromptArea();
    WriteText("RESCUE COPY " + PrintableName(copy) + ":");
    WriteLineEnd();
    int lines = 1 + WriteLoadReport(outcome);
    if (from == OpenedFrom::CommandLine) EndAfterReport(0, lines);
    return Refused(previous, Opening::Declined);
  }
  auto file = std::make_unique<LevelFile>();
  uint32_t fileSize = 0;
  if (LoadLevelFileFrom(working, *file, fileSize).Result == LoadResult::Ok && LevelFileBytes(*file) == LevelFileBytes(*rescued))
    return Opening::Failed;
  const int answer = PromptNumber("FOUND RESCUE COPY " + PrintableName(copy),
                                  NumberedLines({"OPEN NOTHING, KEEP BOTH FILES", "OPEN THE RESCUE COPY (NOT SAVED)",
                                                 "DELETE IT, OPEN " + PrintableName(working)}),
                                  0, 1, 2);
  if (answer == 0) {
    if (from == OpenedFrom::CommandLine) throw ProgramEnd{0, 1, 0};
    SetName(previous);
    return Opening::Declined;
  }
  if (answer == 2) {
    deleteCopy = true;
    return Opening::Failed;
  }
  State.Document = *rescued;
  State.LoadedFileSize = fileSize != 0 ? fileSize : size;
  ResetHistory();
  MarkUnsaved();
  NoteRescueCopyCurrent();
  return Opening::Loaded;
}

// Opens the working file, or its rescue copy; on failure writes the report at the cursor. At
// start-up a failure ends the program; later the open document and its name stay as they were.
Opening OpenChosenFile(const OpenName& previous, OpenedFrom from) {
  bool deleteCopy = false;
  const Opening rescue = OfferRescueCopy(previous, from, deleteCopy);
  if (rescue == Opening::Loaded) RemoveStaleTemporaryFilesOfWorkingFile();
  if (rescue != Opening::Failed) return rescue;
  LoadOutcome outcome = LoadLevelFile();
  if (outcome.Result == LoadResult::Ok) {
    if (deleteCopy) RemoveRescueCopy();
    RemoveStaleTemporaryFilesOfWorkingFile();
    return Opening::Loaded;
  }
  int lines = WriteLoadReport(outcome);
  if (from != OpenedFrom::LaterChooser) EndAfterReport(0, lines);
  return Refused(previous, Opening::Failed);
}

Opening CreateChosenFile(const OpenName& previous, OpenedFrom from) {
  if (!LevelFileExists(WorkingFileName())) {
    int error = SaveLevelFile();
    if (error != 0) {
      int lines = WriteErrorReport("FAILED SAVING LEVEL FILE!", error);
      if (from != OpenedFrom::LaterChooser) EndAfterReport(error, lines);
      return Refused(previous, Opening::Failed);
    }
  }
  return OpenChosenFile(previous, from);
}

// A name under EDIT EXISTING that names no file is said, and the chooser asks again.
Opening EditExisting(const OpenName& previous, OpenedFrom from) {
  SetName({PromptFileName("ENTER FILENAME", "W/O EXTENSION"), ""});
  if (!LevelFileExists(WorkingFileName())) {
    OpenPromptArea();
    WriteNoSuchFileReport(WorkingFileName());
    return Refused(previous, Opening::Declined);
  }
  return OpenChosenFile(previous, from);
}
}  // namespace

bool LevelFileExists(const std::string& name) {
  // Anything under the name counts, whatever its kind or permissions, and it is never opened: a file
  // that cannot be read, a FIFO or a dangling link is the load's to refuse, not one to replace.
  return AnythingNamed(name);
}

std::vector<std::string> FindLevelFiles(size_t limit) {
  // Only what can be loaded: a regular file, or a link to one (never a FIFO or device to wait on).
  std::vector<std::string> names;
  for (std::string& name : RegularFileNames("."))
    if (IsWorkingFileName(name)) names.push_back(std::move(name));
  // By name, not in the order the directory happens to keep.
  std::sort(names.begin(), names.end());
  if (names.size() > limit) names.resize(limit);
  return names;
}

bool ChooseLevelFile(bool firstTime) {
  std::vector<std::string> names = FindLevelFiles(7);
  if (firstTime) {
    WriteItem("4", "ALL DONE!");
    WriteLineEnd();
    TheDevice().Delay(250);
  }
  OpenName previous = CurrentName();
  const OpenedFrom from = firstTime ? OpenedFrom::FirstChooser : OpenedFrom::LaterChooser;
  for (;;) {
    DrawHeading(PanelNone, "CHOOSE LEVELFILE");
    WriteItem("1", "CREATE NEW FILE");
    WriteLineEnd();
    WriteItem("2", "EDIT EXISTING");
    WriteLineEnd();
    for (size_t i = 0; i < names.size(); ++i) {
      WriteItem(IntToStr(long(i) + 3), "EDIT");
      WriteValue(" " + names[i]);
      WriteLineEnd();
    }
    uint8_t answer = ChooseMenuItem(uint8_t(2 + names.size()), HelpChooser);
    if (answer == MenuBack) {
      // Leaving the chooser reached from the exit menu must not drop the open document.
      if (firstTime) throw ProgramEnd{0, 1, 0};
      return false;
    }
    Opening opening = Opening::Declined;
    if (answer == 1) {
      SetName({PromptFileName("ENTER LEVELNAME", "8 CHARS MAX; W/O EXTENSION"), ""});
      opening = CreateChosenFile(previous, from);
    } else if (answer == 2) {
      opening = EditExisting(previous, from);
    } else if (answer >= 3 && answer < 3 + names.size()) {
      SetOutputArea(PromptArea);
      const std::string& name = names[answer - 3];
      SetName({name.substr(0, name.find(LevelFileExtension)), ""});
      opening = OpenChosenFile(previous, from);
    } else {
      continue;
    }
    if (opening != Opening::Declined) return opening == Opening::Loaded;
    names = FindLevelFiles(7);
  }
}

void OpenNamedLevelFile(const std::string& name, const std::string& extension) {
  bool exact = !extension.empty() && LevelFileExists(name + extension);
  SetName({name, exact ? extension : ""});
  CreateChosenFile({}, OpenedFrom::CommandLine);
}
