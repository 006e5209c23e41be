// A fresh private directory for one test, removed with everything in it when the test ends; while
// `entered` it is also the current directory (the program works in the current directory). And the
// one way the tests read and write whole files.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The file's bytes; "" where it cannot be read.
std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, std::string_view bytes);

struct ScratchDir {
  std::filesystem::path Path;

  explicit ScratchDir(bool entered = false);
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  std::string File(std::string_view name) const { return (Path / name).string(); }
  std::string Read(std::string_view name) const;
  void Write(std::string_view name, std::string_view bytes) const;
  // The names of its entries, sorted.
  std::vector<std::string> Entries() const;
  // Removes everything in it.
  void Clear() const;

 private:
  std::filesystem::path previous;
};
