#include "compiler/derived_fields.h"

#include <string>

#include "compiler/compiled_data.h"
#include "document/new_level.h"

void RefreshLevelDerivedFields(LevelFile& doc, int n) {
  if (n < 1 || n > MaxLevels) return;
  Level& level = doc.Levels[n];
  if (CategoryOf(doc.Header, n) == LevelCategory::Singleplayer) level.Name.Set(TwoDigitName(n));
  level.CompiledSize = MeasureLevelRecord(doc, n);
}

void RebuildEndCode(LevelFile& doc) {
  // The bytes beyond the new length stay as they were, as in every counted string.
  std::string code = EndCodeOf(doc);
  CountedString<255>& stored = doc.Header.EndCode;
  stored.Length = uint8_t(code.size());
  for (size_t i = 0; i < code.size(); ++i) stored.Chars[i] = uint8_t(code[i]);
}
