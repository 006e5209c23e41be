// The Unix conventions: help, version, usage errors with exit code 2, nothing done on a usage error.
#include <filesystem>

#include "cli_fixture.h"

namespace {

TEST_F(CliTest, HelpAndVersion) {
  CliRun version = Cli({"--version"});
  EXPECT_EQ(version.Code, 0);
  EXPECT_EQ(version.Out, "tunnelix-cli 0.53\n");

  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{{"--help"}, {"-h"}, {"help"}}) {
    CliRun help = Cli(args);
    EXPECT_EQ(help.Code, 0);
    EXPECT_TRUE(help.Out.starts_with("Usage: tunnelix-cli COMMAND [ARGUMENTS]\n")) << help.Out;
    EXPECT_EQ(help.Err, "");
  }
  for (std::string command : {"check", "compile", "info", "render", "thumbs"}) {
    std::string usage = "Usage: tunnelix-cli " + command + " ";
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {command, "--help"}, {command, "x.LVL", "-h"}, {"help", command}}) {
      CliRun help = Cli(args);
      EXPECT_EQ(help.Code, 0) << command;
      EXPECT_TRUE(help.Out.starts_with(usage)) << help.Out;
      EXPECT_EQ(help.Err, "");
    }
  }
}

TEST_F(CliTest, UsageErrorsExitWithTwo) {
  struct {
    std::vector<std::string> args;
    const char* firstLine;
  } cases[] = {
      {{}, "tunnelix-cli: missing command"},
      {{"frobnicate"}, "tunnelix-cli: unknown command 'frobnicate'"},
      {{"help", "frobnicate"}, "tunnelix-cli: unknown command 'frobnicate'"},
      {{"check"}, "tunnelix-cli check: missing FILE.LVL"},
      {{"check", "a.LVL", "b.LVL"}, "tunnelix-cli check: too many arguments"},
      {{"check", "--json", "a.LVL"}, "tunnelix-cli check: unknown option '--json'"},
      {{"compile"}, "tunnelix-cli compile: missing FILE.LVL"},
      {{"compile", "a.LVL", "b.86S", "c"}, "tunnelix-cli compile: too many arguments"},
      {{"compile", "a.LVL", "--name"}, "tunnelix-cli compile: option '--name' needs a value"},
      {{"compile", "a.LVL", "--name="}, "tunnelix-cli compile: --name takes 1 to 8 characters"},
      {{"info", "a.LVL", "--json=yes"}, "tunnelix-cli info: unknown option '--json=yes'"},
      {{"render", "a.LVL", "1"}, "tunnelix-cli render: needs FILE.LVL LEVEL OUT.png"},
      {{"render", "a.LVL", "0", "o.png"}, "tunnelix-cli render: LEVEL is a level number from 1 to 64, not '0'"},
      {{"render", "a.LVL", "x", "o.png"}, "tunnelix-cli render: LEVEL is a level number from 1 to 64, not 'x'"},
      {{"render", "a.LVL", "1", "o.png", "--scale", "17"},
       "tunnelix-cli render: --scale takes a whole number from 1 to 16, not '17'"},
      {{"render", "a.LVL", "1", "o.png", "--highlight", "-1"},
       "tunnelix-cli render: --highlight takes an object number from 0 to 128, not '-1'"},
      {{"thumbs", "a.LVL", "33", "o.png"}, "tunnelix-cli thumbs: N is a shrink factor from 1 to 32, not '33'"},
      {{"thumbs", "a.LVL", "4", "o.png", "--highlight", "1"}, "tunnelix-cli thumbs: unknown option '--highlight'"},
  };
  for (const auto& c : cases) {
    CliRun run = Cli(c.args);
    EXPECT_EQ(run.Code, 2) << c.firstLine;
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err.substr(0, run.Err.find('\n')), c.firstLine);
    EXPECT_TRUE(run.Err.ends_with("--help'.\n")) << run.Err;
  }
}

TEST_F(CliTest, DoubleDashEndsTheOptions) {
  Save("-x.LVL");
  std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(Dir);
  CliRun run = Cli({"check", "--", "-x.LVL"});
  CliRun unknown = Cli({"check", "-x.LVL"});
  std::filesystem::current_path(old);
  EXPECT_EQ(run.Code, 0) << run.Err;
  EXPECT_EQ(unknown.Code, 2);
}

}  // namespace
