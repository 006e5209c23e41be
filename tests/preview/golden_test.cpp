// Whole pictures compared pixel by pixel with checked-in images that a person has looked at.
// TUNNELIX_UPDATE_GOLDEN=1 rewrites the images from what the renderer draws now.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "png_reader.h"
#include "preview/png.h"
#include "preview/renderer.h"
#include "preview_fixture.h"

namespace {

void Set(Level& lv, int k, int8_t type, int x1, int y1, int x2, int y2) {
  lv.Objects[k] = LevelObject{type, uint8_t(x1), uint8_t(y1), uint8_t(x2), uint8_t(y2)};
  if (lv.ObjectCount < k) lv.ObjectCount = uint8_t(k);
}

// Level 1 singleplayer, 2 multiplayer, 3 race, 4 CTF, each with walls of its kind.
void FourCategories() {
  MakeDocument(1, 1, 1, 1);
  Level& single = LevelAt(1);
  Set(single, 1, ObjLine, 10, 10, 50, 30);
  Set(single, 2, ObjFatLine, 20, 45, 110, 40);
  Set(single, 3, ObjBar, 80, 8, 100, 12);
  Set(single, 4, ObjCircle, 30, 40, 6, 0);
  Set(single, 5, -ObjBar, 2, 2, 120, 50);  // disabled: invisible
  single.BallCount = 2;
  single.Balls[1] = BouncyBall{20, 70, 1};
  single.Balls[2] = BouncyBall{48, 100, 2};

  Level& multi = LevelAt(2);
  Set(multi, 1, ObjBar, 30, 14, 36, 30);
  Set(multi, 2, ObjBar, 92, 14, 98, 30);
  Set(multi, 3, ObjCircle, 64, 28, 4, 0);

  Level& race = LevelAt(3);
  Set(race, 1, ObjBar, 24, 16, 104, 25);
  Set(race, 2, ObjFatLine, 2, 2, 20, 20);
  Set(race, 3, ObjFatLine, 124, 2, 106, 20);

  Level& ctf = LevelAt(4);  // sprite size 0: flags take the default sprite's size
  Set(ctf, 1, ObjLine, 40, 2, 40, 20);
  Set(ctf, 2, ObjLine, 88, 36, 88, 54);
  Set(ctf, 3, ObjCircle, 64, 28, 8, 0);
}

void Highlighted() {
  FourCategories();
  State.CurrentLevel = 1;
}

// A field 200 columns wide and 230 rows tall: its bottom lies below the surface.
void TallField() {
  MakeDocument(1, 0, 0, 0);
  Level& lv = LevelAt(1);
  lv.FieldWidth = 200;
  lv.FieldHeight = 230;
  lv.Worms[1] = WormStart{160, 180, 150};
  Set(lv, 1, ObjCircle, 100, 200, 40, 0);
  Set(lv, 2, ObjBar, 150, 20, 190, 0);   // height 0 here draws nothing
  Set(lv, 3, ObjBar, 160, 0, 162, 0);    // height 0 at row 0: rows 0..191
  Set(lv, 4, ObjFatLine, 10, 150, 190, 228);
  lv.BallCount = 1;
  lv.Balls[1] = BouncyBall{198, 60, 0};
}

struct Golden {
  const char* name;
  void (*document)();
  int level;
  int highlight;
  int thumbnails;  // shrink factor of a many-levels picture instead of one level, or 0
} goldens[] = {
    {"single", FourCategories, 1, 0, 0},
    {"multi", FourCategories, 2, 0, 0},
    {"race", FourCategories, 3, 0, 0},
    {"ctf", FourCategories, 4, 0, 0},
    {"highlight", Highlighted, 1, 2, 0},
    {"tall", TallField, 1, 0, 0},
    {"thumbs", FourCategories, 0, 0, 2},
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(PreviewTest, GoldenImages) {
  const char* update = std::getenv("TUNNELIX_UPDATE_GOLDEN");
  PaletteEntry colours[256];
  PreviewPaletteColours(colours);
  std::vector<uint8_t> picture(SurfaceSize);
  Surface target{picture.data()};
  for (const Golden& g : goldens) {
    SCOPED_TRACE(g.name);
    ResetState();
    g.document();
    std::fill(picture.begin(), picture.end(), 0);
    if (g.thumbnails) {
      DrawManyLevels(uint8_t(g.thumbnails), off, target);
    } else {
      State.CurrentLevel = uint8_t(g.level);
      RenderLevel(int16_t(g.highlight), target);
    }
    std::string path = std::string(TUNNELIX_TEST_DATA) + "/preview/golden/" + g.name + ".png";
    if (update && std::string(update) == "1") {
      ASSERT_EQ(WritePng(path, target, colours), 0) << path;
      continue;
    }
    DecodedPng d = DecodePng(ReadFile(path));
    ASSERT_TRUE(d.Ok) << path << ": " << d.Error;
    ASSERT_EQ(d.Width, 320);
    ASSERT_EQ(d.Height, 200);
    for (int i = 0; i < SurfaceSize; ++i)
      if (d.Indices[i] != picture[i]) {
        ADD_FAILURE() << "first differing pixel at (" << i % 320 << ", " << i / 320 << "): expected "
                      << int(d.Indices[i]) << ", drawn " << int(picture[i]);
        break;
      }
  }
}

}  // namespace
