#include "document/records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "document/level_file.h"
#include "document/new_level.h"
#include "document/state.h"

namespace {

void Put(std::string& image, size_t at, std::string_view bytes) { image.replace(at, bytes.size(), bytes); }

// The 1177 bytes of a new document, written out field by field from the header table.
std::string NewDocumentImage() {
  std::string image(1177, '\0');
  Put(image, 0, std::string_view("Tunnelix053\0LVL", 15));
  image[15] = 53;
  Put(image, 16, "\x11" "Custom Worm Level");
  Put(image, 49, "\x18" "Not done yet. Obviously.");
  Put(image, 395, "\x04\x60\xF0\xF0\x60");  // default sprite: size 4, four rows, four zero rows
  Put(image, 662, "\x01\xC9");              // EndCode: one Z80 return
  Put(image, 1174, "WOR");
  return image;
}

TEST(Records, NewDocumentIsTheBuiltInHeader) {
  ResetState();
  EXPECT_EQ(LevelFileBytes(State.Document), NewDocumentImage());
  EXPECT_EQ(Header().EndType, 0);
  EXPECT_EQ(Header().LevelCount, 0);
  for (int n = 1; n <= MaxLevels; ++n) {
    const uint8_t* slot = reinterpret_cast<const uint8_t*>(&LevelAt(n));
    ASSERT_EQ(std::count(slot, slot + sizeof(Level), 0), long(sizeof(Level))) << "slot " << n;
  }
  EXPECT_EQ(State.FileName.Length, 0);
  EXPECT_EQ(State.LoadedFileSize, 0u);
  EXPECT_EQ(State.LevelsListTop, 1);
  EXPECT_EQ(State.ObjectsListTop, 1);
  EXPECT_EQ(State.BallsListTop, 1);
}

TEST(Records, CountedStringSetKeepsBytesBeyondTheLength) {
  CountedString<8> s;
  std::memset(&s, 'x', sizeof s);
  s.Set("abc");
  EXPECT_EQ(s.Length, 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(s.Chars), 8), "abcxxxxx");
  s.Set("0123456789");  // cut at the maximum
  EXPECT_EQ(s.Text(), "01234567");
  s.Length = 200;  // a damaged length never reads past the field
  EXPECT_EQ(s.Size(), 8);
}

// The creation values of each category, in the record's own byte order (offsets 47..60, 157..174).
TEST(Records, CreationValuesOfEachCategory) {
  struct Case {
    LevelCategory category;
    int s, m, r, k;  // counts with the new level included
    int n;           // its overall number
    std::string description, name;
    uint8_t settings[5];  // PeaCount, Delay, Growth, StartLength, SpriteSize (0xEE: slot byte kept)
    uint8_t worms[12];
    uint8_t flags[4];     // bytes 171..174 (0xEE: slot byte kept)
  } cases[] = {
      {LevelCategory::Singleplayer, 3, 0, 0, 0, 3, "Level #3", "", {8, 4, 15, 15, 0},
       {0, 2, 63, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}, {0xEE, 0xEE, 0xEE, 0xEE}},
      {LevelCategory::Multiplayer, 2, 12, 1, 0, 14, "Arena #12", "12", {0xEE, 4, 15, 15, 0},
       {64, 28, 2, 192, 28, 125, 0, 2, 63, 128, 54, 63}, {0xEE, 0xEE, 0xEE, 0xEE}},
      {LevelCategory::Race, 2, 3, 1, 0, 6, "Track #6", "01", {0xEE, 8, 15, 15, 0},
       {64, 23, 2, 192, 23, 125, 64, 35, 2, 192, 35, 125}, {63, 28, 0, 0}},
      {LevelCategory::Ctf, 0, 0, 0, 9, 9, "Field #9", "09", {0xEE, 5, 15, 15, 0},
       {64, 23, 2, 192, 23, 125, 64, 35, 2, 192, 35, 125}, {27, 8, 27, 116}},
  };
  for (const Case& c : cases) {
    ResetState();
    Header().SingleCount = uint8_t(c.s);
    Header().MultiCount = uint8_t(c.m);
    Header().RaceCount = uint8_t(c.r);
    Header().CtfCount = uint8_t(c.k);
    Header().LevelCount = uint8_t(c.s + c.m + c.r + c.k);
    Level& lv = LevelAt(c.n);
    std::memset(&lv, 0xEE, sizeof lv);  // what the slot held before
    SetCreationValues(lv, c.category, c.n);
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&lv);
    SCOPED_TRACE(c.description);
    EXPECT_EQ(lv.Description.Text(), c.description);
    if (c.category != LevelCategory::Singleplayer) {
      EXPECT_EQ(lv.Name.Text(), c.name);
    } else {
      EXPECT_EQ(lv.Name.Length, 0xEE);  // left to the level editor
    }
    EXPECT_EQ(b[46], 0xEE);                 // CompiledSize: the level editor computes it
    for (int i = 0; i < 5; ++i) EXPECT_EQ(b[47 + i], c.settings[i]) << "offset " << 47 + i;
    EXPECT_EQ(lv.BallCount, 0);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(b[157 + i], c.worms[i]) << "offset " << 157 + i;
    EXPECT_EQ(lv.FieldWidth, 128);
    EXPECT_EQ(lv.FieldHeight, 57);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(b[171 + i], c.flags[i]) << "offset " << 171 + i;
    EXPECT_EQ(lv.ObjectCount, 0);
    EXPECT_EQ(lv.Objects[1].Type, int8_t(0xEE));  // objects keep the slot's bytes
  }
}

TEST(Records, TwoDigitNamesAndThreeDigitNumbers) {
  ResetState();
  Level lv{};
  Header().MultiCount = 1;
  SetCreationValues(lv, LevelCategory::Multiplayer, 1);
  EXPECT_EQ(lv.Name.Text(), "01");
  EXPECT_EQ(lv.Description.Text(), "Arena #1");
  Header().CtfCount = 100;
  Header().DefaultSprite.Size = 7;  // flag 2 sits left of the right edge by the default sprite's size
  SetCreationValues(lv, LevelCategory::Ctf, 100);
  EXPECT_EQ(lv.Name.Text(), "100");
  EXPECT_EQ(lv.Description.Text(), "Field #100");
  EXPECT_EQ(lv.Flag2X, 113);
}

}  // namespace
