#include "app/command_line.h"

#include "app/file_names.h"
#include "platform/files.h"

namespace {
std::string NameRule() { return "1 to 8 letters, digits or any of " + std::string(FileNamePunctuation); }

CommandLine Refused(std::string problem) {
  CommandLine line;
  line.What = CommandLine::Refuse;
  line.Problem = std::move(problem);
  return line;
}
}  // namespace

std::string TunnelixHelp() {
  return "Usage: tunnelix [NAME | NAME.LVL]\n"
         "Edit the level files (.LVL) of a worm game for the TI-86 calculator, full screen, in the\n"
         "current folder, and compile them into the calculator's .86S file.\n"
         "\n"
         "Without NAME the file chooser lists the folder's level files. With NAME, NAME.LVL is opened\n"
         "at once, and written first with a new level file's contents where there is none, as CREATE\n"
         "NEW FILE does. NAME is " + NameRule() + ".\n"
         "\n"
         "Options:\n"
         "  --help     show this help and exit\n"
         "  --version  show the version and exit\n"
         "\n"
         "Environment:\n"
         "  ESCDELAY=MS                           how long a lone Esc is waited for (25 ms by default)\n"
         "  TUNNELIX_GRAPHICS=kitty|sixel|blocks  how the graphics screens are shown\n"
         "\n"
         "When a signal ends the program (Ctrl-C, a closed window, kill, a crash), the open document is\n"
         "written to NAME.SAV beside the working file, which stays as it was.\n"
         "Exit status: 0; the I/O error number after a failed save or compile; 2 wrong usage.\n";
}

const std::string_view TunnelixVersion = "tunnelix 0.53\n";

CommandLine ReadCommandLine(const std::vector<std::string>& args) {
  std::vector<std::string> names;
  bool optionsEnded = false;
  std::string unknown;
  for (const std::string& word : args) {
    if (optionsEnded || word.size() < 2 || word[0] != '-') {
      names.push_back(word);
    } else if (word == "--") {
      optionsEnded = true;
    } else if (word == "--help" || word == "-h") {
      return CommandLine{CommandLine::ShowHelp, "", ""};
    } else if (word == "--version") {
      return CommandLine{CommandLine::ShowVersion, "", ""};
    } else if (unknown.empty()) {
      unknown = word;
    }
  }
  // The arguments are quoted as printable names: a control byte never reaches the terminal raw.
  if (!unknown.empty()) return Refused("unknown option '" + PrintableName(unknown) + "'");
  if (names.size() > 1) return Refused("only one level file can be opened");
  CommandLine line;
  if (names.empty()) return line;
  std::string name = names[0];
  if (name.size() > 4 && name.ends_with(".LVL")) name.resize(name.size() - 4);
  if (name.find('/') != std::string::npos)
    return Refused("'" + PrintableName(names[0]) + "': the level files are those of the current folder; change to its " +
                   "folder first");
  if (!IsAllowedFileName(name))
    return Refused("'" + PrintableName(names[0]) + "' is not a level file of this folder: NAME or NAME.LVL, NAME " +
                   NameRule());
  line.FileName = name;
  return line;
}
