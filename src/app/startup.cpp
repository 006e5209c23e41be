// Start-up, the main loop and the farewell.
#include "app/startup.h"

#include "app/chooser.h"
#include "app/exit_menu.h"
#include "app/reports.h"
#include "console/colours.h"
#include "console/console.h"
#include "console/frame.h"
#include "console/status_row.h"
#include "document/level_file.h"
#include "document/state.h"
#include "editors/main_menu.h"
#include "platform/device.h"
#include "platform/files.h"
#include "platform/rescue_copy.h"
#include "version.h"

namespace {
void StartUp() {
  DrawScreenFrame();
  DrawHeading(PanelNone, "LOADING TUNNELIX...");
  WriteItem("1", "TUNNELIX STARTED");
  WriteLineEnd();
  WriteItem("2", "MOUSE... ");
  if (TheDevice().ResetMouse()) {
    State.MousePresent = true;
    WriteText(" FOUND");
    WriteLineEnd();
  } else {
    State.MousePresent = false;
    WriteText(" NOT FOUND!");
    WriteLineEnd();
    DiscardKey();
  }
  WriteItem("3", "SEARCHING FOR LEVELS");
  WriteLineEnd();
}

void WriteFarewell() {
  SetOutputArea(WholeScreen);
  SetForeground(TextColour);
  SetBackground(Black);
  ClearArea();
  WriteIn(TextColour, "EXITING ");
  WriteIn(TitleColour, "TUNNELIX " TUNNELIX_VERSION);
  WriteIn(TextColour, ".");
  WriteLineEnd();
  WriteText("BYEBYE..");
  WriteLineEnd();
  // What a compile wrote stays in the terminal with the farewell.
  if (!CompiledNote().empty()) {
    WriteText(CompiledNote());
    WriteLineEnd();
  }
  WriteLineEnd();
}
}  // namespace

int RunTunnelix(const std::string& fileName, const std::string& extension, int multiplexerEscapeMs) {
  try {
    StartUp();
    if (multiplexerEscapeMs >= SlowEscapeMs) ShowStatusMessage(SlowEscapeNote, SlowEscapeNoteMs);
    if (fileName.empty())
      ChooseLevelFile(true);
    else
      OpenNamedLevelFile(fileName, extension);
    do {
      MainMenu();
      ExitMenu();
    } while (!State.QuitRequested);
    WriteFarewell();
    TheDevice().Close(1, CompiledNote().empty() ? 3 : 4);
    return 0;
  } catch (const ProgramEnd& end) {
    TheDevice().Close(end.FirstRow, end.LastRow);
    return end.Code;
  }
}

void KeepRescueCopyOfDocument() {
  // LoadedFileSize is set only by a successful load: before that there is nothing of the user's.
  if (State.LoadedFileSize == 0) {
    KeepRescueCopy({}, {});
    return;
  }
  KeepRescueCopy(RescueCopyPath(), LevelFileImage(State.Document));
}
