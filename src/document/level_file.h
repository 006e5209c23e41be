// Loading and saving the working file (FileName + ".LVL", or the extension FileExtension holds).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "document/records.h"
#include "platform/files.h"

enum class LoadResult { Ok, OpenFailed, ReadFailed, WrongHeader, WrongVersion, BadLevelCount };

struct LoadOutcome {
  LoadResult Result = LoadResult::Ok;
  int Error = 0;    // the system's error number, for OpenFailed (and ReadFailed by a failing read or a
                    // file that is not a regular file)
  int Version = 0;  // the version byte found, for WrongVersion
};

// Checks a file image in the loader's order (length, signature, version, level counts) and, on
// success, copies the header and the slots 1..LevelCount into `into`; on failure `into` is left as it
// was. Bytes after the last record are ignored.
LoadOutcome LoadLevelBytes(std::span<const uint8_t> bytes, LevelFile& into);

// The extension the program gives the working files it writes and lists.
constexpr std::string_view LevelFileExtension = ".LVL";
// The working file's name: FileName and its extension, LevelFileExtension unless FileExtension holds
// another.
std::string WorkingFileName();

// Loads the working file into the document and sets LoadedFileSize; the history starts afresh. A
// failed load changes nothing.
LoadOutcome LoadLevelFile();
// Loads any path into `into`; `size` gets the file's length. Used by the command-line companion too.
LoadOutcome LoadLevelFileFrom(const std::string& path, LevelFile& into, uint32_t& size);

// The working file's bytes: the header, then slots 1..LevelCount.
std::string LevelFileBytes(const LevelFile& file);
// The same bytes where they lie in `file`, uncopied (valid while it is).
std::string_view LevelFileImage(const LevelFile& file);

// Writes the document to the working file atomically. Returns 0, or the error number (101: short write).
int SaveLevelFile();
// The same for any path; the signal copy FileName + ".SAV" is a name the user never chose
// (WriteTarget::Derived).
int SaveLevelFileTo(const std::string& path, const LevelFile& file, WriteTarget target = WriteTarget::Named);

// The rescue copy, FileName + ".SAV" beside the working file: the autosave writes the document there a
// moment after each change, and a terminating signal on the way out. A name the user never chose, so
// whatever is under it (a link, a FIFO) is replaced, never written through.
std::string RescueCopyPath();
int SaveRescueCopy(const LevelFile& file);  // 0, or the error number
// Removes the rescue copy (SAVE, a deliberate QUIT); nothing when there is none.
void RemoveRescueCopy();
