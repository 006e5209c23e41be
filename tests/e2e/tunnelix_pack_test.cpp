// A level author builds a pack in the real editor: levels of all four categories created, copied,
// moved and deleted, game types set, then compiled. The files are read back by the loader, by the
// compiler on the loaded document and by libtifiles.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <vector>

#include "compiler/compiled_data.h"
#include "tests/support/tifiles_reader.h"
#include "compiler/ti86_file.h"
#include "document/level_file.h"
#include "document/state.h"
#include "tunnelix_tmux.h"
#include "tests/support/scratch_dir.h"

namespace {

const std::string Binary = TUNNELIX_BIN_DIR "/tunnelix";
const std::string Divider = "\xE2\x94\x82";  // the '│' of column 41 as the pane shows it

std::vector<std::string> Rows(const std::string& screen) {
  std::vector<std::string> rows;
  std::istringstream in(screen);
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  return rows;
}

std::string Trimmed(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// Rows first..last of one half of the screen: left of the divider or right of it, trailing spaces
// removed, empty rows left out.
std::vector<std::string> Half(const std::string& screen, bool right, int first, int last) {
  std::vector<std::string> rows = Rows(screen), half;
  for (int r = first; r <= last && r <= int(rows.size()); ++r) {
    size_t at = rows[r - 1].find(Divider);
    if (at == std::string::npos) continue;
    std::string part = right ? rows[r - 1].substr(at + Divider.size()) : rows[r - 1].substr(0, at);
    if (!Trimmed(part).empty()) half.push_back(Trimmed(part));
  }
  return half;
}

// The side list of the information panel (rows 3-13).
std::vector<std::string> SideList(const std::string& screen) { return Half(screen, true, 3, 13); }

std::string Joined(const std::vector<std::string>& rows) {
  std::string s;
  for (const std::string& r : rows) s += r + "\n";
  return s;
}

bool WaitUntil(const TmuxPane& pane, const std::function<bool(const std::string&)>& shown, const std::string& what,
               double seconds = 30) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (shown(pane.Screen())) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ADD_FAILURE() << "never shown: " << what << "\n" << pane.Screen();
  return false;
}

// Back at the levels list (no prompt open) with this side list.
bool WaitForLevelsList(const TmuxPane& pane, const std::vector<std::string>& list) {
  return WaitUntil(
      pane,
      [&](const std::string& s) {
        return s.find("EDIT LEVELS") != std::string::npos && s.find("INPUT") == std::string::npos &&
               SideList(s) == list;
      },
      "the levels list\n" + Joined(list));
}

bool Answer(const TmuxPane& pane, const std::string& caption, int value) {
  return pane.Answer(caption, std::to_string(value));
}

struct Prompted {
  const char* caption;
  int value;
};

// One action of the levels list editor: a menu item, its answers, and the side list afterwards.
struct LevelsStep {
  const char* what;
  const char* item;
  std::vector<Prompted> answers;
  std::vector<std::string> list;
};

struct TunnelixPack : ::testing::Test {
  ScratchDir scratch;
  std::filesystem::path dir = scratch.Path;
  ~TunnelixPack() override { ResetState(); }

  std::string Read(const std::string& name) const { return scratch.Read(name); }

  // Starts the editor from the pane's shell, its exit code shown after it ends.
  static void Start(const TmuxPane& pane) { pane.StartEditor(Binary + "; echo \"EXIT=$?\""); }
};

TEST_F(TunnelixPack, AuthorBuildsRearrangesAndCompilesAPack) {
  TmuxPane pane(dir.string());
  Start(pane);
  ASSERT_FALSE(HasFailure());

  pane.Type("1");
  ASSERT_TRUE(pane.WaitFor("ENTER LEVELNAME", 30));
  pane.Line("PACK");
  ASSERT_TRUE(pane.WaitFor("5: LEVELS (0)", 30));
  EXPECT_EQ(Read("PACK.LVL").size(), 1177u);

  pane.Type("5");
  ASSERT_TRUE(WaitUntil(
      pane, [](const std::string& s) { return SideList(s) == std::vector<std::string>{"NONE PRESENT"}; },
      "an empty levels list"));

  // Creates in a mixed order: each goes to the end of its category; singleplayer, race and CTF
  // descriptions carry the overall position, arenas the multiplayer count.
  const std::string L1 = "Level #1", L2 = "Level #2", L3 = "Level #3", A1 = "Arena #1", A2 = "Arena #2",
                    T4 = "Track #4", F3 = "Field #3", C1 = "Copy of Arena #1";
  auto numbered = [](std::vector<std::string> descriptions) {
    for (size_t i = 0; i < descriptions.size(); ++i)
      descriptions[i] = std::to_string(i + 1) + ": " + descriptions[i];
    return descriptions;
  };
  const std::vector<std::string> beforeDelete = numbered({L2, L3, L1, A1, A2, C1, T4, F3});
  const LevelsStep steps[] = {
      {"create singleplayer", "5", {}, numbered({L1})},
      {"create multiplayer", "6", {}, numbered({L1, A1})},
      {"create CTF", "8", {}, numbered({L1, A1, F3})},
      {"create singleplayer", "5", {}, numbered({L1, L2, A1, F3})},
      {"create race", "7", {}, numbered({L1, L2, A1, T4, F3})},
      {"create multiplayer", "6", {}, numbered({L1, L2, A1, A2, T4, F3})},
      {"create singleplayer", "5", {}, numbered({L1, L2, L3, A1, A2, T4, F3})},
      {"copy arena 4 to the end of the arenas", "2", {{"COPY WHICH LEVEL", 4}},
       numbered({L1, L2, L3, A1, A2, C1, T4, F3})},
      {"move level 1 to 3", "3", {{"MOVE WHICH LEVEL", 1}, {"NEW LEVEL NUMBER", 3}}, beforeDelete},
      {"move across categories, refused", "3", {{"MOVE WHICH LEVEL", 3}, {"NEW LEVEL NUMBER", 4}}, beforeDelete},
      {"delete with another number, refused", "4",
       {{"DELETE WHICH LEVEL", 5}, {"PLEASE CONFIRM LEVEL TO *REMOVE*", 6}}, beforeDelete},
      {"delete level 5", "4", {{"DELETE WHICH LEVEL", 5}, {"PLEASE CONFIRM LEVEL TO *REMOVE*", 5}},
       numbered({L2, L3, L1, A1, C1, T4, F3})},
  };
  for (const LevelsStep& step : steps) {
    SCOPED_TRACE(step.what);
    pane.Type(step.item);
    for (const Prompted& a : step.answers) ASSERT_TRUE(Answer(pane, a.caption, a.value));
    // A create opens the level editor on the new level; the author goes straight back.
    if (std::string(step.what).rfind("create", 0) == 0) {
      ASSERT_TRUE(pane.WaitFor("EDIT LEVEL #", 30));
      pane.Press("Escape");
    }
    ASSERT_TRUE(WaitForLevelsList(pane, step.list));
  }

  pane.Press("Escape");
  ASSERT_TRUE(pane.WaitFor("5: LEVELS (7)", 30));

  // Game types, where the side list counts within each category.
  pane.Type("4");
  const std::vector<std::string> withinCategories = {"1: Level #2", "2: Level #3", "3: Level #1",      "1: Arena #1",
                                                     "2: Copy of Arena #1", "1: Track #4", "1: Field #3"};
  ASSERT_TRUE(WaitUntil(
      pane,
      [&](const std::string& s) {
        return s.find("EDIT GAMETYPES") != std::string::npos && SideList(s) == withinCategories;
      },
      "the game types editor\n" + Joined(withinCategories)));
  pane.Type("1");
  ASSERT_TRUE(Answer(pane, "ENTER LEVELS TO SKIP", 0));
  ASSERT_TRUE(Answer(pane, "ENTER LEVELS SELECTABLE", 2));
  ASSERT_TRUE(pane.WaitFor("SINGLEPLAYER (2 OF 3)", 30));
  pane.Type("2");
  ASSERT_TRUE(Answer(pane, "ENTER NEW STARTING LEVEL", 1));
  ASSERT_TRUE(Answer(pane, "ENTER LAST LEVEL NUMBER", 1));
  // The copy grew PEAWORM to MULTIFOODM to three arenas and the delete pulled them back to two;
  // TIMEMATCH does not follow copies.
  const std::vector<std::string> gameTypes = {
      "1>>SINGLEPLAYER (2 OF 3)", "2: PEAWORM (1-1)",    "3: TRON (1-2)",    "4: DEATHMATCH (1-2)", "5: FOODMATCH (1-2)",
      "6: MULTIFOODM (1-2)",      "7: TIMEMATCH (1-2)", "8: RACE (1 OF 1)", "9: CTF (1 OF 1)"};
  ASSERT_TRUE(WaitUntil(
      pane,
      [&](const std::string& s) { return s.find("INPUT") == std::string::npos && Half(s, false, 3, 11) == gameTypes; },
      "the game types\n" + Joined(gameTypes)));

  pane.Press("Escape");
  ASSERT_TRUE(pane.WaitFor("5: LEVELS (7)", 30));
  std::string facts = pane.Screen();
  pane.Press("Escape");
  ASSERT_TRUE(pane.WaitFor("COMPILE, SAVE AND QUIT", 30));
  pane.Type("1");
  ASSERT_TRUE(pane.WaitFor("EXIT=0", 30));
  EXPECT_NE(pane.Screen().find("EXITING TUNNELIX 0.53.\nBYEBYE..\n"), std::string::npos) << pane.Screen();

  // Nothing but the two files: no rescue copy, no temporary left behind.
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"PACK.86S", "PACK.LVL"}));

  // The working file, read back by the loader.
  const std::string lvl = (dir / "PACK.LVL").string();
  EXPECT_EQ(Read("PACK.LVL").size(), 1177u + 816u * 7);
  ResetState();
  uint32_t size = 0;
  ASSERT_EQ(LoadLevelFileFrom(lvl, State.Document, size).Result, LoadResult::Ok);
  EXPECT_EQ(size, 1177u + 816u * 7);
  const LevelFileHeader& h = Header();
  EXPECT_EQ(h.SingleCount, 3);
  EXPECT_EQ(h.MultiCount, 2);
  EXPECT_EQ(h.RaceCount, 1);
  EXPECT_EQ(h.CtfCount, 1);
  EXPECT_EQ(h.LevelCount, 7);
  const int first[10] = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  const int last[10] = {0, 2, 1, 2, 2, 2, 2, 2, 1, 1};
  for (int t = 1; t <= 9; ++t) {
    EXPECT_EQ(h.GameFirst[t], first[t]) << GameTypeNames[t];
    EXPECT_EQ(h.GameLast[t], last[t]) << GameTypeNames[t];
  }
  // The level editor, which each create opens, names a singleplayer level by its number then; the
  // move afterwards does not rename them.
  const struct {
    const char* description;
    const char* name;
  } levels[] = {{"Level #2", "02"}, {"Level #3", "03"}, {"Level #1", "01"}, {"Arena #1", "01"},
                {"Copy of Arena #1", "01"}, {"Track #4", "01"}, {"Field #3", "01"}};
  for (int n = 1; n <= 7; ++n) {
    EXPECT_EQ(LevelAt(n).Description.Text(), levels[n - 1].description) << "level " << n;
    EXPECT_EQ(LevelAt(n).Name.Text(), levels[n - 1].name) << "level " << n;
  }
  // The copy is its source byte for byte after the description.
  const size_t afterDescription = offsetof(Level, Name);
  EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(&LevelAt(4)) + afterDescription,
                        reinterpret_cast<const char*>(&LevelAt(5)) + afterDescription, sizeof(Level) - afterDescription),
            0);

  // The variable file: what the compiler makes of the loaded document, and one string "pack" for
  // libtifiles; its data section is as long as the main menu said.
  const std::string s86 = Read("PACK.86S");
  std::string expected;
  ASSERT_EQ(BuildVariableFile(State.Document, "PACK", expected).Result, CompileResult::Ok);
  EXPECT_EQ(s86, expected);
  ASSERT_GE(s86.size(), 75u);
  ExpectReadableByTifiles((dir / "PACK.86S").string(), "pack", s86.substr(73, s86.size() - 75));
  const std::string compiled = "COMPILED: " + std::to_string(s86.size() - 57) + " BYTES";
  EXPECT_NE(facts.find(compiled), std::string::npos) << compiled << "\n" << facts;
}

}  // namespace
