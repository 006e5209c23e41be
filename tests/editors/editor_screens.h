// Reading the editor screens that a scripted run showed: menu rows, item colours and prompts.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/frame.h"
#include "tests/support/screen.h"

struct EditorScreenTest : ::testing::Test, ScriptedScreenTest {
  EditorScreenTest() { DrawScreenFrame(); }

  // Types the keys and runs the editor until the script runs out.
  template <typename Editor>
  void Run(Editor editor, const std::string& keys) {
    device.Type(keys);
    EXPECT_THROW(editor(), ScriptEnded);
  }
  // The same in steps that arrive one after another: the graphic screens discard the keys pending
  // when they open and read all that are pending at once, so the keys for them come in steps of
  // their own.
  template <typename Editor>
  void RunSteps(Editor editor, std::initializer_list<std::string> steps) {
    for (const std::string& keys : steps) {
      device.Pause();
      device.Type(keys);
    }
    EXPECT_THROW(editor(), ScriptEnded);
  }

  // Rows 15.. of the prompt area as the user saw them, trimmed and joined with "|".
  static std::string PromptShown(const Screen& s, int rows = 4) {
    std::string out;
    for (int r = 15; r < 15 + rows; ++r) out += (r > 15 ? "|" : "") + s.trimmed(r, 1, 40);
    return out;
  }

  // The prompt areas of every wait that showed the caption on row 15, first one first.
  std::vector<std::string> PromptsWithCaption(const std::string& caption, int rows = 4) {
    std::vector<std::string> found;
    std::string last;
    for (const Snapshot& shot : device.Snapshots) {
      Screen s(shot);
      if (s.trimmed(14, 1, 40) != "INPUT" || s.trimmed(15, 1, 40) != caption) continue;
      std::string shown = PromptShown(s, rows);
      if (shown != last) found.push_back(shown);
      last = shown;
    }
    return found;
  }

  // The colours of columns first..last of a row, one letter a cell: 'L' label (14), '-' text (7),
  // 'v' value (3), other colours as their number in hex.
  static std::string Colours(const Screen& s, int row, int first, int last) {
    std::string out;
    for (int c = first; c <= last; ++c) {
      int fg = s.fg(c, row);
      out += fg == 14 ? 'L' : fg == 7 ? '-' : fg == 3 ? 'v' : "0123456789ABCDEF"[fg];
    }
    return out;
  }

  // The headings of the screens the run showed, in order, a heading shown in several waits in a
  // row once.
  std::vector<std::string> Headings() const {
    std::vector<std::string> found;
    for (const Snapshot& shot : device.Snapshots) {
      std::string heading = Screen(shot).trimmed(2, 1, 40);
      if (found.empty() || found.back() != heading) found.push_back(heading);
    }
    return found;
  }

  // Whether any wait showed the prompt box.
  bool AnyPromptShown() const {
    for (const Snapshot& shot : device.Snapshots)
      if (Screen(shot).trimmed(14, 1, 40) == "INPUT") return true;
    return false;
  }
};
