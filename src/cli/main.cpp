// tunnelix-cli: binds the commands to the process's arguments and standard streams.
#include <unistd.h>

#include <iostream>

#include "cli/cli.h"
#include "cli/cli_common.h"
#include "platform/files.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  std::vector<std::string> args(argv + 1, argv + argc);
  IgnoreWriteSignals();
  RemoveTemporaryFilesOnSignals();
  CliStreams io{std::cin, std::cout, std::cerr, isatty(STDOUT_FILENO) == 1, STDIN_FILENO, STDOUT_FILENO};
  int code = RunCli(args, io);
  // What is still buffered fails only here.
  if (!std::cout.flush() && code == ExitOk) code = StandardOutputFailed(io);
  return code;
}
