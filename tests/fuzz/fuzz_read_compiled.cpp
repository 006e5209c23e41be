// The reader of compiled files on any bytes: as a whole variable file and as the level data alone.
// No read outside the bytes, a sound file or a problem said, and whatever level data it accepts
// compiles back to exactly the bytes it read.
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "compiler/compiled_data.h"
#include "compiler/read_compiled.h"
#include "compiler/ti86_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::unique_ptr<LevelFile> doc = std::make_unique<LevelFile>();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  VariableFileReading file = ReadVariableFile(bytes);
  if (file.Problem.empty() && !LooksLikeVariableFile(bytes)) std::abort();
  for (std::string_view levelData : {std::string_view(file.Data), bytes}) {
    if (!ReadCompiledData(levelData, *doc).empty()) continue;
    std::string again;
    WriteCompiledData(*doc, again);
    if (again != levelData) std::abort();
  }
  return 0;
}
