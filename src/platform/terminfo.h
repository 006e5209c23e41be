// What a terminal's terminfo entry says it can do, of what the renderer may use: read from the
// compiled entry (term(5)) where ncurses would find it, without the library.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct TerminfoEntry {
  bool Found = false;
  bool BackgroundErase = false;  // bce: erased cells take the current background
  int Colours = -1;              // colors, -1 where the entry has none
  // The optional sequences, each only where the entry has it in the form the renderer sends.
  bool EraseCharacters = false;  // ech: CSI n X
  bool EraseLineStart = false;   // el1: CSI 1 K
  bool ColumnAddress = false;    // hpa: CSI n G
  bool RowAddress = false;       // vpa: CSI n d
  bool Repeat = false;           // rep: the character, then CSI n-1 b
};

// Reads a compiled entry, in either number format (16-bit, 32-bit); false and `entry` untouched for
// anything else (a short or damaged file, another format).
bool ReadTerminfoEntry(std::string_view bytes, TerminfoEntry& entry);

// The directories ncurses searches, in its order: TERMINFO, ~/.terminfo, TERMINFO_DIRS (an empty
// part is the system's own), then the system's (/etc/terminfo, /lib/terminfo, /usr/share/terminfo).
std::vector<std::string> TerminfoDirectories(const char* terminfo, const char* home, const char* terminfoDirs);

// TERM's entry from the first of `directories` that has it (as d/NAME, or 64/NAME by the first
// letter's hex code); not Found where none has it or TERM is no name of one (empty, a path).
TerminfoEntry FindTerminfoEntry(const char* term, const std::vector<std::string>& directories);
