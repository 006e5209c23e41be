#include "compiler/ti86_file.h"

#include <cstdint>

#include "compiler/compiled_data.h"
#include "document/state.h"
#include "platform/files.h"

namespace {

// Signature, the three bytes 1A 0A 00 and the 42-character comment.
constexpr char Ti86FileHeader[] =
    "**TI86**\x1A\x0A\x00"
    "Slink.97 Levelfile made using Tunnelix0.53";
static_assert(sizeof Ti86FileHeader - 1 == 53);

constexpr int ChecksumStart = 55;  // the checksum covers the variable header and the data
constexpr int NameBytes = 8;
constexpr uint8_t StringType = 0x0C;

void Put16(std::string& out, int value) {
  out += char(value & 0xFF);
  out += char((value >> 8) & 0xFF);
}

}  // namespace

std::string MakeVariableName(std::string_view fileName) {
  std::string name(fileName);
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return name;
}

CompileOutcome BuildVariableFile(std::string_view fileName, std::string& bytes) {
  bytes.clear();
  uint16_t length = MeasureCompiledData();  // rebuilds EndCode, which the data holds
  CompileOutcome outcome;
  int block = MeasureLevelBlock();
  if (block > MaxLevelBlock) {
    outcome.Result = CompileResult::TooLarge;
    outcome.BlockSize = block;
    return outcome;
  }

  std::string out(Ti86FileHeader, sizeof Ti86FileHeader - 1);
  Put16(out, length);
  Put16(out, 12);  // length of the variable header
  Put16(out, length - 16);
  out += char(StringType);
  out += char(NameBytes);  // always 8, whatever the name's length
  std::string name = MakeVariableName(fileName).substr(0, NameBytes);
  name.resize(NameBytes, '\0');
  out += name;
  Put16(out, length - 16);
  Put16(out, length - 18);
  WriteCompiledData(out);

  uint16_t sum = 0;
  for (size_t i = ChecksumStart; i < out.size(); ++i) sum = uint16_t(sum + uint8_t(out[i]));
  Put16(out, sum);
  bytes = std::move(out);
  return outcome;
}

CompileOutcome CompileLevelFile() {
  std::string fileName = State.FileName.Text();
  std::string bytes;
  CompileOutcome outcome = BuildVariableFile(fileName, bytes);
  if (outcome.Result != CompileResult::Ok) return outcome;
  int err = WriteFileAtomic(fileName + ".86S", bytes);
  if (err != 0) {
    outcome.Result = CompileResult::IoError;
    outcome.Error = err;
  }
  return outcome;
}
