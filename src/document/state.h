// All program state in one place: the document and the editor state outside the file.
#pragma once

#include "document/records.h"

// The console: output area (screen cells, inclusive), cursor relative to the area, current colours.
struct ConsoleModel {
  uint8_t Left, Top, Right, Bottom;
  uint8_t Column, Row;
  uint8_t Foreground, Background;
};

// How the levels side list numbers its entries.
enum ListNumbering : uint8_t { NumberedThroughFile = 1, NumberedInCategory = 2 };

struct ProgramState {
  LevelFile Document;
  uint8_t CurrentLevel;
  CountedString<8> FileName;
  uint32_t LoadedFileSize;
  bool MousePresent;
  bool QuitRequested;
  uint8_t LevelsListTop;
  uint8_t ObjectsListTop;
  uint8_t BallsListTop;
  uint8_t LevelsListNumbering;
  Level SpareLevel;
  ConsoleModel Console;
};

extern ProgramState State;

// Puts everything back as it is when the program starts (built-in header, zeroed slots, lists at 1).
void ResetState();

inline LevelFileHeader& Header() { return State.Document.Header; }
inline Level& LevelAt(int n) { return State.Document.Levels[n]; }
inline Level& CurrentLevelRecord() { return State.Document.Levels[State.CurrentLevel]; }
