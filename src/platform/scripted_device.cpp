#include "platform/scripted_device.h"

#include <algorithm>
#include <cstring>

namespace {
// A polling screen that found nothing this many times after the script ended has nothing more to do;
// one that keeps finding nothing while the script still holds events never reads them (a mouse
// reading for a screen without a mouse).
constexpr int IdleLimit = 200;
constexpr int StuckLimit = 100000;
}  // namespace

ScriptedDevice::ScriptedDevice() { SetTextMode(); }

void ScriptedDevice::Type(std::string_view keys) {
  for (char c : keys) Script.push_back(Event{Event::KeyPress, uint8_t(c), {}});
}

void ScriptedDevice::TypeExtended(uint8_t scanCode) {
  Script.push_back(Event{Event::KeyPress, KeyExtended, {}});
  Script.push_back(Event{Event::KeyPress, scanCode, {}});
}

void ScriptedDevice::Paste(std::string_view keys) {
  Script.push_back(Event{Event::Pasted, 0, {}, std::string(keys)});
}

void ScriptedDevice::TakePaste() {
  while (!Script.empty() && Script.front().Kind == Event::Pasted) {
    std::string keys = PastedKeys(Script.front().Text, PasteReader);
    Script.pop_front();
    for (auto k = keys.rbegin(); k != keys.rend(); ++k) Script.push_front(Event{Event::KeyPress, uint8_t(*k), {}});
  }
}

void ScriptedDevice::QueueMouse(MouseState state) { Script.push_back(Event{Event::MouseReading, 0, state}); }

void ScriptedDevice::Pause(int milliseconds) { Script.push_back(Event{Event::PauseMark, 0, {}, {}, milliseconds}); }

// The idle work runs when the wait begins and then as often as it asks, until the pause is over.
void ScriptedDevice::PassTime(int milliseconds) {
  const int64_t end = ClockMs + milliseconds;
  for (int again = IdleHook ? IdleHook() : -1; again >= 0 && ClockMs + std::max(again, 1) <= end;
       again = IdleHook())
    ClockMs += std::max(again, 1);
  ClockMs = end;
}

size_t ScriptedDevice::KeysLeft() const {
  size_t n = 0;
  for (const Event& e : Script) n += e.Kind == Event::KeyPress || e.Kind == Event::Pasted;
  return n;
}

size_t ScriptedDevice::MouseEventsLeft() const {
  size_t n = 0;
  for (const Event& e : Script) n += e.Kind == Event::MouseReading;
  return n;
}

void ScriptedDevice::ClearScript() { Script.clear(); }

void ScriptedDevice::Record(WaitKind wait) {
  Snapshot shot;
  shot.Wait = wait;
  shot.Mode = Mode;
  std::memcpy(shot.Cells, Text, sizeof Text);
  if (Mode == VideoMode::Graphics) shot.Pixels.assign(Pixels, Pixels + sizeof Pixels);
  std::memcpy(shot.Palette, Palette, sizeof Palette);
  shot.CursorColumn = CursorColumn;
  shot.CursorRow = CursorRow;
  shot.CursorVisible = CursorVisible;
  shot.GraphicsCaption = GraphicsCaption;
  shot.FollowX = FollowX;
  shot.FollowY = FollowY;
  shot.FollowWidth = FollowWidth;
  shot.FollowHeight = FollowHeight;
  if (Mode == VideoMode::Text && LiveViewHook) {
    LiveViewHook(Live);
    if (Live.Shown) {
      shot.LivePixels.assign(Live.Pixels, Live.Pixels + sizeof Live.Pixels);
      shot.LiveWidth = Live.Width;
      shot.LiveHeight = Live.Height;
      shot.LiveCaption = Live.Caption;
    }
  }
  if (wait != WaitKind::ReadKey && !Snapshots.empty()) {
    Snapshot& last = Snapshots.back();
    if (last.Wait != WaitKind::ReadKey && last.Mode == shot.Mode && last.Pixels == shot.Pixels &&
        last.LivePixels == shot.LivePixels && last.LiveCaption == shot.LiveCaption &&
        std::memcmp(last.Cells, shot.Cells, sizeof shot.Cells) == 0 &&
        std::memcmp(last.Palette, shot.Palette, sizeof shot.Palette) == 0 &&
        last.CursorColumn == shot.CursorColumn && last.CursorRow == shot.CursorRow &&
        last.CursorVisible == shot.CursorVisible && last.GraphicsCaption == shot.GraphicsCaption &&
        last.FollowX == shot.FollowX && last.FollowY == shot.FollowY && last.FollowWidth == shot.FollowWidth &&
        last.FollowHeight == shot.FollowHeight) {
      ++last.Repeats;
      return;
    }
  }
  Snapshots.push_back(std::move(shot));
}

void ScriptedDevice::Idle() {
  if (++IdleWaits > (Script.empty() ? IdleLimit : StuckLimit)) throw ScriptEnded();
}

bool ScriptedDevice::KeyPressed() {
  Record(WaitKind::KeyPressed);
  TakePaste();
  if (!Script.empty() && Script.front().Kind == Event::KeyPress) return true;
  // Nothing now; a pause is the time that passes until what follows it arrives.
  if (!Script.empty() && Script.front().Kind == Event::PauseMark) {
    const int pause = Script.front().Milliseconds;
    Script.pop_front();
    IdleWaits = 0;
    PassTime(pause);
    return false;
  }
  Idle();
  return false;
}

uint8_t ScriptedDevice::ReadKey() {
  Record(WaitKind::ReadKey);
  // Waiting for a key lets time pass: pauses go by and the mouse moves meanwhile.
  for (TakePaste(); !Script.empty() && Script.front().Kind != Event::KeyPress; TakePaste()) {
    const Event event = Script.front();
    Script.pop_front();
    if (event.Kind == Event::MouseReading) Mouse = event.Reading;
    if (event.Kind == Event::PauseMark) PassTime(event.Milliseconds);
  }
  if (Script.empty()) throw ScriptEnded();
  IdleWaits = 0;
  uint8_t key = Script.front().Byte;
  Script.pop_front();
  LastKeyMs = ClockMs;
  return key;
}

bool ScriptedDevice::ResetMouse() { return HasMouse; }

MouseState ScriptedDevice::ReadMouse() {
  Record(WaitKind::ReadMouse);
  if (!Script.empty() && Script.front().Kind == Event::MouseReading) {
    Mouse = Script.front().Reading;
    Script.pop_front();
    IdleWaits = 0;
  } else {
    Idle();
  }
  return Mouse;
}

void ScriptedDevice::SetMousePosition(int x, int y) {
  Mouse.X = x;
  Mouse.Y = y;
}

void ScriptedDevice::Delay(int milliseconds) {
  Record(WaitKind::Delay);
  DelayedMilliseconds += milliseconds;
  ClockMs += milliseconds;
  Idle();
}

int64_t ScriptedDevice::NowMs() { return ClockMs; }

void ScriptedDevice::Close(int firstRow, int lastRow) {
  Closed = true;
  ClosedFirstRow = firstRow;
  ClosedLastRow = lastRow;
}
