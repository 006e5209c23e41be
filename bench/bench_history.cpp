// What the history and the autosave cost on a full document (64 levels of 128 objects and 32 balls):
// the memory of 1000 changes (the steps' own count and the heap's growth), the time of an undo and a
// redo, the time and bytes of a rescue copy written; and, on the terminal device in a pty, whether
// the autosave ever writes while keys are pending and what it does to the keys' echo. Figures, never
// gates.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/autosave.h"
#include "document/history.h"
#include "document/level_file.h"
#include "document/state.h"
#include "editors/level_operations.h"
#include "editors/main_menu.h"
#include "editors/object_operations.h"
#include "platform/terminal_device.h"
#include "pty_child.h"
#include "tests/support/documents.h"
#include "tests/support/scratch_dir.h"

namespace {

// The changes a level author makes, in turn: a point moved, a field size with its border bars, a
// setting, a description, an object added and one deleted, a level moved within its category, a level
// deleted and created again.
void OneChange(int i) {
  const int n = 1 + i * 7 % MaxLevels;
  Level& level = LevelAt(n);
  switch (i % 8) {
    case 0: level.Objects[1 + i % MaxObjects].X1 = uint8_t(i); break;
    case 1:
      RemoveBorderBars(level);
      level.FieldWidth = uint8_t(60 + i % 60);
      AppendRightBorder(level);
      level.FieldHeight = uint8_t(30 + i % 20);
      AppendBottomBorder(level);
      break;
    case 2: level.Delay = uint8_t(i); break;
    case 3: level.Description.Set("CHANGE " + std::to_string(i)); break;
    case 4:
      if (ObjectsIn(level) > 0) RemoveObject(level, 1 + i % ObjectsIn(level));
      break;
    case 5: {
      if (const int k = AppendObject(level)) SetObjectType(level, k, ObjBar);
      break;
    }
    case 6: MoveLevel(17 + i % 16, 17 + (i + 5) % 16); break;
    case 7:
      DeleteLevel(33 + i % 16);
      CreateLevel(LevelCategory::Race);
      break;
  }
}

size_t HeapInUse() { return mallinfo2().uordblks; }

void FullDocument() {
  ResetState();
  MakeFullDocument(1);
  ResetHistory();
}

void HistoryMemory(benchmark::State& st) {
  const bool moves = st.range(0) != 0;  // every change a move of the first level to the end
  size_t steps = 0, bytes = 0, heap = 0;
  for (auto _ : st) {
    FullDocument();
    const size_t before = HeapInUse();
    for (int i = 0, made = 0; made < 1000; ++i) {
      if (moves)
        MoveLevel(1, 16);
      else
        OneChange(i);
      made += CommitChange("CHANGE");
    }
    heap = HeapInUse() - before;
    steps = size_t(HistorySteps());
    bytes = HistoryBytes();
  }
  st.counters["steps"] = double(steps);
  st.counters["history_MB"] = double(bytes) / (1 << 20);
  st.counters["heap_MB"] = double(heap) / (1 << 20);
  st.counters["budget_MB"] = double(HistoryBudget) / (1 << 20);
}
BENCHMARK(HistoryMemory)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// One commit: the comparison the menus make before each wait, with and without a change.
void CommitTime(benchmark::State& st) {
  FullDocument();
  int i = 0;
  for (auto _ : st) {
    if (st.range(0)) OneChange(i++);
    CommitChange("CHANGE");
  }
}
BENCHMARK(CommitTime)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// An undo and a redo, after 1000 changes of every kind.
void UndoRedoTime(benchmark::State& st) {
  FullDocument();
  for (int i = 0; i < 1000; ++i) {
    OneChange(i);
    CommitChange("CHANGE");
  }
  for (auto _ : st) {
    Undo();
    Redo();
  }
  st.counters["per_walk_us"] = benchmark::Counter(2, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(UndoRedoTime)->Unit(benchmark::kMicrosecond);

// A rescue copy of the full document written as the autosave writes it (atomic, with fsync).
void AutosaveWrite(benchmark::State& st) {
  ScratchDir scratch(true);
  FullDocument();
  State.FileName.Set("WORK");
  for (auto _ : st) SaveRescueCopy(KeptDocument());
  struct stat info {};
  stat("WORK.SAV", &info);
  st.counters["bytes"] = double(info.st_size);
}
BENCHMARK(AutosaveWrite)->Unit(benchmark::kMillisecond);

// The editor's main menu on the terminal device in a pty, over the full document, the autosave on or
// off. A burst of 50 retitles typed at once (keys always pending), then retitles typed at 12 keys a
// second: whether the copy was written before the burst was done, when it came after, how long each
// key of the steady typing took to be echoed, and how long an undo took to show.
struct Typing {
  double BurstMs = 0;          // from the burst sent to its last echo
  double CopyDuringBurst = 0;  // 1 when a rescue copy existed at the burst's last echo
  double CopyAfterMs = -1;     // from the last echo to the rescue copy
  double EchoMeanMs = 0, EchoMaxMs = 0;
  double Writes = 0;           // rescue copies written during the steady typing
  double UndoEchoMs = 0;       // the longest of ten undos, from the key to the redrawn screen
};

// One key, and how long its echo took (ms), waiting at most `limitMs`.
double Echo(PtyChild& c, char key, int limitMs) {
  SendToChild(c.Master, std::string(1, key));
  const int64_t sent = NowMs();
  while (NowMs() - sent < limitMs)
    if (ReadFromChild(c.Master, 2, c.Output, c.Probe) > 0) return double(NowMs() - sent);
  return double(limitMs);
}

int64_t ChangeTime(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return -1;
  return int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

Typing MeasureTyping(bool autosave) {
  ScratchDir scratch;
  const std::string dir = scratch.Path.string();
  const std::string copy = scratch.File("WORK.SAV");
  winsize ws{};
  ws.ws_col = 80;
  ws.ws_row = 25;
  PtyChild c;
  c.Probe.Answer = "\x1b[?62c";
  c.Pid = StartOnPty(c.Master, &ws, nullptr, [&] {
    setenv("TERM", "xterm-256color", 1);
    unsetenv("TMUX");
    unsetenv("COLORTERM");
    if (chdir(dir.c_str()) != 0) _exit(1);
    ResetState();
    MakeFullDocument(1);
    State.FileName.Set("WORK");
    SaveLevelFile();
    LoadLevelFile();
    IdleHook = autosave ? TunnelixIdle : nullptr;
    TerminalDevice device;
    SetDevice(&device);
    try {
      for (;;) MainMenu();
    } catch (...) {
    }
    device.Close(1, 0);
    _exit(0);
  });
  Typing t;
  c.Drain(800);
  std::string burst;
  for (int i = 0; i < 50; ++i) burst += "1T" + std::to_string(i) + "\r";
  const int64_t sent = NowMs();
  SendToChild(c.Master, burst);
  c.Drain(150);
  const int64_t done = c.LastByteMs;
  t.BurstMs = double(done - sent);
  t.CopyDuringBurst = ChangeTime(copy) >= 0 ? 1 : 0;
  while (NowMs() - done < 3000 && ChangeTime(copy) < 0) c.Drain(5);
  if (ChangeTime(copy) >= 0) t.CopyAfterMs = double(NowMs() - done);

  std::vector<double> echoes;
  int64_t lastCopy = ChangeTime(copy);
  for (int i = 0; i < 20; ++i) {
    for (char key : std::string("1A") + char('A' + i % 26) + "\r") {
      echoes.push_back(Echo(c, key, 500));
      const int64_t now = ChangeTime(copy);
      if (now != lastCopy) ++t.Writes;
      lastCopy = now;
      c.Drain(std::max(1, 83 - int(echoes.back())));  // 12 keys a second
    }
  }
  for (int i = 0; i < 10; ++i) {
    t.UndoEchoMs = std::max(t.UndoEchoMs, Echo(c, '\x1f', 500));
    c.Drain(50);
  }
  double sum = 0;
  for (double e : echoes) sum += e;
  t.EchoMeanMs = sum / double(echoes.size());
  t.EchoMaxMs = *std::max_element(echoes.begin(), echoes.end());
  c.End();
  return t;
}

void TypingWithAutosave(benchmark::State& st) {
  Typing t;
  for (auto _ : st) t = MeasureTyping(st.range(0) != 0);
  st.counters["burst_ms"] = t.BurstMs;
  st.counters["copy_during_burst"] = t.CopyDuringBurst;
  st.counters["copy_after_burst_ms"] = t.CopyAfterMs;
  st.counters["echo_mean_ms"] = t.EchoMeanMs;
  st.counters["echo_max_ms"] = t.EchoMaxMs;
  st.counters["copies_while_typing"] = t.Writes;
  st.counters["undo_echo_max_ms"] = t.UndoEchoMs;
}
BENCHMARK(TypingWithAutosave)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
