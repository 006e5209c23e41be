// A scripted screen in a fresh temporary directory, for the start-up, chooser and exit menu tests.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "document/level_file.h"
#include "document/state.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/screen.h"

// While it lives, files cannot grow past `bytes`: a write beyond fails with EFBIG (27), even as root.
struct FileSizeLimit {
  rlimit saved{};
  void (*savedHandler)(int);
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved);
    savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{bytes, saved.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);
  }
};

struct AppTest : ScriptedScreenTest, ::testing::Test {
  ScratchDir scratch{true};
  std::filesystem::path dir = scratch.Path;

  // Empties the temporary directory.
  void Clear() { scratch.Clear(); }
  static std::string Read(const std::string& name) { return ReadFile(name); }
  static void Write(const std::string& name, const std::string& bytes) { WriteFile(name, bytes); }
  // A working file holding the built-in header with another title.
  static std::string FileWithTitle(const std::string& title) {
    LevelFile file{};
    file.Header = InitialHeader();
    file.Header.Title.Set(title);
    return LevelFileBytes(file);
  }
  // Opens a document as the chooser would have: FileName set and loaded.
  void Open(const std::string& name, const std::string& title) {
    Write(name + ".LVL", FileWithTitle(title));
    State.FileName.Set(name);
    ASSERT_EQ(LoadLevelFile().Result, LoadResult::Ok);
  }
};
