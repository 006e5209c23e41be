// The two fields of the document that are derived from the rest and stored with it: each level's
// CompiledSize (and a singleplayer level's name, its number) and the end routine EndCode. Measuring
// never sets them; these operations do, at the moments the editor has always set them.
#pragma once

#include "document/records.h"

// Level n's name when it is a singleplayer level (its number, two digits) and its CompiledSize,
// as the level editor keeps them on every pass of its menu.
void RefreshLevelDerivedFields(LevelFile& doc, int n);
// EndCode as the compiler builds it for the document as it is: a step of compiling, and of
// editing the end type or message.
void RebuildEndCode(LevelFile& doc);
