// render and thumbs: the pictures of the preview screens, pixel for pixel the renderer's.
#include <fstream>
#include <sstream>

#include "cli_fixture.h"
#include "tests/support/documents.h"
#include "tests/support/png_reader.h"
#include "preview/renderer.h"
#include "preview/surface.h"

namespace {

struct Golden {
  const char* Name;
  void (*Document)();
  std::vector<std::string> Args;  // after the file name
} Goldens[] = {
    {"single", GoldenFourCategories, {"render", "1"}},
    {"multi", GoldenFourCategories, {"render", "2"}},
    {"race", GoldenFourCategories, {"render", "3"}},
    {"ctf", GoldenFourCategories, {"render", "4"}},
    {"highlight", GoldenFourCategories, {"render", "1", "--highlight", "2"}},
    {"tall", GoldenTallField, {"render", "1"}},
    {"thumbs", GoldenFourCategories, {"thumbs", "2"}},
};

DecodedPng Decode(const std::string& bytes) {
  DecodedPng d = DecodePng(bytes);
  EXPECT_TRUE(d.Ok) << d.Error;
  return d;
}

// The palette a picture should carry: the preview palette, 6-bit values spread to 8 bits.
std::vector<uint8_t> ScreenPalette() {
  PaletteEntry colours[256];
  PreviewPaletteColours(colours);
  std::vector<uint8_t> rgb;
  for (const PaletteEntry& e : colours)
    for (uint8_t v : {e.R, e.G, e.B}) rgb.push_back(uint8_t((v * 255 + 31) / 63));
  return rgb;
}

std::string FirstDifference(const std::vector<uint8_t>& got, const uint8_t* want, int width) {
  for (size_t i = 0; i < got.size(); ++i)
    if (got[i] != want[i])
      return "first differing pixel at (" + std::to_string(i % width) + ", " + std::to_string(i / width) +
             "): expected " + std::to_string(want[i]) + ", got " + std::to_string(got[i]);
  return "";
}

TEST_F(CliTest, GoldenPicturesThroughTheCommand) {
  for (const Golden& g : Goldens) {
    SCOPED_TRACE(g.Name);
    ResetState();
    g.Document();
    std::string path = Save("golden.LVL");
    std::vector<std::string> args = g.Args;
    args.insert(args.begin() + 1, path);
    args.push_back(Dir + "/out.png");
    CliRun run = Cli(args);
    ASSERT_EQ(run.Code, 0) << run.Err;
    EXPECT_EQ(run.Out + run.Err, "");

    DecodedPng got = Decode(ReadFile(Dir + "/out.png"));
    DecodedPng want = Decode(ReadFile(std::string(TUNNELIX_TEST_DATA) + "/preview/golden/" + g.Name + ".png"));
    ASSERT_EQ(got.Width, 320);
    ASSERT_EQ(got.Height, 200);
    EXPECT_EQ(FirstDifference(got.Indices, want.Indices.data(), 320), "");
    EXPECT_EQ(got.PaletteRgb, want.PaletteRgb);
  }
}

TEST_F(CliTest, RenderAgreesWithTheRendererAtEveryScale) {
  GoldenFourCategories();
  std::string path = Save("pack.LVL");
  struct {
    int level, highlight, scale;
  } cases[] = {{1, 0, 1}, {1, 4, 2}, {4, 1, 3}, {2, 100, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    CliRun run = Cli({"render", path, std::to_string(c.level), "-", "--scale", std::to_string(c.scale),
                      "--highlight=" + std::to_string(c.highlight)});
    ASSERT_EQ(run.Code, 0) << run.Err;
    DecodedPng got = Decode(run.Out);
    ASSERT_EQ(got.Width, 320 * c.scale);
    ASSERT_EQ(got.Height, 200 * c.scale);
    EXPECT_EQ(got.PaletteRgb, ScreenPalette());

    // The preview screen: a cleared screen, then RenderLevel.
    SurfaceBuffer screen;
    ClearSurface(OffScreen(screen));
    State.CurrentLevel = uint8_t(c.level);
    RenderLevel(State.Document, State.CurrentLevel, int16_t(c.highlight), OffScreen(screen));
    std::vector<uint8_t> shrunk;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) {
        uint8_t v = got.Indices[size_t(y * c.scale) * got.Width + x * c.scale];
        // Every pixel of a square is the same.
        for (int dy = 0; dy < c.scale; ++dy)
          for (int dx = 0; dx < c.scale; ++dx)
            ASSERT_EQ(got.Indices[size_t(y * c.scale + dy) * got.Width + x * c.scale + dx], v);
        shrunk.push_back(v);
      }
    EXPECT_EQ(FirstDifference(shrunk, screen.Pixels, 320), "");
  }
}

TEST_F(CliTest, ThumbsAgreeWithTheManyLevelsPicture) {
  MakePack(5, 4, 3, 2);
  LevelAt(3).Objects[1] = {ObjCircle, 60, 30, 20, 0};
  LevelAt(3).ObjectCount = 1;
  std::string path = Save("pack.LVL");
  for (int n : {1, 3, 4, 32}) {
    SCOPED_TRACE(n);
    CliRun run = Cli({"thumbs", path, std::to_string(n), "-"});
    ASSERT_EQ(run.Code, 0) << run.Err;
    DecodedPng got = Decode(run.Out);
    SurfaceBuffer screen, off;
    ClearSurface(OffScreen(screen));
    DrawManyLevels(State.Document, uint8_t(n), OffScreen(off), OffScreen(screen));
    EXPECT_EQ(FirstDifference(got.Indices, screen.Pixels, 320), "");
  }
  // An empty document gives a black screen.
  ResetState();
  std::string empty = Save("empty.LVL");
  DecodedPng black = Decode(Cli({"thumbs", empty, "4", "-"}).Out);
  EXPECT_EQ(black.Indices, std::vector<uint8_t>(320 * 200, 0));
}

TEST_F(CliTest, RenderRefusesLevelsTheFileDoesNotHave) {
  GoldenFourCategories();
  std::string path = Save("pack.LVL");
  std::string out = Dir + "/out.png";
  CliRun run = Cli({"render", path, "5", out});
  EXPECT_EQ(run.Code, 1);
  EXPECT_EQ(run.Err, "tunnelix-cli: " + path + ": there is no level 5; the file has 4 levels\n");
  EXPECT_FALSE(Exists(out));
  CliRun piped = Cli({"render", "-", "1", out}, ReadFile(path));
  EXPECT_EQ(piped.Code, 0) << piped.Err;
  EXPECT_TRUE(Exists(out));
}

}  // namespace
