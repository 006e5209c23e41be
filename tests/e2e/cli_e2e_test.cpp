// The tunnelix-cli binary as a user's script runs it: files, pipes, exit codes, no terminal.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "document/level_file.h"
#include "document/new_level.h"
#include "document/state.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

const std::string CliBinary = TUNNELIX_BIN_DIR "/tunnelix-cli";

std::string Slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void Spill(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// A pack as the editor leaves it: one level of each category with its creation values, every game
// type on its levels, every CompiledSize current (worked out by hand: 12, +name+10, +2, +2).
std::string CleanPack() {
  ResetState();
  LevelFileHeader& h = Header();
  const LevelCategory categories[] = {LevelCategory::Singleplayer, LevelCategory::Multiplayer, LevelCategory::Race,
                                      LevelCategory::Ctf};
  const uint8_t sizes[] = {12, 24, 26, 28};
  h.SingleCount = h.MultiCount = h.RaceCount = h.CtfCount = 1;
  h.LevelCount = 4;
  for (int n = 1; n <= 4; ++n) {
    SetCreationValues(LevelAt(n), categories[n - 1], n);
    LevelAt(n).CompiledSize = sizes[n - 1];
  }
  LevelAt(1).Name.Set("01");
  for (int g = 1; g <= 9; ++g) h.GameFirst[g] = h.GameLast[g] = 1;
  h.Title.Set("E2E \x01 pack");
  return LevelFileBytes(State.Document);
}

struct CliE2e : ::testing::Test {
  ScratchDir Scratch;
  fs::path Dir = Scratch.Path;

  struct Run {
    int Code = -1;
    std::string Out, Err;
  };

  // Runs a shell command line in Dir with $CLI set to the binary; stdin from `input` (else /dev/null).
  Run Shell(const std::string& line, const std::string& input = "") const {
    Spill(Dir / ".in", input);
    std::string command = "cd '" + Dir.string() + "' && CLI='" + CliBinary + "' setsid sh -c '" + line +
                          "' <.in >.out 2>.err";
    int status = std::system(command.c_str());
    Run r;
    r.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.Out = Slurp(Dir / ".out");
    r.Err = Slurp(Dir / ".err");
    return r;
  }
};

TEST_F(CliE2e, VersionHelpAndUsage) {
  Run version = Shell("$CLI --version");
  EXPECT_EQ(version.Code, 0);
  EXPECT_EQ(version.Out, "tunnelix-cli 0.53\n");
  Run help = Shell("$CLI render --help");
  EXPECT_EQ(help.Code, 0);
  EXPECT_TRUE(help.Out.starts_with("Usage: tunnelix-cli render FILE.LVL LEVEL OUT.png")) << help.Out;
  Run usage = Shell("$CLI");
  EXPECT_EQ(usage.Code, 2);
  EXPECT_EQ(usage.Out, "");
  EXPECT_EQ(usage.Err, "tunnelix-cli: missing command\nTry 'tunnelix-cli --help'.\n");
}

TEST_F(CliE2e, CheckCleanAndBrokenPacks) {
  std::string pack = CleanPack();
  Spill(Dir / "PACK.LVL", pack);
  Run clean = Shell("$CLI check PACK.LVL");
  EXPECT_EQ(clean.Code, 0) << clean.Out << clean.Err;
  EXPECT_EQ(clean.Out + clean.Err, "");

  LevelAt(2).Worms[1].X = 1;
  Spill(Dir / "BROKEN.LVL", LevelFileBytes(State.Document));
  Run broken = Shell("$CLI check BROKEN.LVL");
  EXPECT_EQ(broken.Code, 1);
  EXPECT_EQ(broken.Out, "BROKEN.LVL: level 2: worm 1 at (1,28) is outside the field: X 2..125, Y 2..54\n");
  Run piped = Shell("$CLI check - < BROKEN.LVL");
  EXPECT_EQ(piped.Code, 1);
  EXPECT_EQ(piped.Out, "(standard input): level 2: worm 1 at (1,28) is outside the field: X 2..125, Y 2..54\n");

  Run missing = Shell("$CLI check NONE.LVL");
  EXPECT_EQ(missing.Code, 1);
  EXPECT_EQ(missing.Err, "tunnelix-cli: NONE.LVL: FAILED OPENING LEVEL FILE! RUNTIME ERROR #2 (No such file or directory)\n");
}

TEST_F(CliE2e, CompileToFilesAndPipes) {
  Spill(Dir / "PACK.LVL", CleanPack());
  Run compile = Shell("$CLI compile PACK.LVL");
  ASSERT_EQ(compile.Code, 0) << compile.Err;
  std::string file = Slurp(Dir / "PACK.86S");
  ASSERT_GT(file.size(), 75u);
  EXPECT_EQ(file.substr(0, 8), "**TI86**");
  EXPECT_EQ(file.substr(61, 8), std::string("pack\0\0\0\0", 8));

  Run piped = Shell("cat PACK.LVL | $CLI compile - - --name PACK | cat");
  EXPECT_EQ(piped.Code, 0) << piped.Err;
  EXPECT_EQ(piped.Out, file);

  // Nothing written on a refusal: a pack whose level block passes 3968 bytes.
  ResetState();
  Header().MultiCount = Header().LevelCount = 17;
  for (int n = 1; n <= 17; ++n) {
    SetCreationValues(LevelAt(n), LevelCategory::Multiplayer, n);
    LevelAt(n).ObjectCount = 46;
    for (int k = 1; k <= 46; ++k) LevelAt(n).Objects[k] = LevelObject{1, 10, 10, 20, 20};
  }
  Spill(Dir / "BIG.LVL", LevelFileBytes(State.Document));
  Run refused = Shell("$CLI compile BIG.LVL");
  EXPECT_EQ(refused.Code, 1);
  EXPECT_EQ(refused.Err, "tunnelix-cli: BIG.LVL: TOO MUCH LEVEL DATA! LEVELS NEED 4325 BYTES, AT MOST 3968. Nothing written.\n");
  EXPECT_FALSE(fs::exists(Dir / "BIG.86S"));
  // No temporary file is left behind either.
  int files = 0;
  for (const auto& entry : fs::directory_iterator(Dir)) files += entry.path().filename().string()[0] != '.';
  EXPECT_EQ(files, 3);  // PACK.LVL, PACK.86S, BIG.LVL
}

TEST_F(CliE2e, InfoJsonIsValidJson) {
  Spill(Dir / "PACK.LVL", CleanPack());
  Run json = Shell("$CLI info --json PACK.LVL | /usr/bin/python3 -c \"import json,sys; d=json.load(sys.stdin); "
                   "print(d[\\\"title\\\"], d[\\\"counts\\\"][\\\"levels\\\"], len(d[\\\"gameTypes\\\"]), "
                   "d[\\\"levels\\\"][3][\\\"category\\\"])\"");
  EXPECT_EQ(json.Code, 0) << json.Err;
  EXPECT_EQ(json.Out, "E2E ☺ pack 4 9 ctf\n");
}

TEST_F(CliE2e, RenderAndThumbsWritePngFiles) {
  Spill(Dir / "PACK.LVL", CleanPack());
  Run render = Shell("$CLI render PACK.LVL 4 ctf.png --scale 2 && $CLI thumbs PACK.LVL 2 thumbs.png");
  ASSERT_EQ(render.Code, 0) << render.Err;
  std::string png = Slurp(Dir / "ctf.png");
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x02\x80\0\0\x01\x90", 8));  // 640 x 400
  EXPECT_TRUE(fs::exists(Dir / "thumbs.png"));
  Run piped = Shell("$CLI render - 4 - --scale=2 < PACK.LVL");
  EXPECT_EQ(piped.Out, png);
}

TEST_F(CliE2e, ShellScriptDemo) {
  Spill(Dir / "WORMS.LVL", CleanPack());
  std::string script = std::string(TUNNELIX_SOURCE_DIR) + "/tests/e2e/cli_demo.sh";
  Run demo = Shell("sh " + script + " WORMS.LVL");
  EXPECT_EQ(demo.Code, 0) << demo.Out << demo.Err;
  EXPECT_TRUE(demo.Out.ends_with("demo: all done\n")) << demo.Out;
}

}  // namespace
