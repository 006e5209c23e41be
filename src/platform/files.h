// The file system, as the program needs it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Writes a whole file atomically: a temporary file in the same directory, fsync, rename over the
// target (keeping its permissions). Returns 0, or the error number; a short write is 101.
int WriteFileAtomic(const std::string& path, std::string_view bytes);

// Reads a whole file. Returns 0, or the error number.
int ReadWholeFile(const std::string& path, std::string& bytes);
