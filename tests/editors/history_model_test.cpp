// Random runs over every editor from the main menu, with undo and redo at random moments, against a
// model that keeps the document's bytes before and after each change: undo gives back exactly the
// bytes before, redo those after, and a new change drops the redo steps. The document is read at
// every wait of a menu, through the live view's hook, which the device calls at each wait.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "console/frame.h"
#include "document/history.h"
#include "document/state.h"
#include "editors/main_menu.h"
#include "tests/support/documents.h"
#include "tests/support/screen.h"

namespace {

using Bytes = std::string;

Bytes DocumentNow() { return Bytes(reinterpret_cast<const char*>(&State.Document), sizeof State.Document); }

// The fields derived from the rest, which the level editor refreshes as it draws: no change by
// themselves.
Bytes WithoutDerived(Bytes bytes) {
  LevelFile f;
  std::memcpy(&f, bytes.data(), sizeof f);
  std::memset(&f.Header.EndCode, 0, sizeof f.Header.EndCode);
  for (int n = 1; n <= MaxLevels; ++n) {
    f.Levels[n].CompiledSize = 0;
    if (n <= f.Header.SingleCount) std::memset(&f.Levels[n].Name, 0, sizeof f.Levels[n].Name);
  }
  return Bytes(reinterpret_cast<const char*>(&f), sizeof f);
}

// The model: every state the document went through, and where it is among them.
struct Model {
  std::vector<Bytes> states;
  size_t at = 0;
};

enum class Key { Undo, Redo, Other };

struct ModelRun {
  ModelRun(ScriptedDevice& d, std::vector<uint8_t> k) : device(d), keys(std::move(k)) {}
  ScriptedDevice& device;
  std::vector<uint8_t> keys;  // the script, as typed
  Model model;
  size_t lastPosition = 0;
  bool started = false;
  // What the run did, so that it cannot pass by doing nothing.
  int changes = 0, undone = 0, redone = 0, refused = 0;
  std::set<std::string> screens;
  std::string failure;

  // Which key the menu read at the last menu wait.
  Key LastMenuKey() const {
    const uint8_t first = keys[lastPosition];
    if (first == KeyCtrlUnderscore) return Key::Undo;
    if (first == KeyCtrlR) return Key::Redo;
    if (first == KeyExtended && lastPosition + 1 < keys.size()) {
      if (keys[lastPosition + 1] == KeyAltU) return Key::Undo;
      if (keys[lastPosition + 1] == KeyAltE) return Key::Redo;
    }
    return Key::Other;
  }

  void Fail(const std::string& what) {
    if (failure.empty()) failure = what + " at key " + std::to_string(lastPosition) + " on " + Screen(device).trimmed(2, 1, 40);
  }

  std::string Message() const { return StatusMessage(Screen(device)); }

  void AtMenuWait() {
    const size_t position = keys.size() - device.KeysLeft();
    const Bytes now = DocumentNow();
    if (!started) {
      model.states = {now};
      started = true;
      lastPosition = position;
      return;
    }
    if (position == lastPosition) return;  // the same wait again
    if (keys[position - 1] == KeyExtended) return;  // the menu reads the scan code next
    screens.insert(Screen(device).trimmed(2, 1, 40));
    Model& m = model;
    switch (LastMenuKey()) {
      case Key::Undo:
        if (m.at == 0) {
          ++refused;
          if (now != m.states[0]) Fail("a refused undo changed the document");
          if (Message() != "NOTHING TO UNDO") Fail("no NOTHING TO UNDO but '" + Message() + "'");
        } else {
          --m.at;
          ++undone;
          if (now != m.states[m.at]) Fail("undo did not give back the bytes before the change");
          if (!Message().starts_with("UNDONE: ")) Fail("no UNDONE message but '" + Message() + "'");
        }
        break;
      case Key::Redo:
        if (m.at + 1 >= m.states.size()) {
          ++refused;
          if (now != m.states[m.at]) Fail("a refused redo changed the document");
          if (Message() != "NOTHING TO REDO") Fail("no NOTHING TO REDO but '" + Message() + "'");
        } else {
          ++m.at;
          ++redone;
          if (now != m.states[m.at]) Fail("redo did not give back the bytes after the change");
          if (!Message().starts_with("REDONE: ")) Fail("no REDONE message but '" + Message() + "'");
        }
        break;
      case Key::Other:
        if (now == m.states[m.at]) break;
        if (WithoutDerived(now) == WithoutDerived(m.states[m.at])) {
          m.states[m.at] = now;  // a screen refreshed what it derives
        } else {
          m.states.resize(m.at + 1);  // a new change drops the redo steps
          m.states.push_back(now);
          ++m.at;
          ++changes;
        }
        break;
    }
    lastPosition = position;
    // Only the newest screens are kept: the run is long.
    if (device.Snapshots.size() > 64) device.Snapshots.erase(device.Snapshots.begin(), device.Snapshots.end() - 8);
  }
};

ModelRun* Running = nullptr;

void ObserveWait(LiveView& view) {
  view.Shown = false;
  // A menu hides the cursor while it waits; a prompt shows it.
  if (Running && !TheDevice().CursorVisible) Running->AtMenuWait();
}

// Keys as a user might hit them anywhere: items, answers, Enter, back, arrows, undo and redo.
std::vector<uint8_t> RandomKeys(unsigned seed, int count) {
  std::mt19937 random(seed);
  std::vector<uint8_t> keys;
  auto pick = [&](int n) { return int(random() % unsigned(n)); };
  while (int(keys.size()) < count) {
    const int roll = pick(100);
    if (roll < 38) keys.push_back(uint8_t('1' + pick(9)));
    else if (roll < 53) keys.push_back(KeyEnter);
    else if (roll < 60) keys.push_back(KeyEsc);
    else if (roll < 68) keys.push_back(KeyCtrlUnderscore);
    else if (roll < 70) keys.insert(keys.end(), {KeyExtended, KeyAltU});
    else if (roll < 74) keys.push_back(KeyCtrlR);
    else if (roll < 75) keys.insert(keys.end(), {KeyExtended, KeyAltE});
    else if (roll < 79) keys.push_back('0');
    else if (roll < 87) {
      // Any letter but M: the map keeps steps of its own, which its own model test checks.
      const uint8_t letter = uint8_t('A' + pick(25));
      keys.push_back(letter >= 'M' ? uint8_t(letter + 1) : letter);
    }
    else if (roll < 93) keys.insert(keys.end(), {KeyExtended, uint8_t(pick(2) ? KeyUp : KeyDown)});
    else if (roll < 96) keys.insert(keys.end(), {KeyExtended, uint8_t(pick(2) ? KeyLeft : KeyRight)});
    else if (roll < 98) keys.push_back(' ');
    else keys.push_back('H');
  }
  return keys;
}

struct HistoryModelTest : ::testing::Test, ScriptedScreenTest {
  void (*savedHook)(LiveView&) = LiveViewHook;
  HistoryModelTest() { DrawScreenFrame(); }
  ~HistoryModelTest() override {
    LiveViewHook = savedHook;
    Running = nullptr;
  }
};

TEST_F(HistoryModelTest, RandomRunsOverEveryEditorAgreeWithTheModel) {
  int changes = 0, undone = 0, redone = 0, refused = 0;
  std::set<std::string> screens;
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    ResetState();
    device.ClearScript();
    device.Snapshots.clear();
    MakeDocument(2, 2, 1, 1);
    SetObject(LevelAt(1), 1, ObjBar, 10, 10, 30, 5);
    SetObject(LevelAt(3), 1, ObjLine, 5, 5, 60, 40);
    State.FileName.Set("MODEL");
    State.LoadedFileSize = 1177;  // as a loaded file: the status row shows its name
    ResetHistory();
    DrawScreenFrame();

    ModelRun run(device, RandomKeys(seed, 1500));
    // A pause after every key: a preview takes only the keys pending when it opens.
    for (uint8_t key : run.keys) {
      device.Type(std::string(1, char(key)));
      device.Pause();
    }
    Running = &run;
    LiveViewHook = ObserveWait;
    try {
      for (;;) MainMenu();  // leaving the main menu comes back to it, until the script ends
    } catch (const ScriptEnded&) {
    }
    Running = nullptr;
    EXPECT_EQ(run.failure, "");
    changes += run.changes;
    undone += run.undone;
    redone += run.redone;
    refused += run.refused;
    screens.insert(run.screens.begin(), run.screens.end());
  }
  // The runs went through the editors and took changes back and made them again.
  EXPECT_GE(changes, 100);
  EXPECT_GE(undone, 50);
  EXPECT_GE(redone, 20);
  EXPECT_GE(refused, 5);
  for (const char* screen : {"EDIT LEVELS", "EDIT GAMETYPES", "CHANGE DEFAULTS", "EDIT LEVEL OBJECTS", "EDIT SPRITE"})
    EXPECT_TRUE(screens.count(screen)) << screen;
  EXPECT_GE(screens.size(), 12u) << testing::PrintToString(screens);
}

}  // namespace
