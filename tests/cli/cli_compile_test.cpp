// compile gives exactly the bytes of the editor's COMPILE, SAVE AND QUIT, with the same refusal.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli_fixture.h"
#include "compiler/ti86_file.h"
#include "document/level_file.h"

namespace {

// A pack with something of everything the compiler writes.
void RichPack() {
  CliTest::MakePack(3, 2, 1, 1);
  LevelFileHeader& h = Header();
  h.Title.Set("Caf\x82 \"worms\"");
  h.EndType = 1;
  h.EndMessage.Set("Congratulations!!");
  Level& sp = LevelAt(2);
  sp.SpriteSize = 3;
  sp.SpriteRows[1] = 0xE0, sp.SpriteRows[2] = 0xA0, sp.SpriteRows[3] = 0xE0;
  sp.BallCount = 2;
  sp.Balls[1] = {10, 20, 1};
  sp.Balls[2] = {30, 40, 2};
  sp.ObjectCount = 5;
  sp.Objects[1] = {ObjLine, 10, 10, 50, 20};
  sp.Objects[2] = {ObjFatLine, 60, 10, 60, 40};
  sp.Objects[3] = {-ObjBar, 5, 5, 20, 5};  // disabled: not compiled
  sp.Objects[4] = {ObjCircle, 90, 30, 8, 0};
  sp.Objects[5] = {ObjBar, 2, 40, 99, 215};  // a bottom border
  LevelAt(5).Name.Set("Arena");
  LevelAt(7).Objects[1] = {ObjBar, 40, 20, 50, 10};
  LevelAt(7).ObjectCount = 1;
  CliTest::RefreshSizes();
}

void SkippingPack() {
  CliTest::MakePack(4, 1, 3, 0);
  LevelFileHeader& h = Header();
  h.GameFirst[1] = 2;
  h.GameLast[1] = 3;
  h.GameFirst[8] = 2;
  h.GameLast[8] = 3;
  h.EndType = 2;
  h.EndMessage.Set("The end.");
}

struct Case {
  const char* Path;      // inside the scratch directory
  const char* FileName;  // what the editor's chooser makes of it
  const char* Output;    // the default output
  void (*Make)();
};

const Case Cases[] = {
    {"WORMLVL1.LVL", "WORMLVL1", "WORMLVL1.86S", [] {}},
    {"pack.LVL", "pack", "pack.86S", RichPack},
    {"sub/LongPackName.lvl", "LongPack", "sub/LongPackName.86S", SkippingPack},
};

struct InDirectory {
  std::filesystem::path Old = std::filesystem::current_path();
  explicit InDirectory(const std::string& dir) { std::filesystem::current_path(dir); }
  ~InDirectory() { std::filesystem::current_path(Old); }
};

TEST_F(CliTest, CompileWritesTheBytesOfTheEditorsCompile) {
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Path);
    ResetState();
    c.Make();
    std::filesystem::create_directories(std::filesystem::path(Dir + "/" + c.Path).parent_path());
    std::string path = Save(c.Path);

    // The editor: load, FileName from the chooser, CompileLevelFile into the current directory.
    ResetState();
    uint32_t size = 0;
    ASSERT_EQ(LoadLevelFileFrom(path, State.Document, size).Result, LoadResult::Ok);
    State.FileName.Set(c.FileName);
    std::string editorDir = Dir + "/editor";
    std::filesystem::create_directories(editorDir);
    {
      InDirectory cd(editorDir);
      ASSERT_EQ(CompileLevelFile(State.Document, State.FileName.Text()).Result, CompileResult::Ok);
    }
    std::string editorBytes = ReadFile(editorDir + "/" + c.FileName + ".86S");
    std::string built;
    ASSERT_EQ(BuildVariableFile(State.Document, c.FileName, built).Result, CompileResult::Ok);
    ASSERT_EQ(built, editorBytes);

    CliRun run = Cli({"compile", path});
    EXPECT_EQ(run.Code, 0) << run.Err;
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(ReadFile(Dir + "/" + c.Output), editorBytes);
    // The variable name, as the file holds it.
    std::string name = editorBytes.substr(61, 8);
    EXPECT_EQ(name.substr(0, name.find('\0')), MakeVariableName(c.FileName));

    CliRun toStdout = Cli({"compile", path, "-"});
    EXPECT_EQ(toStdout.Code, 0);
    EXPECT_EQ(toStdout.Out, editorBytes);
  }
}

TEST_F(CliTest, CompileFromStandardInputNeedsAName) {
  RichPack();
  std::string path = Save("pack.LVL");
  std::string lvl = ReadFile(path);
  CliRun byName = Cli({"compile", path, Dir + "/out.86S"});
  ASSERT_EQ(byName.Code, 0);

  CliRun piped = Cli({"compile", "-", "--name", "pack"}, lvl);
  EXPECT_EQ(piped.Code, 0) << piped.Err;
  EXPECT_EQ(piped.Out, ReadFile(Dir + "/out.86S"));

  CliRun nameless = Cli({"compile", "-"}, lvl);
  EXPECT_EQ(nameless.Code, 2);
  EXPECT_EQ(nameless.Out, "");
  EXPECT_EQ(nameless.Err,
            "tunnelix-cli compile: reading the standard input needs --name NAME for the variable name\n"
            "Try 'tunnelix-cli compile --help'.\n");

  // --name replaces the name taken from the file.
  CliRun renamed = Cli({"compile", path, "-", "--name=WORMS"});
  EXPECT_EQ(renamed.Code, 0);
  EXPECT_EQ(renamed.Out.substr(61, 8), std::string("worms\0\0\0", 8));
  EXPECT_EQ(Cli({"compile", path, "--name", "NINECHARS"}).Code, 2);
}

TEST_F(CliTest, CompileRefusesTooMuchLevelDataAndWritesNothing) {
  MakePack(0, 17, 0, 0);
  for (int n = 1; n <= 17; ++n) {
    LevelAt(n).ObjectCount = 46;
    for (int k = 1; k <= 46; ++k) LevelAt(n).Objects[k] = {ObjLine, 10, 10, 20, 20};
  }
  RefreshSizes();
  std::string path = Save("big.LVL");
  std::string out = Dir + "/big.86S";

  CliRun run = Cli({"compile", path});
  EXPECT_EQ(run.Code, 1);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err, "tunnelix-cli: " + path +
                         ": TOO MUCH LEVEL DATA! LEVELS NEED 4325 BYTES, AT MOST 3968. Nothing written.\n");
  EXPECT_FALSE(Exists(out));

  // An older output stays as it was.
  { std::ofstream(out) << "old"; }
  EXPECT_EQ(Cli({"compile", path, out}).Code, 1);
  EXPECT_EQ(ReadFile(out), "old");
  CliRun piped = Cli({"compile", path, "-"});
  EXPECT_EQ(piped.Code, 1);
  EXPECT_EQ(piped.Out, "");
}

TEST_F(CliTest, CompileReportsWhatItCannotWrite) {
  std::string path = Save("WORMLVL1.LVL");
  CliRun run = Cli({"compile", path, Dir + "/missing/out.86S"});
  EXPECT_EQ(run.Code, 1);
  EXPECT_EQ(run.Err, "tunnelix-cli: " + Dir +
                         "/missing/out.86S: cannot write: No such file or directory (error 2); nothing written\n");

  // Binary data never goes to a terminal.
  std::istringstream in;
  std::ostringstream out, err;
  CliStreams io{in, out, err, true};
  EXPECT_EQ(RunCli({"compile", path, "-"}, io), 1);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), "tunnelix-cli: (standard output): refusing to write binary data to a terminal; nothing written\n");
}

TEST_F(CliTest, NothingIsWrittenOverTheInputFile) {
  std::string path = Dir + "/WORMLVL1.LVL";
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"compile", path, path}, {"render", path, "1", path}, {"thumbs", path, "2", Dir + "/./WORMLVL1.LVL"}}) {
    ResetState();
    MakePack(1, 0, 0, 0);
    Save("WORMLVL1.LVL");
    std::string before = ReadFile(path);
    CliRun run = Cli(args);
    EXPECT_EQ(run.Code, 1) << args[0];
    EXPECT_EQ(run.Err, "tunnelix-cli: " + args.back() + ": is the input file; nothing written\n");
    EXPECT_EQ(ReadFile(path), before);
  }
}

TEST_F(CliTest, FileNamesAsTheChooserTakesThem) {
  struct {
    const char* path;
    const char* fileName;
    const char* output;
  } cases[] = {
      {"WORMLVL1.LVL", "WORMLVL1", "WORMLVL1.86S"},
      {"dir/pack.lvl", "pack", "dir/pack.86S"},
      {"LongPackName.LVL", "LongPack", "LongPackName.86S"},
      {"a.LVL.LVL", "a", "a.LVL.86S"},
      {"../x.y/abc", "abc", "../x.y/abc.86S"},
      {"pack.Lvl", "pack", "pack.86S"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileNameOf(c.path), c.fileName) << c.path;
    EXPECT_EQ(DefaultOutputPath(c.path), c.output) << c.path;
  }
}

}  // namespace
