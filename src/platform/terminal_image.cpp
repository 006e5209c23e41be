#include "platform/terminal_image.h"

#include <cstring>

#include "platform/terminal_kitty.h"
#include "platform/terminal_sixel.h"

namespace {

// Whether the rectangles cover more than half the picture: small sixel images of most of its cells
// cost more than one image of it all.
bool MostOf(const std::vector<PixelRect>& rects, const IndexedImage& picture) {
  size_t area = 0;
  for (const PixelRect& r : rects) area += size_t(r.Width) * r.Height;
  return 2 * area > picture.Pixels.size();
}

}  // namespace

ImageChange ImageChangeFor(const ShownImage& image, const IndexedImage& picture, const PaletteEntry palette[256],
                           const GraphicsGeometry& g, bool lost) {
  if (lost || !image.Shown || !(g == image.Geometry) || std::memcmp(palette, image.Palette, sizeof image.Palette) != 0)
    return ImageChange::Whole;
  return picture.Pixels == image.Picture.Pixels ? ImageChange::None : ImageChange::Edit;
}

std::string ShowImage(ShownImage& image, ImageChange change, IndexedImage picture, const PaletteEntry palette[256],
                      const GraphicsGeometry& g, int sixelRegisters, bool kittyBlend) {
  std::string out;
  bool kitty = g.Means == GraphicsMeans::Kitty;
  if (change == ImageChange::None) return out;
  std::vector<PixelRect> rects;
  if (change == ImageChange::Edit) rects = ChangedRectangles(image.Picture, picture);
  if (change == ImageChange::Edit && !kitty && MostOf(rects, picture)) change = ImageChange::Whole;
  if (change == ImageChange::Edit) {
    out = kitty ? KittyEditImage(picture, palette, g, rects, image.KittyId, kittyBlend ? &image.Picture : nullptr)
                : SixelEditImage(picture, palette, g, rects, sixelRegisters);
  } else if (kitty) {
    if (image.Shown && image.Geometry.Means == GraphicsMeans::Kitty) out = KittyDeleteImage(image.KittyId);
    out += KittyPlaceImage(picture, palette, g, image.KittyId);
  } else {
    out = SixelImage(picture, palette, g, sixelRegisters);
  }
  image.Shown = true;
  image.Geometry = g;
  image.Picture = std::move(picture);
  std::memcpy(image.Palette, palette, sizeof image.Palette);
  return out;
}

std::string HideImage(ShownImage& image, bool& eraseNeeded) {
  eraseNeeded = false;
  if (!image.Shown) return {};
  image.Shown = false;
  if (image.Geometry.Means == GraphicsMeans::Kitty) return KittyDeleteImage(image.KittyId);
  eraseNeeded = true;
  return {};
}
