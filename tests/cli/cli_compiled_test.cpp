// info and check on compiled files (.86S): the variable, its sizes, the verified checksum, the levels
// and game types the data holds, the checks on what is about to be sent; and damaged files said
// clearly, with exit status 1 and nothing else.
#include <fstream>

#include "cli_fixture.h"
#include "compiler/compiled_data.h"
#include "compiler/ti86_file.h"
#include "document/level_file.h"

namespace {

struct CompiledCli : CliTest {
  // The pack compiled as tunnelix-cli compile writes it; returns the .86S file's path.
  std::string Compiled(const std::string& name = "PACK") {
    std::string lvl = Save(name + ".LVL");
    CliRun run = Cli({"compile", lvl});
    EXPECT_EQ(run.Code, 0) << run.Err;
    return Dir + "/" + name + ".86S";
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    std::string path = Dir + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
};

// The checksum made right again after a byte of the data section was changed.
void Resum(std::string& file) {
  uint16_t sum = 0;
  for (size_t i = 55; i + 2 < file.size(); ++i) sum = uint16_t(sum + uint8_t(file[i]));
  file[file.size() - 2] = char(sum & 0xFF);
  file[file.size() - 1] = char(sum >> 8);
}

TEST_F(CompiledCli, InfoShowsTheVariableItsChecksumAndWhatTheDataHolds) {
  MakePack(2, 1, 1, 1);
  Header().GameFirst[1] = 2;  // the first singleplayer level is skipped: it is not in the file
  LevelAt(4).Name.Set("RACE");
  RefreshSizes();
  const int length = MeasureCompiledData(State.Document);
  std::string path = Compiled();
  std::string file = ReadFile(path);
  char checksum[8];
  std::snprintf(checksum, sizeof checksum, "0x%04X", unsigned(uint8_t(file[file.size() - 2]) | uint8_t(file.back()) << 8));
  CliRun run = Cli({"info", path});
  EXPECT_EQ(run.Code, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  const std::string expected =
      "File:          " + path + " (" + std::to_string(file.size()) + " bytes, a TI-86 variable file)\n" +
      "Variable:      pack, a string of " + std::to_string(length - 18) + " bytes\n" + "Checksum:      " + checksum +
      ", verified\n" +
      "Title:         Custom Worm Level\n"
      "Description:   Not done yet. Obviously.\n"
      "Hiscore name:  WOR\n"
      "End:           NONE\n"
      "Default sprite: size 4\n"
      "Level count:   4 (1 singleplayer, 1 multiplayer, 1 race, 1 CTF)\n";
  EXPECT_EQ(run.Out.substr(0, expected.size()), expected);
  EXPECT_NE(run.Out.find("  1 SINGLEPLAYER singleplayer 1-1 (1 level)\n"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("      3 race          1  RACE"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("Compiled:      " + std::to_string(length) + " bytes"), std::string::npos) << run.Out;

  CliRun json = Cli({"info", "--json", path});
  EXPECT_EQ(json.Code, 0);
  EXPECT_NE(json.Out.find("\"variable\": {\"name\": \"pack\", \"stringLength\": " + std::to_string(length - 18)),
            std::string::npos)
      << json.Out;
  EXPECT_NE(json.Out.find("\"fileVersion\": null"), std::string::npos);
  // From the standard input, known by its first bytes.
  CliRun piped = Cli({"info", "-"}, file);
  EXPECT_EQ(piped.Code, 0) << piped.Err;
  EXPECT_NE(piped.Out.find("File:          (standard input) ("), std::string::npos) << piped.Out;
}

TEST_F(CompiledCli, CheckReadsWhatIsAboutToBeSent) {
  MakePack(1, 1, 0, 0);
  std::string clean = Compiled();
  CliRun ok = Cli({"check", clean});
  EXPECT_EQ(ok.Code, 0) << ok.Out << ok.Err;
  EXPECT_EQ(ok.Out + ok.Err, "");
  LevelAt(2).Worms[3].X = 200;
  RefreshSizes();
  std::string broken = Compiled("BROKEN");
  CliRun run = Cli({"check", broken});
  EXPECT_EQ(run.Code, 1);
  EXPECT_EQ(run.Out, broken + ": level 2: worm 3 at (200,2) is outside the field: X 2..125, Y 2..54\n");
  EXPECT_EQ(run.Err, "");
}

TEST_F(CompiledCli, DamagedFilesAreSaidClearlyWithExitStatusOne) {
  MakePack(1, 1, 1, 1);
  const std::string good = ReadFile(Compiled());
  const size_t size = good.size();
  auto with = [&](size_t at, char byte) {
    std::string f = good;
    f[at] = byte;
    return f;
  };
  std::string dataChanged = with(80, char(good[80] ^ 0x40)), typeChanged = with(59, 0x12), notData = with(73, 'x');
  Resum(typeChanged);
  Resum(notData);
  struct Case {
    const char* what;
    std::string name, bytes, message;
  } cases[] = {
      {"empty", "E.86S", "", "not a TI-86 variable file: it does not begin with **TI86**"},
      {"a level file named .86S", "L.86S", LevelFileBytes(State.Document),
       "not a TI-86 variable file: it does not begin with **TI86**"},
      {"the signature alone", "S.86S", good.substr(0, 8), "cut short: 8 bytes, a variable file holds at least 75"},
      {"cut in the data", "C.86S", good.substr(0, size - 10),
       "cut short: its data section is " + std::to_string(size - 57) + " bytes, the file holds " +
           std::to_string(size - 10 - 57) + " of them"},
      {"without its checksum", "K.86S", good.substr(0, size - 2),
       "cut short: its data section is " + std::to_string(size - 57) + " bytes, the file holds " +
           std::to_string(size - 59) + " of them"},
      {"bytes after the checksum", "T.86S", good + "junk", "4 bytes follow its checksum"},
      {"a changed byte", "B.86S", dataChanged, "bad checksum: the file says 0x"},
      {"another variable type", "V.86S", typeChanged, "it holds a variable of type 0x12, not a string (0x0C)"},
      {"a string that is no level data", "N.86S", notData,
       "the string is not level data: it does not begin with 77 61"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = Write(c.name, c.bytes);
    for (const char* command : {"info", "check"}) {
      CliRun run = Cli({command, path});
      EXPECT_EQ(run.Code, 1) << command;
      EXPECT_EQ(run.Out, "") << command;
      EXPECT_TRUE(run.Err.starts_with("tunnelix-cli: " + path + ": " + c.message)) << run.Err;
      EXPECT_EQ(run.Err.back(), '\n');
    }
  }
  // Through a pipe a file is known by its first bytes; anything else is a level file to the loader.
  CliRun piped = Cli({"check", "-"}, dataChanged);
  EXPECT_EQ(piped.Code, 1);
  EXPECT_TRUE(piped.Err.starts_with("tunnelix-cli: (standard input): bad checksum: ")) << piped.Err;
  CliRun short_ = Cli({"check", "-"}, good.substr(0, 8));
  EXPECT_EQ(short_.Err, "tunnelix-cli: (standard input): cut short: 8 bytes, a variable file holds at least 75\n");
}

}  // namespace
