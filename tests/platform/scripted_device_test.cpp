// The test device itself: the script's order and pauses, the end of a script, and what is recorded.
#include <gtest/gtest.h>

#include "platform/scripted_device.h"

namespace {

TEST(ScriptedDevice, KeysBeforeAPauseArePendingTogetherAndTheRestArrivesLater) {
  ScriptedDevice d;
  d.Type("ab");
  d.Pause();
  d.Type("c");
  // A flush at a screen's opening takes what is pending, not what comes after.
  std::string flushed;
  while (d.KeyPressed()) flushed += char(d.ReadKey());
  EXPECT_EQ(flushed, "ab");
  EXPECT_TRUE(d.KeyPressed());
  EXPECT_EQ(d.ReadKey(), 'c');
  EXPECT_EQ(d.KeysLeft(), 0u);
  EXPECT_THROW(d.ReadKey(), ScriptEnded);
}

// A paste is given to whoever reads when the program comes to it: a line takes it all, a number its
// digits, anything else nothing; keys before it are read first.
TEST(ScriptedDevice, APasteBecomesTheKeysItsReaderTakes) {
  EXPECT_EQ(PastedKeys("Level 12, take 3", PasteTarget::Line), "Level 12, take 3");
  EXPECT_EQ(PastedKeys("Level 12, take 3", PasteTarget::Number), "123");
  EXPECT_EQ(PastedKeys("Level 12, take 3", PasteTarget::None), "");

  ScriptedDevice d;
  d.Type("a");
  d.Paste("b 1");
  d.Type("c");
  d.Paste("d 2");
  d.Paste("e 3");
  d.Type("f");
  std::string read;
  read += char(d.ReadKey());  // 'a' while a line is read
  d.PasteReader = PasteTarget::Line;
  for (int i = 0; i < 4; ++i) read += char(d.ReadKey());
  d.PasteReader = PasteTarget::None;
  EXPECT_TRUE(d.KeyPressed());
  read += char(d.ReadKey());
  EXPECT_EQ(read, "ab 1cf");
  EXPECT_EQ(d.KeysLeft(), 0u);
}

TEST(ScriptedDevice, MouseReadingsAndKeysComeInScriptOrder) {
  ScriptedDevice d;
  d.QueueMouse({10, 20, 1});
  d.Type("x");
  d.QueueMouse({11, 21, 0});
  EXPECT_FALSE(d.KeyPressed());  // the reading comes first
  EXPECT_EQ(d.ReadMouse().X, 10);
  EXPECT_TRUE(d.KeyPressed());
  EXPECT_EQ(d.ReadKey(), 'x');
  MouseState m = d.ReadMouse();
  EXPECT_EQ(m.X, 11);
  EXPECT_EQ(d.ReadMouse().Y, 21);  // no new reading: the last one stays
  // Waiting for a key lets the mouse move meanwhile.
  d.QueueMouse({5, 6, 2});
  d.Type("y");
  EXPECT_EQ(d.ReadKey(), 'y');
  EXPECT_EQ(d.Mouse.Buttons, 2);
}

TEST(ScriptedDevice, APollingScreenEndsOnceTheScriptIsUsedUp) {
  ScriptedDevice d;
  d.Type("k");
  int polls = 0;
  EXPECT_THROW(
      for (;;) {
        if (d.KeyPressed()) d.ReadKey();
        d.ReadMouse();
        d.Delay(10);
        ++polls;
      },
      ScriptEnded);
  EXPECT_GT(polls, 1);
  // Identical polling waits in a row are recorded once with their count.
  ASSERT_FALSE(d.Snapshots.empty());
  EXPECT_GT(d.Snapshots.back().Repeats, 1);
}

TEST(ScriptedDevice, SnapshotsHoldModeTextPixelsPaletteAndCursor) {
  ScriptedDevice d;
  d.Text[0][0] = TextCell{'A', 14, 1};
  d.CursorColumn = 5;
  d.CursorRow = 7;
  d.Type("12");
  d.ReadKey();
  d.SetGraphicsMode();
  d.SetPaletteEntry(20, 63, 63, 20);
  d.Pixels[3 * GraphicsWidth + 2] = 20;
  d.Delay(10);
  d.ReadKey();
  ASSERT_EQ(d.Snapshots.size(), 3u);
  const Snapshot& text = d.Snapshots[0];
  EXPECT_EQ(text.Wait, WaitKind::ReadKey);
  EXPECT_EQ(text.Mode, VideoMode::Text);
  EXPECT_TRUE(text.Pixels.empty());
  EXPECT_EQ(text.Cells[0][0], (TextCell{'A', 14, 1}));
  EXPECT_EQ(text.CursorColumn, 5);
  EXPECT_EQ(text.CursorRow, 7);
  const Snapshot& picture = d.Snapshots[1];
  EXPECT_EQ(picture.Wait, WaitKind::Delay);
  EXPECT_EQ(picture.Mode, VideoMode::Graphics);
  ASSERT_EQ(picture.Pixels.size(), size_t(GraphicsWidth * GraphicsHeight));
  EXPECT_EQ(picture.Pixels[3 * GraphicsWidth + 2], 20);
  EXPECT_EQ(picture.Palette[20], (PaletteEntry{63, 63, 20}));
}

}  // namespace
