#pragma once

#include <string>

#include "document/records.h"

// Gives a newly created level the values of its category. Call it once the header's counts include
// the new level; n is its overall number. Fields that the category leaves open keep the slot's bytes.
void SetCreationValues(Level& level, LevelCategory category, int n);
// The same for a level of the document whose header is `h` (the global one above).
void SetCreationValues(Level& level, const LevelFileHeader& h, LevelCategory category, int n);

// A level's number as its name: two digits, with a leading zero below 10 (1 gives 01; 100 gives 100).
std::string TwoDigitName(int n);
