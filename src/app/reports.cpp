#include "app/reports.h"

#include "app/file_names.h"
#include "compiler/format.h"
#include "compiler/ti86_file.h"
#include "console/colours.h"
#include "console/console.h"
#include "console/text.h"
#include "document/state.h"
#include "platform/device.h"

namespace {
void WriteWarning(std::string_view what) {
  WriteIn(TitleColour, "WARNING!! ");
  WriteIn(TextColour, what);
  WriteLineEnd();
}
}  // namespace

int WriteLoadReport(const LoadOutcome& outcome) {
  switch (outcome.Result) {
    case LoadResult::Ok:
      return 0;
    case LoadResult::OpenFailed:
      return WriteErrorReport("FAILED OPENING LEVEL FILE!", outcome.Error);
    case LoadResult::ReadFailed:
      // With its number where the system gave one (a failing read, or not a regular file at all).
      if (outcome.Error != 0) return WriteErrorReport("ERROR READING LEVEL FILE!", outcome.Error);
      WriteWarning("ERROR READING LEVEL FILE!");
      return 1;
    case LoadResult::WrongHeader:
      WriteWarning("WRONG HEADER!");
      return 1;
    case LoadResult::WrongVersion:
      WriteText("CAN'T READ FILE VERSION " + IntToStr(outcome.Version) + ".");
      WriteLineEnd();
      return 1;
    case LoadResult::BadLevelCount:
      // More than 64 levels, or counts that do not add up: the records cannot be trusted.
      WriteWarning("BAD LEVEL COUNT!");
      return 1;
  }
  return 0;
}

int WriteErrorReport(std::string_view failure, int error) {
  WriteWarning(failure);
  WriteText("RUNTIME ERROR #" + IntToStr(error));
  WriteLineEnd();
  return 2;
}

int WriteTooLargeReport(const CompileOutcome& outcome) {
  WriteWarning("TOO MUCH LEVEL DATA!");
  WriteText("LEVELS NEED " + IntToStr(outcome.BlockSize) + " BYTES, AT MOST " + IntToStr(MaxLevelBlock) + ".");
  WriteLineEnd();
  return 2;
}

int WriteBadNameReport() {
  WriteWarning("BAD FILE NAME!");
  WriteText("USE LETTERS, DIGITS AND " + std::string(FileNamePunctuation));
  WriteLineEnd();
  return 2;
}

int WriteNoSuchFileReport(const std::string& name) {
  WriteText("NO SUCH FILE: " + PrintableName(name));
  WriteLineEnd();
  return 1;
}

void OpenPromptArea() {
  SetOutputArea(PromptArea);
  SetBackground(Black);
  SetForeground(TextColour);
  ClearArea();
}

void WaitAfterReport() {
  WriteIn(HintColour, "PRESS A KEY");
  SetForeground(TextColour);
  DiscardKey();
}

void EndAfterReport(int code, int lines) {
  int last = State.Console.Top + CursorRow() - 2;
  int first = last - lines + 1;
  // Only the report's own cells go to the terminal, not the divider and the panel beside it.
  SetOutputArea(41, first, 80, last);
  SetBackground(Black);
  ClearArea();
  throw ProgramEnd{code, first, last};
}
