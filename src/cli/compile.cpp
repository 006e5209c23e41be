// tunnelix-cli compile: the ".86S" file of the editor's COMPILE, SAVE AND QUIT.
#include <ostream>

#include "cli/cli_common.h"
#include "compiler/format.h"
#include "compiler/ti86_file.h"
#include "document/state.h"

int CompileCommand(const std::vector<std::string>& args, CliStreams& io) {
  ParsedArgs a;
  if (!ParseArgs("compile", args, {"--name"}, {}, a, io)) return ExitUsage;
  if (a.Help) {
    io.Out << HelpText("compile");
    return ExitOk;
  }
  if (a.Positional.empty()) return UsageError("compile", "missing FILE.LVL", io);
  if (a.Positional.size() > 2) return UsageError("compile", "too many arguments", io);
  const std::string& input = a.Positional[0];

  std::string fileName;
  if (auto name = a.Options.find("--name"); name != a.Options.end()) {
    if (name->second.empty() || name->second.size() > 8)
      return UsageError("compile", "--name takes 1 to 8 characters", io);
    fileName = name->second;
  } else if (input == "-") {
    return UsageError("compile", "reading the standard input needs --name NAME for the variable name", io);
  } else {
    fileName = FileNameOf(input);
    if (fileName.empty()) return UsageError("compile", "no variable name in '" + input + "'; give --name NAME", io);
  }
  bool named = a.Positional.size() > 1;
  std::string output = named ? a.Positional[1] : input == "-" ? "-" : DefaultOutputPath(input);

  if (!LoadDocument(input, io)) return ExitFailure;
  std::string bytes;
  CompileOutcome outcome = BuildVariableFile(State.Document, fileName, bytes);
  if (outcome.Result == CompileResult::TooLarge)
    return FileError(ShownName(input),
                     "TOO MUCH LEVEL DATA! LEVELS NEED " + std::to_string(outcome.BlockSize) + " BYTES, AT MOST " +
                         std::to_string(MaxLevelBlock) + ". Nothing written.",
                     io);
  // The default output is a name made from the input's, as the editor's compiled file is.
  return WriteOutput(output, bytes, input, io, named ? WriteTarget::Named : WriteTarget::Derived);
}
