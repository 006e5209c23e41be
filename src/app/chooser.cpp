// The file chooser: create or open a working file.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <string_view>

#include "console/console.h"
#include "app/file_names.h"
#include "app/reports.h"
#include "app/startup.h"
#include "document/level_file.h"
#include "document/state.h"
#include "platform/device.h"
#include "platform/files.h"

namespace {
// The chooser opens a listed file as its stem + ".LVL" and saves it back under that name, so only
// names of that exact form are listed: the stem is what FileName can hold.
bool IsWorkingFileName(const std::string& name) {
  size_t first = name.find(".LVL");
  return first != std::string::npos && first >= 1 && first <= 8 && first + 4 == name.size();
}

// Only what can be loaded: a regular file, or a link to one (never a FIFO or device to wait on).
bool IsRegularFile(const char* name) {
  struct stat st;
  return stat(name, &st) == 0 && S_ISREG(st.st_mode);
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
void RemoveStaleTemporaryFilesOf(const std::string& name) {
  for (const char* extension : {".LVL", ".SAV", ".86S"}) RemoveStaleTemporaryFiles(name + extension);
}

// Loads FileName; on failure writes the report at the cursor. At start-up a failure ends the
// program; later the open document and its name stay as they were.
bool OpenChosenFile(const std::string& previousName, bool firstTime) {
  LoadOutcome outcome = LoadLevelFile();
  if (outcome.Result == LoadResult::Ok) {
    RemoveStaleTemporaryFilesOf(State.FileName.Text());
    return true;
  }
  int lines = WriteLoadReport(outcome);
  if (firstTime) EndAfterReport(0, lines);
  State.FileName.Set(previousName);  // before the wait: a signal copy then goes under the open name
  WaitAfterReport();
  return false;
}

bool CreateChosenFile(const std::string& previousName, bool firstTime) {
  if (!LevelFileExists(State.FileName.Text() + ".LVL")) {
    int error = SaveLevelFile();
    if (error != 0) {
      int lines = WriteErrorReport("FAILED SAVING LEVEL FILE!", error);
      if (firstTime) EndAfterReport(error, lines);
      State.FileName.Set(previousName);
      WaitAfterReport();
      return false;
    }
  }
  return OpenChosenFile(previousName, firstTime);
}
}  // namespace

bool LevelFileExists(const std::string& name) {
  // Anything under the name counts, whatever its kind or permissions, and it is never opened: a file
  // that cannot be read, a FIFO or a dangling link is the load's to refuse, not one to replace.
  struct stat st;
  return !name.empty() && lstat(name.c_str(), &st) == 0;
}

std::vector<std::string> FindLevelFiles(size_t limit) {
  std::vector<std::string> names;
  DIR* dir = opendir(".");
  if (!dir) return names;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (IsWorkingFileName(name) && IsRegularFile(entry->d_name)) names.push_back(name);
  }
  closedir(dir);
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
  std::string previousName = State.FileName.Text();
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
      State.FileName.Set(PromptFileName("ENTER LEVELNAME", "8 CHARS MAX; W/O EXTENSION"));
      return CreateChosenFile(previousName, firstTime);
    }
    if (answer == 2) {
      State.FileName.Set(PromptFileName("ENTER FILENAME", "W/O EXTENSION"));
      return OpenChosenFile(previousName, firstTime);
    }
    if (answer >= 3 && answer < 3 + names.size()) {
      SetOutputArea(PromptArea);
      const std::string& name = names[answer - 3];
      State.FileName.Set(name.substr(0, name.find(".LVL")));
      return OpenChosenFile(previousName, firstTime);
    }
  }
}

void OpenNamedLevelFile(const std::string& name) {
  State.FileName.Set(name);
  CreateChosenFile("", true);
}
