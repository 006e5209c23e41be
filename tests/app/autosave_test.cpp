// The autosave: the rescue copy a moment after a change, only while no key is pending, at most once
// a second; removed by SAVE, a deliberate QUIT and an undo back to the file as saved.
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/autosave.h"
#include "app/exit_menu.h"
#include "app_fixture.h"
#include "document/history.h"
#include "editors/main_menu.h"
#include "platform/device.h"

namespace {

// The rescue copy's contents each time the idle work changed them, with the clock's time.
struct CopyWrite {
  int64_t At;
  std::string Bytes;  // empty: removed
};
std::vector<CopyWrite>* Writes = nullptr;

int RecordingIdle() {
  const std::string before = AppTest::Read("WORK.SAV");
  const int again = TunnelixIdle();
  const std::string after = AppTest::Read("WORK.SAV");
  if (Writes && after != before) Writes->push_back(CopyWrite{TheDevice().NowMs(), after});
  return again;
}

struct AutosaveTest : AppTest {
  std::vector<CopyWrite> writes;
  AutosaveTest() {
    Open("WORK", "Work title");
    Writes = &writes;
    IdleHook = RecordingIdle;
  }
  ~AutosaveTest() override {
    IdleHook = nullptr;
    Writes = nullptr;
  }
  // The main menu, left and entered again, until the script ends.
  void RunMainMenu() {
    try {
      for (;;) MainMenu();
    } catch (const ScriptEnded&) {
    }
  }
  static std::string Saved() { return LevelFileBytes(KeptDocument()); }
};

TEST_F(AutosaveTest, AChangeReachesTheRescueCopyASecondAfterTheLastKey) {
  device.Type("1Retitled\r");
  device.Pause(3000);
  RunMainMenu();
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].At, AutosaveQuietMs);
  EXPECT_EQ(writes[0].Bytes, Saved());
  EXPECT_EQ(Header().Title.Text(), "Retitled");
  EXPECT_EQ(Read("WORK.LVL"), FileWithTitle("Work title"));  // the working file stays as it was
}

TEST_F(AutosaveTest, NothingIsWrittenWhileKeysArePending) {
  device.Type("1One\r1Two\r1Three\r2Four\r");
  RunMainMenu();
  EXPECT_TRUE(writes.empty());
  EXPECT_FALSE(std::filesystem::exists("WORK.SAV"));
}

// Typing on with short pauses: the copy is written within about two seconds of a change, between
// two keys, and never twice within a second.
TEST_F(AutosaveTest, TypingOnWritesWithinTwoSecondsAndAtMostOnceASecond) {
  for (int i = 0; i < 20; ++i) {
    device.Type("1T" + std::to_string(i) + "\r");
    device.Pause(300);
  }
  RunMainMenu();
  ASSERT_GE(writes.size(), 2u);
  EXPECT_LE(writes[0].At, AutosaveLatestMs);
  for (size_t i = 1; i < writes.size(); ++i) EXPECT_GE(writes[i].At - writes[i - 1].At, AutosaveSpacingMs);
  EXPECT_NE(writes.back().Bytes, "");
}

TEST_F(AutosaveTest, UndoneBackToTheSavedFileTheCopyGoes) {
  device.Type("1Retitled\r");
  device.Pause(3000);
  device.Type("\x1f");
  device.Pause(3000);
  RunMainMenu();
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_NE(writes[0].Bytes, "");
  EXPECT_EQ(writes[1].Bytes, "");
  EXPECT_FALSE(std::filesystem::exists("WORK.SAV"));
}

// SAVE and a deliberate QUIT take the copy away; quitting with N keeps it.
TEST_F(AutosaveTest, SaveAndADeliberateQuitRemoveTheCopy) {
  struct Case {
    const char* keys;
    bool kept;
  } cases[] = {{"2", false}, {"3Y", false}, {"3N", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    writes.clear();
    device.ClearScript();
    State.QuitRequested = false;
    Header().Title.Set(std::string("Before ") + c.keys);
    device.Pause(3000);
    device.Type(c.keys);
    device.Type("5");
    ASSERT_NO_THROW(ExitMenu());  // the change, committed at the menu, is written while it waits
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(std::filesystem::exists("WORK.SAV"), c.kept);
  }
}

// A copy that cannot be written is said on the status row; the work goes on.
TEST_F(AutosaveTest, AFailedWriteIsSaid) {
  std::filesystem::create_directory("WORK.SAV");  // nothing can be renamed over a folder
  IdleHook = TunnelixIdle;
  device.Type("1Retitled\r");
  device.Pause(1500);
  RunMainMenu();
  EXPECT_EQ(screen().trimmed(25, 17, 72), "COULD NOT WRITE WORK.SAV: ERROR " + std::to_string(EISDIR));
  EXPECT_TRUE(std::filesystem::is_directory("WORK.SAV"));
}

}  // namespace
