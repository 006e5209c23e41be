// The file system, as the program needs it.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A short write or a full disk is reported as this error number, whatever the system said.
constexpr int DiskFullError = 101;
// A FIFO, socket or device where a level file should be: refused, never waited on. The kernel's own
// answer to operations that need a regular file.
constexpr int NotRegularFileError = EINVAL;

// Who chose the name of a file that is written.
enum class WriteTarget {
  // The user: a symbolic link is followed (the file it points at is replaced, the link stays), and a
  // FIFO or device is written in place (a FIFO only while someone reads it).
  Named,
  // The program, from the working file's name (the rescue copy, the compiled file): whatever is
  // under the name, a link, FIFO or device included, is replaced by the new file and never written
  // through, so a link planted there cannot redirect the write.
  Derived,
};

// write() until all of `bytes` is out, through EINTR. Returns 0, or the error number.
int WriteFully(int fd, std::string_view bytes);

// Writes a whole file atomically: a temporary file in the same directory, fsync, rename over the
// target (keeping its permissions). Returns 0, or the error number; a short write is 101. A failure
// leaves no temporary file behind, nor does a signal (see the two below); kill -9 can, hence
// RemoveStaleTemporaryFiles.
int WriteFileAtomic(const std::string& path, std::string_view bytes, WriteTarget target = WriteTarget::Named);

// For the editor's signal handlers: while an atomic write has a temporary file, the signal is kept
// (the first of several) and true returned; the write raises it again once the file is renamed or
// removed, so that a save in progress finishes before the signal acts. False: no write under way.
bool HoldSignalWhileWriting(int sig);
// Async-signal-safe: removes the temporary file of the write under way, if any.
void RemoveTemporaryFileInSignalHandler();
// For the companion programs: every signal that would end the program removes the temporary file
// of a write under way first, then takes its default action.
void RemoveTemporaryFilesOnSignals();

// WriteFileAtomic for a WriteTarget::Derived name with async-signal-safe calls alone, for the rescue
// copy that signal handlers write.
int WriteDerivedFileInSignalHandler(const char* path, const char* bytes, size_t length);

// Removes what a run of this program killed in the middle of a write (kill -9, a power cut) left
// beside `path`: its temporary files `path`.XXXXXX (six letters or digits), if they are regular files
// of this user that no write holds (each write locks its temporary file until the rename). Returns
// how many were removed.
int RemoveStaleTemporaryFiles(const std::string& path);

// Opens a file for reading only if it is a regular file, without ever waiting (a FIFO or device is
// refused before it could block). Returns the descriptor, or -1 and the error number in `error`
// (EISDIR for a directory, NotRegularFileError for a FIFO, socket or device).
int OpenRegularFile(const std::string& path, int& error);

// Reads at most `maxBytes` from the start of a regular file; `length` gets the whole file's length.
// Returns 0, or the error number of the open; a file that is not a regular file, or a read that
// fails afterwards, leaves its error number in `readError` (else 0).
int ReadFilePrefix(const std::string& path, size_t maxBytes, std::string& bytes, uint64_t& length,
                   int& readError);

// True when anything at all is under the name: a file of any kind and permissions, a link (a dangling
// one too), a FIFO. Nothing is opened.
bool AnythingNamed(const std::string& path);

// The names of directory `dir` under which a regular file stands (or a link to one), in the order the
// directory keeps them; none where it cannot be read.
std::vector<std::string> RegularFileNames(const std::string& dir);

// Which file a path or an open descriptor stands for, to tell two names of one file apart from two
// files. Found is false where it cannot be looked at.
struct FileIdentity {
  bool Found = false;
  bool Regular = false;
  uint64_t Device = 0, Inode = 0;
};
FileIdentity IdentifyPath(const std::string& path);  // links followed
FileIdentity IdentifyDescriptor(int fd);
// Both found, the first a regular file, and the same file.
bool SameRegularFile(const FileIdentity& a, const FileIdentity& b);

// SIGPIPE and SIGXFSZ ignored for the whole program: a write to a closed pipe or past the file-size
// limit then fails with EPIPE or EFBIG and is reported like any other failed write, and a temporary
// file is removed instead of being left behind by a killed process.
void IgnoreWriteSignals();

// A file name as it may be printed to a terminal: printable ASCII and UTF-8 as they are; control
// characters (C0, DEL, C1, in UTF-8 or as single bytes) and bytes that are not UTF-8 as '?'.
std::string PrintableName(std::string_view name);
