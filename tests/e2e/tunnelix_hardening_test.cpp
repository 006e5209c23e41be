// The real editor against the faults an unlucky user or a hostile neighbour meets: files that are not
// regular files, links planted beside the working file, signals of every kind, a second signal in
// the middle of a save, a file-size limit, names with control bytes.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "document/level_file.h"
#include "document/records.h"
#include "editor_pty.h"
#include "tests/support/documents.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

struct Hardening : ::testing::Test {
  ScratchDir scratch;
  ScratchDir elsewhere;  // outside the editor's folder: what a planted link points at
  std::string dir = scratch.Path.string();

  // A working file: the built-in header with this title.
  static std::string FileWithTitle(const std::string& title) {
    LevelFile file{};
    file.Header = InitialHeader();
    file.Header.Title.Set(title);
    return LevelFileBytes(file);
  }
  // A link someone else planted: owned by nobody where we may give it away (as root).
  static void PlantLink(const std::string& target, const std::string& link) {
    fs::create_symlink(target, link);
    if (geteuid() == 0) {
      EXPECT_EQ(lchown(link.c_str(), 65534, 65534), 0);
    }
  }
  // WORK.LVL with one singleplayer level, as `change` leaves it.
  void WriteOneLevel(void (*change)(Level&)) {
    MakeDocument(1, 0, 0, 0);
    change(LevelAt(1));
    scratch.Write("WORK.LVL", LevelFileBytes(State.Document));
    ResetState();
  }
  // `tunnelix WORK`, in the level editor of its level 1.
  static bool ReachLevelEditor(EditorPty& editor) {
    return editor.WaitForText("5: LEVELS") && editor.Answer("5", "EDIT LEVEL") && editor.Answer("1", "EDIT WHICH LEVEL") &&
           editor.Answer("1\r", "EDIT LEVEL #1");
  }
  static EditorStart OpeningWork() {
    EditorStart start;
    start.args = {"WORK"};
    return start;
  }
  static bool IsFifo(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
  }
};

// Every signal whose default action would end the editor writes the rescue copy, gives the terminal
// back and ends with 128 + the signal, Ctrl-\ (SIGQUIT) typed at the keyboard included.
TEST_F(Hardening, EverySignalThatWouldEndTheEditorKeepsTheWork) {
  std::vector<int> signals = {SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
                              SIGIO,   SIGPWR,  SIGSTKFLT, SIGRTMIN, SIGRTMIN + 5, SIGRTMAX};
  for (int sig : signals) {
    SCOPED_TRACE(sig);
    scratch.Clear();
    EditorPty editor(dir);
    ASSERT_TRUE(editor.CreateAndRetitle("WORK", "Not saved yet"));
    if (sig == SIGQUIT)
      editor.Send("\x1c");  // Ctrl-\ at the keyboard
    else
      editor.Signal(sig);
    EXPECT_EQ(editor.Wait(), 128 + sig);
    EXPECT_TRUE(editor.Restored());
    EXPECT_TRUE(editor.Shows("tunnelix: the open document was written to WORK.SAV")) << editor.ScreenText();
    EXPECT_EQ(TitleOf(scratch.Read("WORK.SAV")), "Not saved yet");
    EXPECT_EQ(TitleOf(scratch.Read("WORK.LVL")), "Custom Worm Level");  // the working file is not touched
  }
}

// SIGPIPE and SIGXFSZ end nothing: a write they would interrupt fails and is reported instead.
TEST_F(Hardening, SigpipeAndSigxfszAreIgnored) {
  EditorPty editor(dir);
  ASSERT_TRUE(editor.CreateAndRetitle("WORK", "Still here"));
  editor.Signal(SIGPIPE);
  editor.Signal(SIGXFSZ);
  editor.Pump(300);
  ASSERT_TRUE(editor.Alive());
  ASSERT_TRUE(editor.Answer("\x1b", "CONTINUE EDITING"));
  editor.Signal(SIGTERM);
  EXPECT_EQ(editor.Wait(), 128 + SIGTERM);
  EXPECT_TRUE(editor.Restored());
}

// Under a file-size limit (SIGXFSZ at its default, as a shell leaves it) a save fails with EFBIG and
// is reported; the working file stays as it was, no temporary file is left, the edit stays open.
TEST_F(Hardening, AFileSizeLimitFailsTheSaveWithoutLosingAnything) {
  std::string pack = FileWithTitle("Pack");
  scratch.Write("PACK.LVL", pack);  // 1177 bytes
  EditorPty editor(dir, 1000);
  ASSERT_TRUE(editor.ReachChooser());
  ASSERT_TRUE(editor.Answer("3", "PACK"));  // EDIT PACK.LVL, the one listed
  ASSERT_TRUE(editor.Retitle("Edited"));
  ASSERT_TRUE(editor.Answer("\x1b", "CONTINUE EDITING"));
  ASSERT_TRUE(editor.Answer("2", "FAILED SAVING LEVEL FILE!"));
  EXPECT_TRUE(editor.Shows("RUNTIME ERROR #" + std::to_string(EFBIG))) << editor.ScreenText();
  EXPECT_EQ(scratch.Read("PACK.LVL"), pack);
  EXPECT_EQ(scratch.Entries(), std::vector<std::string>{"PACK.LVL"});
  ASSERT_TRUE(editor.Answer("x", "CONTINUE EDITING"));
  ASSERT_TRUE(editor.Alive());

  // The rescue copy meets the same limit: it says so, and leaves nothing behind either.
  editor.Signal(SIGTERM);
  EXPECT_EQ(editor.Wait(), 128 + SIGTERM);
  EXPECT_TRUE(editor.Restored());
  EXPECT_TRUE(editor.Shows("could not write the open document to PACK.SAV (error " + std::to_string(EFBIG) + ")"))
      << editor.ScreenText();
  EXPECT_EQ(scratch.Entries(), std::vector<std::string>{"PACK.LVL"});
}

// Two quick termination signals while a save is between its temporary file and the rename: the save
// finishes, then the copy is written and the editor ends as for one signal.
TEST_F(Hardening, ASecondSignalDuringASaveLetsItFinish) {
  std::string marker = elsewhere.File("fsyncs");
  EditorPty editor(dir, 0, {"LD_PRELOAD=" SLOW_FSYNC_LIBRARY, "SLOW_FSYNC_MS=400", "SLOW_FSYNC_MARKER=" + marker});
  ASSERT_TRUE(editor.CreateAndRetitle("WORK", "Saved at last"));
  size_t before = elsewhere.Read("fsyncs").size();  // the create's own
  ASSERT_TRUE(editor.Answer("\x1b", "CONTINUE EDITING"));
  editor.Send("2");  // SAVE WORK.LVL
  ASSERT_TRUE(editor.WaitFor([&] { return elsewhere.Read("fsyncs").size() > before; }));
  editor.SignalImpatiently(SIGTERM, 20, SIGINT);
  EXPECT_EQ(editor.Wait(), 128 + SIGTERM);
  EXPECT_TRUE(editor.Restored());
  EXPECT_EQ(TitleOf(scratch.Read("WORK.LVL")), "Saved at last");
  EXPECT_EQ(TitleOf(scratch.Read("WORK.SAV")), "Saved at last");
  EXPECT_EQ(scratch.Entries(), (std::vector<std::string>{"WORK.LVL", "WORK.SAV"}));  // no temporary file
}

// A FIFO named X.SAV, or a link named X.SAV to a file elsewhere, never holds the copy up or receives
// it: the copy replaces what was planted, and the file outside stays as it was.
TEST_F(Hardening, TheRescueCopyNeverBlocksNorFollowsAPlantedLink) {
  elsewhere.Write("profile", "export PATH=/usr/bin\n");
  for (bool fifo : {true, false}) {
    SCOPED_TRACE(fifo ? "FIFO" : "link");
    scratch.Clear();
    EditorPty editor(dir);
    ASSERT_TRUE(editor.CreateAndRetitle("WORK", "Rescued"));
    if (fifo)
      ASSERT_EQ(mkfifo(scratch.File("WORK.SAV").c_str(), 0666), 0);
    else
      PlantLink(elsewhere.File("profile"), scratch.File("WORK.SAV"));
    editor.Signal(SIGHUP);
    EXPECT_EQ(editor.Wait(5000), 128 + SIGHUP);
    EXPECT_TRUE(editor.Restored());
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(scratch.File("WORK.SAV"))));
    EXPECT_EQ(TitleOf(scratch.Read("WORK.SAV")), "Rescued");
    EXPECT_EQ(elsewhere.Read("profile"), "export PATH=/usr/bin\n");
  }
}

// The compiled file beside the working file is the program's name too: a link planted there is
// replaced, not written through.
TEST_F(Hardening, CompilingNeverFollowsAPlantedLink) {
  elsewhere.Write("profile", "keep");
  EditorPty editor(dir);
  ASSERT_TRUE(editor.CreateAndRetitle("WORK", "Compiled"));
  PlantLink(elsewhere.File("profile"), scratch.File("WORK.86S"));
  ASSERT_TRUE(editor.Answer("\x1b", "CONTINUE EDITING"));
  editor.Send("1");  // COMPILE, SAVE AND QUIT
  EXPECT_EQ(editor.Wait(), 0);
  EXPECT_TRUE(editor.Restored());
  EXPECT_EQ(elsewhere.Read("profile"), "keep");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(scratch.File("WORK.86S"))));
  EXPECT_EQ(scratch.Read("WORK.86S").substr(0, 8), "**TI86**");
}

// A FIFO under a level file's name is not listed, and naming it is refused at once with the load
// report and its error number (at start-up the report ends the program, as for any failed load).
TEST_F(Hardening, AFifoNamedLikeALevelFileIsRefusedNotWaitedOn) {
  for (const char* entry : {"2", "1"}) {  // EDIT EXISTING, and CREATE NEW FILE's exists check
    SCOPED_TRACE(entry);
    scratch.Clear();
    scratch.Write("A.LVL", FileWithTitle("A"));
    ASSERT_EQ(mkfifo(scratch.File("X.LVL").c_str(), 0644), 0);
    EditorPty editor(dir);
    ASSERT_TRUE(editor.ReachChooser());
    EXPECT_TRUE(editor.Shows("3: EDIT A.LVL"));
    EXPECT_FALSE(editor.Shows("X.LVL")) << editor.ScreenText();
    ASSERT_TRUE(editor.Answer(entry, "ENTER"));
    editor.Send("X\r");
    EXPECT_EQ(editor.Wait(5000), 0);
    EXPECT_TRUE(editor.Restored());
    EXPECT_TRUE(editor.Shows("WARNING!! ERROR READING LEVEL FILE!")) << editor.ScreenText();
    EXPECT_TRUE(editor.Shows("RUNTIME ERROR #" + std::to_string(EINVAL))) << editor.ScreenText();
    EXPECT_TRUE(IsFifo(scratch.File("X.LVL")));
  }
}

// A typed name that would leave the folder or make a wildcard is refused and asked for again.
TEST_F(Hardening, TypedNamesStayInTheFolder) {
  EditorPty editor(dir);
  ASSERT_TRUE(editor.ReachChooser());
  ASSERT_TRUE(editor.Answer("1", "ENTER LEVELNAME"));
  for (const char* bad : {"../up", "*"}) {
    ASSERT_TRUE(editor.Answer(bad + std::string("\r"), "BAD FILE NAME!"));
    ASSERT_TRUE(editor.Answer("x", "ENTER LEVELNAME"));
  }
  ASSERT_TRUE(editor.Answer("UP\r", "CUSTOM WORM LEVEL"));
  editor.Signal(SIGTERM);
  EXPECT_EQ(editor.Wait(), 128 + SIGTERM);
  EXPECT_EQ(scratch.Entries(), (std::vector<std::string>{"UP.LVL", "UP.SAV"}));
  EXPECT_FALSE(fs::exists(scratch.Path.parent_path() / "up.LVL"));
}

// A listed file whose name holds ESC or a C1 byte can be opened; the line about the rescue copy
// shows those bytes as '?' and never sends them.
TEST_F(Hardening, ControlBytesInANameNeverReachTheTerminal) {
  for (std::string stem : {std::string("\x1b[2J"), std::string("\xc2\x9b" "1m"), std::string("\x9b" "7m")}) {
    SCOPED_TRACE(testing::PrintToString(stem));
    scratch.Clear();
    scratch.Write(stem + ".LVL", FileWithTitle("Hostile"));
    EditorPty editor(dir);
    ASSERT_TRUE(editor.ReachChooser());
    ASSERT_TRUE(editor.Answer("3", "HOSTILE"));
    editor.Signal(SIGTERM);
    EXPECT_EQ(editor.Wait(), 128 + SIGTERM);
    EXPECT_TRUE(editor.Restored());
    std::string shown = stem[0] == '\x1b' ? "?[2J" : stem[1] == '\x9b' ? "?1m" : "?7m";
    EXPECT_TRUE(editor.Shows("written to " + shown + ".SAV")) << editor.ScreenText();
    EXPECT_EQ(TitleOf(scratch.Read(stem + ".SAV")), "Hostile");
    EXPECT_EQ(editor.output.find(stem + ".SAV"), std::string::npos);
  }
}

// A number prompt can always be left with Enter: a worm's position in a field narrower than its frame
// (only a damaged file has one) offers the one column at the frame, and a worm beyond a field that
// shrank is offered the nearest column inside it. The stored position stays until the answer.
TEST_F(Hardening, NumberPromptsOfferWhatTheyAccept) {
  struct Case {
    const char* what;
    void (*change)(Level&);
    std::string fieldKeys;  // FIELD SIZE answers first, where given
    std::string range, stored, after;
  } cases[] = {
      {"a damaged field of 3 x 3", [](Level& l) { l.FieldWidth = l.FieldHeight = 3; }, "",
       "(RANGE 2 TO 2; DEFAULT VALUE 2)", "(63,2:0)", "(2,2:0)"},
      {"a field shrunk to 40 x 20", [](Level&) {}, "40\r20\r", "(RANGE 2 TO 37; DEFAULT VALUE 37)", "(63,2:0)",
       "(37,2:0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scratch.Clear();
    WriteOneLevel(c.change);
    EditorPty editor(dir, OpeningWork());
    ASSERT_TRUE(ReachLevelEditor(editor));
    if (!c.fieldKeys.empty()) {
      ASSERT_TRUE(editor.Answer("7", "ENTER FIELD WIDTH"));
      ASSERT_TRUE(editor.Answer(c.fieldKeys, "7: FIELD SIZE (40,20)"));
    }
    EXPECT_TRUE(editor.Shows("6: WORMS " + c.stored));
    ASSERT_TRUE(editor.Answer("6", "EDIT WORMS IN LEVEL #1"));
    ASSERT_TRUE(editor.Answer("2", c.range)) << editor.ScreenText();
    editor.Send("\r");
    ASSERT_TRUE(editor.WaitForText("ENTER WORM #1 BEGIN Y-POSITION"));
    editor.Send("\r");
    ASSERT_TRUE(editor.WaitForText("EDIT WORMS IN LEVEL #1"));
    ASSERT_TRUE(editor.Answer("\x1b", "6: WORMS " + c.after)) << editor.ScreenText();
    editor.Signal(SIGTERM);
    EXPECT_EQ(editor.Wait(), 128 + SIGTERM);
  }
}

// FIELD SIZE on a level that its own objects fill adds no border bars, and says so.
TEST_F(Hardening, AFullLevelSaysThereIsNoRoomForTheBorderBars) {
  WriteOneLevel([](Level& l) {
    for (int k = 1; k <= MaxObjects; ++k) SetObject(l, k, ObjLine, 10, k % 50 + 3, 20, k % 50 + 3);
  });
  EditorPty editor(dir, OpeningWork());
  ASSERT_TRUE(ReachLevelEditor(editor));
  ASSERT_TRUE(editor.Answer("7", "ENTER FIELD WIDTH"));
  ASSERT_TRUE(editor.Answer("100\r", "ENTER FIELD HEIGHT"));
  ASSERT_TRUE(editor.Answer("40\r", "7: FIELD SIZE (100,40)"));
  EXPECT_TRUE(editor.Shows("NO ROOM FOR THE BORDER BARS: 128 OBJECTS")) << editor.ScreenText();
  EXPECT_TRUE(editor.Shows("8: OBJECTS (128)"));
  editor.Signal(SIGTERM);
  EXPECT_EQ(editor.Wait(), 128 + SIGTERM);
}

// What kill -9 leaves in the middle of a save (a temporary file beside the working file) goes when
// the file is opened again; nothing else does: other names, links, folders, and a temporary file
// that a running write still holds.
TEST_F(Hardening, TemporaryFilesLeftByAKilledSaveGoWhenTheFileIsOpened) {
  std::string marker = elsewhere.File("fsyncs");
  {
    EditorPty editor(dir, 0, {"LD_PRELOAD=" SLOW_FSYNC_LIBRARY, "SLOW_FSYNC_MS=2000", "SLOW_FSYNC_MARKER=" + marker});
    // No change: nothing for the autosave to write meanwhile.
    ASSERT_TRUE(editor.ReachChooser() && editor.Answer("1", "ENTER LEVELNAME") &&
                editor.Answer("WORK\r", "CUSTOM WORM LEVEL"));
    size_t before = elsewhere.Read("fsyncs").size();
    ASSERT_TRUE(editor.Answer("\x1b", "CONTINUE EDITING"));
    editor.Send("2");  // SAVE WORK.LVL
    ASSERT_TRUE(editor.WaitFor([&] { return elsewhere.Read("fsyncs").size() > before; }));
    editor.Signal(SIGKILL);
    EXPECT_EQ(editor.Wait(), -100 - SIGKILL);
  }
  std::vector<std::string> left = scratch.Entries();
  ASSERT_EQ(left.size(), 2u) << testing::PrintToString(left);
  ASSERT_TRUE(left[1].starts_with("WORK.LVL.")) << left[1];

  scratch.Write("WORK.SAV.q1W2e3", "stale");
  scratch.Write("WORK.86S.Q1w2E3", "stale");
  const std::vector<std::string> kept = {"OTHER.LVL.abcdef", "WORK.LVL.abcde", "WORK.LVL.abcd-f", "WORK.LVL.abcdefg",
                                         "WORK.LVL.held01", "WORK.SAV.link01", "WORK.86S.fold01", "WORK.LVL"};
  for (const std::string& name : kept)
    if (name != "WORK.LVL" && name != "WORK.SAV.link01" && name != "WORK.86S.fold01") scratch.Write(name, "keep");
  fs::create_symlink(elsewhere.File("fsyncs"), scratch.File("WORK.SAV.link01"));
  fs::create_directory(scratch.File("WORK.86S.fold01"));
  int held = open(scratch.File("WORK.LVL.held01").c_str(), O_WRONLY);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  ASSERT_EQ(fcntl(held, F_OFD_SETLK, &lock), 0);  // as a write under way holds its file

  EditorPty editor(dir, OpeningWork());
  ASSERT_TRUE(editor.WaitForText("5: LEVELS"));
  std::vector<std::string> expected = kept;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(scratch.Entries(), expected);
  close(held);
  editor.Signal(SIGTERM);
  EXPECT_EQ(editor.Wait(), 128 + SIGTERM);
}

// A command line with control bytes is refused with the bytes shown as '?', never sent raw.
TEST_F(Hardening, ControlBytesOnTheCommandLineAreShownEscaped) {
  for (std::string arg : {std::string("\x1b]0;PWNED\x07"), std::string("--\x1b[2J"), std::string("a/\x9b" "7m")}) {
    SCOPED_TRACE(testing::PrintToString(arg));
    EditorStart start;
    start.args = {arg};
    EditorPty editor(dir, start);
    EXPECT_EQ(editor.Wait(), 2);
    EXPECT_TRUE(editor.Shows("tunnelix: ")) << editor.ScreenText();
    EXPECT_EQ(editor.output.find(arg), std::string::npos) << testing::PrintToString(editor.output);
    std::string shown = arg;
    for (char& ch : shown)
      if (static_cast<unsigned char>(ch) < 0x20 || static_cast<unsigned char>(ch) >= 0x7f) ch = '?';
    EXPECT_NE(editor.output.find(shown), std::string::npos) << testing::PrintToString(editor.output);
  }
}

}  // namespace
