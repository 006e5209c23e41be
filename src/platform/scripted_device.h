// The device for tests: keys and mouse events come from a script, and what would have been shown
// is recorded each time the program waits for a key.
#pragma once

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/device.h"

// Thrown by ReadKey when the script has no keys left, so that a test can stop a screen anywhere.
struct ScriptEnded : std::runtime_error {
  ScriptEnded() : std::runtime_error("the key script ended") {}
};

struct TextSnapshot {
  TextCell Cells[TextRows][TextColumns];
  int CursorColumn, CursorRow;
};

class ScriptedDevice : public Device {
 public:
  ScriptedDevice();

  // Keys: printable text as itself; use the constants below for the others.
  void Type(std::string_view keys);
  void TypeExtended(uint8_t scanCode);
  void QueueMouse(MouseState state);

  std::deque<uint8_t> Keys;
  std::deque<MouseState> MouseEvents;
  MouseState Mouse;
  bool HasMouse = false;
  std::vector<TextSnapshot> Snapshots;  // one per ReadKey that had to wait
  int DelayedMilliseconds = 0;
  bool Closed = false;
  int ClosedFirstRow = 0, ClosedLastRow = -1;

  bool KeyPressed() override;
  uint8_t ReadKey() override;
  bool ResetMouse() override;
  MouseState ReadMouse() override;
  void SetMousePosition(int x, int y) override;
  void Delay(int milliseconds) override;
  void Close(int firstRow, int lastRow) override;
};

constexpr char KeyEnter = 13;
constexpr char KeyEsc = 27;
constexpr char KeyBackspace = 8;
