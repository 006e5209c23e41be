// Shared helpers of the compiler tests: documents built level by level, the compiled data taken
// apart by its layout, and every variable file written checked by the independent reader.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "compiler/compiled_data.h"
#include "compiler/derived_fields.h"
#include "compiler/ti86_file.h"
#include "document/state.h"
#include "tests/support/documents.h"
#include "tests/support/scratch_dir.h"



// A plain level record: no sprite, balls or objects; name, worms and flags distinct per level.
Level& PlainLevel(int n, const std::string& name = "");

// Appends an object to level n.
void AddObject(int n, int type, int x1, int y1, int x2, int y2);

void SetRange(int gameType, int first, int last);

// Rebuilds EndCode, as compiling does, then measures and writes the compiled data and checks that
// its length is the measured one and that neither changed the document.
std::string CompiledData();

// The compiled data taken apart by its layout.
struct CompiledView {
  std::string data;
  int t, d;  // lengths of title and description
  int Word(size_t at) const { return uint8_t(data[at]) | uint8_t(data[at + 1]) << 8; }
  int BlockLength() const { return Word(4 + t + d); }
  int GameStart(int g) const { return Word(6 + t + d + 2 * (g - 1)); }
  int GameLevels(int g) const { return uint8_t(data[24 + t + d + g - 1]); }
  std::string Block() const { return data.substr(34 + t + d, BlockLength()); }
  std::string Hiscores() const { return data.substr(34 + t + d + BlockLength()); }
};
CompiledView ViewOf(const std::string& data);

// The record of level n as WriteLevelRecord writes it with the worm count of its category.
std::string RecordOf(int n);

// A fresh state in a fresh working directory.
struct CompilerTest : ::testing::Test {
  ScratchDir scratch{true};
  std::filesystem::path dir = scratch.Path;
  void SetUp() override;
  // Compiles FileName = name in the working directory, checks the file with the independent reader
  // and returns its bytes.
  std::string CompileFile(const std::string& name);
};
