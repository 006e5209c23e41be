// The editor's command line: tunnelix [NAME | NAME.LVL], the extension in any case, --help, --version.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct CommandLine {
  enum Action : uint8_t { Edit, ShowHelp, ShowVersion, Refuse };
  Action What = Edit;
  std::string FileName;  // Edit: the working file to open at once, without ".LVL"; empty: the chooser
  std::string Problem;   // Refuse: what is wrong with the arguments, for standard error
  std::string Extension; // Edit: the extension as typed where it is not ".LVL" (".lvl", ".Lvl"), else empty
};

// The arguments after the program's name. --help or --version anywhere wins; "--" ends the options.
CommandLine ReadCommandLine(const std::vector<std::string>& args);

std::string TunnelixHelp();
extern const std::string_view TunnelixVersion;
