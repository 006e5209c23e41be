// Reading the text screen in tests: rows, cells and colours, 1-based like the console.
#pragma once

#include <string>

#include "platform/device.h"
#include "platform/scripted_device.h"

struct Screen {
  const TextCell (*cells)[TextColumns];

  explicit Screen(const Device& device) : cells(device.Text) {}
  explicit Screen(const TextSnapshot& shot) : cells(shot.Cells) {}

  const TextCell& cell(int column, int row) const { return cells[row - 1][column - 1]; }
  // The code page 437 bytes of columns first..last of a row (the whole row by default).
  std::string row(int r, int first = 1, int last = TextColumns) const {
    std::string s;
    for (int c = first; c <= last; ++c) s += char(cell(c, r).Char);
    return s;
  }
  // The same with trailing spaces removed.
  std::string trimmed(int r, int first = 1, int last = TextColumns) const {
    std::string s = row(r, first, last);
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }
  int fg(int column, int row) const { return cell(column, row).Fg; }
  int bg(int column, int row) const { return cell(column, row).Bg; }
  uint8_t ch(int column, int row) const { return cell(column, row).Char; }
};

// A fresh program state and a scripted device installed as the device, for one test.
struct ScriptedScreenTest {
  ScriptedDevice device;
  ScriptedScreenTest();
  ~ScriptedScreenTest();
  Screen screen() const { return Screen(device); }
  // The screen as it was when the program last waited for a key.
  Screen lastShown() const { return Screen(device.Snapshots.back()); }
};
