// The exit menu: compile, save, quit, load another file or go back to editing.
#include "app/chooser.h"
#include "app/exit_menu.h"
#include "compiler/derived_fields.h"
#include "compiler/ti86_file.h"
#include "console/console.h"
#include "app/reports.h"
#include "compiler/ti86_file.h"
#include "console/colours.h"
#include "console/console.h"
#include "console/frame.h"
#include "console/menu.h"
#include "document/level_file.h"
#include "document/state.h"
#include "platform/device.h"

namespace {
// A failed save keeps the program and the document: the file on disk is untouched (atomic save).
bool SaveOrReport() {
  int error = SaveLevelFile();
  if (error == 0) return true;
  OpenPromptArea();
  WriteErrorReport("FAILED SAVING LEVEL FILE!", error);
  WaitAfterReport();
  return false;
}

// Data the calculator cannot address is refused before anything is written; a write failure after
// the working file was saved ends the program with its number.
bool CompileOrReport() {
  CompileOutcome outcome = CompileLevelFile(State.Document, State.FileName.Text());
  if (outcome.Result == CompileResult::Ok) return true;
  OpenPromptArea();
  if (outcome.Result == CompileResult::TooLarge) {
    WriteTooLargeReport(outcome);
    WaitAfterReport();
    return false;
  }
  int lines = WriteErrorReport("FAILED WRITING .86S FILE!", outcome.Error);
  EndAfterReport(outcome.Error, lines);
}

void AskReallyQuit() {
  SetOutputArea(1, 8, 40, 8);
  WriteIn(TextColour, "REALLY QUIT ");
  WriteIn(HintColour, "[Y/N]");
  WriteIn(TextColour, "> ");
  for (;;) {
    uint8_t key = TheDevice().ReadKey();
    if (key == KeyExtended) {
      TheDevice().ReadKey();  // the scan code of an extended key
      continue;
    }
    if (key == 'Y' || key == 'y') {
      State.QuitRequested = true;
      return;
    }
    if (key == 'N' || key == 'n') return;
  }
}
}  // namespace

void ExitMenu() {
  for (;;) {
    DrawHeading(PanelNone, "CHOOSE LEVELFILE");
    WriteItem("1", "COMPILE, SAVE AND QUIT");
    WriteLineEnd();
    WriteItem("2", "SAVE ");
    WriteValue(WorkingFileName());
    WriteLineEnd();
    WriteItem("3", "QUIT");
    WriteLineEnd();
    WriteItem("4", "LOAD");
    WriteLineEnd();
    WriteItem("5", "CONTINUE EDITING");
    WriteLineEnd();
    WriteLineEnd();
    uint8_t answer = ChooseMenuItem(5, HelpNone);
    switch (answer) {
      case 1:
        // The working file keeps the end routine that the compiled file holds.
        RebuildEndCode(State.Document);
        if (SaveOrReport() && CompileOrReport()) State.QuitRequested = true;
        break;
      case 2:
        SaveOrReport();
        break;
      case 3:
        AskReallyQuit();
        break;
      case 4:
        // A cancelled or failed load shows this menu again over the unchanged document.
        if (!ChooseLevelFile(false)) continue;
        break;
      default:
        break;
    }
    if (State.QuitRequested || (answer >= 4 && answer != MenuBack)) return;
  }
}
