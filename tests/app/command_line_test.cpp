// The editor's command line and the rule for working file names.
#include <gtest/gtest.h>

#include "app/command_line.h"
#include "app/file_names.h"
#include "app/startup.h"
#include "app_fixture.h"
#include "console/help.h"

namespace {

TEST(FileNames, OneToEightCharactersOfADosFileName) {
  for (const char* name : {"A", "WORMLVL1", "pack_2", "L-1", "{X}~!#$%", "'()@^&"})
    EXPECT_TRUE(IsAllowedFileName(name)) << name;
  // Path separators, wildcards, dots, spaces, a backquote, control and non-ASCII bytes, too long or empty.
  for (const char* name : {"", "TOOLONGER", "../up", "a/b", "a\\b", "*", "LEVEL?", "A.B", ".", "MY LEVEL",
                           "tab\tx", "nl\nx", "\x1b[2J", "caf\x82", "a:b", "a\"b", "a<b", "a|b", "a+b", "a`b"})
    EXPECT_FALSE(IsAllowedFileName(name)) << testing::PrintToString(std::string(name));
}

TEST(CommandLineArguments, NameHelpVersionAndRefusals) {
  struct Case {
    std::vector<std::string> args;
    CommandLine::Action what;
    std::string fileName;  // Edit: the name; Refuse: a part of the problem
    std::string extension = "";
  } cases[] = {
      {{}, CommandLine::Edit, ""},
      {{"PACK"}, CommandLine::Edit, "PACK"},
      {{"PACK.LVL"}, CommandLine::Edit, "PACK"},
      {{"ABCDEFGH.LVL"}, CommandLine::Edit, "ABCDEFGH"},
      {{"--", "-A"}, CommandLine::Edit, "-A"},
      {{"--help"}, CommandLine::ShowHelp, ""},
      {{"-h"}, CommandLine::ShowHelp, ""},
      {{"--version"}, CommandLine::ShowVersion, ""},
      {{"PACK", "--version"}, CommandLine::ShowVersion, ""},  // wherever it stands
      {{"-x", "--help"}, CommandLine::ShowHelp, ""},
      {{"-x"}, CommandLine::Refuse, "unknown option '-x'"},
      {{"--versions"}, CommandLine::Refuse, "unknown option '--versions'"},
      {{"A", "B"}, CommandLine::Refuse, "only one level file"},
      {{"../up"}, CommandLine::Refuse, "'../up': the level files are those of the current folder"},
      {{"levels/PACK.LVL"}, CommandLine::Refuse, "change to its folder first"},
      {{"a\\b"}, CommandLine::Refuse, "'a\\b' is not a level file"},
      {{"pack.lvl"}, CommandLine::Edit, "pack", ".lvl"},  // as typed, for a file of exactly that name
      {{"PACK.Lvl"}, CommandLine::Edit, "PACK", ".Lvl"},
      {{"pack.lvl.lvl"}, CommandLine::Refuse, "'pack.lvl.lvl'"},
      {{"pack.lv"}, CommandLine::Refuse, "'pack.lv'"},
      {{".LVL"}, CommandLine::Refuse, "'.LVL'"},
      {{".lvl"}, CommandLine::Refuse, "'.lvl'"},
      {{"TOOLONGER.LVL"}, CommandLine::Refuse, "1 to 8 letters"},
      {{"*"}, CommandLine::Refuse, "'*'"},
      {{""}, CommandLine::Refuse, "''"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    CommandLine line = ReadCommandLine(c.args);
    EXPECT_EQ(line.What, c.what);
    if (c.what == CommandLine::Refuse)
      EXPECT_NE(line.Problem.find(c.fileName), std::string::npos) << line.Problem;
    else
      EXPECT_EQ(line.FileName, c.fileName);
    EXPECT_EQ(line.Extension, c.extension);
  }
  EXPECT_TRUE(TunnelixHelp().starts_with("Usage: tunnelix [NAME | NAME.LVL]\n"));
  EXPECT_NE(TunnelixHelp().find(std::string(FileNamePunctuation)), std::string::npos);
  EXPECT_EQ(TunnelixVersion, "tunnelix 0.53\n");
}

using NamedStartTest = AppTest;

// tunnelix NAME: the loading screen as always, then NAME.LVL opened without the chooser, created
// first where it does not exist, as CREATE NEW FILE does.
TEST_F(NamedStartTest, OpensTheNamedFileAndCreatesAMissingOne) {
  device.HasMouse = true;
  Write("PACK.LVL", FileWithTitle("Pack title"));
  device.Type("\x1b" "3Y");  // leave the main menu, quit
  EXPECT_EQ(RunTunnelix("PACK"), 0);
  EXPECT_EQ(Header().Title.Text(), "Pack title");
  EXPECT_EQ(Read("PACK.LVL"), FileWithTitle("Pack title"));  // opened, not written
  std::vector<const Snapshot*> waits = ShotsOf(device, WaitKind::ReadKey);
  EXPECT_EQ(Screen(*waits.front()).trimmed(2, 1, 40), "PACK TITLE");  // the main menu, not the chooser

  ResetState();
  device.Snapshots.clear();
  device.Type("\x1b" "3Y");
  EXPECT_EQ(RunTunnelix("NEW"), 0);
  EXPECT_EQ(Read("NEW.LVL").size(), 1177u);
  EXPECT_EQ(State.LoadedFileSize, 1177u);
  EXPECT_EQ(State.FileName.Text(), "NEW");
  EXPECT_EQ(Screen(*ShotsOf(device, WaitKind::ReadKey).front()).trimmed(2, 1, 40), "CUSTOM WORM LEVEL");
}

// tunnelix pack.lvl, as one types on Linux: pack.LVL, the editor's own name for the file, unless a
// file of exactly the name typed exists; whichever is opened is the one saved.
TEST_F(NamedStartTest, AnyCaseOfTheExtensionOpensTheUpperCaseFileOrOneOfExactlyThatName) {
  struct Case {
    bool lower, upper;  // pack.lvl, pack.LVL there before
    const char* typed;  // the extension typed, "" for none or .LVL
    const char* saved;
  } cases[] = {
      {false, false, ".lvl", "pack.LVL"},  // created as the editor names its files
      {false, true, ".Lvl", "pack.LVL"},
      {true, false, ".lvl", "pack.lvl"},
      {true, true, ".lvl", "pack.lvl"},
      {true, true, "", "pack.LVL"},
      {true, false, ".LvL", "pack.LVL"},  // not the name of the file there
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lower << c.upper << " '" << c.typed << "'");
    Clear();
    ResetState();
    device.HasMouse = true;
    if (c.lower) Write("pack.lvl", FileWithTitle("lower"));
    if (c.upper) Write("pack.LVL", FileWithTitle("upper"));
    device.Type("1Z\r" "\x1b" "1");  // a new title; leave the main menu: compile, save and quit
    EXPECT_EQ(RunTunnelix("pack", c.typed), 0);
    LevelFile saved{};
    uint32_t size = 0;
    ASSERT_EQ(LoadLevelFileFrom(c.saved, saved, size).Result, LoadResult::Ok);
    EXPECT_EQ(saved.Header.Title.Text(), "Z");
    std::string other = std::string(c.saved) == "pack.lvl" ? "pack.LVL" : "pack.lvl";
    bool otherThere = other == "pack.lvl" ? c.lower : c.upper;
    EXPECT_EQ(Read(other), otherThere ? FileWithTitle(other == "pack.lvl" ? "lower" : "upper") : "");
    EXPECT_EQ(Read("pack.86S").empty(), false);
  }
}

// A file that the exit menu's LOAD cannot open leaves the open document under its own name, extension
// and all: saved back to pack.lvl, not to pack.LVL.
TEST_F(NamedStartTest, AFailedLoadKeepsTheExactNameOfTheOpenFile) {
  device.HasMouse = true;
  Write("pack.lvl", FileWithTitle("lower"));
  // A new title; LOAD, not saving first, a file that is not there, back to the exit menu; save.
  device.Type("1Z\r" "\x1b" "4" "N" "2" "NONE\r" " " "\x1b" "1");
  EXPECT_EQ(RunTunnelix("pack", ".lvl"), 0);
  LevelFile saved{};
  uint32_t size = 0;
  ASSERT_EQ(LoadLevelFileFrom("pack.lvl", saved, size).Result, LoadResult::Ok);
  EXPECT_EQ(saved.Header.Title.Text(), "Z");
  EXPECT_EQ(scratch.Entries(), (std::vector<std::string>{"pack.86S", "pack.lvl"}));
}

// A file that does not load ends the program with the start-up's report, which stays on the terminal.
TEST_F(NamedStartTest, AFileThatDoesNotLoadEndsWithTheUsualReport) {
  device.HasMouse = true;
  std::string wrongHeader = FileWithTitle("x");
  wrongHeader[0] = 't';
  Write("HEAD.LVL", wrongHeader);
  EXPECT_EQ(RunTunnelix("HEAD"), 0);
  EXPECT_EQ(screen().trimmed(5, 1, 40), "3: SEARCHING FOR LEVELS");
  EXPECT_EQ(screen().trimmed(6), "WARNING!! WRONG HEADER!");
  EXPECT_EQ(device.ClosedFirstRow, 6);
  EXPECT_EQ(device.ClosedLastRow, 6);
  EXPECT_EQ(Read("HEAD.LVL"), wrongHeader);
  EXPECT_EQ(State.LoadedFileSize, 0u);
}

}  // namespace
