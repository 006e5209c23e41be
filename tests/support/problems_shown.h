// Reading the problems list as the prompt area shows it: its caption, the problems shown (their
// wrapped rows joined) and the marked one.
#pragma once

#include <string>
#include <vector>

#include "tests/support/screen.h"

struct ShownProblems {
  bool Open = false;  // the list's bar is on row 14
  std::string Caption, Hint;
  std::vector<std::string> Items;  // "LEVEL 3: ...", each problem's rows joined with a space
  int Marked = -1;                 // the index in Items of the one marked ">>"
  std::string Question;            // row 24 at COMPILE
};

inline ShownProblems ProblemsShown(const Screen& s) {
  ShownProblems p;
  p.Open = s.trimmed(14, 1, 40) == "PROBLEMS";
  if (!p.Open) return p;
  p.Caption = s.trimmed(15, 1, 40);
  p.Hint = s.trimmed(16, 1, 40);
  for (int r = 17; r <= 24; ++r) {
    const std::string row = s.row(r, 1, 40);
    if (row.starts_with("COMPILE ANYWAY?")) {
      p.Question = s.trimmed(r, 1, 40);
      break;
    }
    const std::string text = s.trimmed(r, 4, 40);
    if (row[0] != ' ') {
      if (row.substr(1, 2) == ">>") p.Marked = int(p.Items.size());
      p.Items.push_back(text);
    } else if (!text.empty() && !p.Items.empty()) {
      p.Items.back() += " " + text;
    }
  }
  return p;
}

// The problems a run showed marked one after another (the list walked with Down), in order.
inline std::vector<std::string> ProblemsWalked(const std::vector<Snapshot>& shots) {
  std::vector<std::string> walked;
  for (const Snapshot& shot : shots) {
    ShownProblems p = ProblemsShown(Screen(shot));
    if (p.Marked < 0) continue;
    const std::string& item = p.Items[size_t(p.Marked)];
    if (walked.empty() || walked.back() != item) walked.push_back(item);
  }
  return walked;
}
