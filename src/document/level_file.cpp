#include "document/level_file.h"

#include <unistd.h>

#include <cstddef>
#include <cstring>

#include "document/history.h"
#include "document/state.h"
#include "platform/files.h"

namespace {

constexpr size_t HeaderBytes = sizeof(LevelFileHeader);
constexpr size_t LevelBytes = sizeof(Level);
constexpr size_t MaxFileImage = HeaderBytes + LevelBytes * MaxLevels;

LoadOutcome Failed(LoadResult result) {
  LoadOutcome outcome;
  outcome.Result = result;
  return outcome;
}

}  // namespace

std::string WorkingFileName() {
  return State.FileName.Text() + (State.FileExtension.Size() > 0 ? State.FileExtension.Text() : std::string(LevelFileExtension));
}

LoadOutcome LoadLevelBytes(std::span<const uint8_t> bytes, LevelFile& into) {
  // Everything is checked on the image before anything is copied, so a refused file changes nothing.
  if (bytes.size() < HeaderBytes) return Failed(LoadResult::ReadFailed);
  LevelFileHeader header;
  std::memcpy(&header, bytes.data(), HeaderBytes);

  // Never more than the 64 slots there are, whatever the count says.
  int records = header.LevelCount < MaxLevels ? header.LevelCount : MaxLevels;
  if (bytes.size() < HeaderBytes + LevelBytes * records) return Failed(LoadResult::ReadFailed);

  if (std::memcmp(header.Signature, Signature, sizeof Signature) != 0) return Failed(LoadResult::WrongHeader);
  if (header.FileVersion != CurrentFileVersion) {
    LoadOutcome outcome = Failed(LoadResult::WrongVersion);
    outcome.Version = header.FileVersion;
    return outcome;
  }
  int sum = header.SingleCount + header.MultiCount + header.RaceCount + header.CtfCount;
  if (header.LevelCount > MaxLevels || sum != header.LevelCount) return Failed(LoadResult::BadLevelCount);

  into.Header = header;
  for (int i = 1; i <= records; ++i)
    std::memcpy(&into.Levels[i], bytes.data() + HeaderBytes + LevelBytes * (i - 1), LevelBytes);
  return LoadOutcome{};
}

LoadOutcome LoadLevelFileFrom(const std::string& path, LevelFile& into, uint32_t& size) {
  std::string bytes;
  uint64_t length = 0;
  // Bytes past the largest possible document are never needed; they only count in the length.
  int readError = 0;
  int err = ReadFilePrefix(path, MaxFileImage, bytes, length, readError);
  if (err != 0 || readError != 0) {
    LoadOutcome outcome = Failed(err != 0 ? LoadResult::OpenFailed : LoadResult::ReadFailed);
    outcome.Error = err != 0 ? err : readError;
    return outcome;
  }
  LoadOutcome outcome = LoadLevelBytes(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), into);
  if (outcome.Result == LoadResult::Ok) size = length > UINT32_MAX ? UINT32_MAX : uint32_t(length);
  return outcome;
}

LoadOutcome LoadLevelFile() {
  LoadOutcome outcome = LoadLevelFileFrom(WorkingFileName(), State.Document, State.LoadedFileSize);
  if (outcome.Result == LoadResult::Ok) ResetHistory();
  return outcome;
}

// The records lie in memory as in the file: the header, then the levels one after another.
static_assert(offsetof(LevelFile, Levels) == HeaderBytes && sizeof(LevelFile) == MaxFileImage);

std::string_view LevelFileImage(const LevelFile& file) {
  int records = file.Header.LevelCount < MaxLevels ? file.Header.LevelCount : MaxLevels;
  return std::string_view(reinterpret_cast<const char*>(&file), HeaderBytes + LevelBytes * size_t(records));
}

std::string LevelFileBytes(const LevelFile& file) { return std::string(LevelFileImage(file)); }

int SaveLevelFile() { return SaveLevelFileTo(WorkingFileName(), State.Document); }

std::string RescueCopyPath() { return State.FileName.Text() + ".SAV"; }

int SaveRescueCopy(const LevelFile& file) { return SaveLevelFileTo(RescueCopyPath(), file, WriteTarget::Derived); }

void RemoveRescueCopy() { unlink(RescueCopyPath().c_str()); }

int SaveLevelFileTo(const std::string& path, const LevelFile& file, WriteTarget target) {
  return WriteFileAtomic(path, LevelFileBytes(file), target);
}
