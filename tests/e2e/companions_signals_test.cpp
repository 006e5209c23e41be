// tunnelix-cli and levelconv ended by a signal in the middle of an atomic write (a slow disk, then
// Ctrl-C or a kill): their temporary file goes with them, and the file they were writing stays as it
// was.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "document/level_file.h"
#include "document/state.h"
#include "tests/support/old_file.h"
#include "tests/support/scratch_dir.h"

namespace {

// Started in `dir` with every fsync taking 2 s; the marker grows by a byte when one begins.
pid_t StartSlow(const std::string& dir, const std::string& marker, const std::vector<std::string>& command) {
  pid_t pid = fork();
  if (pid == 0) {
    for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
    if (chdir(dir.c_str()) != 0) _exit(126);
    int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, 1), dup2(quiet, 2);
    setenv("LD_PRELOAD", SLOW_FSYNC_LIBRARY, 1);
    setenv("SLOW_FSYNC_MS", "2000", 1);
    setenv("SLOW_FSYNC_MARKER", marker.c_str(), 1);
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

TEST(Companions, ASignalInTheMiddleOfAWriteLeavesNoTemporaryFile) {
  ResetState();
  const std::string pack = LevelFileBytes(State.Document);
  struct Case {
    const char* what;
    std::vector<std::string> command;
    std::string file, bytes;  // the file written, as it was before
  } cases[] = {
      {"tunnelix-cli compile", {TUNNELIX_BIN_DIR "/tunnelix-cli", "compile", "PACK.LVL"}, "PACK.LVL", pack},
      {"levelconv in place", {TUNNELIX_BIN_DIR "/levelconv", "OLD.LVL"}, "OLD.LVL", OldLevelFileBytes(2)},
  };
  for (const Case& c : cases) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
      SCOPED_TRACE(std::string(c.what) + " " + std::to_string(sig));
      ScratchDir scratch, elsewhere;
      scratch.Write(c.file, c.bytes);
      pid_t pid = StartSlow(scratch.Path.string(), elsewhere.File("fsyncs"), c.command);
      for (int i = 0; i < 500 && elsewhere.Read("fsyncs").empty(); ++i) usleep(10 * 1000);
      ASSERT_FALSE(elsewhere.Read("fsyncs").empty()) << "no write began";
      kill(pid, sig);
      int status = 0;
      waitpid(pid, &status, 0);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
      EXPECT_EQ(scratch.Entries(), std::vector<std::string>{c.file});
      EXPECT_EQ(scratch.Read(c.file), c.bytes);
    }
  }
}

}  // namespace
