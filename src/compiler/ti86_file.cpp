#include "compiler/ti86_file.h"

#include <algorithm>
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
// Where a reader finds what it needs first: the data section's length, the variable's type, its
// name, the string's length and the string.
constexpr size_t SectionLengthAt = 53, TypeAt = 59, NameAt = 61, StringLengthAt = 71, StringAt = 73;

uint16_t SumOf(std::string_view bytes, size_t from, size_t to) {
  uint16_t sum = 0;
  for (size_t i = from; i < to; ++i) sum = uint16_t(sum + uint8_t(bytes[i]));
  return sum;
}

// The whole file around the C bytes of a string variable of this name (8 bytes, padded with 0x00).
std::string VariableFileOf(std::string_view name, std::string_view data) {
  const uint16_t c = uint16_t(data.size()), length = uint16_t(c + DataSectionExtra);
  // Offsets are the file's: the header is bytes 0..52, the data section (length L) 55..72+C.
  std::string out(Ti86FileHeader, sizeof Ti86FileHeader - 1);
  Put16(out, length);                        // 53: L
  Put16(out, VariableHeaderBytes);           // 55: the variable header's length, 12
  Put16(out, uint16_t(c + 2));               // 57: the variable's data length, C + 2
  out += char(StringType);                   // 59
  out += char(NameBytes);                    // 60: always 8, whatever the name's length
  out += name;                               // 61: the name, padded with 0x00
  Put16(out, uint16_t(c + 2));               // 69: C + 2 again
  Put16(out, c);                             // 71: C, the string's length
  out += data;                               // 73: the C bytes of level data
  Put16(out, SumOf(out, ChecksumStart, out.size()));  // 73 + C: the checksum of bytes 55..72+C
  return out;
}

std::string Hex(int v, int digits) {
  static const char* const hex = "0123456789ABCDEF";
  std::string s = "0x";
  for (int d = digits - 1; d >= 0; --d) s += hex[(v >> (4 * d)) & 15];
  return s;
}

std::string N(size_t v) { return std::to_string(v); }

// The first thing wrong with the container, in the order a reader meets it; empty when nothing is.
std::string ContainerProblem(std::string_view bytes) {
  if (!LooksLikeVariableFile(bytes)) return "not a TI-86 variable file: it does not begin with **TI86**";
  const size_t least = VariableFileOf(std::string(NameBytes, '\0'), "").size();
  if (bytes.size() < least) return "cut short: " + N(bytes.size()) + " bytes, a variable file holds at least " + N(least);
  const size_t section = Get16(bytes, SectionLengthAt), end = ChecksumStart + section;
  if (end + 2 > bytes.size())
    return "cut short: its data section is " + N(section) + " bytes, the file holds " +
           N(bytes.size() - ChecksumStart - 2) + " of them";
  if (end + 2 < bytes.size()) return N(bytes.size() - end - 2) + " bytes follow its checksum";
  const uint16_t sum = SumOf(bytes, ChecksumStart, end);
  if (Get16(bytes, end) != sum)
    return "bad checksum: the file says " + Hex(Get16(bytes, end), 4) + ", its bytes add up to " + Hex(sum, 4);
  if (uint8_t(bytes[TypeAt]) != StringType)
    return "it holds a variable of type " + Hex(uint8_t(bytes[TypeAt]), 2) + ", not a string (" + Hex(StringType, 2) +
           ")";
  // Sound otherwise, it must be the one string variable as the compiler writes it.
  const size_t string = std::min<size_t>(Get16(bytes, StringLengthAt), bytes.size() - StringAt);
  if (VariableFileOf(bytes.substr(NameAt, NameBytes), bytes.substr(StringAt, string)) != bytes)
    return "its lengths do not agree: the data section of " + N(section) + " bytes holds a string of " +
           N(Get16(bytes, StringLengthAt)) + " bytes in a variable header of " + N(Get16(bytes, ChecksumStart)) +
           " bytes";
  return "";
}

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
  std::string name = MakeVariableName(fileName).substr(0, NameBytes);
  name.resize(NameBytes, '\0');
  bytes = VariableFileOf(name, data);
  return outcome;
}

bool LooksLikeVariableFile(std::string_view bytes) { return bytes.starts_with(std::string_view(Ti86FileHeader, 8)); }

VariableFileReading ReadVariableFile(std::string_view bytes) {
  VariableFileReading r;
  r.Problem = ContainerProblem(bytes);
  if (!r.Problem.empty()) return r;
  r.Name = std::string(bytes.substr(NameAt, NameBytes));
  r.Name.erase(r.Name.find_last_not_of('\0') + 1);
  r.Data = std::string(bytes.substr(StringAt, Get16(bytes, StringLengthAt)));
  r.Checksum = Get16(bytes, bytes.size() - 2);
  return r;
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
