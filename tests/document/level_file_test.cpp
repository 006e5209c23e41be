#include "document/level_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "document/state.h"
#include "platform/files.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// A fresh state in a fresh, private working directory (the loader works in the current directory).
struct LevelFileTest : ::testing::Test {
  ScratchDir scratch{true};
  fs::path dir = scratch.Path;
  void SetUp() override { ResetState(); }
  std::vector<std::string> Entries() const {
    return scratch.Entries();
  }
};

void WriteFile(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

std::span<const uint8_t> Span(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// A header image with the given counts (singleplayer, multiplayer, race, CTF, LevelCount).
std::string HeaderImage(int s, int m, int r, int k, int count) {
  LevelFileHeader h = InitialHeader();
  h.SingleCount = uint8_t(s);
  h.MultiCount = uint8_t(m);
  h.RaceCount = uint8_t(r);
  h.CtfCount = uint8_t(k);
  h.LevelCount = uint8_t(count);
  return std::string(reinterpret_cast<const char*>(&h), sizeof h);
}

// A level record whose every byte is distinct from its neighbours, so misplaced bytes show.
std::string LevelImage(int seed) {
  std::string rec(816, '\0');
  for (size_t i = 0; i < rec.size(); ++i) rec[i] = char((i * 7 + size_t(seed) * 31) & 0xFF);
  return rec;
}

std::string FileImage(int s, int m, int r, int k) {
  std::string image = HeaderImage(s, m, r, k, s + m + r + k);
  for (int i = 1; i <= s + m + r + k; ++i) image += LevelImage(i);
  return image;
}

// Fills every byte of the document, the string tails and reserved areas included.
void FillDocument(LevelFile& file, int levels) {
  uint8_t* b = reinterpret_cast<uint8_t*>(&file);
  for (size_t i = 0; i < sizeof file; ++i) b[i] = uint8_t(i * 13 + 5);
  std::memcpy(file.Header.Signature, Signature, 15);
  file.Header.FileVersion = 53;
  file.Header.SingleCount = uint8_t(levels);
  file.Header.MultiCount = file.Header.RaceCount = file.Header.CtfCount = 0;
  file.Header.LevelCount = uint8_t(levels);
  file.Header.Title.Length = 3;  // the 29 bytes after it are kept as they are
}

TEST_F(LevelFileTest, NewDocumentSavesAsItsHeaderAndLoadsBack) {
  State.FileName.Set("NEWFILE");
  ASSERT_EQ(SaveLevelFile(), 0);
  std::string bytes = ReadFile("NEWFILE.LVL");
  ASSERT_EQ(bytes.size(), 1177u);
  EXPECT_EQ(bytes.substr(0, 16), std::string("Tunnelix053\0LVL\x35", 16));
  EXPECT_EQ(bytes.substr(16, 18), "\x11" "Custom Worm Level");
  EXPECT_EQ(bytes.substr(1174), "WOR");

  Header().Title.Set("changed");
  LoadOutcome out = LoadLevelFile();
  EXPECT_EQ(out.Result, LoadResult::Ok);
  EXPECT_EQ(Header().Title.Text(), "Custom Worm Level");
  EXPECT_EQ(State.LoadedFileSize, 1177u);
}

TEST_F(LevelFileTest, RoundTripKeepsEveryByte) {
  for (int levels : {0, 1, 64}) {
    SCOPED_TRACE(levels);
    ResetState();
    FillDocument(State.Document, levels);
    std::string expected = LevelFileBytes(State.Document);
    ASSERT_EQ(expected.size(), 1177u + 816u * levels);
    ASSERT_EQ(SaveLevelFileTo("ROUND.LVL", State.Document), 0);
    EXPECT_EQ(ReadFile("ROUND.LVL"), expected);

    auto loaded = std::make_unique<LevelFile>();
    uint32_t size = 0;
    ASSERT_EQ(LoadLevelFileFrom("ROUND.LVL", *loaded, size).Result, LoadResult::Ok);
    EXPECT_EQ(size, expected.size());
    EXPECT_EQ(std::memcmp(&loaded->Header, &Header(), sizeof(LevelFileHeader)), 0);
    for (int n = 1; n <= levels; ++n) ASSERT_EQ(std::memcmp(&loaded->Levels[n], &LevelAt(n), 816), 0) << n;
    EXPECT_EQ(LevelFileBytes(*loaded), expected);
  }
}

// Loading replaces the header and slots 1..LevelCount only; the slots above keep their bytes.
TEST_F(LevelFileTest, LoadLeavesTheSlotsAboveLevelCount) {
  std::memset(&LevelAt(3), 0xAB, sizeof(Level));
  std::string image = FileImage(2, 0, 0, 0);
  ASSERT_EQ(LoadLevelBytes(Span(image), State.Document).Result, LoadResult::Ok);
  EXPECT_EQ(std::memcmp(&LevelAt(1), image.data() + 1177, 816), 0);
  EXPECT_EQ(std::memcmp(&LevelAt(2), image.data() + 1177 + 816, 816), 0);
  EXPECT_EQ(LevelAt(3).CompiledSize, 0xAB);
}

TEST_F(LevelFileTest, TrailingBytesAreIgnoredCountedAndDroppedOnSave) {
  std::string image = FileImage(1, 1, 0, 0) + std::string(300, 'z');
  WriteFile("TRAIL.LVL", image);
  State.FileName.Set("TRAIL");
  ASSERT_EQ(LoadLevelFile().Result, LoadResult::Ok);
  EXPECT_EQ(State.LoadedFileSize, image.size());
  ASSERT_EQ(SaveLevelFile(), 0);
  EXPECT_EQ(ReadFile("TRAIL.LVL"), image.substr(0, 1177 + 2 * 816));
  EXPECT_EQ(State.LoadedFileSize, image.size());  // saving does not change it
}

// Every refusal in the loader's order; a refused file leaves the document exactly as it was.
TEST_F(LevelFileTest, RefusalsInTheirOrder) {
  auto with = [](std::string image, size_t at, int byte) {
    image.replace(at, 1, 1, char(byte));
    return image;
  };
  std::string good = FileImage(1, 1, 1, 1);
  std::string full = FileImage(16, 16, 16, 16);
  struct Case {
    const char* what;
    std::string image;
    LoadResult result;
    int version;
  } cases[] = {
      {"empty file", "", LoadResult::ReadFailed, 0},
      {"header cut short", good.substr(0, 1176), LoadResult::ReadFailed, 0},
      {"short file with a wrong header", std::string(700, 'Q'), LoadResult::ReadFailed, 0},
      {"ends inside its last record", good.substr(0, good.size() - 1), LoadResult::ReadFailed, 0},
      {"short and version 52", with(good, 15, 52).substr(0, 2000), LoadResult::ReadFailed, 0},
      {"wrong signature", with(good, 11, '_'), LoadResult::WrongHeader, 0},
      {"wrong signature and version 52", with(with(good, 0, 't'), 15, 52), LoadResult::WrongHeader, 0},
      {"version 52", with(good, 15, 52), LoadResult::WrongVersion, 52},
      {"version 95 with counts too high", with(with(full, 15, 95), 374, 255), LoadResult::WrongVersion, 95},
      {"LevelCount 65, 64 records", with(with(full, 374, 65), 373, 17), LoadResult::BadLevelCount, 0},
      {"LevelCount 65 but fewer than 64 records", with(good, 374, 65), LoadResult::ReadFailed, 0},
      {"LevelCount 255, 64 records", with(full, 374, 255), LoadResult::BadLevelCount, 0},
      {"counts add up to 3 of 4", with(good, 373, 0), LoadResult::BadLevelCount, 0},
      {"counts add up to 5 of 4", with(good, 370, 2), LoadResult::BadLevelCount, 0},
      {"counts wrap to LevelCount in a byte",
       with(with(with(with(with(good, 370, 255), 371, 3), 372, 0), 373, 0), 374, 2), LoadResult::BadLevelCount, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetState();
    FillDocument(State.Document, 5);
    State.LoadedFileSize = 4321;
    auto before = std::make_unique<LevelFile>(State.Document);
    WriteFile("CASE.LVL", c.image);
    State.FileName.Set("CASE");
    LoadOutcome out = LoadLevelFile();
    EXPECT_EQ(out.Result, c.result);
    EXPECT_EQ(out.Version, c.version);
    EXPECT_EQ(std::memcmp(before.get(), &State.Document, sizeof(LevelFile)), 0);
    EXPECT_EQ(State.LoadedFileSize, 4321u);
  }
}

TEST_F(LevelFileTest, OpenAndReadFailuresCarryTheErrorNumber) {
  State.FileName.Set("MISSING");
  LoadOutcome out = LoadLevelFile();
  EXPECT_EQ(out.Result, LoadResult::OpenFailed);
  EXPECT_EQ(out.Error, 2);

  fs::create_directory("FOLDER.LVL");  // opens, but cannot be read
  State.FileName.Set("FOLDER");
  out = LoadLevelFile();
  EXPECT_EQ(out.Result, LoadResult::ReadFailed);
  EXPECT_EQ(out.Error, EISDIR);
}

TEST_F(LevelFileTest, ExactHeaderWithNoLevelsIsAnEmptyDocument) {
  WriteFile("EMPTY.LVL", HeaderImage(0, 0, 0, 0, 0));
  State.FileName.Set("EMPTY");
  ASSERT_EQ(LoadLevelFile().Result, LoadResult::Ok);
  EXPECT_EQ(Header().LevelCount, 0);
  EXPECT_EQ(State.LoadedFileSize, 1177u);
}

// A save that fails leaves the previous file and no temporary file behind.
TEST_F(LevelFileTest, FailedSaveKeepsThePreviousFile) {
  std::string old = FileImage(1, 0, 0, 0);
  WriteFile("KEEP.LVL", old);
  FillDocument(State.Document, 3);

  // A file-size limit stops the write part way (root cannot write past it either).
  struct rlimit saved {};
  getrlimit(RLIMIT_FSIZE, &saved);
  struct rlimit small = saved;
  small.rlim_cur = 2000;
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  int err = SaveLevelFileTo("KEEP.LVL", State.Document);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(err, EFBIG);
  EXPECT_EQ(ReadFile("KEEP.LVL"), old);
  EXPECT_EQ(Entries(), std::vector<std::string>{"KEEP.LVL"});

  // The name cannot even be created: a directory that does not exist, a name too long.
  EXPECT_EQ(SaveLevelFileTo("NODIR/KEEP.LVL", State.Document), ENOENT);
  EXPECT_EQ(SaveLevelFileTo(std::string(300, 'N') + ".LVL", State.Document), ENAMETOOLONG);
  fs::create_directory("DIR.LVL");
  EXPECT_EQ(SaveLevelFileTo("DIR.LVL", State.Document), EISDIR);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"DIR.LVL", "KEEP.LVL"}));
}

TEST_F(LevelFileTest, FullDiskIsError101) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  EXPECT_EQ(SaveLevelFileTo("/dev/full", State.Document), 101);
}

}  // namespace
