#include "tests/support/scratch_dir.h"

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

ScratchDir::ScratchDir(bool entered) {
  std::string pattern = (std::filesystem::temp_directory_path() / "tunnelix-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary directory");
  Path = pattern;
  if (entered) {
    previous = std::filesystem::current_path();
    std::filesystem::current_path(Path);
  }
}

ScratchDir::~ScratchDir() {
  std::error_code error;
  if (!previous.empty()) std::filesystem::current_path(previous, error);
  // A program a test started may still be writing here (a rescue copy as its terminal goes away).
  for (int i = 0; i < 100 && std::filesystem::exists(Path, error); ++i) {
    std::filesystem::remove_all(Path, error);
    if (error) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ScratchDir::Read(std::string_view name) const { return ReadFile(Path / name); }

void ScratchDir::Write(std::string_view name, std::string_view bytes) const { WriteFile(Path / name, bytes); }

std::vector<std::string> ScratchDir::Entries() const {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(Path)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void ScratchDir::Clear() const {
  for (const auto& e : std::filesystem::directory_iterator(Path)) std::filesystem::remove_all(e.path());
}
