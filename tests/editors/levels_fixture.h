// Small documents for the editor tests, stated as text: counts, the nine ranges and the levels.
#pragma once

#include <sstream>
#include <string>

#include "document/state.h"

// "S M R C | f1-l1 f2-l2 ... f9-l9": the four counts and the nine game type ranges.
inline void SetHeaderFacts(const std::string& facts) {
  std::istringstream in(facts);
  LevelFileHeader& h = Header();
  int s, m, r, c;
  char bar;
  in >> s >> m >> r >> c >> bar;
  h.SingleCount = uint8_t(s);
  h.MultiCount = uint8_t(m);
  h.RaceCount = uint8_t(r);
  h.CtfCount = uint8_t(c);
  h.LevelCount = uint8_t(s + m + r + c);
  for (int t = 1; t <= 9; ++t) {
    int first, last;
    char dash;
    in >> first >> dash >> last;
    h.GameFirst[t] = uint8_t(first);
    h.GameLast[t] = uint8_t(last);
  }
}

// The same form read back, with LevelCount behind "=" so that a count that drifts shows.
inline std::string HeaderFacts() {
  const LevelFileHeader& h = Header();
  std::string s = std::to_string(h.SingleCount) + " " + std::to_string(h.MultiCount) + " " +
                  std::to_string(h.RaceCount) + " " + std::to_string(h.CtfCount) + " =" +
                  std::to_string(h.LevelCount) + " |";
  for (int t = 1; t <= 9; ++t) s += " " + std::to_string(h.GameFirst[t]) + "-" + std::to_string(h.GameLast[t]);
  return s;
}

// Describes every level by its category letter and its number within the category: S1 S2 M1 R1 C1.
inline void DescribeLevelsByCategory() {
  const LevelFileHeader& h = Header();
  int s = h.SingleCount, m = h.MultiCount, r = h.RaceCount;
  for (int n = 1; n <= h.LevelCount; ++n) {
    std::string d = n <= s ? "S" + std::to_string(n)
                    : n <= s + m ? "M" + std::to_string(n - s)
                    : n <= s + m + r ? "R" + std::to_string(n - s - m)
                                     : "C" + std::to_string(n - s - m - r);
    LevelAt(n).Description.Set(d);
  }
}

// The descriptions of levels 1..LevelCount, separated by commas.
inline std::string LevelDescriptions() {
  std::string s;
  for (int n = 1; n <= Header().LevelCount; ++n) s += (n > 1 ? "," : "") + LevelAt(n).Description.Text();
  return s;
}
