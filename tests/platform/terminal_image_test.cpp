#include <gtest/gtest.h>

#include <algorithm>

#include "platform/terminal_image.h"
#include "platform/terminal_kitty.h"
#include "tests/support/kitty_screen.h"

namespace {

struct ImageFixture {
  PaletteEntry Palette[256] = {};
  GraphicsGeometry Geometry;
  IndexedImage Picture;

  explicit ImageFixture(GraphicsMeans means) {
    Palette[1] = {63, 0, 0};
    Palette[2] = {0, 63, 0};
    Geometry = GraphicsGeometryFor(means, {80, 25, 10, 20}, NoFollow, NoFollow, {});
    Picture.Width = GraphicsWidth;
    Picture.Height = GraphicsHeight;
    Picture.Pixels.assign(size_t(GraphicsWidth) * GraphicsHeight, 1);
  }
};

// The decision both images make: nothing for the same picture, an edit for changed pixels in the
// same place and palette, the image whole for anything the terminal no longer has as it was.
TEST(ShownImage, SamePictureNothingChangedPixelsAnEditAnythingElseWhole) {
  ImageFixture f(GraphicsMeans::Sixel);
  ShownImage image(KittyImageId);
  EXPECT_EQ(ImageChangeFor(image, f.Picture, f.Palette, f.Geometry, false), ImageChange::Whole) << "not shown yet";
  ShowImage(image, ImageChange::Whole, f.Picture, f.Palette, f.Geometry, 256);
  EXPECT_EQ(ImageChangeFor(image, f.Picture, f.Palette, f.Geometry, false), ImageChange::None);
  EXPECT_EQ(ImageChangeFor(image, f.Picture, f.Palette, f.Geometry, true), ImageChange::Whole) << "the screen lost";

  IndexedImage changed = f.Picture;
  changed.Pixels[500] = 2;
  EXPECT_EQ(ImageChangeFor(image, changed, f.Palette, f.Geometry, false), ImageChange::Edit);
  GraphicsGeometry moved = f.Geometry;
  ++moved.Column;
  EXPECT_EQ(ImageChangeFor(image, f.Picture, f.Palette, moved, false), ImageChange::Whole);
  PaletteEntry other[256];
  std::copy(std::begin(f.Palette), std::end(f.Palette), other);
  other[1] = {0, 0, 63};
  EXPECT_EQ(ImageChangeFor(image, f.Picture, other, f.Geometry, false), ImageChange::Whole);

  std::string edit = ShowImage(image, ImageChange::Edit, changed, f.Palette, f.Geometry, 256);
  EXPECT_LT(edit.size(), 600u) << "the changed cells only";
  EXPECT_EQ(image.Picture, changed);
  // Most of the picture changed: one image of it all, not small images of most of its cells.
  IndexedImage repainted = changed;
  std::fill(repainted.Pixels.begin(), repainted.Pixels.begin() + repainted.Pixels.size() * 3 / 4, 2);
  std::string whole = ShowImage(image, ImageChange::Edit, repainted, f.Palette, f.Geometry, 256);
  EXPECT_EQ(whole.find("\x1bP", 1), whole.rfind("\x1bP")) << "one image";
  EXPECT_NE(whole.find("\"1;1;640;400"), std::string::npos) << "the whole picture's size";
  bool erase = false;
  EXPECT_EQ(HideImage(image, erase), "");
  EXPECT_TRUE(erase) << "only an erase takes a sixel image away";
  EXPECT_FALSE(image.Shown);
}

TEST(ShownImage, KittyPlacesAnewOverTheOldImageAndDeletesItWhenHidden) {
  ImageFixture f(GraphicsMeans::Kitty);
  ShownImage image(KittyLiveImageId);
  KittyScreen screen;
  screen.Feed(ShowImage(image, ImageChange::Whole, f.Picture, f.Palette, f.Geometry, 256));
  ASSERT_EQ(screen.Images.count(KittyLiveImageId), 1u);
  GraphicsGeometry moved = f.Geometry;
  moved.Row += 1;
  std::string again = ShowImage(image, ImageChange::Whole, f.Picture, f.Palette, moved, 256);
  EXPECT_EQ(again.rfind(KittyDeleteImage(KittyLiveImageId), 0), 0u) << "the old one deleted first";
  screen.Feed(again);
  EXPECT_EQ(screen.Images[KittyLiveImageId].Row, moved.Row);
  bool erase = true;
  screen.Feed(HideImage(image, erase));
  EXPECT_FALSE(erase);
  EXPECT_TRUE(screen.Images.empty());
  EXPECT_EQ(HideImage(image, erase), "") << "nothing left to hide";
}

}  // namespace
