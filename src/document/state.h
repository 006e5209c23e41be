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

// The bottom row's free columns: a message shown for a moment, and the number of problems found.
struct StatusRowState {
  CountedString<72> Message;
  int64_t MessageEndsMs;  // on the device's clock; the message is gone from then on
  int16_t ProblemCount;
  bool Drawn;  // the row shows something of the above, or did when last drawn
};

// The autosave's bookkeeping: which kept state the rescue copy holds, and when it was last written.
struct AutosaveState {
  unsigned long WrittenGeneration;  // the history's generation the copy (or its absence) is up to date with
  unsigned long SeenGeneration;     // the one that came last, first seen at ChangeSeenMs
  int64_t ChangeSeenMs;
  int64_t LastWriteMs;
  bool CopyWritten;                 // a rescue copy of this document is on disk
};

struct ProgramState {
  LevelFile Document;            // the one document, edited in place
  uint8_t CurrentLevel;          // the level the level editors, the panel and the previews work on; 0: none
  CountedString<8> FileName;     // the working file's name without ".LVL"
  CountedString<4> FileExtension;  // the extension of a file opened by its own name ("mypack.lvl"); empty: ".LVL"
  uint32_t LoadedFileSize;       // the working file's length at its last load; 0: nothing loaded yet
  bool MousePresent;             // the start-up probe found a mouse
  bool QuitRequested;            // the exit menu ends the program
  uint8_t LevelsListTop;         // the first entry each side list shows (from 1)
  uint8_t ObjectsListTop;
  uint8_t BallsListTop;
  uint8_t LevelsListNumbering;   // ListNumbering: how the levels list numbers its entries
  uint8_t SideList;              // SideList: the list the panel shows, which Left and Right scroll
  Level SpareLevel;              // where a level waits while the others move past it
  uint8_t LiveLevel;             // the level pictured beside the screen where the window has room; 0: none
  int16_t LiveHighlight;         // the object drawn on top in that picture; 0: none
  ConsoleModel Console;
  StatusRowState StatusRow;
  AutosaveState Autosave;
  CountedString<48> ActionName;  // the menu item the last answer chose: it names the change it makes
  bool HistoryRedraw;            // the screen is drawn again after an undo or redo, and the fields it
                                 // derives (CompiledSize) stay as the history gave them back
};

extern ProgramState State;

// Puts everything back as it is when the program starts (built-in header, zeroed slots, lists at 1).
void ResetState();

inline LevelFileHeader& Header() { return State.Document.Header; }
inline Level& LevelAt(int n) { return State.Document.Levels[n]; }
inline Level& CurrentLevelRecord() { return State.Document.Levels[State.CurrentLevel]; }
