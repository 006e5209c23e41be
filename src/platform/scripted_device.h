// The device for tests: keys and mouse events come from a script, and what would have been shown is
// recorded each time the program waits (ReadKey, KeyPressed, Delay, ReadMouse), so that polling
// screens and the graphics screens can be tested as well as the menus. In text mode it asks
// LiveViewHook (where one is set) for the live view each time, as a terminal with room for it would.
#pragma once

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/device.h"

// Thrown when the script is used up and the program waits for more: by ReadKey at once, by the
// polling waits after a while of finding nothing. A test catches it to stop a screen anywhere.
struct ScriptEnded : std::runtime_error {
  ScriptEnded() : std::runtime_error("the script ended") {}
};

enum class WaitKind : uint8_t { ReadKey, KeyPressed, Delay, ReadMouse };

// What the user saw during one wait.
struct Snapshot {
  WaitKind Wait;
  VideoMode Mode;
  TextCell Cells[TextRows][TextColumns];
  std::vector<uint8_t> Pixels;  // the 320x200 surface in graphics mode; empty in text mode
  PaletteEntry Palette[256];
  int CursorColumn, CursorRow;
  bool CursorVisible;
  std::string GraphicsCaption;  // graphics mode: the line under the picture, and the point kept in sight
  int FollowX, FollowY, FollowWidth, FollowHeight;
  // Text mode with LiveViewHook set: the live view's 320x200 picture (empty when the room stayed
  // empty), the part of it shown and its caption.
  std::vector<uint8_t> LivePixels;
  int LiveWidth = 0, LiveHeight = 0;
  std::string LiveCaption;
  int Repeats = 1;  // polling waits in a row (of any kind) that saw exactly this are recorded once
};

class ScriptedDevice : public Device {
 public:
  ScriptedDevice();

  // The script, in the order things happen. Keys: printable text as itself; the plain keys of
  // device.h; extended keys as TypeExtended. Everything before a Pause() is pending at once (a
  // FlushKeyboard takes it all); what follows arrives once the program has waited and found nothing.
  void Type(std::string_view keys);
  void TypeExtended(uint8_t scanCode);
  // A paste, as the terminal's key decoder delivers it (typed keys, line breaks already spaces): it
  // becomes keys when the program comes to it, as PastedKeys gives them to the reader of that moment.
  void Paste(std::string_view keys);
  void QueueMouse(MouseState state);  // one reading, taken by the next ReadMouse
  // While the program waits through a pause, its clock moves on by `milliseconds` and IdleHook is
  // called as a terminal would call it.
  void Pause(int milliseconds = DefaultPauseMs);
  static constexpr int DefaultPauseMs = 100;
  // Keys and mouse events not yet taken; everything is dropped by ClearScript.
  size_t KeysLeft() const;
  size_t MouseEventsLeft() const;
  void ClearScript();

  MouseState Mouse;   // the reading ReadMouse returns while no event is queued
  bool HasMouse = false;
  std::vector<Snapshot> Snapshots;
  int DelayedMilliseconds = 0;
  int64_t ClockMs = 0;  // NowMs: moved on by pauses and delays
  bool Closed = false;
  int ClosedFirstRow = 0, ClosedLastRow = -1;

  bool KeyPressed() override;
  uint8_t ReadKey() override;
  bool ResetMouse() override;
  MouseState ReadMouse() override;
  void SetMousePosition(int x, int y) override;
  void Delay(int milliseconds) override;
  int64_t NowMs() override;
  void Close(int firstRow, int lastRow) override;

 private:
  struct Event {
    enum { KeyPress, MouseReading, PauseMark, Pasted } Kind;
    uint8_t Byte;
    MouseState Reading;
    std::string Text = {};
    int Milliseconds = 0;  // of a pause
  };
  std::deque<Event> Script;
  int IdleWaits = 0;  // polling waits in a row since the script was used up

  void Record(WaitKind wait);
  void TakePaste();
  void Idle();
  void PassTime(int milliseconds);
};
