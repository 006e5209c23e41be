// Terminal input to PC key bytes: printable text, control keys, and CSI/SS3 sequences as 0 + scan
// code. Pure: bytes and the time they arrived go in, keys and the terminal's replies come out.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

// One mouse report of the SGR protocol (modes 1006, and 1016 with pixels): CSI < b ; x ; y M for a
// press or a motion, m for a release.
struct MouseReport {
  int Button = 0;         // b's low bits and wheel bit: 0 left, 1 middle, 2 right, 3 none; 64+ wheel
  bool Released = false;  // the final byte was 'm'
  bool Motion = false;    // b's bit 32: moved, with Button held (3: nothing held)
  int X = 0, Y = 0;       // as sent: 1-based cells, or pixels (from 0) in mode 1016
  bool operator==(const MouseReport&) const = default;
};

// The report in a CSI's parameters ("<0;12;5") and final byte; false when it is not one.
bool ParseMouseReport(std::string_view params, char final, MouseReport& report);

struct KeyDecoder {
  int EscDelayMs = 25;        // a lone Esc is delivered after this long without a following byte
  bool KittyKeyboard = false; // the Esc key arrives as CSI 27 u, so a raw ESC always starts a sequence
  std::string Pending;        // an unfinished sequence
  // The rest of a sequence longer than its bound is dropped up to the sequence's end, however the
  // reads split it: which kind of sequence, and where in it the decoder is (0: none).
  uint8_t Overlong = 0;
  int64_t LastByteMs = 0;
  bool AfterCR = false;       // an LF right after a CR is the same Enter
  std::vector<std::string> Replies;  // whole answers of the terminal to queries (CSI ? .. c, $y, t, APC)
  std::vector<int> Signals;   // keys that a terminal in the kitty protocol sends instead of raising them
  std::vector<MouseReport> Mouse;    // mouse reports in the order they came, for the device to take
};

// Decodes bytes that arrived at nowMs, appending the keys.
void FeedKeyDecoder(KeyDecoder& decoder, std::string_view bytes, int64_t nowMs, std::deque<uint8_t>& keys);
// Delivers a lone Esc, or drops an unfinished sequence, once its wait has passed.
void FlushKeyDecoder(KeyDecoder& decoder, int64_t nowMs, std::deque<uint8_t>& keys);
// When FlushKeyDecoder has something to do, or -1 when nothing is pending.
int64_t KeyDecoderDeadline(const KeyDecoder& decoder);
