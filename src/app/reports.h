// The reports of failed loads, saves and compiles, written on the console at the cursor.
#pragma once

#include <string>
#include <string_view>

#include "compiler/ti86_file.h"
#include "document/level_file.h"

// Each report ends its line; each returns the number of lines it wrote.
int WriteLoadReport(const LoadOutcome& outcome);
int WriteErrorReport(std::string_view failure, int error);  // "WARNING!! " failure, then the number
int WriteTooLargeReport(const CompileOutcome& outcome);
int WriteBadNameReport();  // a name typed for the working file that it cannot have
int WriteNoSuchFileReport(const std::string& name);  // "NO SUCH FILE: NAME.LVL"

// Clears the prompt area and leaves it as the output area, so that a report can follow.
void OpenPromptArea();
// After a report in the prompt area that the program survives: a hint, then one key (both bytes
// of an extended key) is taken.
void WaitAfterReport();

// Thrown to end the program from inside a screen; RunTunnelix closes the device over the rows given.
struct ProgramEnd {
  int Code;
  int FirstRow;
  int LastRow;
};

// Ends the program after a report of `lines` lines that ends just above the cursor: those rows stay
// in the user's terminal.
[[noreturn]] void EndAfterReport(int code, int lines);
