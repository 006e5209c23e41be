#include "app/command_line.h"

#include <algorithm>
#include <cctype>

#include "app/file_names.h"
#include "document/level_file.h"
#include "platform/files.h"
#include "version.h"

namespace {
std::string NameRule() { return "1 to 8 letters, digits or any of " + std::string(FileNamePunctuation); }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(uint8_t(a[i])) != std::toupper(uint8_t(b[i]))) return false;
  return true;
}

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
         "Without NAME the file chooser lists the folder's level files. With NAME (or NAME.LVL, the\n"
         "extension in any case), NAME.LVL is opened at once, and written first with a new level\n"
         "file's contents where there is none, as CREATE NEW FILE does; where a file of exactly the\n"
         "name typed exists (NAME.lvl), that one is opened and saved instead. NAME is " + NameRule() + ".\n"
         "\n"
         "Options:\n"
         "  --help     show this help and exit\n"
         "  --version  show the version and exit\n"
         "\n"
         "Environment:\n"
         "  ESCDELAY=MS                           how long a lone Esc is waited for (25 ms by default)\n"
         "  TUNNELIX_GRAPHICS=kitty|sixel|blocks  how the graphics screens are shown\n"
         "\n"
         "A moment after each change, and when a signal or a crash ends the program (Ctrl-C, a closed\n"
         "window, kill), the open document is written to the rescue copy NAME.SAV beside the working\n"
         "file, which stays as it was; SAVE and QUIT remove it, and opening NAME.LVL offers it back.\n"
         "Exit status: 0; the I/O error number after a failed save or compile; 2 wrong usage.\n";
}

const std::string_view TunnelixVersion = "tunnelix " TUNNELIX_VERSION "\n";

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
      return CommandLine{CommandLine::ShowHelp, "", "", ""};
    } else if (word == "--version") {
      return CommandLine{CommandLine::ShowVersion, "", "", ""};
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
  std::string extension;
  size_t dot = name.size() - std::min(name.size(), LevelFileExtension.size());
  if (dot > 0 && EqualIgnoringCase(std::string_view(name).substr(dot), LevelFileExtension)) {
    extension = name.substr(dot);
    name.resize(dot);
    if (extension == LevelFileExtension) extension.clear();
  }
  if (name.find('/') != std::string::npos)
    return Refused("'" + PrintableName(names[0]) +
                   "': the level files are those of the current folder; change to its folder first");
  if (!IsAllowedFileName(name))
    return Refused("'" + PrintableName(names[0]) + "' is not a level file of this folder: NAME or NAME.LVL, NAME " +
                   NameRule());
  line.FileName = name;
  line.Extension = extension;
  return line;
}
