// The problems of a document: everything tunnelix-cli check reports and the editor lists, in one
// order (header, game types, each level with its values and then its picture, the compiled data).
#pragma once

#include <string>

#include "compiler/checks.h"

Problems FindProblems(const LevelFile& doc);

// The problems of each level as they were found last, so that after a change only the levels it
// touched are checked again. Keyed by what a level's checks read: its record, its number and
// category, and the default sprite's size.
struct ProblemsMemo {
  std::string Key[MaxLevels + 1];
  Problems Found[MaxLevels + 1];
};
Problems FindProblems(const LevelFile& doc, ProblemsMemo& memo);
