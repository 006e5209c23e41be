// tunnelix-cli: the commands, their arguments, help texts and reports.
#include "cli/cli.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <span>

#include "cli/cli_common.h"
#include "compiler/read_compiled.h"
#include "compiler/ti86_file.h"
#include "document/level_file.h"
#include "document/state.h"
#include "platform/files.h"
#include "version.h"

namespace {

constexpr std::string_view VersionText = "tunnelix-cli " TUNNELIX_VERSION "\n";

constexpr std::string_view MainHelp =
    "Usage: tunnelix-cli COMMAND [ARGUMENTS]\n"
    "Check, compile, inspect and render Tunnelix level files (.LVL, format 53) with the editor's own code.\n"
    "\n"
    "Commands:\n"
    "  check FILE.LVL|FILE.86S               list every problem of the file; exit 1 if there is one\n"
    "  compile FILE.LVL [OUT.86S]            write the TI-86 file the editor's COMPILE writes\n"
    "  info FILE.LVL|FILE.86S [--json]       title, counts, game types, levels and compiled size\n"
    "  render FILE.LVL LEVEL OUT.png [--highlight K] [--scale N]\n"
    "                                        the single-level preview picture\n"
    "  thumbs FILE.LVL N OUT.png [--scale S] the many-levels preview picture for shrink factor N\n"
    "\n"
    "A FILE of \"-\" is the standard input, an OUT of \"-\" the standard output.\n"
    "Run 'tunnelix-cli COMMAND --help' for the details of a command.\n"
    "\n"
    "Options:\n"
    "  --help     show this help\n"
    "  --version  show the version\n"
    "\n"
    "Exit status: 0 success, 1 failure (or problems found by check), 2 wrong usage.\n";

constexpr std::string_view CheckHelp =
    "Usage: tunnelix-cli check FILE.LVL|FILE.86S\n"
    "Load the file as the editor does and list, one line each, every problem that would make the\n"
    "compiled game wrong or the editor refuse, as the editor lists them (its F2): level counts,\n"
    "game-type ranges, stored CompiledSize values, records over 255 bytes, the size of the level\n"
    "block, the end message, worms, flags, lap borders, balls and walls outside the field, values\n"
    "beyond the editor's limits, and on each level's picture: a worm, flag or ball in a wall, two\n"
    "worms on one square, a level with no place where a worm fits.\n"
    "Each line reads FILE: header: ..., FILE: game type G (NAME): ..., FILE: level N: ... or\n"
    "FILE: level block: ...\n"
    "A compiled file (.86S) is checked as a TI-86 variable file (signature, lengths, checksum, one\n"
    "string), its level data read back, and the levels it holds checked the same way, numbered as\n"
    "it holds them (levels skipped by the game types are not in it).\n"
    "\n"
    "Exit status: 0 and no output when nothing is wrong, 1 when something is (or the file does not\n"
    "load, or is damaged), 2 wrong usage.\n";

constexpr std::string_view CompileHelp =
    "Usage: tunnelix-cli compile FILE.LVL [OUT.86S] [--name NAME]\n"
    "Write the TI-86 string variable file that the editor's COMPILE, SAVE AND QUIT writes for the\n"
    "file, byte for byte. The variable name comes from the file name as the editor takes it (the\n"
    "name without directory and .LVL, at most 8 characters, letters in lower case); --name NAME\n"
    "gives that name instead, and is needed when FILE is \"-\".\n"
    "OUT defaults to FILE with .86S in place of .LVL (the standard output when FILE is \"-\").\n"
    "A level block of more than 3968 bytes is refused and nothing is written.\n";

constexpr std::string_view InfoHelp =
    "Usage: tunnelix-cli info FILE.LVL|FILE.86S [--json]\n"
    "Show the title, description, level counts, the nine game-type ranges, each level's category,\n"
    "name, description and compiled record size, and the compiled length with its share of the\n"
    "calculator's 96000 bytes of user memory. Text is converted from code page 437 to UTF-8.\n"
    "Of a compiled file (.86S): its variable's name, the string's size and the checksum (verified),\n"
    "then the same facts of the levels its data holds; a damaged file is said, with exit status 1.\n"
    "\n"
    "  --json  the same as one JSON object\n";

constexpr std::string_view RenderHelp =
    "Usage: tunnelix-cli render FILE.LVL LEVEL OUT.png [--highlight K] [--scale N]\n"
    "Write the single-level preview of level LEVEL (1..number of levels, numbered through the whole\n"
    "file) as a 320x200 PNG image in the preview's palette.\n"
    "\n"
    "  --highlight K  draw object K highlighted, as VIEW OBJECT does (0, the default: none)\n"
    "  --scale N      draw every pixel as an N x N square (1..16, default 1)\n";

constexpr std::string_view ThumbsHelp =
    "Usage: tunnelix-cli thumbs FILE.LVL N OUT.png [--scale S]\n"
    "Write the many-levels preview for shrink factor N (1..32) as a 320x200 PNG image: levels 1 to\n"
    "N x N as thumbnails, N per row.\n"
    "\n"
    "  --scale S  draw every pixel as an S x S square (1..16, default 1)\n";

struct Command {
  std::string_view Name;
  int (*Run)(const std::vector<std::string>&, CliStreams&);
  std::string_view Help;
};

constexpr Command Commands[] = {
    {"check", CheckCommand, CheckHelp},       {"compile", CompileCommand, CompileHelp},
    {"info", InfoCommand, InfoHelp},          {"render", RenderCommand, RenderHelp},
    {"thumbs", ThumbsCommand, ThumbsHelp},
};

const Command* FindCommand(std::string_view name) {
  for (const Command& c : Commands)
    if (c.Name == name) return &c;
  return nullptr;
}

bool Contains(const std::vector<std::string_view>& list, std::string_view word) {
  for (std::string_view w : list)
    if (w == word) return true;
  return false;
}

std::string ErrorNumberText(int error) {
  std::string why = error == NotRegularFileError ? "not a regular file: a FIFO, socket or device" : std::strerror(error);
  return "RUNTIME ERROR #" + std::to_string(error) + " (" + why + ")";
}

// What a file of the previous format is refused for, and what to do about it.
std::string OldFormatHint(std::span<const uint8_t> image) {
  if (image.size() < sizeof OldSignature || std::memcmp(image.data(), OldSignature, sizeof OldSignature) != 0)
    return "";
  return " This is a level file of the previous format (V52): convert it with levelconv first.";
}

std::string LoadFailureText(const LoadOutcome& outcome, std::span<const uint8_t> image) {
  switch (outcome.Result) {
    case LoadResult::Ok:
      return "";
    case LoadResult::OpenFailed:
      return "FAILED OPENING LEVEL FILE! " + ErrorNumberText(outcome.Error);
    case LoadResult::ReadFailed:
      if (outcome.Error != 0) return "ERROR READING LEVEL FILE! " + ErrorNumberText(outcome.Error);
      return "ERROR READING LEVEL FILE!" + OldFormatHint(image);
    case LoadResult::WrongHeader:
      return "WRONG HEADER!" + OldFormatHint(image);
    case LoadResult::WrongVersion:
      return "CAN'T READ FILE VERSION " + std::to_string(outcome.Version) + ".";
    case LoadResult::BadLevelCount: {
      std::string text = "BAD LEVEL COUNT!";
      // The counts, so that the author sees what does not add up.
      if (image.size() >= sizeof(LevelFileHeader)) {
        LevelFileHeader h;
        std::memcpy(&h, image.data(), sizeof h);
        text += " (LevelCount " + std::to_string(h.LevelCount) + ", SingleCount + MultiCount + RaceCount + "
                "CtfCount = " + std::to_string(h.SingleCount) + " + " + std::to_string(h.MultiCount) + " + " +
                std::to_string(h.RaceCount) + " + " + std::to_string(h.CtfCount) + ", at most 64 levels)";
      }
      return text;
    }
  }
  return "";
}

std::span<const uint8_t> BytesOf(const std::string& s) {
  return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

}  // namespace

std::string_view HelpText(std::string_view command) {
  if (command.empty()) return MainHelp;
  const Command* c = FindCommand(command);
  return c ? c->Help : std::string_view();
}

int RunCli(const std::vector<std::string>& args, CliStreams& io) {
  if (args.empty()) {
    io.Err << ProgramName << ": missing command\nTry 'tunnelix-cli --help'.\n";
    return ExitUsage;
  }
  const std::string& first = args[0];
  if (first == "--help" || first == "-h" || first == "help") {
    if (first == "help" && args.size() > 1) {
      std::string_view help = HelpText(args[1]);
      if (help.empty() || args[1].empty()) {
        io.Err << ProgramName << ": unknown command '" << PrintableName(args[1]) << "'\nTry 'tunnelix-cli --help'.\n";
        return ExitUsage;
      }
      io.Out << help;
      return ExitOk;
    }
    io.Out << MainHelp;
    return ExitOk;
  }
  if (first == "--version") {
    io.Out << VersionText;
    return ExitOk;
  }
  const Command* command = FindCommand(first);
  if (!command) {
    io.Err << ProgramName << ": unknown command '" << PrintableName(first) << "'\nTry 'tunnelix-cli --help'.\n";
    return ExitUsage;
  }
  return command->Run(std::vector<std::string>(args.begin() + 1, args.end()), io);
}

bool ParseArgs(std::string_view command, const std::vector<std::string>& args,
               const std::vector<std::string_view>& valued, const std::vector<std::string_view>& flags,
               ParsedArgs& parsed, CliStreams& io) {
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (optionsEnded || word == "-" || word.size() < 2 || word[0] != '-') {
      parsed.Positional.push_back(word);
      continue;
    }
    if (word == "--") {
      optionsEnded = true;
      continue;
    }
    if (word == "--help" || word == "-h") {
      parsed.Help = true;
      continue;
    }
    std::string name = word, value;
    bool hasValue = false;
    if (size_t eq = word.find('='); eq != std::string::npos && word.starts_with("--")) {
      name = word.substr(0, eq);
      value = word.substr(eq + 1);
      hasValue = true;
    }
    if (Contains(valued, name)) {
      if (!hasValue) {
        if (i + 1 >= args.size()) {
          UsageError(command, "option '" + name + "' needs a value", io);
          return false;
        }
        value = args[++i];
      }
      parsed.Options[name] = value;
    } else if (Contains(flags, name) && !hasValue) {
      parsed.Options[name] = "";
    } else {
      UsageError(command, "unknown option '" + word + "'", io);
      return false;
    }
  }
  return true;
}

// Messages quote arguments, which may hold anything: nothing reaches the terminal raw.
int UsageError(std::string_view command, std::string_view message, CliStreams& io) {
  io.Err << ProgramName << " " << command << ": " << PrintableName(message) << "\nTry 'tunnelix-cli " << command
         << " --help'.\n";
  return ExitUsage;
}

std::string ShownName(std::string_view path, bool output) {
  if (path == "-") return output ? "(standard output)" : "(standard input)";
  return PrintableName(path);
}

int FileError(std::string_view path, std::string_view message, CliStreams& io) {
  io.Err << ProgramName << ": " << PrintableName(path) << ": " << PrintableName(message) << "\n";
  return ExitFailure;
}

int StandardOutputFailed(CliStreams& io) {
  if (errno == EPIPE && io.OutFd >= 0) {
    signal(SIGPIPE, SIG_DFL);
    raise(SIGPIPE);
  }
  return FileError(ShownName("-", true), "write failed", io);
}

bool ParseNumber(std::string_view text, long min, long max, long& value) {
  if (text.empty() || text.size() > 9) return false;
  long v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v < min || v > max) return false;
  value = v;
  return true;
}

namespace {

// As much of an input as any document or compiled file can be; what follows only counts in its length.
constexpr size_t MaxInput = 1 << 17;

// The whole standard input, up to MaxInput; false when reading it failed.
bool ReadStandardInput(CliStreams& io, std::string& bytes, uint64_t& length) {
  char chunk[65536];
  while (io.In.read(chunk, sizeof chunk) || io.In.gcount() > 0) {
    size_t n = size_t(io.In.gcount());
    if (bytes.size() < MaxInput) bytes.append(chunk, std::min(n, MaxInput - bytes.size()));
    length += n;
  }
  return !io.In.bad();
}

bool EndsWith86S(std::string_view path) {
  if (path.size() < 4 || path[path.size() - 4] != '.') return false;
  std::string end(path.substr(path.size() - 3));
  for (char& c : end) c = char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return end == "86S";
}

// A compiled file's bytes into the document: the container, then the level data.
bool ReadCompiledInput(const std::string& path, const std::string& bytes, uint64_t length, CliStreams& io,
                       CompiledInput& compiled) {
  VariableFileReading file = ReadVariableFile(bytes);
  std::string problem = length > bytes.size() ? "too large for a TI-86 variable file: " + std::to_string(length) + " bytes"
                        : !file.Problem.empty() ? file.Problem
                                                : ReadCompiledData(file.Data, State.Document);
  if (!problem.empty()) {
    FileError(ShownName(path), problem, io);
    return false;
  }
  State.LoadedFileSize = uint32_t(length);
  compiled = CompiledInput{true, file.Name, file.Checksum, file.Data.size()};
  return true;
}

}  // namespace

bool LoadDocument(const std::string& path, CliStreams& io, CompiledInput* compiled) {
  ResetState();
  LoadOutcome outcome;
  std::string image;
  uint64_t length = 0;
  if (path == "-") {
    if (!ReadStandardInput(io, image, length)) {
      outcome.Result = LoadResult::ReadFailed;
    } else if (compiled && LooksLikeVariableFile(image)) {
      return ReadCompiledInput(path, image, length, io, *compiled);
    } else {
      outcome = LoadLevelBytes(BytesOf(image), State.Document);
      if (outcome.Result == LoadResult::Ok) State.LoadedFileSize = length > UINT32_MAX ? UINT32_MAX : uint32_t(length);
    }
  } else {
    int readError = 0;
    if (compiled && ReadFilePrefix(path, MaxInput, image, length, readError) == 0 && readError == 0 &&
        (EndsWith86S(path) || LooksLikeVariableFile(image)))
      return ReadCompiledInput(path, image, length, io, *compiled);
    image.clear();
    outcome = LoadLevelFileFrom(path, State.Document, State.LoadedFileSize);
    // Only for the report: the counts that do not add up, or the signature of the previous format.
    if (outcome.Result != LoadResult::Ok && outcome.Result != LoadResult::OpenFailed)
      ReadFilePrefix(path, sizeof(LevelFileHeader), image, length, readError);
  }
  if (outcome.Result == LoadResult::Ok) return true;
  FileError(ShownName(path), LoadFailureText(outcome, BytesOf(image)), io);
  return false;
}

namespace {

// A path, or a standard stream as "-" (its descriptor; -1 where it is no file).
FileIdentity Identify(const std::string& path, int fd) {
  return path == "-" ? IdentifyDescriptor(fd) : IdentifyPath(path);
}

}  // namespace

int WriteOutput(const std::string& path, std::string_view bytes, const std::string& input, CliStreams& io,
                WriteTarget target) {
  // Never over the input, however each is named: a path, a link, or a redirected standard stream.
  if (SameRegularFile(Identify(input, io.InFd), Identify(path, io.OutFd)))
    return FileError(ShownName(path, true), "is the input file; nothing written", io);
  if (path == "-") {
    if (io.OutIsTerminal)
      return FileError(ShownName(path, true), "refusing to write binary data to a terminal; nothing written", io);
    io.Out.write(bytes.data(), std::streamsize(bytes.size()));
    io.Out.flush();
    if (!io.Out) return StandardOutputFailed(io);
    return ExitOk;
  }
  int err = WriteFileAtomic(path, bytes, target);
  if (err == 0) return ExitOk;
  std::string why = err == DiskFullError ? "disk full or short write"
                    : err == ENXIO        ? "nobody reads this FIFO or device"
                                          : std::strerror(err);
  return FileError(path, "cannot write: " + why + " (error " + std::to_string(err) + "); nothing written", io);
}
