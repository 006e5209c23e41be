// The levelconv binary, run as a user runs it: in a directory of its own, with files, pipes and a
// pseudo-terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/old_file.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

const std::string Binary = TUNNELIX_BIN_DIR "/levelconv";

struct Outcome {
  int Code = -1;
  std::string Out, Err;
};

// Replaces the child's process image with levelconv and the given arguments.
[[noreturn]] void ExecConverter(const std::vector<std::string>& args) {
  std::vector<char*> argv{const_cast<char*>(Binary.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(Binary.c_str(), argv.data());
  _exit(127);
}

int ExitCode(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

struct LevelConvRun : ::testing::Test {
  ScratchDir Scratch;
  fs::path Dir = Scratch.Path;

  // Runs levelconv in Dir with stdin from `in` and stdout to `out` (a file of Dir unless given);
  // `fileLimit` caps the size of any file it writes.
  Outcome Run(const std::vector<std::string>& args, const std::string& in = "/dev/null",
              std::string out = "", rlim_t fileLimit = 0) {
    if (out.empty()) out = (Dir / "stdout").string();
    std::string err = (Dir / "stderr").string();
    pid_t pid = fork();
    if (pid == 0) {
      if (chdir(Dir.c_str()) != 0) _exit(126);
      int i = open(in.c_str(), O_RDONLY);
      int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (i < 0 || o < 0 || e < 0) _exit(126);
      dup2(i, 0), dup2(o, 1), dup2(e, 2);
      // As a shell leaves them, whatever this test's parent ignores (Python ignores both): the
      // converter itself must turn SIGXFSZ into EFBIG and SIGPIPE into EPIPE.
      signal(SIGXFSZ, SIG_DFL);
      signal(SIGPIPE, SIG_DFL);
      if (fileLimit) {
        rlimit limit{fileLimit, fileLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
      }
      ExecConverter(args);
    }
    Outcome r;
    r.Code = ExitCode(pid);
    r.Out = out.starts_with("/dev/") ? "" : ReadFile(out);
    r.Err = ReadFile(err);
    return r;
  }

  // Runs levelconv in Dir on a pseudo-terminal and returns all it wrote there, without the CRs.
  Outcome RunOnTerminal(const std::vector<std::string>& args) {
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master, 0);
    grantpt(master);
    unlockpt(master);
    std::string slave = ptsname(master);
    pid_t pid = fork();
    if (pid == 0) {
      setsid();
      int s = open(slave.c_str(), O_RDWR);  // becomes the controlling terminal
      if (s < 0 || chdir(Dir.c_str()) != 0) _exit(126);
      dup2(s, 0), dup2(s, 1), dup2(s, 2);
      close(master);
      ExecConverter(args);
    }
    Outcome r;
    char buffer[4096];
    for (;;) {
      ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) break;  // EIO once the child has gone
      for (ssize_t k = 0; k < n; ++k)
        if (buffer[k] != '\r') r.Out += buffer[k];
    }
    close(master);
    r.Code = ExitCode(pid);
    return r;
  }
};

const std::string Banner = "V52 TO V53 CONVERTER\n";

TEST_F(LevelConvRun, ConvertsInPlaceThenRefusesTheConvertedFile) {
  WriteFile(Dir / "OLD.LVL", OldLevelFileBytes(3));
  Outcome first = Run({"OLD.LVL"});
  EXPECT_EQ(first.Code, 0);
  EXPECT_EQ(first.Out, Banner +
                           "OPENING OLD.LVL\n"
                           "OPENED V95 SUCESSFULLY - 3 LEVELS FOUND\n"
                           "OLD.LVL REWRITTEN AS V53\n"
                           "ALL DONE. ENJOY!\n");
  EXPECT_EQ(first.Err, "");
  std::string converted = ReadFile(Dir / "OLD.LVL");
  EXPECT_EQ(converted.size(), 3625u);
  EXPECT_EQ(converted.substr(0, 16), std::string("Tunnelix053\0LVL\x35", 16));

  Outcome second = Run({"OLD.LVL"});
  EXPECT_EQ(second.Code, 0);
  EXPECT_EQ(second.Out, Banner + "OPENING OLD.LVL\nWARNING!! ERROR READING LEVEL FILE!\n");
  EXPECT_EQ(ReadFile(Dir / "OLD.LVL"), converted);
  // Nothing else was left in the directory (no temporary file).
  int entries = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(Dir)) ++entries;
  EXPECT_EQ(entries, 3);  // OLD.LVL, stdout, stderr
}

// Every refusal leaves the file as it was and ends with exit code 0.
TEST_F(LevelConvRun, RefusalsLeaveTheFileUntouched) {
  std::string old = OldLevelFileBytes(3);
  std::string version94 = old, count65 = OldLevelFileBytes(65), shortFile = old.substr(0, old.size() - 1);
  version94[OldVersionAt] = 94;
  struct Case {
    const char* what;
    const std::string* file;  // nullptr: no such file
    std::string messages;
  } cases[] = {
      {"missing", nullptr, "WARNING!! FAILED OPENING LEVEL FILE OLD.LVL!\nRUNTIME ERROR #2\n"},
      {"version 94", &version94, "OPENING OLD.LVL\nCAN'T READ FILE VERSION 94.\n"},
      {"65 levels", &count65, "OPENING OLD.LVL\nWARNING!! BAD LEVEL COUNT!\n"},
      {"short", &shortFile, "OPENING OLD.LVL\nWARNING!! ERROR READING LEVEL FILE!\n"},
  };
  for (const Case& c : cases) {
    fs::remove(Dir / "OLD.LVL");
    if (c.file) WriteFile(Dir / "OLD.LVL", *c.file);
    Outcome r = Run({"OLD.LVL"});
    EXPECT_EQ(r.Code, 0) << c.what;
    EXPECT_EQ(r.Out, Banner + c.messages) << c.what;
    if (c.file) {
      EXPECT_EQ(ReadFile(Dir / "OLD.LVL"), *c.file) << c.what;
    } else {
      EXPECT_FALSE(fs::exists(Dir / "OLD.LVL"));
    }
  }
}

TEST_F(LevelConvRun, NoNameReadsStandardInputAndWritesStandardOutput) {
  std::string old = OldLevelFileBytes(2);
  WriteFile(Dir / "OLD.LVL", old + "TRAILING");
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, std::vector<std::string>{""}}) {
    Outcome r = Run(args, (Dir / "OLD.LVL").string());
    EXPECT_EQ(r.Code, 0);
    EXPECT_EQ(r.Out.size(), 1177u + 2 * 816);
    EXPECT_EQ(r.Out.substr(0, 11), "Tunnelix053");
    EXPECT_EQ(r.Err, Banner +
                         "OPENING STANDARD INPUT\n"
                         "OPENED V95 SUCESSFULLY - 2 LEVELS FOUND\n"
                         "STANDARD OUTPUT REWRITTEN AS V53\n"
                         "ALL DONE. ENJOY!\n");
    EXPECT_EQ(ReadFile(Dir / "OLD.LVL"), old + "TRAILING");
  }
}

// A failed write is fatal with the error number, and the old file survives it.
TEST_F(LevelConvRun, WriteFailureEndsWithTheErrorNumber) {
  std::string old = OldLevelFileBytes(0);
  WriteFile(Dir / "OLD.LVL", old);

  Outcome full = Run({}, (Dir / "OLD.LVL").string(), "/dev/full");
  EXPECT_EQ(full.Code, 101);
  EXPECT_EQ(full.Err, Banner +
                          "OPENING STANDARD INPUT\n"
                          "OPENED V95 SUCESSFULLY - 0 LEVELS FOUND\n"
                          "WARNING!! FAILED WRITING LEVEL FILE STANDARD OUTPUT!\n"
                          "RUNTIME ERROR #101\n");

  // The converted file would be 1177 bytes: a limit of 1000 stops it half written (EFBIG).
  Outcome capped = Run({"OLD.LVL"}, "/dev/null", "", 1000);
  EXPECT_EQ(capped.Code, EFBIG);
  EXPECT_EQ(capped.Out, Banner +
                            "OPENING OLD.LVL\n"
                            "OPENED V95 SUCESSFULLY - 0 LEVELS FOUND\n"
                            "WARNING!! FAILED WRITING LEVEL FILE OLD.LVL!\n"
                            "RUNTIME ERROR #" + std::to_string(EFBIG) + "\n");
  EXPECT_EQ(ReadFile(Dir / "OLD.LVL"), old);
  int entries = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(Dir)) ++entries;
  EXPECT_EQ(entries, 3);  // OLD.LVL, stdout, stderr: the half-written file is gone
}

// Refusals in the standard-stream mode fail the pipeline and write nothing to the standard output;
// in place they stay the messages they were (exit 0).
TEST_F(LevelConvRun, AsAFilterARefusalExitsNonZeroAndWritesNothing) {
  std::string version94 = OldLevelFileBytes(1);
  version94[OldVersionAt] = 94;
  WriteFile(Dir / "V94.LVL", version94);
  WriteFile(Dir / "SHORT.LVL", "SHORT");
  WriteFile(Dir / "NEW.LVL", std::string("Tunnelix053\0LVL\x35", 16) + std::string(1161, '\0'));
  for (const char* name : {"V94.LVL", "SHORT.LVL", "NEW.LVL"}) {
    SCOPED_TRACE(name);
    Outcome filter = Run({}, (Dir / name).string());
    EXPECT_EQ(filter.Code, 1);
    EXPECT_EQ(filter.Out, "");
    Outcome inPlace = Run({name});
    EXPECT_EQ(inPlace.Code, 0);
  }
  // Appending the new file to the old one through the shell is refused too.
  std::string old = OldLevelFileBytes(1);
  WriteFile(Dir / "OLD.LVL", old);
  pid_t pid = fork();
  if (pid == 0) {
    int fd = open((Dir / "OLD.LVL").c_str(), O_RDWR | O_APPEND);
    int e = open("/dev/null", O_WRONLY);
    dup2(fd, 0), dup2(fd, 1), dup2(e, 2);
    ExecConverter({});
  }
  EXPECT_EQ(ExitCode(pid), 1);
  EXPECT_EQ(ReadFile(Dir / "OLD.LVL"), old);
}

TEST_F(LevelConvRun, HelpAndVersionAreOptionsNotFileNames) {
  Outcome help = Run({"--help"});
  EXPECT_EQ(help.Code, 0);
  EXPECT_TRUE(help.Out.starts_with("Usage: levelconv FILE.LVL\n")) << help.Out;
  EXPECT_EQ(help.Err, "");
  Outcome version = Run({"--version"});
  EXPECT_EQ(version.Code, 0);
  EXPECT_EQ(version.Out, "levelconv 0.53\n");
  // A file of that name is still reached as a path.
  WriteFile(Dir / "--help", OldLevelFileBytes(0));
  Outcome file = Run({"./--help"});
  EXPECT_EQ(file.Code, 0);
  EXPECT_EQ(ReadFile(Dir / "--help").size(), 1177u);
}

// "-" is the standard streams, as no name is; "--" ends the options, so that a file whose name
// starts with '-' can be named; an unknown option or a second file is wrong usage, never a file name.
TEST_F(LevelConvRun, DashIsTheStandardStreamsAndDoubleDashEndsTheOptions) {
  std::string old = OldLevelFileBytes(1);
  WriteFile(Dir / "OLD.LVL", old);
  Outcome piped = Run({"-"}, (Dir / "OLD.LVL").string());
  EXPECT_EQ(piped.Code, 0) << piped.Err;
  EXPECT_EQ(piped.Out.size(), 1177u + 816);
  EXPECT_EQ(ReadFile(Dir / "OLD.LVL"), old);

  Outcome stillPiped = Run({"--", "-"}, (Dir / "OLD.LVL").string());  // "-" stays the standard streams
  EXPECT_EQ(stillPiped.Code, 0) << stillPiped.Err;
  EXPECT_EQ(stillPiped.Out.size(), 1177u + 816);
  for (const char* name : {"-A.LVL", "--help"}) {
    SCOPED_TRACE(name);
    WriteFile(Dir / name, old);
    Outcome named = Run({"--", name});
    EXPECT_EQ(named.Code, 0) << named.Out << named.Err;
    EXPECT_EQ(ReadFile(Dir / name).size(), 1177u + 816) << named.Out;
    EXPECT_NE(named.Out.find(std::string(name) + " REWRITTEN AS V53"), std::string::npos) << named.Out;
  }

  struct Case {
    std::vector<std::string> args;
    std::string err;
  } usage[] = {
      {{"--bogus"}, "levelconv: unknown option '--bogus'\nTry 'levelconv --help'.\n"},
      {{"-x", "OLD.LVL"}, "levelconv: unknown option '-x'\nTry 'levelconv --help'.\n"},
      {{"OLD.LVL", "NEW.LVL"}, "levelconv: one file at a time\nTry 'levelconv --help'.\n"},
      {{"-\x1b[2J"}, "levelconv: unknown option '-?[2J'\nTry 'levelconv --help'.\n"},
  };
  for (const Case& c : usage) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    Outcome r = Run(c.args);
    EXPECT_EQ(r.Code, 2);
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(r.Err, c.err);
    EXPECT_EQ(ReadFile(Dir / "OLD.LVL"), old);
  }
}

// A FIFO or device is refused at once with a non-zero exit, so that "for f in *.LVL" goes on.
TEST_F(LevelConvRun, WhatIsNotARegularFileIsRefusedAtOnce) {
  ASSERT_EQ(mkfifo((Dir / "FIFO.LVL").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", Dir / "ZERO.LVL");
  fs::create_directory(Dir / "DIR.LVL");
  alarm(20);  // a wait on the FIFO would end the test run here rather than hang it
  for (const char* name : {"FIFO.LVL", "ZERO.LVL"}) {
    SCOPED_TRACE(name);
    Outcome r = Run({name});
    EXPECT_EQ(r.Code, 1);
    EXPECT_EQ(r.Out, Banner + "OPENING " + name + "\nWARNING!! ERROR READING LEVEL FILE!\nRUNTIME ERROR #22: NOT A REGULAR FILE\n");
  }
  Outcome dir = Run({"DIR.LVL"});
  EXPECT_EQ(dir.Code, 1);
  EXPECT_NE(dir.Out.find("RUNTIME ERROR #21: NOT A REGULAR FILE"), std::string::npos) << dir.Out;
  alarm(0);
  struct stat st;
  ASSERT_EQ(lstat((Dir / "FIFO.LVL").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// Names are shown with every control byte (C0, DEL, C1 in UTF-8 or alone) as '?'.
TEST_F(LevelConvRun, ControlBytesInNamesAreNeverSent) {
  for (const std::string& name : {std::string("\x1b[2J\x07.LVL"), std::string("\xc2\x9b" "31m.LVL"),
                                  std::string("\x9b" "1m\x7f.LVL")}) {
    SCOPED_TRACE(testing::PrintToString(name));
    WriteFile(Dir / name, "SHORT");
    Outcome r = Run({name});
    EXPECT_EQ(r.Code, 0);
    for (unsigned char c : r.Out) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << int(c);
    Outcome missing = Run({"GONE" + name});
    for (unsigned char c : missing.Out) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << int(c);
  }
}

// On a terminal: the screen is cleared to light grey on black, the warning prefix is white, and the
// terminal's own colours come back at the end. Off a terminal (above) there is no escape sequence.
TEST_F(LevelConvRun, ColoursOnATerminal) {
  const std::string grey = "\x1b[0;37;40m", white = "\x1b[0;97;40m";
  WriteFile(Dir / "OLD.LVL", "SHORT");
  Outcome r = RunOnTerminal({"OLD.LVL"});
  EXPECT_EQ(r.Code, 0);
  EXPECT_EQ(r.Out, grey + "\x1b[2J\x1b[H" + grey + "V52 TO V53 CONVERTER\n" + grey + "OPENING OLD.LVL\n" + white +
                       "WARNING!! " + grey + "ERROR READING LEVEL FILE!\n\x1b[0m");

  // With no name on a terminal there is nothing to read: a hint instead of a wait for input.
  Outcome bare = RunOnTerminal({});
  EXPECT_EQ(bare.Code, 2);  // wrong usage
  EXPECT_NE(bare.Out.find(white + "WARNING!! " + grey + "NO FILE NAME GIVEN!\n"), std::string::npos) << bare.Out;
  EXPECT_NE(bare.Out.find("USAGE: LEVELCONV FILE"), std::string::npos);
}

}  // namespace
