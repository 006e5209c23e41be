// check: one fault per document and the exact line it gives; a clean document gives nothing.
#include <fstream>

#include "cli_fixture.h"
#include "document/level_file.h"
#include "tests/support/crafted_documents.h"

namespace {

void CleanPack() { MakePack(3, 2, 1, 1); }

void Objects(int n, std::initializer_list<LevelObject> objects) {
  Level& lv = LevelAt(n);
  for (const LevelObject& o : objects) lv.Objects[++lv.ObjectCount] = o;
}

TEST_F(CliTest, CheckGivesOneLinePerFault) {
  for (const CraftedDocument& d : CraftedDocuments) {
    SCOPED_TRACE(d.What);
    MakeCrafted(d);
    std::string path = Save("pack.LVL");
    CliRun run = Cli({"check", path});
    std::string expected;
    for (const std::string& line : d.Problems) expected += path + ": " + line + "\n";
    EXPECT_EQ(run.Out, expected);
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(run.Code, d.Problems.empty() ? 0 : 1);
  }
}

TEST_F(CliTest, CheckOfCleanDocumentsSaysNothing) {
  struct {
    int s, m, r, k;
  } packs[] = {{0, 0, 0, 0}, {3, 2, 1, 1}, {1, 0, 0, 0}, {0, 0, 0, 4}, {20, 20, 12, 12}};
  for (const auto& p : packs) {
    ResetState();
    MakePack(p.s, p.m, p.r, p.k);
    // Border bars of a field smaller than one screen are walls inside it.
    if (p.s > 0) {
      LevelAt(1).FieldWidth = 100, LevelAt(1).FieldHeight = 40;
      Objects(1, {{ObjBar, 98, 0, 127, 255}, {ObjBar, 2, 40, 99, 215}, {-ObjCircle, 0, 0, 200, 0}});
      RefreshSizes();
    }
    std::string path = Save("clean.LVL");
    CliRun run = Cli({"check", path});
    EXPECT_EQ(run.Code, 0) << p.s << p.m << p.r << p.k << "\n" << run.Out;
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "");
  }
}

TEST_F(CliTest, CheckReportsLoadFailuresAsTheEditorDoes) {
  CleanPack();
  std::string good = LevelFileBytes(State.Document);
  std::string badCount = good;
  badCount[374] = 6;  // LevelCount
  std::string version = good;
  version[15] = 52;
  struct {
    const char* name;
    std::string bytes;
    std::string message;
  } cases[] = {
      {"short.LVL", good.substr(0, 1177 + 816 * 7 - 1), "ERROR READING LEVEL FILE!"},
      {"header.LVL", "X" + good.substr(1), "WRONG HEADER!"},
      {"version.LVL", version, "CAN'T READ FILE VERSION 52."},
      {"count.LVL", badCount,
       "BAD LEVEL COUNT! (LevelCount 6, SingleCount + MultiCount + RaceCount + CtfCount = 3 + 2 + 1 + 1, at most 64 "
       "levels)"},
  };
  for (const auto& c : cases) {
    std::string path = Dir + "/" + c.name;
    std::ofstream(path, std::ios::binary) << c.bytes;
    CliRun run = Cli({"check", path});
    EXPECT_EQ(run.Code, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "tunnelix-cli: " + path + ": " + c.message + "\n");
    CliRun piped = Cli({"check", "-"}, c.bytes);
    EXPECT_EQ(piped.Err, "tunnelix-cli: (standard input): " + c.message + "\n");
  }
  CliRun missing = Cli({"check", Dir + "/NOPE.LVL"});
  EXPECT_EQ(missing.Code, 1);
  EXPECT_EQ(missing.Err, "tunnelix-cli: " + Dir + "/NOPE.LVL: FAILED OPENING LEVEL FILE! RUNTIME ERROR #2 (No such file "
                         "or directory)\n");
}

TEST_F(CliTest, CheckDocumentSeesCountsTheLoaderRefuses) {
  CleanPack();
  Header().LevelCount = 8;
  std::vector<std::string> lines = CheckDocument();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "header: LevelCount is 8, SingleCount + MultiCount + RaceCount + CtfCount is 7");
}

TEST_F(CliTest, CheckReadsStandardInput) {
  CleanPack();
  LevelAt(1).Worms[1].Y = 60;
  std::string bytes = LevelFileBytes(State.Document);
  CliRun run = Cli({"check", "-"}, bytes);
  EXPECT_EQ(run.Code, 1);
  EXPECT_EQ(run.Out, "(standard input): level 1: worm 1 at (63,60) is outside the field: X 2..125, Y 2..54\n");
}

}  // namespace
