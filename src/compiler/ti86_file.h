// The TI-86 variable file (".86S") holding the compiled data as one string variable.
#pragma once

#include <string>
#include <string_view>

#include "document/records.h"

enum class CompileResult { Ok, TooLarge, IoError };

struct CompileOutcome {
  CompileResult Result = CompileResult::Ok;
  int Error = 0;      // error number, for IoError
  int BlockSize = 0;  // the level block's size, for TooLarge
};

// The variable name: FileName with ASCII letters in lower case.
std::string MakeVariableName(std::string_view fileName);
// The whole variable file for the document, its variable named after fileName, or TooLarge (then
// `bytes` is left empty).
CompileOutcome BuildVariableFile(const LevelFile& doc, std::string_view fileName, std::string& bytes);
// Writes fileName + ".86S" atomically, replacing whatever is under that name (a link is not
// followed); nothing is written on a refusal.
CompileOutcome CompileLevelFile(const LevelFile& doc, std::string_view fileName);

// Whether the bytes begin as a TI-86 variable file does ("**TI86**").
bool LooksLikeVariableFile(std::string_view bytes);

// A variable file read back: its one string variable, or what is wrong with the file.
struct VariableFileReading {
  std::string Problem;  // empty when the file is sound: "bad checksum: ...", "cut short: ..."
  std::string Name;     // the variable's name, its 0x00 padding taken off
  std::string Data;     // the string's bytes
  uint16_t Checksum = 0;
};
// Checks the container as BuildVariableFile writes it: the signature, the lengths (of the data
// section, the variable and the string, each against the others and the file's size), one string
// variable, and the checksum.
VariableFileReading ReadVariableFile(std::string_view bytes);
