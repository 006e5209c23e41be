// The editor's entry point: the command line, the real terminal as the device, then the run.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/autosave.h"
#include "app/command_line.h"
#include "app/startup.h"
#include "platform/device.h"
#include "platform/files.h"
#include "platform/terminal_device.h"
#include "app/live_view.h"
#include "console/menu.h"
#include "editors/problems_list.h"

int main(int argc, char** argv) {
  CommandLine line = ReadCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (line.What) {
    case CommandLine::ShowHelp:
      std::fputs(TunnelixHelp().c_str(), stdout);
      return 0;
    case CommandLine::ShowVersion:
      std::fwrite(TunnelixVersion.data(), 1, TunnelixVersion.size(), stdout);
      return 0;
    case CommandLine::Refuse:
      std::fprintf(stderr, "tunnelix: %s\nTry 'tunnelix --help'.\n", line.Problem.c_str());
      return 2;
    case CommandLine::Edit:
      break;
  }
  // Without a terminal there is nobody to answer the menus; say so instead of waiting forever.
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fputs("tunnelix: standard input and output must be a terminal (it is a full-screen program)\n", stderr);
    return 1;
  }
  IgnoreWriteSignals();
  RescueCopyHook = KeepRescueCopyOfDocument;
  LiveViewHook = DrawLiveView;
  IdleHook = TunnelixIdle;
  MenuWaitHook = NoteProblems;
  ProblemsKeyHook = OpenProblemsList;
  TerminalDevice device;
  SetDevice(&device);
  int code = RunTunnelix(line.FileName, line.Extension, device.Features().MultiplexerEscapeMs);
  SetDevice(nullptr);
  return code;
}
