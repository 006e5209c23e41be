// Reading what a scripted run showed in tests: text rows, cells and colours (1-based like the
// console), pictures of the graphics surface, and whole areas compared in one assertion.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/scripted_device.h"

struct Screen {
  const TextCell (*cells)[TextColumns];

  explicit Screen(const Device& device) : cells(device.Text) {}
  explicit Screen(const Snapshot& shot) : cells(shot.Cells) {}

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

// The message of the bottom row (columns 17-72), without the problem count that stands right of it.
inline std::string StatusMessage(const Screen& s) {
  std::string row = s.trimmed(25, 17, 72);
  if (row.ends_with("  F2")) {
    const size_t gap = row.rfind("  ", row.size() - 5);  // before "2 PROBLEMS"
    row = gap == std::string::npos ? "" : row.substr(0, gap);
    row.erase(row.find_last_not_of(' ') + 1);
  }
  return row;
}

// The rows top..bottom of columns left..right, trailing spaces trimmed, compared with `expected` (one
// string per row) in one assertion; a failure prints both areas whole, row by row.
testing::AssertionResult AreaShows(const Screen& screen, int left, int top, int right, int bottom,
                                   const std::vector<std::string>& expected);

// The graphics surface as a snapshot or the device holds it.
struct Picture {
  const uint8_t* pixels;

  explicit Picture(const Device& device) : pixels(device.Pixels) {}
  explicit Picture(const Snapshot& shot) : pixels(shot.Pixels.empty() ? nullptr : shot.Pixels.data()) {}
  explicit Picture(const uint8_t* surface) : pixels(surface) {}

  bool shown() const { return pixels != nullptr; }
  uint8_t at(int x, int y) const { return pixels[y * GraphicsWidth + x]; }
};

// Whether the rectangle (x, y, width, height) of `actual` holds the same indices as that of
// `expected`; a failure names the first differing pixel and how many differ.
testing::AssertionResult SamePixels(const Picture& actual, const Picture& expected, int x = 0, int y = 0,
                                    int width = GraphicsWidth, int height = GraphicsHeight);

// The snapshots of one kind of wait, in order.
std::vector<const Snapshot*> ShotsOf(const ScriptedDevice& device, WaitKind wait);

// Every text screen of the run as a terminal shows it: with the live view beside it (half-blocks at
// 160x25, kitty at 240x67) and without it (80x25). The text screen's cells, colours and cursor are the
// same in all three; where the run showed a picture, the view is there beside them.
testing::AssertionResult SameTextWithLiveView(const ScriptedDevice& device);

// A fresh program state and a scripted device installed as the device, for one test. At its end the
// screens it showed are checked with SameTextWithLiveView.
struct ScriptedScreenTest {
  ScriptedDevice device;
  ScriptedScreenTest();
  ~ScriptedScreenTest();
  Screen screen() const { return Screen(device); }
  // The screen as it was when the program last waited for a key.
  Screen lastShown() const { return Screen(*ShotsOf(device, WaitKind::ReadKey).back()); }
};
