#include "levelconv/levelconv.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "platform/files.h"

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

// A file name as it is shown: control characters would drive the terminal, so they show as '?'.
std::string Shown(const std::string& name) {
  std::string s = name;
  for (char& c : s)
    if (uint8_t(c) < 0x20 || uint8_t(c) == 0x7F) c = '?';
  return s;
}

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

  std::string inName = standardStreams ? "STANDARD INPUT" : Shown(fileName);
  std::string outName = standardStreams ? "STANDARD OUTPUT" : inName;

  int fd = STDIN_FILENO;
  if (standardStreams) {
    // Nothing to read from a keyboard, and a level file written to a terminal would be garbage.
    if (isatty(STDIN_FILENO) || isatty(STDOUT_FILENO)) {
      SayWarning("NO FILE NAME GIVEN!");
      SayLine("USAGE: LEVELCONV FILE  OR  LEVELCONV <OLDFILE >NEWFILE");
      return Finish(0);
    }
  } else {
    fd = open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      int err = errno;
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
      return Finish(0);
    case OldReadResult::WrongVersion:
      SayLine("CAN'T READ FILE VERSION " + std::to_string(outcome.Version) + ".");
      return Finish(0);
    case OldReadResult::BadLevelCount:
      SayWarning("BAD LEVEL COUNT!");
      return Finish(0);
    case OldReadResult::Ok:
      break;
  }
  SayLine("OPENED V" + std::to_string(outcome.Version) + " SUCESSFULLY - " +
          std::to_string(old.Header.LevelCount) + " LEVELS FOUND");

  // The old file stays whole until the new one is complete on disk.
  std::string converted = ConvertedLevelBytes(old);
  int err;
  if (standardStreams) {
    std::signal(SIGPIPE, SIG_IGN);  // a closed pipe is reported like any other write error
    err = WriteFully(STDOUT_FILENO, converted);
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
