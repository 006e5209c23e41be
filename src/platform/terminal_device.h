// The device on a real terminal (stdin/stdout): the text memory drawn with code page 437 glyphs and
// our own colours, keys decoded into PC key bytes, the probe's findings, presentation whenever the
// program waits. The terminal's modes (terminal_tty), the signals (terminal_signals), what the
// terminal can do (terminal_features) and what stays after the end (terminal_farewell) have their
// own files. Only one device may exist at a time.
#pragma once

#include "platform/device.h"
#include "platform/terminal_features.h"

class TerminalDevice : public Device {
 public:
  // Takes over the terminal: raw mode, alternate screen, signal handlers, the probe.
  TerminalDevice();
  // Gives the terminal back if Close was not called.
  ~TerminalDevice() override;
  TerminalDevice(const TerminalDevice&) = delete;
  TerminalDevice& operator=(const TerminalDevice&) = delete;

  bool KeyPressed() override;
  uint8_t ReadKey() override;
  bool ResetMouse() override;
  MouseState ReadMouse() override;
  void SetMousePosition(int x, int y) override;
  void Delay(int milliseconds) override;
  int64_t NowMs() override;
  void Close(int firstRow, int lastRow) override;

  const TerminalFeatures& Features() const;
};
