// COMPILE, SAVE AND QUIT with problems: the list first with COMPILE ANYWAY? (Enter or 1 compiles, Esc
// goes back), the same list as tunnelix-cli check from the same crafted documents; after a compile
// the bottom row and the farewell say what was written.
#include <algorithm>
#include <filesystem>

#include "app/exit_menu.h"
#include "app/startup.h"
#include "app_fixture.h"
#include "compiler/compiled_data.h"
#include "console/frame.h"
#include "console/status_row.h"
#include "console/text.h"
#include "platform/device.h"
#include "tests/support/crafted_documents.h"
#include "tests/support/problems_shown.h"

namespace {

struct CompileAnyway : AppTest {
  CompileAnyway() {
    Open("WORK", "Work title");
    DrawScreenFrame();
  }
  // Keeps the file open under its name while the document becomes a crafted one.
  void Craft(const CraftedDocument& d) {
    MakeCrafted(d);
    State.FileName.Set("WORK");
    State.LoadedFileSize = 1177;
  }
  std::string Wrote() const {
    const int length = MeasureCompiledData(State.Document);
    return "WROTE WORK.86S, " + GroupDigits(length + 57) + " BYTES, " + GroupDigits(96000 - length) + " FREE";
  }
};

TEST_F(CompileAnyway, EveryCraftedDocumentShowsWhatCheckReportsBeforeItCompiles) {
  for (const CraftedDocument& d : CraftedDocuments) {
    SCOPED_TRACE(d.What);
    Craft(d);
    State.QuitRequested = false;
    std::filesystem::remove("WORK.86S");
    device.ClearScript();
    device.Snapshots.clear();
    device.Type("1");
    for (size_t i = 1; i < d.Problems.size(); ++i) device.TypeExtended(KeyDown);
    device.Type("\x1b" "5");  // back, and on to the main menu
    ExitMenu();
    std::vector<std::string> expected, shown;
    for (const std::string& line : d.Problems) expected.push_back(UpperCase(line));
    // At COMPILE the list scrolls instead of marking: the problems are those shown, first to last.
    for (const Snapshot& shot : device.Snapshots)
      for (const std::string& item : ProblemsShown(Screen(shot)).Items)
        if (std::find(shown.begin(), shown.end(), item) == shown.end()) shown.push_back(item);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(State.QuitRequested, d.Problems.empty());
    // A clean document compiles at once; any other is left as it was, nothing written.
    EXPECT_EQ(std::filesystem::exists("WORK.86S"), d.Problems.empty());
  }
}

TEST_F(CompileAnyway, EnterOrOneCompilesEscGoesBack) {
  struct Case {
    const char* keys;
    bool compiled;
  } cases[] = {{"\r", true}, {"1", true}, {"\x1b" "5", false}, {"-5", false}, {"xyq2\x1b" "5", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Craft(CraftedDocuments[1]);
    Header().Title.Set("Changed");
    State.QuitRequested = false;
    std::filesystem::remove("WORK.86S");
    std::filesystem::remove("WORK.LVL");
    device.ClearScript();
    device.Snapshots.clear();
    device.Type("1");
    device.Type(c.keys);
    ExitMenu();
    EXPECT_EQ(State.QuitRequested, c.compiled);
    EXPECT_EQ(std::filesystem::exists("WORK.86S"), c.compiled);
    EXPECT_EQ(std::filesystem::exists("WORK.LVL"), c.compiled) << "saved only when compiled";
    // The question, on the prompt area's last row.
    bool asked = false;
    for (const Snapshot& shot : device.Snapshots) {
      ShownProblems p = ProblemsShown(Screen(shot));
      if (!p.Open) continue;
      asked = true;
      EXPECT_EQ(p.Caption, "1 PROBLEM");
      EXPECT_EQ(p.Hint, "THE COMPILED FILE MAY NOT WORK");
      EXPECT_EQ(p.Question, "COMPILE ANYWAY? [ENTER/1=YES, ESC=NO]");
      EXPECT_EQ(p.Marked, -1);
    }
    EXPECT_TRUE(asked);
    EXPECT_EQ(CompiledNote(), c.compiled ? Wrote() : "");
  }
}

TEST_F(CompileAnyway, DataTheCompilerRefusesIsStillRefused) {
  Craft(*std::find_if(CraftedDocuments.begin(), CraftedDocuments.end(),
                      [](const CraftedDocument& d) { return std::string(d.What) == "level block past 3968 bytes"; }));
  device.Type("1\r");  // compile anyway
  device.Type("x5");   // the report, then on to the main menu
  ExitMenu();
  EXPECT_FALSE(State.QuitRequested);
  EXPECT_FALSE(std::filesystem::exists("WORK.86S"));
  EXPECT_EQ(CompiledNote(), "");
}

TEST_F(CompileAnyway, TheBottomRowAndTheFarewellSayWhatWasWritten) {
  Craft(CraftedDocuments[0]);
  device.Type("1");
  ExitMenu();
  ASSERT_TRUE(State.QuitRequested);
  EXPECT_EQ(Read("WORK.86S").size(), size_t(MeasureCompiledData(State.Document) + 57));
  const std::string bottom = screen().row(25, 1, 72);
  EXPECT_NE(bottom.find(Wrote()), std::string::npos) << bottom;
  EXPECT_TRUE(Wrote().starts_with("WROTE WORK.86S, ")) << Wrote();
}

// The whole run: the farewell keeps the line of what was written, under BYEBYE.
TEST_F(CompileAnyway, TheFarewellKeepsWhatWasWritten) {
  device.HasMouse = true;
  device.Type("\x1b" "1");  // leave the main menu, COMPILE, SAVE AND QUIT
  EXPECT_EQ(RunTunnelix("WORK"), 0);
  EXPECT_TRUE(device.Closed);
  EXPECT_EQ(device.ClosedFirstRow, 1);
  EXPECT_EQ(device.ClosedLastRow, 4);
  Screen s = screen();
  EXPECT_EQ(s.trimmed(1), "EXITING TUNNELIX 0.53.");
  EXPECT_EQ(s.trimmed(2), "BYEBYE..");
  EXPECT_EQ(s.trimmed(3), Wrote());
  EXPECT_EQ(s.trimmed(4), "");
}

}  // namespace
