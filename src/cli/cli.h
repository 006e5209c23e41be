// tunnelix-cli: check, compile, inspect and render level files with the editor's own code.
// Every command is a function of its arguments and streams that returns the exit code, so that
// tests run it in-process; main() only binds the standard streams.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

constexpr int ExitOk = 0;
constexpr int ExitFailure = 1;  // a load failure, a refusal, an I/O error, or check found problems
constexpr int ExitUsage = 2;

struct CliStreams {
  std::istream& In;
  std::ostream& Out;
  std::ostream& Err;
  bool OutIsTerminal = false;  // binary data is never written to a terminal
  // The descriptors behind In and Out where they are the process's own (-1: not a file), so that
  // an output is never written over an input given as a redirected standard stream.
  int InFd = -1;
  int OutFd = -1;
};

// args are the words after the program name.
int RunCli(const std::vector<std::string>& args, CliStreams& io);

int CheckCommand(const std::vector<std::string>& args, CliStreams& io);
int CompileCommand(const std::vector<std::string>& args, CliStreams& io);
int InfoCommand(const std::vector<std::string>& args, CliStreams& io);
int RenderCommand(const std::vector<std::string>& args, CliStreams& io);
int ThumbsCommand(const std::vector<std::string>& args, CliStreams& io);

// The problems of the document in State, one line each ("level 3: ..." or "header: ..."), in the
// order header, game types, levels, level block. Empty when nothing is wrong.
std::vector<std::string> CheckDocument();

// FileName as the editor's chooser derives it from a path: no directory, the part before the first
// ".LVL" (in any case), at most 8 characters.
std::string FileNameOf(std::string_view path);
// Where compile writes by default: the path with its ".LVL" replaced by ".86S" (or ".86S" added).
std::string DefaultOutputPath(std::string_view path);

// Code page 437 bytes as UTF-8; control bytes become their CP437 pictures, so nothing reaches a
// terminal raw.
std::string Cp437ToUtf8(std::string_view bytes);
// A JSON string literal (quotes included) of UTF-8 text.
std::string JsonString(std::string_view utf8);
