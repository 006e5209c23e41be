#include "platform/terminal_keys.h"

#include <algorithm>
#include <cctype>
#include <csignal>

#include "platform/device.h"
#include "platform/terminal_cp437.h"

namespace {

constexpr size_t MaxSequence = 64;     // longer control sequences are garbage and are dropped whole
constexpr size_t MaxString = 8192;     // APC/DCS/OSC strings (terminal replies) likewise
constexpr size_t MaxReplies = 64;
constexpr size_t MaxMouseReports = 256;  // a device that stopped taking them loses the oldest
constexpr int PartialWaitMs = 100;     // an unfinished CSI/SS3/UTF-8 sequence is dropped after this
constexpr int StringWaitMs = 500;      // an unfinished reply string likewise
constexpr int PasteWaitMs = 1000;      // a paste whose end does not come is ended after this
constexpr size_t MaxPaste = 4096;      // keys kept of one paste; a prompt line holds far fewer
constexpr int PasteStart = 200;        // ESC [ 200 ~ and ESC [ 201 ~ bracket a paste
constexpr std::string_view PasteEnd = "\x1b[201~";

// The line editing keys of the text prompt and the menus' undo and redo; other control bytes never
// reach the program.
bool IsEditingControl(int c) {
  return c == KeyCtrlA || c == KeyCtrlD || c == KeyCtrlE || c == KeyCtrlK || c == KeyCtrlU || c == KeyCtrlW ||
         c == KeyCtrlR || c == KeyCtrlUnderscore;
}

// Alt and a letter that the program reads (either case): its PC scan code, or 0.
uint8_t AltLetter(int c) {
  switch (c) {
    case 'e': case 'E': return KeyAltE;
    case 'u': case 'U': return KeyAltU;
    default: return 0;
  }
}

// Where an overlong sequence is being dropped (KeyDecoder::Overlong).
enum Overlong : uint8_t { NotOverlong, InCsiParameters, InCsiIntermediates, InSs3, InString };

enum class Step { More, Final, Broken };

// One byte of a CSI after "ESC [": parameters, then intermediates, then the final byte; any other
// byte breaks the sequence off and is read afresh.
Step CsiStep(uint8_t c, bool& intermediates) {
  if (!intermediates && c >= 0x30 && c <= 0x3F) return Step::More;
  if (c >= 0x20 && c <= 0x2F) {
    intermediates = true;
    return Step::More;
  }
  return c >= 0x40 && c <= 0x7E ? Step::Final : Step::Broken;
}

// One byte of an SS3 after "ESC O": digits and ';' (modifiers), then the final byte.
Step Ss3Step(uint8_t c) {
  if ((c >= '0' && c <= '9') || c == ';') return Step::More;
  return c >= 0x40 && c <= 0x7E ? Step::Final : Step::Broken;
}

void Extended(std::deque<uint8_t>& keys, uint8_t scan) {
  keys.push_back(0);
  keys.push_back(scan);
}

// The numbers of a parameter string; sub-parameters after ':' are ignored, an empty one is -1.
std::vector<int> Numbers(std::string_view params) {
  std::vector<int> out;
  int value = -1;
  bool sub = false;
  for (char c : params) {
    if (c == ';') {
      out.push_back(value);
      value = -1;
      sub = false;
    } else if (c == ':') {
      sub = true;
    } else if (c >= '0' && c <= '9' && !sub) {
      value = (value < 0 ? 0 : value) * 10 + (c - '0');
      if (value > 1000000) value = 1000000;
    }
  }
  if (!params.empty()) out.push_back(value);
  return out;
}

// Modifier bits as the terminals send them, less one: xterm's "CSI 1;mod X" and the kitty protocol's.
constexpr int ShiftBit = 1, AltBit = 2, CtrlBit = 4;
constexpr int LockBits = 64 | 128;  // Caps Lock and Num Lock: no modifier of the key itself

int ModifierBits(const std::vector<int>& v) { return v.size() > 1 && v[1] > 0 ? (v[1] - 1) & ~LockBits : 0; }

// Shift or Ctrl with an arrow is the arrow's big step; with Alt alone, or on any other key, the
// modifier is dropped.
bool BigStep(int mods) { return (mods & (ShiftBit | CtrlBit)) != 0; }

void Arrow(std::deque<uint8_t>& keys, uint8_t scan, bool big) {
  static constexpr uint8_t plain[] = {KeyUp, KeyDown, KeyRight, KeyLeft};
  static constexpr uint8_t stepped[] = {KeyCtrlUp, KeyCtrlDown, KeyCtrlRight, KeyCtrlLeft};
  for (int i = 0; i < 4; ++i)
    if (plain[i] == scan) Extended(keys, big ? stepped[i] : plain[i]);
}

// Cursor and function keys by the final byte of "CSI 1;mod X" or "SS3 X".
bool LetterKey(char final, int mods, std::deque<uint8_t>& keys) {
  switch (final) {
    case 'A': Arrow(keys, KeyUp, BigStep(mods)); return true;
    case 'B': Arrow(keys, KeyDown, BigStep(mods)); return true;
    case 'C': Arrow(keys, KeyRight, BigStep(mods)); return true;
    case 'D': Arrow(keys, KeyLeft, BigStep(mods)); return true;
    case 'H': Extended(keys, KeyHome); return true;
    case 'F': Extended(keys, KeyEnd); return true;
    case 'P': Extended(keys, KeyF1); return true;
    case 'Q': Extended(keys, KeyF2); return true;
    case 'R': Extended(keys, KeyF3); return true;
    case 'S': Extended(keys, KeyF4); return true;
    case 'Z': Extended(keys, KeyShiftTab); return true;  // xterm's back-tab
    default: return false;
  }
}

// rxvt's arrows with Shift ("CSI a".."CSI d") and Ctrl ("SS3 a".."SS3 d").
bool RxvtArrow(char final, std::deque<uint8_t>& keys) {
  static constexpr uint8_t scans[] = {KeyUp, KeyDown, KeyRight, KeyLeft};
  if (final < 'a' || final > 'd') return false;
  Arrow(keys, scans[final - 'a'], true);
  return true;
}

void TildeKey(int code, std::deque<uint8_t>& keys) {
  switch (code) {
    case 1: case 7: Extended(keys, KeyHome); break;
    case 4: case 8: Extended(keys, KeyEnd); break;
    case 2: Extended(keys, KeyIns); break;
    case 3: Extended(keys, KeyDel); break;
    case 5: Extended(keys, KeyPgUp); break;
    case 6: Extended(keys, KeyPgDn); break;
    case 11: Extended(keys, KeyF1); break;
    case 12: Extended(keys, KeyF2); break;
    case 13: Extended(keys, KeyF3); break;
    case 14: Extended(keys, KeyF4); break;
    case 15: Extended(keys, KeyF5); break;
    case 17: Extended(keys, KeyF6); break;
    case 18: Extended(keys, KeyF7); break;
    case 19: Extended(keys, KeyF8); break;
    case 20: Extended(keys, KeyF9); break;
    case 21: Extended(keys, KeyF10); break;
    case 23: Extended(keys, KeyF11); break;
    case 24: Extended(keys, KeyF12); break;
    default: break;  // unknown: swallowed
  }
}

// The keypad's keys in the kitty protocol, from KP_0 (57399) to KP_SEPARATOR (57416): what they type.
constexpr int KittyKeypadZero = 57399;
constexpr std::string_view KittyKeypadText = "0123456789./*-+\r=,";
// Its cursor keys without Num Lock, from KP_LEFT (57417) to KP_DELETE (57426).
constexpr int KittyKeypadLeft = 57417;
constexpr uint8_t KittyKeypadScans[] = {KeyLeft, KeyRight, KeyUp, KeyDown, KeyPgUp, KeyPgDn, KeyHome, KeyEnd, KeyIns, KeyDel};

// "CSI code;mods u" of the kitty keyboard protocol.
void KittyKey(const std::vector<int>& v, KeyDecoder& d, std::deque<uint8_t>& keys) {
  int code = v.empty() ? -1 : v[0];
  int mods = ModifierBits(v);
  bool ctrlOnly = (mods & ~ShiftBit) == CtrlBit;  // ctrl, perhaps with shift
  int keypad = code - KittyKeypadZero, keypadCursor = code - KittyKeypadLeft;
  if (code == 27) keys.push_back(27);
  else if (code == 13) keys.push_back(13);
  else if (code == 9 && mods == 0) keys.push_back(9);
  else if (code == 9 && mods == ShiftBit) Extended(keys, KeyShiftTab);
  else if (code == 127 || code == 8) keys.push_back(8);
  else if (ctrlOnly && (code == 'c' || code == 'C')) d.Signals.push_back(SIGINT);
  else if (ctrlOnly && (code == 'z' || code == 'Z')) d.Signals.push_back(SIGTSTP);
  else if (ctrlOnly && code == '\\') d.Signals.push_back(SIGQUIT);
  else if (ctrlOnly && code > 0 && code < 0x80 && std::isalpha(code) && IsEditingControl(code & 0x1F))
    keys.push_back(uint8_t(code & 0x1F));
  else if (ctrlOnly && (code == '/' || code == '_' || code == '-')) keys.push_back(KeyCtrlUnderscore);
  else if ((mods & ~ShiftBit) == AltBit && AltLetter(code)) Extended(keys, AltLetter(code));  // alt, perhaps with shift
  else if (mods == 0 && code >= 0x20 && code < 0x7F) keys.push_back(uint8_t(code));
  else if (keypad >= 0 && keypad < int(KittyKeypadText.size()) && (mods & ~ShiftBit) == 0)
    keys.push_back(uint8_t(KittyKeypadText[size_t(keypad)]));
  else if (keypadCursor >= 0 && keypadCursor < int(sizeof KittyKeypadScans)) {
    uint8_t scan = KittyKeypadScans[keypadCursor];
    if (keypadCursor < 4)
      Arrow(keys, scan, BigStep(mods));
    else
      Extended(keys, scan);
  }
}

void KeepReply(KeyDecoder& d, std::string_view sequence) {
  if (d.Replies.size() < MaxReplies) d.Replies.emplace_back(sequence);
}

// s starts with ESC [. Returns the bytes used, 0 when more are needed.
size_t ParseCsi(KeyDecoder& d, std::string_view s, std::deque<uint8_t>& keys) {
  if (s.size() < 3) return 0;
  if (s[2] == '[') {  // the Linux console's F1-F5: ESC [ [ A .. E
    if (s.size() < 4) return 0;
    if (s[3] >= 'A' && s[3] <= 'E') Extended(keys, uint8_t(KeyF1 + (s[3] - 'A')));
    return 4;
  }
  if (s[2] == 'M') return s.size() < 6 ? 0 : 6;  // X10 mouse report: three raw bytes follow
  size_t i = 2, paramEnd = 2;
  bool intermediates = false;
  for (;; ++i) {
    if (i >= s.size()) return 0;
    if (i >= MaxSequence) {
      d.Overlong = intermediates ? InCsiIntermediates : InCsiParameters;
      return i;
    }
    Step step = CsiStep(uint8_t(s[i]), intermediates);
    if (step == Step::Broken) return i;  // broken off: drop what came so far
    if (step == Step::Final) break;
    if (!intermediates) paramEnd = i + 1;
  }
  uint8_t final = uint8_t(s[i]);
  size_t used = i + 1;
  std::string_view params = s.substr(2, paramEnd - 2);
  bool privateMarker = !params.empty() && params[0] >= '<' && params[0] <= '?';
  if (!params.empty() && params[0] == '<') {
    MouseReport report;
    if (paramEnd == i && ParseMouseReport(params, char(final), report)) {
      report.KeysBefore = keys.size();
      if (d.Mouse.size() >= MaxMouseReports) d.Mouse.erase(d.Mouse.begin());
      d.Mouse.push_back(report);
    }
    return used;
  }
  if (privateMarker || paramEnd != i || final == 't') {
    KeepReply(d, s.substr(0, used));
    return used;
  }
  std::vector<int> v = Numbers(params);
  int first = v.empty() || v[0] < 0 ? 1 : v[0];
  if (final == '~' && first == PasteStart) {
    d.InPaste = true;
  } else if (final == '~') {
    TildeKey(first, keys);
  } else if (final == 'u') {
    KittyKey(v, d, keys);
  } else if (first == 1 && !LetterKey(char(final), ModifierBits(v), keys)) {
    if (params.empty()) RxvtArrow(char(final), keys);
  }
  return used;
}

// s starts with ESC O.
size_t ParseSs3(KeyDecoder& d, std::string_view s, std::deque<uint8_t>& keys) {
  for (size_t i = 2;; ++i) {
    if (i >= s.size()) return 0;
    if (i >= MaxSequence) {
      d.Overlong = InSs3;
      return i;
    }
    Step step = Ss3Step(uint8_t(s[i]));
    if (step == Step::Broken) return i;
    if (step == Step::Final) {
      // "SS3 5 C": the modifier before the final byte, as some terminals send it.
      std::vector<int> mods = {1};
      if (i > 2) mods.push_back(Numbers(s.substr(2, i - 2)).back());
      if (!LetterKey(s[i], ModifierBits(mods), keys) && i == 2) RxvtArrow(s[i], keys);
      return i + 1;
    }
  }
}

// s starts with ESC _, ESC P, ESC ], ESC X or ESC ^: a string up to ST (ESC \) or BEL.
size_t ParseString(KeyDecoder& d, std::string_view s) {
  for (size_t i = 2;; ++i) {
    if (i >= s.size()) return 0;
    if (i >= MaxString) {
      d.Overlong = InString;
      return i;
    }
    if (s[i] == 0x07) {
      KeepReply(d, s.substr(0, i + 1));
      return i + 1;
    }
    if (s[i] == 0x1B) {
      if (i + 1 >= s.size()) return 0;
      if (s[i + 1] == '\\') {
        KeepReply(d, s.substr(0, i + 2));
        return i + 2;
      }
      return i;  // a new sequence began: the string was broken off
    }
  }
}

// Drops the rest of an overlong sequence, by the same rules that end one of normal length. Returns
// the bytes used; Overlong stays set while the end has not come.
size_t SkipOverlong(KeyDecoder& d, std::string_view s) {
  for (size_t i = 0; i < s.size(); ++i) {
    uint8_t c = uint8_t(s[i]);
    Step step;
    if (d.Overlong == InString) {
      if (c == 0x07) {
        step = Step::Final;
      } else if (c == 0x1B) {
        if (i + 1 >= s.size()) return i;  // ST or a new sequence: the next byte tells
        step = s[i + 1] == '\\' ? Step::Final : Step::Broken;
        if (step == Step::Final) ++i;
      } else {
        step = Step::More;
      }
    } else if (d.Overlong == InSs3) {
      step = Ss3Step(c);
    } else {
      bool intermediates = d.Overlong == InCsiIntermediates;
      step = CsiStep(c, intermediates);
      d.Overlong = intermediates ? InCsiIntermediates : InCsiParameters;
    }
    if (step == Step::More) continue;
    d.Overlong = NotOverlong;
    return step == Step::Final ? i + 1 : i;
  }
  return s.size();
}

size_t ParseEscape(KeyDecoder& d, std::string_view s, std::deque<uint8_t>& keys) {
  if (s.size() < 2) return 0;
  uint8_t next = uint8_t(s[1]);
  switch (next) {
    case '[': return ParseCsi(d, s, keys);
    case 'O': return s.size() < 3 ? 0 : ParseSs3(d, s, keys);
    case '_': case 'P': case ']': case 'X': case '^': return ParseString(d, s);
    default: break;
  }
  if (next == 0x1B || next < 0x20 || next == 0x7F || next >= 0x80) {
    keys.push_back(27);  // Esc, then whatever follows on its own
    return 1;
  }
  if (const uint8_t scan = AltLetter(next)) Extended(keys, scan);
  return 2;  // Alt and another key: not a PC key
}

size_t ParseUtf8(std::string_view s, std::deque<uint8_t>& keys) {
  uint8_t lead = uint8_t(s[0]);
  size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
  if (length == 0) return 1;  // a stray continuation byte or an invalid lead
  char32_t c = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if (i >= s.size()) return 0;
    uint8_t b = uint8_t(s[i]);
    if ((b & 0xC0) != 0x80) return i;  // broken off: drop the lead, keep the new byte
    c = (c << 6) | (b & 0x3F);
  }
  int byte = Cp437FromUnicode(c);
  if (byte >= 0) keys.push_back(uint8_t(byte));
  return length;
}

size_t ParseOne(KeyDecoder& d, std::string_view s, std::deque<uint8_t>& keys) {
  uint8_t c = uint8_t(s[0]);
  bool afterCR = d.AfterCR;
  d.AfterCR = false;
  if (c == 0x1B) return ParseEscape(d, s, keys);
  if (c >= 0x80) return ParseUtf8(s, keys);
  switch (c) {
    case '\r': keys.push_back(13); d.AfterCR = true; break;
    case '\n': if (!afterCR) keys.push_back(13); break;
    case 0x7F: case 0x08: keys.push_back(8); break;
    case '\t': keys.push_back(9); break;
    default:
      if ((c >= 0x20 && c < 0x7F) || IsEditingControl(c)) keys.push_back(c);
      break;  // other control bytes (and NUL, which would look like an extended key) are dropped
  }
  return 1;
}

void EndPaste(KeyDecoder& d, std::deque<uint8_t>& keys) {
  if (!d.Pasted.empty()) {
    Extended(keys, PasteBegins);
    keys.insert(keys.end(), d.Pasted.begin(), d.Pasted.end());
    Extended(keys, PasteEnds);
  }
  d.InPaste = false;
  d.Pasted.clear();
}

// Inside a paste: its text as typed keys, each line break and tab a space (a paste never presses
// Enter), other control bytes and whole escape sequences dropped, up to the paste's end.
size_t ParsePasted(KeyDecoder& d, std::string_view s, std::deque<uint8_t>& keys) {
  uint8_t c = uint8_t(s[0]);
  bool afterCR = d.AfterCR;
  d.AfterCR = c == '\r';
  if (c == 0x1B) {
    KeyDecoder scratch;  // what a sequence in the paste says is not the terminal's: no reply, no signal
    std::deque<uint8_t> ignored;
    size_t used = ParseEscape(scratch, s, ignored);
    d.Overlong = scratch.Overlong;  // an overlong one is dropped up to its end, as outside a paste
    if (used > 0 && s.substr(0, used) == PasteEnd) EndPaste(d, keys);
    return used;
  }
  bool room = d.Pasted.size() < MaxPaste;
  if (c >= 0x80) {
    std::deque<uint8_t> letter;
    size_t used = ParseUtf8(s, letter);
    if (room) d.Pasted.append(letter.begin(), letter.end());
    return used;
  }
  if (room && (c == '\r' || c == '\t' || (c == '\n' && !afterCR)))
    d.Pasted += ' ';
  else if (room && c >= 0x20 && c < 0x7F)
    d.Pasted += char(c);
  return 1;
}

bool IsStringStart(const std::string& p) {
  return p.size() >= 2 && p[0] == 0x1B && std::string_view("_P]X^").find(p[1]) != std::string_view::npos;
}

}  // namespace

bool ParseMouseReport(std::string_view params, char final, MouseReport& report) {
  if ((final != 'M' && final != 'm') || params.empty() || params[0] != '<') return false;
  std::vector<int> v = Numbers(params.substr(1));
  if (v.size() != 3 || v[0] < 0 || v[1] < 0 || v[2] < 0) return false;
  report.Button = (v[0] & 3) | (v[0] & 64);
  report.Motion = (v[0] & 32) != 0;
  report.Released = final == 'm';
  report.X = v[1];
  report.Y = v[2];
  return true;
}

void FeedKeyDecoder(KeyDecoder& d, std::string_view bytes, int64_t nowMs, std::deque<uint8_t>& keys) {
  if (!bytes.empty()) d.LastByteMs = nowMs;
  d.Pending.append(bytes);
  std::string_view rest(d.Pending);
  size_t pos = 0;
  while (pos < rest.size()) {
    if (d.Overlong != NotOverlong) {
      size_t used = SkipOverlong(d, rest.substr(pos));
      pos += used;
      if (d.Overlong != NotOverlong) break;  // its end has not come yet
      continue;
    }
    size_t used = d.InPaste ? ParsePasted(d, rest.substr(pos), keys) : ParseOne(d, rest.substr(pos), keys);
    if (used == 0) break;
    pos += used;
  }
  d.Pending.erase(0, pos);
}

int64_t KeyDecoderDeadline(const KeyDecoder& d) {
  if (d.InPaste) return d.LastByteMs + PasteWaitMs;
  if (d.Overlong == InString) return d.LastByteMs + StringWaitMs;
  if (d.Overlong != NotOverlong) return d.LastByteMs + std::max(PartialWaitMs, d.EscDelayMs);
  if (d.Pending.empty()) return -1;
  if (d.Pending == "\x1b") return d.LastByteMs + (d.KittyKeyboard ? PartialWaitMs : d.EscDelayMs);
  if (IsStringStart(d.Pending)) return d.LastByteMs + StringWaitMs;
  return d.LastByteMs + std::max(PartialWaitMs, d.EscDelayMs);
}

void FlushKeyDecoder(KeyDecoder& d, int64_t nowMs, std::deque<uint8_t>& keys) {
  int64_t deadline = KeyDecoderDeadline(d);
  if (deadline < 0 || nowMs < deadline) return;
  if (d.Pending == "\x1b" && d.Overlong == NotOverlong && !d.InPaste) keys.push_back(27);
  d.Pending.clear();
  d.Overlong = NotOverlong;
  if (d.InPaste) EndPaste(d, keys);
}
