// info: the facts of a file as text and as JSON, code page 437 converted to UTF-8.
#include "cli_fixture.h"
#include "document/level_file.h"

namespace {

// One level of each category; a title with code page 437 letters, a quote and a control byte.
void SmallPack() {
  CliTest::MakePack(1, 1, 1, 1);
  LevelFileHeader& h = Header();
  h.Title.Set("Gr\xE1\xE1 \"\x01\" \\ 1\xABx");
  h.EndType = 1;
  h.EndMessage.Set("Bye\x0D");
  h.GameFirst[1] = 2;  // the singleplayer game skips its only level
  h.GameFirst[3] = 0;
  LevelAt(2).Name.Set("Caf\x82");
  LevelAt(3).Description.Set("Track \xFA 3");
  CliTest::RefreshSizes();
  LevelAt(4).CompiledSize = 7;
}

TEST_F(CliTest, InfoAsText) {
  SmallPack();
  std::string path = Save("small.LVL");
  CliRun run = Cli({"info", path});
  EXPECT_EQ(run.Code, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(run.Out, "File:          " + path + " (4441 bytes, format 53)\n" +
R"(Title:         Grßß "☺" \ 1½x
Description:   Not done yet. Obviously.
Hiscore name:  WOR
End:           MESSAGE: Bye♪
Default sprite: size 4
Level count:   4 (1 singleplayer, 1 multiplayer, 1 race, 1 CTF)

Game types:
  1 SINGLEPLAYER singleplayer 2-1 (0 levels)
  2 PEAWORM      multiplayer  1-1 (1 level)
  3 TRON         multiplayer  no levels
  4 DEATHMATCH   multiplayer  1-1 (1 level)
  5 FOODMATCH    multiplayer  1-1 (1 level)
  6 MULTIFOODM   multiplayer  1-1 (1 level)
  7 TIMEMATCH    multiplayer  1-1 (1 level)
  8 RACE         race         1-1 (1 level)
  9 CTF          CTF          1-1 (1 level)

Levels:
  LEVEL CATEGORY     NO  NAME                    DESCRIPTION             SIZE
      1 singleplayer  1  01                      Level #1                  12  not compiled
      2 multiplayer   1  Café                    Arena #1                  26
      3 race          1  01                      Track · 3                 26
      4 CTF           1  01                      Field #4                  28  (stored CompiledSize 7)

Compiled:      200 bytes (string 182 bytes, .86S file 257 bytes)
User memory:   0.21% of 96000 bytes
)");
}

TEST_F(CliTest, InfoAsJson) {
  SmallPack();
  std::string path = Save("small.LVL");
  CliRun run = Cli({"info", "--json", path});
  EXPECT_EQ(run.Code, 0) << run.Err;
  EXPECT_EQ(run.Out, "{\n  \"file\": \"" + path + "\",\n" + R"(  "fileSize": 4441,
  "fileVersion": 53,
  "title": "Grßß \"☺\" \\ 1½x",
  "description": "Not done yet. Obviously.",
  "hiscoreName": "WOR",
  "endType": 1,
  "endTypeName": "MESSAGE",
  "endMessage": "Bye♪",
  "defaultSpriteSize": 4,
  "counts": {"singleplayer": 1, "multiplayer": 1, "race": 1, "ctf": 1, "levels": 4},
  "gameTypes": [
    {"gameType": 1, "name": "SINGLEPLAYER", "category": "singleplayer", "first": 2, "last": 1, "levels": 0},
    {"gameType": 2, "name": "PEAWORM", "category": "multiplayer", "first": 1, "last": 1, "levels": 1},
    {"gameType": 3, "name": "TRON", "category": "multiplayer", "first": 0, "last": 1, "levels": 0},
    {"gameType": 4, "name": "DEATHMATCH", "category": "multiplayer", "first": 1, "last": 1, "levels": 1},
    {"gameType": 5, "name": "FOODMATCH", "category": "multiplayer", "first": 1, "last": 1, "levels": 1},
    {"gameType": 6, "name": "MULTIFOODM", "category": "multiplayer", "first": 1, "last": 1, "levels": 1},
    {"gameType": 7, "name": "TIMEMATCH", "category": "multiplayer", "first": 1, "last": 1, "levels": 1},
    {"gameType": 8, "name": "RACE", "category": "race", "first": 1, "last": 1, "levels": 1},
    {"gameType": 9, "name": "CTF", "category": "ctf", "first": 1, "last": 1, "levels": 1}
  ],
  "levels": [
    {"level": 1, "category": "singleplayer", "number": 1, "name": "01", "description": "Level #1", "compiledSize": 12, "storedCompiledSize": 12, "compiled": false},
    {"level": 2, "category": "multiplayer", "number": 1, "name": "Café", "description": "Arena #1", "compiledSize": 26, "storedCompiledSize": 26, "compiled": true},
    {"level": 3, "category": "race", "number": 1, "name": "01", "description": "Track · 3", "compiledSize": 26, "storedCompiledSize": 26, "compiled": true},
    {"level": 4, "category": "ctf", "number": 1, "name": "01", "description": "Field #4", "compiledSize": 28, "storedCompiledSize": 7, "compiled": true}
  ],
  "compiledLength": 200,
  "stringLength": 182,
  "variableFileSize": 257,
  "userMemory": 96000,
  "userMemoryPercent": 0.21
}
)");
}

TEST_F(CliTest, InfoOfAnEmptyDocumentFromStandardInput) {
  std::string bytes = LevelFileBytes(State.Document);
  // Trailing bytes count in the size, as they do when the editor loads a file.
  CliRun run = Cli({"info", "-", "--json"}, bytes + "abc");
  EXPECT_EQ(run.Code, 0);
  EXPECT_NE(run.Out.find("\"file\": null,\n  \"fileSize\": 1180,"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("\"levels\": [],\n"), std::string::npos) << run.Out;
  CliRun text = Cli({"info", "-"}, bytes);
  EXPECT_NE(text.Out.find("File:          (standard input) (1177 bytes, format 53)\n"), std::string::npos);
  EXPECT_NE(text.Out.find("\nLevels:\n  none\n"), std::string::npos) << text.Out;
}

TEST_F(CliTest, JsonStringsAreEscapedAndValidUtf8) {
  EXPECT_EQ(JsonString("a\"b\\c\n\t\x01\x7F"), "\"a\\\"b\\\\c\\n\\t\\u0001\\u007F\"");
  EXPECT_EQ(JsonString("caf\xC3\xA9"), "\"caf\xC3\xA9\"");
  // Bytes that are not UTF-8 (a file name from the command line) become U+FFFD.
  EXPECT_EQ(JsonString("a\xFF" "b\xC3"), "\"a\xEF\xBF\xBD" "b\xEF\xBF\xBD\"");
  EXPECT_EQ(JsonString("\xE0\x80\x80"), "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"");
  EXPECT_EQ(Cp437ToUtf8(std::string("\x00\x1B\x7F\xC4\xB3\xE1\xFA\xFF", 8)), " ←⌂─│ß·\xC2\xA0");
}

}  // namespace
