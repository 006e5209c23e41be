#include "preview/problems.h"

#include "preview/picture_checks.h"

namespace {

int LevelsIn(const LevelFileHeader& h) { return h.LevelCount < MaxLevels ? h.LevelCount : MaxLevels; }

void CheckLevel(const LevelFile& doc, int n, Problems& out) {
  CheckLevelValues(doc, n, out);
  CheckLevelPicture(doc, n, out);
}

std::string KeyOf(const LevelFile& doc, int n) {
  std::string key(reinterpret_cast<const char*>(&doc.Levels[n]), sizeof(Level));
  key += char(n);
  key += char(CategoryOf(doc.Header, n));
  key += char(doc.Header.DefaultSprite.Size);
  return key;
}

template <typename LevelChecks>
Problems Find(const LevelFile& doc, LevelChecks checkLevel) {
  Problems out;
  CheckHeader(doc.Header, out);
  CheckGameTypes(doc.Header, out);
  for (int n = 1; n <= LevelsIn(doc.Header); ++n) checkLevel(n, out);
  CheckCompiledData(doc, out);
  return out;
}

}  // namespace

Problems FindProblems(const LevelFile& doc) {
  return Find(doc, [&](int n, Problems& out) { CheckLevel(doc, n, out); });
}

Problems FindProblems(const LevelFile& doc, ProblemsMemo& memo) {
  return Find(doc, [&](int n, Problems& out) {
    std::string key = KeyOf(doc, n);
    if (key != memo.Key[n]) {
      memo.Found[n].clear();
      CheckLevel(doc, n, memo.Found[n]);
      memo.Key[n] = std::move(key);
    }
    out.insert(out.end(), memo.Found[n].begin(), memo.Found[n].end());
  });
}
