#pragma once

#include "document/records.h"

// Gives a newly created level the values of its category. Call it once the header's counts include
// the new level; n is its overall number. Fields that the category leaves open keep the slot's bytes.
void SetCreationValues(Level& level, LevelCategory category, int n);
