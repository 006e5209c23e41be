// The checks of a document that need no picture: every value the editors would refuse, every range
// that names levels that are not there, every size the compiled format cannot hold. The limits are
// the editors' own (document/limits.h) and the sizes the compiler's (measured by the code that
// writes the data), so the checks and COMPILE can never disagree. preview/problems.h adds the
// checks on the level's picture and puts the list together.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/records.h"

// The screen that can mend a problem, where the editor opens it.
enum class ProblemScreen : uint8_t { None, Defaults, GameTypes, LevelsList, Level, Object };

struct Problem {
  std::string Text;  // "level 3: worm 1 at (126,2) is outside the field: X 2..125, Y 2..54"
  ProblemScreen Screen = ProblemScreen::None;
  int Level = 0;   // the level of a Level or Object problem
  int Object = 0;  // the object of an Object problem
};
using Problems = std::vector<Problem>;

// The header's counts, lengths, default sprite and end routine ("header: ...").
void CheckHeader(const LevelFileHeader& h, Problems& out);
// The nine ranges: a range past its category's levels, one that ends before it starts, a game type
// that is on in a category without levels ("game type 8 (RACE): ...").
void CheckGameTypes(const LevelFileHeader& h, Problems& out);
// Level n's values, its record's size, and where its worms, flags or lap borders, balls and walls
// lie ("level 3: ...").
void CheckLevelValues(const LevelFile& doc, int n, Problems& out);
// The whole compiled data: the level block below address 0xFFFF, the data within the calculator's
// memory.
void CheckCompiledData(const LevelFile& doc, Problems& out);

// How a problem's text begins for level n: "level 3: ".
std::string LevelPrefix(int n);
