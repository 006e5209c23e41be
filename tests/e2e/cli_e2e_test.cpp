// The tunnelix-cli binary as a user's script runs it: files, pipes, exit codes, no terminal.
#include <gtest/gtest.h>

#include <sys/stat.h>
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
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

const std::string CliBinary = TUNNELIX_BIN_DIR "/tunnelix-cli";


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
    WriteFile(Dir / ".in", input);
    std::string command = "cd '" + Dir.string() + "' && CLI='" + CliBinary + "' setsid sh -c '" + line +
                          "' <.in >.out 2>.err";
    int status = std::system(command.c_str());
    Run r;
    r.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.Out = ReadFile(Dir / ".out");
    r.Err = ReadFile(Dir / ".err");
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
  WriteFile(Dir / "PACK.LVL", pack);
  Run clean = Shell("$CLI check PACK.LVL");
  EXPECT_EQ(clean.Code, 0) << clean.Out << clean.Err;
  EXPECT_EQ(clean.Out + clean.Err, "");

  LevelAt(2).Worms[1].X = 1;
  WriteFile(Dir / "BROKEN.LVL", LevelFileBytes(State.Document));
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

// A reader that has had enough (`| head -1`) closes the pipe: the command ends quietly, as SIGPIPE
// ends other tools (status 141 in the shell), never with "write failed".
TEST_F(CliE2e, AClosedOutputEndsTheCommandQuietly) {
  WriteFile(Dir / "PACK.LVL", CleanPack());
  for (const char* command : {"info PACK.LVL", "info PACK.LVL --json", "compile PACK.LVL -", "render PACK.LVL 1 -"}) {
    SCOPED_TRACE(command);
    // The reader is gone before the command writes.
    Run r = Shell(std::string("(sleep 0.3; $CLI ") + command + "; echo status $? >&2) | (exec 0<&-; sleep 1)");
    EXPECT_EQ(r.Err, "status 141\n");
  }
}

TEST_F(CliE2e, CompileToFilesAndPipes) {
  WriteFile(Dir / "PACK.LVL", CleanPack());
  Run compile = Shell("$CLI compile PACK.LVL");
  ASSERT_EQ(compile.Code, 0) << compile.Err;
  std::string file = ReadFile(Dir / "PACK.86S");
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
  WriteFile(Dir / "BIG.LVL", LevelFileBytes(State.Document));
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
  WriteFile(Dir / "PACK.LVL", CleanPack());
  Run json = Shell("$CLI info --json PACK.LVL | /usr/bin/python3 -c \"import json,sys; d=json.load(sys.stdin); "
                   "print(d[\\\"title\\\"], d[\\\"counts\\\"][\\\"levels\\\"], len(d[\\\"gameTypes\\\"]), "
                   "d[\\\"levels\\\"][3][\\\"category\\\"])\"");
  EXPECT_EQ(json.Code, 0) << json.Err;
  EXPECT_EQ(json.Out, "E2E ☺ pack 4 9 ctf\n");
}

TEST_F(CliE2e, RenderAndThumbsWritePngFiles) {
  WriteFile(Dir / "PACK.LVL", CleanPack());
  Run render = Shell("$CLI render PACK.LVL 4 ctf.png --scale 2 && $CLI thumbs PACK.LVL 2 thumbs.png");
  ASSERT_EQ(render.Code, 0) << render.Err;
  std::string png = ReadFile(Dir / "ctf.png");
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x02\x80\0\0\x01\x90", 8));  // 640 x 400
  EXPECT_TRUE(fs::exists(Dir / "thumbs.png"));
  Run piped = Shell("$CLI render - 4 - --scale=2 < PACK.LVL");
  EXPECT_EQ(piped.Out, png);
}

// What a script's "for f in *.LVL" meets: a FIFO or device under a level file's name is refused at
// once (the time limit would end a wait with 124), and the loop goes on.
TEST_F(CliE2e, FifosAndDevicesAreRefusedAtOnce) {
  WriteFile(Dir / "PACK.LVL", CleanPack());
  ASSERT_EQ(mkfifo((Dir / "FIFO.LVL").c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/zero", (Dir / "ZERO.LVL").c_str()), 0);
  for (const char* command : {"check", "info", "compile"}) {
    SCOPED_TRACE(command);
    Run loop = Shell("for f in *.LVL; do timeout 10 $CLI " + std::string(command) + " \"$f\" >/dev/null; echo \"$f $?\"; done");
    EXPECT_EQ(loop.Out, "FIFO.LVL 1\nPACK.LVL 0\nZERO.LVL 1\n") << loop.Err;
    EXPECT_NE(loop.Err.find("FIFO.LVL: ERROR READING LEVEL FILE! RUNTIME ERROR #22 (not a regular file"), std::string::npos)
        << loop.Err;
  }
  // The default output is made from the input's name: a FIFO (or a link) planted there is replaced.
  fs::remove(Dir / "PACK.86S");  // the loop's compile wrote it
  ASSERT_EQ(mkfifo((Dir / "PACK.86S").c_str(), 0644), 0);
  Run compile = Shell("timeout 10 $CLI compile PACK.LVL");
  EXPECT_EQ(compile.Code, 0) << compile.Err;
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Dir / "PACK.86S")));
  // A FIFO the user names is written while someone reads it, and refused when nobody does.
  ASSERT_EQ(mkfifo((Dir / "OUT.FIFO").c_str(), 0644), 0);
  Run unread = Shell("timeout 10 $CLI compile PACK.LVL OUT.FIFO");
  EXPECT_EQ(unread.Code, 1);
  EXPECT_EQ(unread.Err, "tunnelix-cli: OUT.FIFO: cannot write: nobody reads this FIFO or device (error 6); nothing written\n");
  Run read = Shell("cat OUT.FIFO > read.86S & sleep 0.2; timeout 10 $CLI compile PACK.LVL OUT.FIFO; wait");
  EXPECT_EQ(read.Code, 0) << read.Err;
  EXPECT_EQ(ReadFile(Dir / "read.86S"), ReadFile(Dir / "PACK.86S"));
}

// The output is never the input, whichever way each is given.
TEST_F(CliE2e, OutputNeverOverTheInput) {
  std::string pack = CleanPack();
  WriteFile(Dir / "PACK.LVL", pack);
  fs::create_symlink("PACK.LVL", Dir / "ALIAS.LVL");
  for (const char* line : {"$CLI compile - PACK.LVL --name X < PACK.LVL", "$CLI compile PACK.LVL - >> PACK.LVL",
                           "$CLI compile PACK.LVL ALIAS.LVL", "$CLI render - 1 PACK.LVL < ALIAS.LVL"}) {
    SCOPED_TRACE(line);
    Run r = Shell(line);
    EXPECT_EQ(r.Code, 1);
    EXPECT_NE(r.Err.find("is the input file; nothing written"), std::string::npos) << r.Err;
    EXPECT_EQ(ReadFile(Dir / "PACK.LVL"), pack);
  }
}

// Names from a directory can hold anything: none of their control bytes (ESC, BEL, C1 in UTF-8
// or alone) reaches the terminal in any message.
TEST_F(CliE2e, ControlBytesInNamesNeverReachTheTerminal) {
  const std::string hostile[] = {"\x1b[2J\x1b]0;X\x07.LVL", "\xc2\x9b" "31m.LVL", "\x9b" "1m.LVL"};
  for (const std::string& name : hostile) {
    WriteFile(Dir / name, CleanPack().substr(0, 100));  // too short: a load report that names the file
    WriteFile(Dir / ("ok" + name), CleanPack());
  }
  Run r = Shell("for f in *.LVL; do $CLI check \"$f\"; $CLI info \"$f\"; $CLI compile \"$f\" - --name x >/dev/null; "
                "$CLI render \"$f\" 9 x.png; $CLI \"$f\"; done 2>&1");
  EXPECT_NE(r.Out.find("?[2J?]0;X?.LVL: ERROR READING LEVEL FILE!"), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("File:          ok?31m.LVL"), std::string::npos) << r.Out;
  for (unsigned char c : r.Out) {
    EXPECT_TRUE(c == '\n' || (c >= 0x20 && c != 0x7F)) << int(c);
    if (c < 0x20 && c != '\n') break;
  }
  EXPECT_EQ(r.Out.find("\xc2\x9b"), std::string::npos);
  EXPECT_EQ(r.Out.find('\x9b'), std::string::npos);
}

// A file of the previous format gets the pointer to the converter, long or short.
TEST_F(CliE2e, APreviousFormatFileSaysToRunLevelconv) {
  std::string old(663 + 336, '\0');
  old.replace(0, 16, std::string("Tunnelix\xE1" "95\0LVL\x5F", 16));
  old[114] = old[118] = 1;
  WriteFile(Dir / "ONE.LVL", old);
  WriteFile(Dir / "THREE.LVL", old + std::string(2 * 336, '\0'));
  for (const char* line : {"$CLI check ONE.LVL", "$CLI info THREE.LVL", "$CLI check - < THREE.LVL"}) {
    SCOPED_TRACE(line);
    Run r = Shell(line);
    EXPECT_EQ(r.Code, 1);
    EXPECT_NE(r.Err.find("This is a level file of the previous format (V52): convert it with levelconv first."),
              std::string::npos)
        << r.Err;
  }
}

TEST_F(CliE2e, ShellScriptDemo) {
  WriteFile(Dir / "WORMS.LVL", CleanPack());
  std::string script = std::string(TUNNELIX_SOURCE_DIR) + "/tests/e2e/cli_demo.sh";
  Run demo = Shell("sh " + script + " WORMS.LVL");
  EXPECT_EQ(demo.Code, 0) << demo.Out << demo.Err;
  EXPECT_TRUE(demo.Out.ends_with("demo: all done\n")) << demo.Out;
}

}  // namespace
