#include "cli_fixture.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "compiler/compiled_data.h"
#include "document/level_file.h"
#include "document/new_level.h"

CliTest::CliTest() {
  ResetState();
  std::string pattern = (std::filesystem::temp_directory_path() / "tx_cli_XXXXXX").string();
  Dir = mkdtemp(pattern.data());
}

CliTest::~CliTest() {
  std::error_code ignored;
  std::filesystem::remove_all(Dir, ignored);
}

void CliTest::MakePack(int s, int m, int r, int k) {
  LevelFileHeader& h = Header();
  h.SingleCount = h.MultiCount = h.RaceCount = h.CtfCount = h.LevelCount = 0;
  int n = 0;
  auto add = [&](int count, LevelCategory category, uint8_t& counter) {
    for (int i = 0; i < count; ++i) {
      ++counter;
      h.LevelCount = uint8_t(++n);
      SetCreationValues(LevelAt(n), category, n);
    }
  };
  add(s, LevelCategory::Singleplayer, h.SingleCount);
  add(m, LevelCategory::Multiplayer, h.MultiCount);
  add(r, LevelCategory::Race, h.RaceCount);
  add(k, LevelCategory::Ctf, h.CtfCount);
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
  for (int n = 1; n <= Header().LevelCount; ++n) {
    if (n <= Header().SingleCount) LevelAt(n).Name.Set((n < 10 ? "0" : "") + std::to_string(n));
    LevelAt(n).CompiledSize = MeasureLevelRecord(n);
  }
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

std::string CliTest::ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

bool CliTest::Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}
