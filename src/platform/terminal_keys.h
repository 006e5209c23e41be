// Terminal input to PC key bytes: printable text, control keys, and CSI/SS3 sequences as 0 + scan
// code. Pure: bytes and the time they arrived go in, keys and the terminal's replies come out.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

// A paste (bracketed paste, mode 2004) reaches the keys whole, between two marks: 0 and PasteBegins,
// its text as typed keys (never 0), then 0 and PasteEnds. No key has these scan codes; the device
// decides what becomes of the paste when the program comes to it.
constexpr uint8_t PasteBegins = 0xF0;
constexpr uint8_t PasteEnds = 0xF1;

// One mouse report of the SGR protocol (modes 1006, and 1016 with pixels): CSI < b ; x ; y M for a
// press or a motion, m for a release.
struct MouseReport {
  int Button = 0;         // b's low bits and wheel bit: 0 left, 1 middle, 2 right, 3 none; 64+ wheel
  bool Released = false;  // the final byte was 'm'
  bool Motion = false;    // b's bit 32: moved, with Button held (3: nothing held)
  int X = 0, Y = 0;       // as sent: 1-based cells, or pixels (from 0) in mode 1016
  size_t KeysBefore = 0;  // the keys in the decoder's output when it came: those typed before it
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
  bool InPaste = false;       // between the paste's ESC [ 200 ~ and ESC [ 201 ~
  std::string Pasted;         // the paste so far, as typed keys
};

// Decodes bytes that arrived at nowMs, appending the keys.
void FeedKeyDecoder(KeyDecoder& decoder, std::string_view bytes, int64_t nowMs, std::deque<uint8_t>& keys);
// Delivers a lone Esc, or drops an unfinished sequence, once its wait has passed; a paste whose end
// never came is delivered with what came of it.
void FlushKeyDecoder(KeyDecoder& decoder, int64_t nowMs, std::deque<uint8_t>& keys);
// When FlushKeyDecoder has something to do, or -1 when nothing is pending.
int64_t KeyDecoderDeadline(const KeyDecoder& decoder);
