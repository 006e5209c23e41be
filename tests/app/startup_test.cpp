// Start-up, the whole run to the farewell, and the ways the program ends early.
#include <cstring>

#include "app/startup.h"
#include "app_fixture.h"
#include "platform/rescue_copy.h"

namespace {


using StartUpTest = AppTest;

// A multiplexer that holds Esc for long: the chooser's status row says what goes back at once.
TEST_F(StartUpTest, ASlowEscapeIsNotedOnTheStatusRow) {
  for (int escapeMs : {-1, 10, 99, 100, 500}) {
    SCOPED_TRACE(escapeMs);
    ResetState();
    device.Snapshots.clear();
    device.HasMouse = true;
    device.Type("\x1b");
    EXPECT_EQ(RunTunnelix("", "", escapeMs), 0);
    Screen chooser(*ShotsOf(device, WaitKind::ReadKey).front());
    EXPECT_EQ(chooser.trimmed(2, 1, 40), "CHOOSE LEVELFILE");
    EXPECT_EQ(chooser.trimmed(25, 1, 72).find(SlowEscapeNote) != std::string::npos, escapeMs >= 100)
        << chooser.trimmed(25);
    EXPECT_EQ(chooser.trimmed(25, 74), "v0.53\xE1");  // the version as it was
  }
}

TEST_F(StartUpTest, MouseProbeAndLoadingLines) {
  for (bool mouse : {false, true}) {
    ResetState();
    ScriptedDevice probe;
    probe.HasMouse = mouse;
    SetDevice(&probe);
    if (!mouse) probe.Type("x");  // the key the missing mouse waits for
    probe.Type("\x1b");
    EXPECT_EQ(RunTunnelix(), 0);
    SCOPED_TRACE(mouse);
    EXPECT_EQ(State.MousePresent, mouse);

    std::vector<const Snapshot*> delays = ShotsOf(probe, WaitKind::Delay);
    ASSERT_EQ(delays.size(), 1u);
    EXPECT_EQ(probe.DelayedMilliseconds, 250);
    Screen loading(*delays[0]);
    EXPECT_EQ(loading.trimmed(2, 1, 40), "LOADING TUNNELIX...");
    EXPECT_EQ(loading.trimmed(3, 1, 40), "1: TUNNELIX STARTED");
    EXPECT_EQ(loading.trimmed(4, 1, 40), mouse ? "2: MOUSE...  FOUND" : "2: MOUSE...  NOT FOUND!");
    EXPECT_EQ(loading.trimmed(5, 1, 40), "3: SEARCHING FOR LEVELS");
    EXPECT_EQ(loading.trimmed(6, 1, 40), "4: ALL DONE!");
    for (int row = 3; row <= 6; ++row) {
      EXPECT_EQ(loading.fg(1, row), 14);
      EXPECT_EQ(loading.fg(2, row), 7);
      EXPECT_EQ(loading.fg(10, row), 7);
    }

    // Without a mouse the program waited for a key on the loading screen; then the chooser.
    std::vector<const Snapshot*> keyWaits = ShotsOf(probe, WaitKind::ReadKey);
    ASSERT_EQ(keyWaits.size(), mouse ? 1u : 2u);
    if (!mouse) {
      EXPECT_EQ(Screen(*keyWaits[0]).trimmed(4, 1, 40), "2: MOUSE...  NOT FOUND!");
    }
    EXPECT_EQ(Screen(*keyWaits.back()).trimmed(2, 1, 40), "CHOOSE LEVELFILE");

    // Cancel in the chooser at start-up: the end at once, without the farewell.
    EXPECT_TRUE(probe.Closed);
    EXPECT_GT(probe.ClosedFirstRow, probe.ClosedLastRow);
    SetDevice(&device);
  }
}

TEST_F(StartUpTest, NewUserCreatesEditsSavesAndQuits) {
  device.HasMouse = true;
  device.Type("1\r");                       // create WORMLVL1
  device.Type("1My Levels\r");              // new title
  device.Type("\x1b");                    // leave the main menu
  device.Type("2");                         // save
  device.Type("3Y");                        // quit
  EXPECT_EQ(RunTunnelix(), 0);

  std::string bytes = Read("WORMLVL1.LVL");
  ASSERT_EQ(bytes.size(), 1177u);
  EXPECT_EQ(bytes.substr(16, 10), "\x09My Levels");
  EXPECT_EQ(State.LoadedFileSize, 1177u);

  // The farewell on rows 1-3, which stay in the terminal.
  Screen s = screen();
  EXPECT_EQ(s.trimmed(1), "EXITING TUNNELIX 0.53.");
  EXPECT_EQ(s.fg(1, 1), 7);
  EXPECT_EQ(s.fg(9, 1), 15);
  EXPECT_EQ(s.fg(21, 1), 15);
  EXPECT_EQ(s.fg(22, 1), 7);
  EXPECT_EQ(s.trimmed(2), "BYEBYE..");
  for (int row = 3; row <= 25; ++row) EXPECT_EQ(s.trimmed(row), "") << row;
  EXPECT_EQ(s.bg(80, 25), 0);
  EXPECT_TRUE(device.Closed);
  EXPECT_EQ(device.ClosedFirstRow, 1);
  EXPECT_EQ(device.ClosedLastRow, 3);
}

// A failed load at start-up writes its report at the cursor and ends with exit code 0; the report's
// rows are the ones handed to the terminal, without the divider beside them.
TEST_F(StartUpTest, FailedLoadEndsTheProgramWithTheReport) {
  std::string wrongVersion = FileWithTitle("x");
  wrongVersion[15] = 52;
  std::string wrongHeader = FileWithTitle("x");
  wrongHeader[0] = 't';
  struct Case {
    const char* keys;
    const char* file;
    std::string bytes;
    int firstRow;
    std::vector<std::string> report;
  } cases[] = {
      {"2PLAIN\r", "PLAIN.LVL", "", 20, {"WARNING!! ERROR READING LEVEL FILE!"}},  // an empty file
      {"3", "SHORT.LVL", FileWithTitle("x").substr(0, 1000), 15, {"WARNING!! ERROR READING LEVEL FILE!"}},
      {"3", "HEAD.LVL", wrongHeader, 15, {"WARNING!! WRONG HEADER!"}},
      {"3", "OLD.LVL", wrongVersion, 15, {"CAN'T READ FILE VERSION 52."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys + std::string(c.file ? c.file : ""));
    Clear();
    if (c.file) Write(c.file, c.bytes);
    ResetState();
    ScriptedDevice d;
    d.HasMouse = true;
    SetDevice(&d);
    d.Type(c.keys);
    EXPECT_EQ(RunTunnelix(), 0);
    Screen s(d);
    int last = c.firstRow + int(c.report.size()) - 1;
    for (size_t i = 0; i < c.report.size(); ++i) EXPECT_EQ(s.trimmed(c.firstRow + int(i)), c.report[i]);
    if (c.report[0].starts_with("WARNING")) {
      EXPECT_EQ(s.fg(1, c.firstRow), 15);
      EXPECT_EQ(s.fg(11, c.firstRow), 7);
    }
    EXPECT_EQ(d.ClosedFirstRow, c.firstRow);
    EXPECT_EQ(d.ClosedLastRow, last);
    EXPECT_EQ(State.LoadedFileSize, 0u);
    SetDevice(&device);
  }
}

TEST_F(StartUpTest, FailedCreateAtStartUpEndsWithTheErrorNumber) {
  device.HasMouse = true;
  device.Type("1NEW\r");
  {
    FileSizeLimit tooSmall(1000);  // the new file is 1177 bytes
    EXPECT_EQ(RunTunnelix(), EFBIG);
  }
  EXPECT_EQ(screen().trimmed(20), "WARNING!! FAILED SAVING LEVEL FILE!");
  EXPECT_EQ(screen().trimmed(21), "RUNTIME ERROR #27");
  EXPECT_EQ(scratch.Entries(), std::vector<std::string>{});  // no temporary file left
  EXPECT_EQ(device.ClosedFirstRow, 20);
  EXPECT_EQ(device.ClosedLastRow, 21);
}

// The copy a signal writes: the open document as the last wait handed it over, beside the working file.
TEST_F(StartUpTest, TheRescueCopyIsTheOpenDocumentBesideTheWorkingFile) {
  char line[256];
  KeepRescueCopyOfDocument();
  EXPECT_EQ(WriteRescueCopy(line, sizeof line), 0u);  // nothing open yet: nothing written
  EXPECT_FALSE(std::filesystem::exists(".SAV"));

  Open("WORK", "Saved title");
  std::string onDisk = Read("WORK.LVL");
  Header().Title.Set("Unsaved title");
  KeepRescueCopyOfDocument();
  Header().Title.Set("Changed since");  // not handed over yet
  std::string said(line, WriteRescueCopy(line, sizeof line));
  EXPECT_EQ(said, "tunnelix: the open document was written to WORK.SAV");
  Header().Title.Set("Unsaved title");
  EXPECT_EQ(Read("WORK.SAV"), LevelFileBytes(State.Document));
  EXPECT_EQ(Read("WORK.LVL"), onDisk);

  std::filesystem::remove("WORK.SAV");
  std::filesystem::create_directory("WORK.SAV");
  said.assign(line, WriteRescueCopy(line, sizeof line));
  EXPECT_EQ(said, "tunnelix: could not write the open document to WORK.SAV (error " + std::to_string(EISDIR) + ")");
}

}  // namespace
