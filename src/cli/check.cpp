// tunnelix-cli check: every problem that would make the compiled game wrong or the editor refuse,
// found by the editor's own checks (preview/problems.h), so the two always give the same list.
#include <ostream>

#include "cli/cli_common.h"
#include "document/state.h"
#include "preview/problems.h"

std::vector<std::string> CheckDocument() {
  std::vector<std::string> lines;
  for (const Problem& p : FindProblems(State.Document)) lines.push_back(p.Text);
  return lines;
}

int CheckCommand(const std::vector<std::string>& args, CliStreams& io) {
  ParsedArgs a;
  if (!ParseArgs("check", args, {}, {}, a, io)) return ExitUsage;
  if (a.Help) {
    io.Out << HelpText("check");
    return ExitOk;
  }
  if (a.Positional.empty()) return UsageError("check", "missing FILE.LVL", io);
  if (a.Positional.size() > 1) return UsageError("check", "too many arguments", io);
  const std::string& input = a.Positional[0];
  CompiledInput compiled;
  if (!LoadDocument(input, io, &compiled)) return ExitFailure;
  std::vector<std::string> problems = CheckDocument();
  std::string name = ShownName(input);
  for (const std::string& line : problems) io.Out << name << ": " << line << "\n";
  return problems.empty() ? ExitOk : ExitFailure;
}
