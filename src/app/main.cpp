// The editor's entry point: the real terminal as the device, then the run.
#include <unistd.h>

#include <cstdio>

#include "app/startup.h"
#include "platform/device.h"
#include "platform/files.h"
#include "platform/terminal_device.h"

int main() {
  // Without a terminal there is nobody to answer the menus; say so instead of waiting forever.
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fputs("tunnelix: standard input and output must be a terminal (it is a full-screen program)\n", stderr);
    return 1;
  }
  IgnoreWriteSignals();
  TerminationHook = SaveCopyOnSignal;
  TerminalDevice device;
  SetDevice(&device);
  int code = RunTunnelix();
  SetDevice(nullptr);
  return code;
}
