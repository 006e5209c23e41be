#include "compiler/ti86_file.h"

#include <cstdint>

#include "compiler/compiled_data.h"
#include "compiler/format.h"
#include "compiler/little_endian.h"
#include "platform/files.h"

namespace {

// Signature, the three bytes 1A 0A 00 and the 42-character comment.
constexpr char Ti86FileHeader[] =
    "**TI86**\x1A\x0A\x00"
    "Slink.97 Levelfile made using Tunnelix0.53";
static_assert(sizeof Ti86FileHeader - 1 == 53);

constexpr int ChecksumStart = 55;  // the checksum covers the variable header and the data
static_assert(ChecksumStart + 2 == VariableFileExtra);  // the file: 55 bytes, the data section, 2 of checksum
constexpr int NameBytes = 8;
constexpr uint8_t StringType = 0x0C;
constexpr uint16_t VariableHeaderBytes = 12;

}  // namespace

std::string MakeVariableName(std::string_view fileName) {
  std::string name(fileName);
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return name;
}

CompileOutcome BuildVariableFile(const LevelFile& doc, std::string_view fileName, std::string& bytes) {
  bytes.clear();
  CompileOutcome outcome;
  int block = MeasureLevelBlock(doc);
  if (block > MaxLevelBlock) {
    outcome.Result = CompileResult::TooLarge;
    outcome.BlockSize = block;
    return outcome;
  }

  std::string data;
  WriteCompiledData(doc, data);
  const uint16_t c = uint16_t(data.size()), length = uint16_t(c + DataSectionExtra);

  // Offsets are the file's: the header is bytes 0..52, the data section (length L) 55..72+C.
  std::string out(Ti86FileHeader, sizeof Ti86FileHeader - 1);
  Put16(out, length);                        // 53: L
  Put16(out, VariableHeaderBytes);           // 55: the variable header's length, 12
  Put16(out, uint16_t(c + 2));               // 57: the variable's data length, C + 2
  out += char(StringType);                   // 59
  out += char(NameBytes);                    // 60: always 8, whatever the name's length
  std::string name = MakeVariableName(fileName).substr(0, NameBytes);
  name.resize(NameBytes, '\0');
  out += name;                               // 61: the name, padded with 0x00
  Put16(out, uint16_t(c + 2));               // 69: C + 2 again
  Put16(out, c);                             // 71: C, the string's length
  out += data;                               // 73: the C bytes of level data

  uint16_t sum = 0;
  for (size_t i = ChecksumStart; i < out.size(); ++i) sum = uint16_t(sum + uint8_t(out[i]));
  Put16(out, sum);                           // 73 + C: the checksum of bytes 55..72+C
  bytes = std::move(out);
  return outcome;
}

CompileOutcome CompileLevelFile(const LevelFile& doc, std::string_view fileName) {
  std::string bytes;
  CompileOutcome outcome = BuildVariableFile(doc, fileName, bytes);
  if (outcome.Result != CompileResult::Ok) return outcome;
  // The name is made, not chosen: a link or FIFO planted under it is replaced, never written through.
  int err = WriteFileAtomic(std::string(fileName) + ".86S", bytes, WriteTarget::Derived);
  if (err != 0) {
    outcome.Result = CompileResult::IoError;
    outcome.Error = err;
  }
  return outcome;
}
