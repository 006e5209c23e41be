#include "cli_fixture.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "compiler/derived_fields.h"
#include "document/level_file.h"
#include "tests/support/documents.h"

CliTest::CliTest() { ResetState(); }

void CliTest::MakePack(int s, int m, int r, int k) {
  MakeDocument(s, m, r, k);
  LevelFileHeader& h = Header();
  auto range = [&](int g, int count) {
    h.GameFirst[g] = count > 0 ? 1 : 0;
    h.GameLast[g] = uint8_t(count);
  };
  range(1, s);
  for (int g = 2; g <= 7; ++g) range(g, m);
  range(8, r);
  range(9, k);
  RefreshSizes();
}

void CliTest::RefreshSizes() {
  for (int n = 1; n <= Header().LevelCount; ++n) RefreshLevelDerivedFields(State.Document, n);
}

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
