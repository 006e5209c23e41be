// Taking the terminal and giving it back: raw mode and the screen modes the program sets, restored
// exactly on every way out. The restore also runs from signal handlers, so its state is plain
// globals and it writes with one async-signal-safe write().
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Remembers the terminal's modes as they are now, before anything is changed. Returns false where
// stdin has no terminal modes (not a terminal).
bool SaveTerminalModes();
// Raw input, the alternate screen, autowrap and the cursor off, bracketed paste on; the kitty
// keyboard protocol's disambiguation where the terminal has it. `clearOnGiveBack`: the terminal has no alternate screen
// (the Linux console), so the screen is cleared when it is given back.
void TakeTerminal(bool kittyKeyboard, bool clearOnGiveBack);
// Turns the kitty keyboard protocol on once the probe has found it.
void PushKittyKeyboard();
// Everything back as SaveTerminalModes found it. Does nothing when the terminal is not taken.
void GiveBackTerminal();
// The same, async-signal-safe, for the signal handlers; it never waits for the terminal: a stalled
// one gets what it takes at once (the modes are restored first, which needs no output).
void EmergencyRestore();

// Modes the program may turn on after TakeTerminal. Whoever turns one on says so here, and the way
// out turns off those that are on and no others. Synchronized output is on only within a frame, but
// a frame cut short by a signal leaves it on.
enum class TerminalMode : uint8_t { SynchronizedOutput, MouseButtons, MouseDrag, MouseMotion, MouseSgr, MousePixels };
void NoteModeOn(TerminalMode mode);
void NoteModeOff(TerminalMode mode);

// The images on the screen that the way out takes away (kitty keeps them otherwise): per slot (the
// graphics screen's image, the live view's) the sequence that removes it, empty while none is shown.
constexpr int ShownImageSlots = 2;
void NoteShownImage(int slot, std::string_view removal);

// write() until everything is out, through EINTR and a full pipe; gives up when the terminal is gone.
void WriteAll(int fd, const char* data, size_t length);
void WriteAll(int fd, const std::string& s);
// Async-signal-safe: what the descriptor takes at once, never waiting for a terminal that nobody
// reads; the rest is dropped.
void WriteWithoutWaiting(int fd, const char* data, size_t length);

constexpr int TerminalInputFd = 0;
constexpr int TerminalOutputFd = 1;
