// What the commands of tunnelix-cli share: arguments, reports, loading, writing.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli.h"
#include "platform/files.h"

constexpr std::string_view ProgramName = "tunnelix-cli";

struct ParsedArgs {
  std::vector<std::string> Positional;
  std::map<std::string, std::string, std::less<>> Options;  // "--scale" -> "2"; a flag maps to ""
  bool Help = false;
};

// Options may stand anywhere; "--opt VALUE" and "--opt=VALUE" are the same; "--" ends the options;
// "-" alone is a positional (standard input or output). Reports a usage error and returns false on
// an unknown option or a missing value.
bool ParseArgs(std::string_view command, const std::vector<std::string>& args,
               const std::vector<std::string_view>& valued, const std::vector<std::string_view>& flags,
               ParsedArgs& parsed, CliStreams& io);

// "tunnelix-cli COMMAND: message" and the pointer to --help; returns ExitUsage.
int UsageError(std::string_view command, std::string_view message, CliStreams& io);
// "tunnelix-cli: FILE: message"; returns ExitFailure. Control characters in either show as '?'.
int FileError(std::string_view path, std::string_view message, CliStreams& io);
// Writing to standard output failed. Where the reader went away (`| head -1` had enough) the program
// ends quietly, as SIGPIPE ends other tools; anything else is reported. Returns ExitFailure.
int StandardOutputFailed(CliStreams& io);
// The name of a path in reports, printable: "-" is the standard input or output.
std::string ShownName(std::string_view path, bool output = false);

// A whole decimal number within [min, max].
bool ParseNumber(std::string_view text, long min, long max, long& value);

// What info and check learn of a compiled file besides the document its level data holds.
struct CompiledInput {
  bool Compiled = false;  // the input was a TI-86 variable file
  std::string Name;       // its variable's name
  uint16_t Checksum = 0;  // as stored, and verified
  size_t StringBytes = 0;
};

// Puts the program state back to its start and loads the file (or standard input for "-") into the
// document, as the editor loads it. A failure is reported with the editor's words; returns false.
// With `compiled`, a TI-86 variable file (a name ending in .86S, or bytes beginning "**TI86**") is
// read too: its document read back from its level data, what is wrong with a damaged one reported.
bool LoadDocument(const std::string& path, CliStreams& io, CompiledInput* compiled = nullptr);

// Writes the bytes to the file atomically, or to standard output for "-" (never to a terminal), but
// never over the input file, be either a path or a standard stream. `target` says whether the user
// named the path or it is the default made from the input's name. Reports a failure; returns the
// exit code.
int WriteOutput(const std::string& path, std::string_view bytes, const std::string& input, CliStreams& io,
                WriteTarget target = WriteTarget::Named);

// The help text of a command ("" for the program itself); empty for an unknown command.
std::string_view HelpText(std::string_view command);
