#include "cli_fixture.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/crafted_documents.h"
#include "document/level_file.h"
#include "tests/support/documents.h"

CliTest::CliTest() { ResetState(); }

void CliTest::MakePack(int s, int m, int r, int k) { ::MakePack(s, m, r, k); }

void CliTest::RefreshSizes() { ::RefreshSizes(); }

std::string CliTest::Save(const std::string& name) const {
  std::string path = Dir + "/" + name;
  std::ofstream(path, std::ios::binary) << LevelFileBytes(State.Document);
  return path;
}

CliRun CliTest::Cli(const std::vector<std::string>& args, const std::string& input) {
  std::istringstream in(input);
  std::ostringstream out, err;
  CliStreams io{in, out, err};
  CliRun run;
  run.Code = RunCli(args, io);
  run.Out = out.str();
  run.Err = err.str();
  return run;
}

bool CliTest::Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}
