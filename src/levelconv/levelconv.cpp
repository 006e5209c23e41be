#include "levelconv/levelconv.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files.h"
#include "version.h"

OldReadOutcome ReadOldLevelBytes(std::span<const uint8_t> bytes, OldLevelFile& into) {
  // The reads are tested once, after the last one; a short one counts as failed.
  bool failed = false;
  size_t at = 0;
  auto read = [&](void* to, size_t n) {
    if (failed) return;
    if (bytes.size() - at < n) {
      failed = true;
      return;
    }
    std::memcpy(to, bytes.data() + at, n);
    at += n;
  };
  read(&into.Header, sizeof into.Header);
  // Never more than 64 records, whatever the count says; a larger count is refused below.
  int count = failed ? 0 : into.Header.LevelCount;
  if (count > MaxLevels) count = MaxLevels;
  for (int i = 1; i <= count; ++i) read(&into.Levels[i], sizeof(OldLevel));

  const OldLevelFileHeader& h = into.Header;
  if (failed || std::memcmp(h.Signature, OldSignature, sizeof OldSignature) != 0)
    return {OldReadResult::ReadFailed, 0};
  if (h.FileVersion != OldFileVersion) return {OldReadResult::WrongVersion, h.FileVersion};
  int sum = h.SingleCount + h.MultiCount + h.RaceCount + h.CtfCount;
  if (h.LevelCount > MaxLevels || sum != h.LevelCount) return {OldReadResult::BadLevelCount, h.FileVersion};
  return {OldReadResult::Ok, h.FileVersion};
}

std::string ConvertedLevelBytes(const OldLevelFile& old) {
  const OldLevelFileHeader& o = old.Header;
  LevelFileHeader h;
  std::memset(&h, 0, sizeof h);  // the reserved areas
  std::memcpy(h.Signature, Signature, sizeof Signature);
  h.FileVersion = CurrentFileVersion;
  h.Title = o.Title;
  h.Description = o.Description;
  h.SingleCount = o.SingleCount;
  h.MultiCount = o.MultiCount;
  h.RaceCount = o.RaceCount;
  h.CtfCount = o.CtfCount;
  h.LevelCount = o.LevelCount;
  h.GameFirst = o.GameFirst;
  h.GameLast = o.GameLast;
  h.DefaultSprite = o.DefaultSprite;
  h.EndType = o.EndType;
  h.EndMessage = o.EndMessage;
  h.EndCode = o.EndCode;
  std::memcpy(h.HiscoreName, o.HiscoreName, sizeof h.HiscoreName);

  std::string bytes(reinterpret_cast<const char*>(&h), sizeof h);
  int count = o.LevelCount < MaxLevels ? o.LevelCount : MaxLevels;
  for (int i = 1; i <= count; ++i) {
    // The old record is the start of the new one; objects 33..128 stay zero.
    Level lv;
    std::memset(&lv, 0, sizeof lv);
    std::memcpy(&lv, &old.Levels[i], sizeof(OldLevel));
    bytes.append(reinterpret_cast<const char*>(&lv), sizeof lv);
  }
  return bytes;
}

namespace {

constexpr int LightGrey = 7;
constexpr int White = 15;

// Where the messages go, and whether that is a terminal (colours and a cleared screen) or not
// (plain lines).
struct MessageStream {
  int Fd = 1;
  bool Terminal = false;
  std::string Line;
};
MessageStream Messages;

void Flush() {
  WriteFully(Messages.Fd, Messages.Line);  // a failure leaves nowhere to report it to
  Messages.Line.clear();
}

void SetColour(int colour) {
  if (!Messages.Terminal) return;
  Messages.Line += colour == White ? "\x1b[0;97;40m" : "\x1b[0;37;40m";
}

void Say(const std::string& text, int colour = LightGrey) {
  SetColour(colour);
  Messages.Line += text;
}

void EndLine() {
  Messages.Line += '\n';
  Flush();
}

void SayLine(const std::string& text) {
  Say(text);
  EndLine();
}

void SayWarning(const std::string& text) {
  Say("WARNING!! ", White);
  Say(text);
  EndLine();
}

void ClearScreen() {
  if (!Messages.Terminal) return;
  SetColour(LightGrey);
  Messages.Line += "\x1b[2J\x1b[H";
  Flush();
}

// Leaves the user's terminal in its own colours again.
int Finish(int exitCode) {
  if (Messages.Terminal) {
    Messages.Line += "\x1b[0m";
    Flush();
  }
  return exitCode;
}

constexpr int ExitRefused = 1;  // the standard-stream mode, or a file that is not a regular file
constexpr int ExitUsage = 2;

constexpr std::string_view HelpText =
    "Usage: levelconv FILE.LVL\n"
    "       levelconv [-] < OLD.LVL > NEW.LVL\n"
    "Convert a Tunnelix level file of the previous format (V52) to the current one (V53).\n"
    "With FILE, the file is rewritten in place, and stays as it was if anything fails. Without FILE\n"
    "(or with -), the old file is read from the standard input and the new one written to the standard output;\n"
    "the messages then go to the standard error.\n"
    "\n"
    "Options:\n"
    "  --help     show this help\n"
    "  --version  show the version\n"
    "  --         what follows is a file name, even if it starts with '-'\n"
    "\n"
    "Exit status: 0 when the file was converted, and with FILE also when it was refused (the\n"
    "messages say why), unless it is not a regular file (1); without FILE, 1 when the input is\n"
    "refused, and nothing is written. A failed write ends with the system's error number, 2 is\n"
    "wrong usage.\n";

constexpr std::string_view VersionText = "levelconv " TUNNELIX_VERSION "\n";

// Reads at most `limit` bytes; the rest of the file is never needed. Returns false on a read error.
bool ReadUpTo(int fd, size_t limit, std::string& bytes) {
  char buffer[4096];
  while (bytes.size() < limit) {
    size_t want = limit - bytes.size() < sizeof buffer ? limit - bytes.size() : sizeof buffer;
    ssize_t n = read(fd, buffer, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    bytes.append(buffer, size_t(n));
  }
  return true;
}

}  // namespace

int RunLevelConv(const std::string& fileName) {
  bool standardStreams = fileName.empty();
  Messages.Fd = standardStreams ? STDERR_FILENO : STDOUT_FILENO;
  Messages.Terminal = isatty(Messages.Fd) == 1;
  Messages.Line.clear();

  ClearScreen();
  SayLine("V52 TO V53 CONVERTER");

  std::string inName = standardStreams ? "STANDARD INPUT" : PrintableName(fileName);
  std::string outName = standardStreams ? "STANDARD OUTPUT" : inName;
  // In the standard-stream mode a refusal is a failure of the pipeline; in place, only a message.
  int refused = standardStreams ? ExitRefused : 0;

  int fd = STDIN_FILENO;
  if (standardStreams) {
    // Nothing to read from a keyboard, and a level file written to a terminal would be garbage.
    if (isatty(STDIN_FILENO) || isatty(STDOUT_FILENO)) {
      SayWarning("NO FILE NAME GIVEN!");
      SayLine("USAGE: LEVELCONV FILE  OR  LEVELCONV <OLDFILE >NEWFILE");
      return Finish(ExitUsage);
    }
    // "levelconv <X.LVL >>X.LVL" would append the new file to the old one.
    if (SameRegularFile(IdentifyDescriptor(STDIN_FILENO), IdentifyDescriptor(STDOUT_FILENO))) {
      SayWarning("STANDARD OUTPUT IS THE INPUT FILE!");
      return Finish(ExitRefused);
    }
  } else {
    int err = 0;
    fd = OpenRegularFile(fileName, err);
    if (fd < 0 && (err == EISDIR || err == NotRegularFileError)) {
      // Refused at once: a FIFO or device is never waited on, so a loop over *.LVL never hangs.
      SayLine("OPENING " + inName);
      SayWarning("ERROR READING LEVEL FILE!");
      SayLine("RUNTIME ERROR #" + std::to_string(err) + ": NOT A REGULAR FILE");
      return Finish(ExitRefused);
    }
    if (fd < 0) {
      SayWarning("FAILED OPENING LEVEL FILE " + inName + "!");
      SayLine("RUNTIME ERROR #" + std::to_string(err));
      return Finish(0);
    }
  }
  SayLine("OPENING " + inName);

  std::string bytes;
  bool readOk = ReadUpTo(fd, OldFileMaxRead, bytes);
  if (!standardStreams) close(fd);

  static OldLevelFile old;
  OldReadOutcome outcome = ReadOldLevelBytes(
      std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), old);
  if (!readOk) outcome.Result = OldReadResult::ReadFailed;
  switch (outcome.Result) {
    case OldReadResult::ReadFailed:
      SayWarning("ERROR READING LEVEL FILE!");
      return Finish(refused);
    case OldReadResult::WrongVersion:
      SayLine("CAN'T READ FILE VERSION " + std::to_string(outcome.Version) + ".");
      return Finish(refused);
    case OldReadResult::BadLevelCount:
      SayWarning("BAD LEVEL COUNT!");
      return Finish(refused);
    case OldReadResult::Ok:
      break;
  }
  SayLine("OPENED V" + std::to_string(outcome.Version) + " SUCESSFULLY - " +
          std::to_string(old.Header.LevelCount) + " LEVELS FOUND");

  // The old file stays whole until the new one is complete on disk.
  std::string converted = ConvertedLevelBytes(old);
  int err;
  if (standardStreams) {
    err = WriteFully(STDOUT_FILENO, converted);  // a closed pipe is EPIPE (IgnoreWriteSignals)
  } else {
    err = WriteFileAtomic(fileName, converted);
  }
  if (err != 0) {
    SayWarning("FAILED WRITING LEVEL FILE " + outName + "!");
    SayLine("RUNTIME ERROR #" + std::to_string(err));
    return Finish(err);
  }

  SayLine(outName + " REWRITTEN AS V" + std::to_string(CurrentFileVersion));
  SayLine("ALL DONE. ENJOY!");
  return Finish(0);
}

namespace {

int Refuse(const std::string& problem) {
  WriteFully(STDERR_FILENO, "levelconv: " + PrintableName(problem) + "\nTry 'levelconv --help'.\n");
  return ExitUsage;
}

}  // namespace

int LevelConvCommandLine(const std::vector<std::string>& args) {
  IgnoreWriteSignals();
  RemoveTemporaryFilesOnSignals();
  std::vector<std::string> names;
  bool optionsEnded = false;
  for (const std::string& word : args) {
    if (optionsEnded || word.size() < 2 || word[0] != '-') {
      names.push_back(word == "-" ? "" : word);  // "-": the standard streams, as "" and no name
    } else if (word == "--") {
      optionsEnded = true;
    } else if (word == "--help" || word == "-h") {
      WriteFully(STDOUT_FILENO, HelpText);
      return 0;
    } else if (word == "--version") {
      WriteFully(STDOUT_FILENO, VersionText);
      return 0;
    } else {
      return Refuse("unknown option '" + word + "'");
    }
  }
  if (names.size() > 1) return Refuse("one file at a time");
  return RunLevelConv(names.empty() ? "" : names[0]);
}
