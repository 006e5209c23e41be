// The working-file loader on any bytes, and the compiler on whatever it accepts: no read outside the
// buffer or the records, a refused file changes nothing, an accepted one saves back as its own bytes,
// and the compiled data is always as long as measured, measuring and compiling changing nothing.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "compiler/compiled_data.h"
#include "compiler/format.h"
#include "compiler/ti86_file.h"
#include "document/level_file.h"
#include "document/state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::unique_ptr<LevelFile> before = std::make_unique<LevelFile>();
  *before = State.Document;
  LoadOutcome outcome = LoadLevelBytes(std::span(data, size), State.Document);
  if (outcome.Result != LoadResult::Ok) {
    if (std::memcmp(before.get(), &State.Document, sizeof(LevelFile)) != 0) std::abort();
    return 0;
  }

  int count = Header().LevelCount;
  if (count > MaxLevels) std::abort();
  std::string saved = LevelFileBytes(State.Document);
  if (saved.size() != sizeof(LevelFileHeader) + size_t(count) * sizeof(Level)) std::abort();
  if (std::memcmp(saved.data(), data, saved.size()) != 0) std::abort();

  uint16_t length = MeasureCompiledData(State.Document);
  std::string compiled;
  WriteCompiledData(State.Document, compiled);
  if (compiled.size() != size_t(uint16_t(length - 18))) std::abort();
  std::string file;
  CompileOutcome built = BuildVariableFile(State.Document, "FUZZ", file);
  if (built.Result == CompileResult::Ok && file.size() != 75 + compiled.size()) std::abort();
  if (built.Result == CompileResult::TooLarge && (built.BlockSize <= MaxLevelBlock || !file.empty())) std::abort();
  if (std::memcmp(saved.data(), &State.Document.Header, sizeof(LevelFileHeader)) != 0) std::abort();
  return 0;
}
