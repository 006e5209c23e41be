// Shared set-up for the tunnelix-cli tests: documents built with the library, a scratch directory,
// and the commands run in-process on string streams.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli.h"
#include "document/state.h"
#include "tests/support/scratch_dir.h"

struct CliRun {
  int Code = -1;
  std::string Out, Err;
};

struct CliTest : ::testing::Test {
  ScratchDir Scratch;
  std::string Dir = Scratch.Path.string();  // a fresh directory per test, removed afterwards

  CliTest();

  // The document in State becomes a pack of s, m, r and k levels with their creation values, game
  // types covering every level (as creating them in the levels list editor does) and every
  // CompiledSize current.
  static void MakePack(int s, int m, int r, int k);
  // Sets every CompiledSize (and singleplayer name) as the level editor would.
  static void RefreshSizes();
  // Writes the document in State as a working file in Dir; returns its path.
  std::string Save(const std::string& name) const;

  // Runs tunnelix-cli with these arguments; `input` is the standard input.
  static CliRun Cli(const std::vector<std::string>& args, const std::string& input = "");
  static bool Exists(const std::string& path);
};
