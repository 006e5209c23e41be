#include "platform/files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

struct FilesTest : ::testing::Test {
  ScratchDir scratch;
  fs::path dir = scratch.Path;
  std::string Path(const char* name) const { return (dir / name).string(); }
  size_t EntryCount() const { return size_t(std::distance(fs::directory_iterator(dir), {})); }
};

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

TEST_F(FilesTest, WriteReplacesContentsAndKeepsPermissions) {
  std::string path = Path("A.LVL");
  ASSERT_EQ(WriteFileAtomic(path, std::string("first\0x", 7)), 0);
  EXPECT_EQ(scratch.Read("A.LVL"), std::string("first\0x", 7));

  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  ASSERT_EQ(WriteFileAtomic(path, "second"), 0);
  EXPECT_EQ(scratch.Read("A.LVL"), "second");
  EXPECT_EQ(ModeOf(path), 0640u);
  EXPECT_EQ(EntryCount(), 1u);  // no temporary file left
}

TEST_F(FilesTest, ThroughASymbolicLinkTheFileItNamesIsReplaced) {
  ASSERT_EQ(WriteFileAtomic(Path("REAL.LVL"), "old"), 0);
  fs::create_symlink("REAL.LVL", dir / "LINK.LVL");
  ASSERT_EQ(WriteFileAtomic(Path("LINK.LVL"), "new"), 0);
  EXPECT_TRUE(fs::is_symlink(dir / "LINK.LVL"));
  EXPECT_EQ(scratch.Read("REAL.LVL"), "new");
  EXPECT_EQ(EntryCount(), 2u);
}

// A name the program derived (the rescue copy, the compiled file) never writes through what is
// planted under it: a link to a file elsewhere, a dangling link, a FIFO are replaced by the new file.
TEST_F(FilesTest, ADerivedNameReplacesWhateverIsThereAndNeverFollowsIt) {
  ScratchDir elsewhere;
  elsewhere.Write("profile", "keep me");
  fs::create_symlink(elsewhere.File("profile"), dir / "LINK.SAV");
  fs::create_symlink(elsewhere.File("absent"), dir / "DANGLING.SAV");
  ASSERT_EQ(mkfifo(Path("PIPE.SAV").c_str(), 0644), 0);
  for (const char* name : {"LINK.SAV", "DANGLING.SAV", "PIPE.SAV"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(WriteFileAtomic(Path(name), "copy", WriteTarget::Derived), 0);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / name)));
    EXPECT_EQ(scratch.Read(name), "copy");
  }
  EXPECT_EQ(elsewhere.Read("profile"), "keep me");
  EXPECT_EQ(elsewhere.Entries(), std::vector<std::string>{"profile"});
  EXPECT_EQ(EntryCount(), 3u);
  fs::create_directory(dir / "DIR.SAV");
  EXPECT_EQ(WriteFileAtomic(Path("DIR.SAV"), "copy", WriteTarget::Derived), EISDIR);
}

// A FIFO or device the user named is written in place, but a FIFO that nobody reads is refused at
// once, and one to read is never waited on.
TEST_F(FilesTest, FifosAreNeverWaitedOn) {
  ASSERT_EQ(mkfifo(Path("PIPE.LVL").c_str(), 0644), 0);
  EXPECT_EQ(WriteFileAtomic(Path("PIPE.LVL"), "x"), ENXIO);
  std::string bytes;
  uint64_t length = 0;
  int readError = 0;
  EXPECT_EQ(ReadFilePrefix(Path("PIPE.LVL"), 4, bytes, length, readError), 0);
  EXPECT_EQ(readError, NotRegularFileError);
  int error = 0;
  EXPECT_EQ(OpenRegularFile("/dev/null", error), -1);
  EXPECT_EQ(error, NotRegularFileError);
  EXPECT_EQ(OpenRegularFile(dir.string(), error), -1);
  EXPECT_EQ(error, EISDIR);
  if (access("/dev/null", W_OK) == 0) {
    EXPECT_EQ(WriteFileAtomic("/dev/null", "x"), 0);
  }
}

TEST_F(FilesTest, PrintableNamesShowNoControlCharacters) {
  struct Case {
    std::string name, shown;
  } cases[] = {
      {"PACK.LVL", "PACK.LVL"},
      {"\x1b[2J\x1b]0;X\x07.LVL", "?[2J?]0;X?.LVL"},
      {"\xc2\x9b" "31m.LVL", "?31m.LVL"},  // C1 CSI in UTF-8
      {"\x9b" "31m.LVL", "?31m.LVL"},       // and as a single byte
      {"A\x7f\tB", "A??B"},
      {"\xc3\xa9t\xc3\xa9 \xe2\x94\x80.LVL", "\xc3\xa9t\xc3\xa9 \xe2\x94\x80.LVL"},  // letters stay
      {"\xff\xc3", "??"},
  };
  for (const Case& c : cases) EXPECT_EQ(PrintableName(c.name), c.shown) << testing::PrintToString(c.name);
}

TEST_F(FilesTest, NewFileGetsTheUsualModeUnderTheUmask) {
  mode_t mask = umask(022);
  ASSERT_EQ(WriteFileAtomic(Path("NEW"), "x"), 0);
  umask(mask);
  EXPECT_EQ(ModeOf(Path("NEW")), 0644u);
}

TEST_F(FilesTest, ErrorNumbers) {
  std::string bytes;
  uint64_t length = 0;
  int readError = 0;
  EXPECT_EQ(ReadFilePrefix(Path("none"), 4, bytes, length, readError), ENOENT);
  EXPECT_EQ(WriteFileAtomic(Path("none/x"), "x"), ENOENT);
  EXPECT_EQ(WriteFileAtomic(Path("") + std::string(256, 'n'), "x"), ENAMETOOLONG);
  // The longest name the directory allows still works: the temporary file gets a short name then.
  EXPECT_EQ(WriteFileAtomic(Path("") + std::string(255, 'n'), "x"), 0);
  EXPECT_EQ(EntryCount(), 1u);
  if (access("/dev/full", W_OK) == 0) {
    EXPECT_EQ(WriteFileAtomic("/dev/full", "x"), 101);
  }
}

// A file the user may not write is refused, not replaced behind its back. Root may write anything,
// so as root the write is tried by an unprivileged child.
TEST_F(FilesTest, WriteProtectedFileIsKept) {
  std::string path = Path("RO.LVL");
  ASSERT_EQ(WriteFileAtomic(path, "old"), 0);
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  int err = -1;
  if (geteuid() != 0) {
    err = WriteFileAtomic(path, "new");
  } else {
    ASSERT_EQ(chmod(dir.c_str(), 0777), 0);  // the directory itself is open to everyone
    pid_t pid = fork();
    if (pid == 0) {
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(200);
      _exit(WriteFileAtomic(path, "new"));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    err = WEXITSTATUS(status);
  }
  EXPECT_EQ(err, EACCES);
  EXPECT_EQ(scratch.Read("RO.LVL"), "old");
  EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(FilesTest, PrefixReadGivesTheWholeLength) {
  std::string path = Path("P");
  ASSERT_EQ(WriteFileAtomic(path, "0123456789"), 0);
  std::string bytes;
  uint64_t length = 0;
  int readError = -1;
  ASSERT_EQ(ReadFilePrefix(path, 4, bytes, length, readError), 0);
  EXPECT_EQ(bytes, "0123");
  EXPECT_EQ(length, 10u);
  EXPECT_EQ(readError, 0);
  ASSERT_EQ(ReadFilePrefix(path, 100, bytes, length, readError), 0);
  EXPECT_EQ(bytes, "0123456789");
  EXPECT_EQ(ReadFilePrefix(Path("none"), 4, bytes, length, readError), ENOENT);
  ASSERT_EQ(ReadFilePrefix(dir.string(), 4, bytes, length, readError), 0);
  EXPECT_EQ(readError, EISDIR);
}

}  // namespace
