// The exit menu: compile, save, quit, load another file or go back to editing.
#include "app/exit_menu.h"

#include "app/autosave.h"
#include "app/chooser.h"
#include "app/reports.h"
#include "compiler/compiled_data.h"
#include "compiler/derived_fields.h"
#include "compiler/format.h"
#include "compiler/ti86_file.h"
#include "console/colours.h"
#include "console/console.h"
#include "console/frame.h"
#include "console/menu.h"
#include "console/status_row.h"
#include "console/text.h"
#include "document/history.h"
#include "document/level_file.h"
#include "document/state.h"
#include "editors/problems_list.h"
#include "platform/device.h"

namespace {

std::string Note;

// "WROTE PACK.86S, 4,270 BYTES, 91,730 FREE": the file's size and what the data leaves of the
// calculator's memory, as the live view's caption counts it.
std::string WroteNote() {
  const int length = MeasureCompiledData(State.Document);
  return "WROTE " + State.FileName.Text() + ".86S, " + GroupDigits(length + VariableFileExtra) + " BYTES, " +
         GroupDigits(FreeMemory(length)) + " FREE";
}

// A failed save keeps the program and the document: the file on disk is untouched (atomic save). A
// saved document needs no rescue copy; its history goes on.
bool SaveOrReport() {
  int error = SaveLevelFile();
  if (error == 0) {
    MarkSaved();
    ForgetRescueCopy();
    ShowStatusMessage("SAVED " + State.FileName.Text() + ".LVL, " + GroupDigits(long(LevelFileBytes(State.Document).size())) +
                      " BYTES");
    return true;
  }
  OpenPromptArea();
  WriteErrorReport("FAILED SAVING LEVEL FILE!", error);
  WaitAfterReport();
  return false;
}

// Data the calculator cannot address is refused before anything is written; a write failure after
// the working file was saved ends the program with its number.
bool CompileOrReport() {
  CompileOutcome outcome = CompileLevelFile(State.Document, State.FileName.Text());
  if (outcome.Result == CompileResult::Ok) {
    Note = WroteNote();
    ShowStatusMessage(Note);
    return true;
  }
  OpenPromptArea();
  if (outcome.Result == CompileResult::TooLarge) {
    WriteTooLargeReport(outcome);
    WaitAfterReport();
    return false;
  }
  int lines = WriteErrorReport("FAILED WRITING .86S FILE!", outcome.Error);
  EndAfterReport(outcome.Error, lines);
}

// A question on the row under the exit menu's items: "QUESTION [KEYS]> ", then the first key that
// answers it (Y, N or, where `escape` allows it, Esc), Y and N in either case.
uint8_t AskOnRow8(std::string_view question, std::string_view keys, bool escape) {
  SetOutputArea(1, 8, 40, 8);
  WriteIn(TextColour, question);
  WriteIn(HintColour, keys);
  WriteIn(TextColour, "> ");
  for (;;) {
    uint8_t key = TheDevice().ReadKey();
    if (key == KeyExtended) {
      TheDevice().ReadKey();  // the scan code of an extended key
      continue;
    }
    if (key == 'Y' || key == 'y') return 'Y';
    if (key == 'N' || key == 'n') return 'N';
    if (escape && key == KeyEsc) return KeyEsc;
  }
}

// Quitting without saving is deliberate: the rescue copy goes with the document.
void AskReallyQuit() {
  if (AskOnRow8("REALLY QUIT ", "[Y/N]", false) != 'Y') return;
  State.QuitRequested = true;
  ForgetRescueCopy();
}

// Nothing is thrown away without asking: a document that differs from its file is saved first, or
// discarded (its rescue copy too), or the exit menu shows again.
bool MayLoadAnother() {
  if (!DocumentModified()) return true;
  switch (AskOnRow8("SAVE CHANGES FIRST ", "[Y/N/ESC]", true)) {
    case 'Y': return SaveOrReport();
    case 'N':
      RemoveRescueCopy();
      State.Autosave.WrittenGeneration = 0;  // written again while the document stays open
      return true;
    default: return false;
  }
}
}  // namespace

const std::string& CompiledNote() { return Note; }

void ExitMenu() {
  Note.clear();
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
    if (answer == MenuRedraw) continue;
    switch (answer) {
      case 1:
        // With problems the list comes first, and Esc goes back to this menu with nothing written.
        if (!ConfirmCompile()) break;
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
        if (!MayLoadAnother() || !ChooseLevelFile(false)) continue;
        break;
      default:
        break;
    }
    if (State.QuitRequested || (answer >= 4 && answer != MenuBack)) return;
  }
}
