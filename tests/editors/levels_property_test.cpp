// Random sequences of copies, moves, deletes, creates and range settings, with fixed seeds, against a
// plain model of the level list: the counts always add up, the levels stay grouped by category, the
// ranges of game types 2-9 stay inside their categories, and the file never goes past 64 levels.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "console/frame.h"
#include "console/text.h"
#include "document/state.h"
#include "editors/level_operations.h"
#include "editors/levels_list_editor.h"
#include "tests/support/screen.h"

namespace {

// Each level carries its identity in the last object slot, which every operation copies whole.
struct Entry {
  int category;  // 0 singleplayer .. 3 CTF
  int id;
  bool operator==(const Entry&) const = default;
};

void Tag(Level& level, Entry e) {
  level.Objects[MaxObjects] = LevelObject{0, uint8_t(e.id & 0xFF), uint8_t(e.id >> 8), uint8_t(e.category), 0};
}
Entry TagOf(const Level& level) {
  const LevelObject& o = level.Objects[MaxObjects];
  return Entry{o.X2, o.X1 | (o.Y1 << 8)};
}

struct Model {
  std::vector<Entry> levels;
  int nextId = 1;

  int End(int category) const {  // index behind the category's last level
    int end = 0;
    for (const Entry& e : levels)
      if (e.category <= category) ++end;
    return end;
  }
  bool Valid(int n) const { return n >= 1 && n <= int(levels.size()); }
  bool Full() const { return levels.size() >= size_t(MaxLevels); }

  void Copy(int src) {
    if (!Valid(src) || Full()) return;
    Entry e = levels[src - 1];
    levels.insert(levels.begin() + End(e.category), e);
  }
  void Move(int src, int dst) {
    if (!Valid(src) || !Valid(dst) || levels[src - 1].category != levels[dst - 1].category) return;
    Entry e = levels[src - 1];
    levels.erase(levels.begin() + (src - 1));
    levels.insert(levels.begin() + (dst - 1), e);
  }
  void Delete(int n) {
    if (Valid(n)) levels.erase(levels.begin() + (n - 1));
  }
  // The new level's entry, or id 0 when the file is full.
  Entry Create(int category) {
    if (Full()) return Entry{category, 0};
    Entry e{category, nextId++};
    levels.insert(levels.begin() + End(category), e);
    return e;
  }
};

const LevelCategory Categories[] = {LevelCategory::Singleplayer, LevelCategory::Multiplayer, LevelCategory::Race,
                                    LevelCategory::Ctf};

int CountOfGameType(int t) {
  const LevelFileHeader& h = Header();
  return t <= 7 ? h.MultiCount : t == 8 ? h.RaceCount : h.CtfCount;
}

void CheckDocument(const Model& model, const std::string& step) {
  const LevelFileHeader& h = Header();
  int counts[4] = {};
  for (const Entry& e : model.levels) ++counts[e.category];
  ASSERT_LE(h.LevelCount, MaxLevels) << step;
  ASSERT_EQ(h.LevelCount, h.SingleCount + h.MultiCount + h.RaceCount + h.CtfCount) << step;
  ASSERT_EQ(h.LevelCount, int(model.levels.size())) << step;
  ASSERT_EQ(h.SingleCount, counts[0]) << step;
  ASSERT_EQ(h.MultiCount, counts[1]) << step;
  ASSERT_EQ(h.RaceCount, counts[2]) << step;
  ASSERT_EQ(h.CtfCount, counts[3]) << step;
  for (int n = 1; n <= h.LevelCount; ++n) {
    Entry e = TagOf(LevelAt(n));
    ASSERT_EQ(e, model.levels[n - 1]) << step << ", level " << n;
    ASSERT_EQ(int(CategoryOf(h, n)), e.category) << step << ", level " << n;
  }
  for (int t = 2; t <= 9; ++t) {
    int count = CountOfGameType(t);
    ASSERT_LE(h.GameLast[t], count) << step << ", game type " << t;
    if (h.GameFirst[t] != 0) {
      ASSERT_GE(h.GameLast[t], h.GameFirst[t]) << step << ", game type " << t;
    }
  }
}

// A range as the game types editor would set it: inside the category, or switched off.
void SetRandomRange(std::mt19937& rng, int t) {
  LevelFileHeader& h = Header();
  int count = CountOfGameType(t);
  int first = std::uniform_int_distribution<int>(0, count)(rng);
  h.GameFirst[t] = uint8_t(first);
  if (first != 0) h.GameLast[t] = uint8_t(std::uniform_int_distribution<int>(first, count)(rng));
}

enum class Kind { Copy, Move, Delete, Create, Range };

// Weights of copy, move, delete, create and range setting.
Kind RandomKind(std::mt19937& rng, int createWeight, int deleteWeight = 20) {
  std::discrete_distribution<int> pick({20.0, 20.0, double(deleteWeight), double(createWeight), 5.0});
  return Kind(pick(rng));
}

TEST(LevelsProperty, OperationFunctionsKeepTheDocumentConsistent) {
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    ResetState();
    std::mt19937 rng(seed);
    Model model;
    // Hover around a few levels, or run into the limit of 64.
    int createWeight = seed <= 2 ? 15 : 45, deleteWeight = seed <= 2 ? 45 : 20;
    for (int step = 0; step < 1500; ++step) {
      int count = Header().LevelCount;
      auto level = [&] { return std::uniform_int_distribution<int>(0, count + 1)(rng); };
      std::string what = "seed " + std::to_string(seed) + " step " + std::to_string(step);
      switch (RandomKind(rng, createWeight, deleteWeight)) {
        case Kind::Copy: {
          int src = level();
          what += " copy " + std::to_string(src);
          model.Copy(src);
          CopyLevel(src);
          break;
        }
        case Kind::Move: {
          int src = level(), dst = level();
          what += " move " + std::to_string(src) + " " + std::to_string(dst);
          model.Move(src, dst);
          MoveLevel(src, dst);
          break;
        }
        case Kind::Delete: {
          int n = level();
          what += " delete " + std::to_string(n);
          model.Delete(n);
          DeleteLevel(n);
          break;
        }
        case Kind::Create: {
          int category = std::uniform_int_distribution<int>(0, 3)(rng);
          what += " create " + std::to_string(category);
          Entry e = model.Create(category);
          int p = CreateLevel(Categories[category]);
          ASSERT_EQ(p != 0, e.id != 0) << what;
          if (p != 0) {
            ASSERT_EQ(p, State.CurrentLevel) << what;
            Tag(LevelAt(p), e);
          }
          break;
        }
        case Kind::Range:
          SetRandomRange(rng, std::uniform_int_distribution<int>(2, 9)(rng));
          break;
      }
      CheckDocument(model, what);
      if (HasFatalFailure()) return;
    }
  }
}

// The same through the real menu: keys for one operation, then the script ends the editor.
struct LevelsMenuProperty : ::testing::Test, ScriptedScreenTest {
  LevelsMenuProperty() { DrawScreenFrame(); }
  void RunKeys(const std::string& keys) {
    device.Type(keys);
    EXPECT_THROW(LevelsListEditor(), ScriptEnded);
    device.Snapshots.clear();
  }
};

TEST_F(LevelsMenuProperty, MenuOperationsKeepTheDocumentConsistent) {
  std::mt19937 rng(86);
  Model model;
  for (int step = 0; step < 400; ++step) {
    int count = Header().LevelCount;
    auto level = [&] { return std::uniform_int_distribution<int>(0, count)(rng); };
    auto number = [](int n) { return IntToStr(n) + "\r"; };
    bool full = model.Full();
    std::string what = "step " + std::to_string(step);
    switch (RandomKind(rng, step < 250 ? 40 : 18)) {
      case Kind::Copy: {
        int src = level();
        what += " copy " + std::to_string(src);
        if (count > 0 && !full) {
          model.Copy(src);
          RunKeys("2" + number(src));
        } else {
          RunKeys("2");  // a grey item: no prompt
        }
        break;
      }
      case Kind::Move: {
        int src = level(), dst = level();
        what += " move " + std::to_string(src) + " " + std::to_string(dst);
        if (count == 0) {
          RunKeys("3");
        } else if (src == 0) {
          RunKeys("3\r");  // the default 0 cancels
        } else {
          model.Move(src, dst);
          RunKeys("3" + number(src) + number(dst));
        }
        break;
      }
      case Kind::Delete: {
        int n = level();
        bool confirm = std::uniform_int_distribution<int>(0, 3)(rng) != 0;
        int c = confirm ? n : level();
        what += " delete " + std::to_string(n) + " confirmed " + std::to_string(c);
        if (count == 0) {
          RunKeys("4");
        } else if (n == 0) {
          RunKeys("4" + number(0));
        } else {
          if (c == n) model.Delete(n);
          RunKeys("4" + number(n) + number(c));
        }
        break;
      }
      case Kind::Create: {
        int category = std::uniform_int_distribution<int>(0, 3)(rng);
        what += " create " + std::to_string(category);
        Entry e = model.Create(category);
        RunKeys(std::string(1, char('5' + category)));
        if (e.id != 0) Tag(LevelAt(State.CurrentLevel), e);
        break;
      }
      case Kind::Range:
        SetRandomRange(rng, std::uniform_int_distribution<int>(2, 9)(rng));
        break;
    }
    CheckDocument(model, what);
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(model.nextId, 64) << "the run reached the limit of 64 levels";
}

}  // namespace
