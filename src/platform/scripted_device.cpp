#include "platform/scripted_device.h"

#include <cstring>

ScriptedDevice::ScriptedDevice() { SetTextMode(); }

void ScriptedDevice::Type(std::string_view keys) {
  for (char c : keys) Keys.push_back(uint8_t(c));
}

void ScriptedDevice::TypeExtended(uint8_t scanCode) {
  Keys.push_back(0);
  Keys.push_back(scanCode);
}

void ScriptedDevice::QueueMouse(MouseState state) { MouseEvents.push_back(state); }

bool ScriptedDevice::KeyPressed() { return !Keys.empty(); }

uint8_t ScriptedDevice::ReadKey() {
  TextSnapshot shot;
  std::memcpy(shot.Cells, Text, sizeof Text);
  shot.CursorColumn = CursorColumn;
  shot.CursorRow = CursorRow;
  Snapshots.push_back(shot);
  if (Keys.empty()) throw ScriptEnded();
  uint8_t key = Keys.front();
  Keys.pop_front();
  return key;
}

bool ScriptedDevice::ResetMouse() { return HasMouse; }

MouseState ScriptedDevice::ReadMouse() {
  if (!MouseEvents.empty()) {
    Mouse = MouseEvents.front();
    MouseEvents.pop_front();
  }
  return Mouse;
}

void ScriptedDevice::SetMousePosition(int x, int y) {
  Mouse.X = x;
  Mouse.Y = y;
}

void ScriptedDevice::Delay(int milliseconds) { DelayedMilliseconds += milliseconds; }

void ScriptedDevice::Close(int firstRow, int lastRow) {
  Closed = true;
  ClosedFirstRow = firstRow;
  ClosedLastRow = lastRow;
}
