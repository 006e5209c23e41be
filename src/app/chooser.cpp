// The file chooser: create or open a working file.
#include "app/chooser.h"

#include <algorithm>
#include <string_view>

#include "app/file_names.h"
#include "app/reports.h"
#include "console/console.h"
#include "console/frame.h"
#include "console/menu.h"
#include "console/prompts.h"
#include "console/text.h"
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

// The open document's name and extension, to go back to when another file cannot be opened.
struct OpenName {
  std::string Name, Extension;
};

OpenName CurrentName() { return {State.FileName.Text(), State.FileExtension.Text()}; }

void SetName(const OpenName& name) {
  State.FileName.Set(name.Name);
  State.FileExtension.Set(name.Extension);
}

// Loads the working file; on failure writes the report at the cursor. At start-up a failure ends
// the program; later the open document and its name stay as they were.
bool OpenChosenFile(const OpenName& previous, bool firstTime) {
  LoadOutcome outcome = LoadLevelFile();
  if (outcome.Result == LoadResult::Ok) return true;
  int lines = WriteLoadReport(outcome);
  if (firstTime) EndAfterReport(0, lines);
  SetName(previous);  // before the wait: a signal copy then goes under the open name
  WaitAfterReport();
  return false;
}

bool CreateChosenFile(const OpenName& previous, bool firstTime) {
  if (!LevelFileExists(WorkingFileName())) {
    int error = SaveLevelFile();
    if (error != 0) {
      int lines = WriteErrorReport("FAILED SAVING LEVEL FILE!", error);
      if (firstTime) EndAfterReport(error, lines);
      SetName(previous);
      WaitAfterReport();
      return false;
    }
  }
  return OpenChosenFile(previous, firstTime);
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
    if (answer == 1) {
      SetName({PromptFileName("ENTER LEVELNAME", "8 CHARS MAX; W/O EXTENSION"), ""});
      return CreateChosenFile(previous, firstTime);
    }
    if (answer == 2) {
      SetName({PromptFileName("ENTER FILENAME", "W/O EXTENSION"), ""});
      return OpenChosenFile(previous, firstTime);
    }
    if (answer >= 3 && answer < 3 + names.size()) {
      SetOutputArea(PromptArea);
      const std::string& name = names[answer - 3];
      SetName({name.substr(0, name.find(LevelFileExtension)), ""});
      return OpenChosenFile(previous, firstTime);
    }
  }
}

void OpenNamedLevelFile(const std::string& name, const std::string& extension) {
  bool exact = !extension.empty() && LevelFileExists(name + extension);
  SetName({name, exact ? extension : ""});
  CreateChosenFile({}, true);
}
