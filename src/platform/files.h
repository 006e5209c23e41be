// The file system, as the program needs it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A short write or a full disk is reported as this error number, whatever the system said.
constexpr int DiskFullError = 101;

// write() until all of `bytes` is out, through EINTR. Returns 0, or the error number.
int WriteFully(int fd, std::string_view bytes);

// Writes a whole file atomically: a temporary file in the same directory, fsync, rename over the
// target (keeping its permissions). Returns 0, or the error number; a short write is 101.
int WriteFileAtomic(const std::string& path, std::string_view bytes);

// Reads a whole file. Returns 0, or the error number.
int ReadWholeFile(const std::string& path, std::string& bytes);

// Reads at most `maxBytes` from the start of a file; `length` gets the whole file's length (for a
// regular file its size, else the bytes read). Returns 0, or the error number of the open; a read
// that fails afterwards leaves its error number in `readError` (else 0).
int ReadFilePrefix(const std::string& path, size_t maxBytes, std::string& bytes, uint64_t& length,
                   int& readError);
