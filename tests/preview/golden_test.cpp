// Whole pictures compared pixel by pixel with checked-in images that a person has looked at.
// TUNNELIX_UPDATE_GOLDEN=1 rewrites the images from what the renderer draws now.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "preview/png.h"
#include "preview/renderer.h"
#include "tests/support/png_reader.h"
#include "tests/support/preview_fixture.h"
#include "tests/support/scratch_dir.h"

namespace {

struct Golden {
  const char* name;
  void (*document)();
  int level;
  int highlight;
  int thumbnails;  // shrink factor of a many-levels picture instead of one level, or 0
} goldens[] = {
    {"single", GoldenFourCategories, 1, 0, 0},
    {"multi", GoldenFourCategories, 2, 0, 0},
    {"race", GoldenFourCategories, 3, 0, 0},
    {"ctf", GoldenFourCategories, 4, 0, 0},
    {"highlight", GoldenFourCategories, 1, 2, 0},
    {"tall", GoldenTallField, 1, 0, 0},
    {"thumbs", GoldenFourCategories, 0, 0, 2},
};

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
      DrawManyLevels(State.Document, uint8_t(g.thumbnails), off, target);
    } else {
      State.CurrentLevel = uint8_t(g.level);
      RenderLevel(State.Document, State.CurrentLevel, int16_t(g.highlight), target);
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
