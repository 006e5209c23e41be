// An image the terminal shows over some of its cells (the graphics screen's picture, the live view
// beside the text screen), and the one decision both make at each presentation: leave it, edit what
// changed, or send it whole; and how it goes away. Pure: no terminal is needed to run or test it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/device.h"
#include "platform/terminal_geometry.h"
#include "platform/terminal_picture.h"

struct ShownImage {
  explicit ShownImage(uint32_t kittyId) : KittyId(kittyId) {}
  uint32_t KittyId;  // the id a kitty image goes by
  bool Shown = false;
  GraphicsGeometry Geometry;  // where it was sent, in which means
  IndexedImage Picture;       // what it holds
  PaletteEntry Palette[256] = {};
};

enum class ImageChange : uint8_t { None, Edit, Whole };

// What showing `picture` in `g` takes: nothing where the image holds it already; an edit of the
// changed pixels where it stays in its place with its palette; else (not shown, moved, another
// palette, or `lost`: the terminal's screen is drawn anew) the image whole.
ImageChange ImageChangeFor(const ShownImage& image, const IndexedImage& picture, const PaletteEntry palette[256],
                           const GraphicsGeometry& g, bool lost);

// The bytes of the change and the image as it then is: kitty frame edits of the changed rectangles
// (blended over the image, the unchanged pixels transparent, where `kittyBlend`), or the image
// deleted and placed anew; sixel small images of the changed cells over the one shown
// (one whole image where the changes cover most of it), or one whole image. The cursor is left where
// the image put it.
std::string ShowImage(ShownImage& image, ImageChange change, IndexedImage picture, const PaletteEntry palette[256],
                      const GraphicsGeometry& g, int sixelRegisters, bool kittyBlend = false);

// The bytes that take the image away: kitty deletes it with its data. A sixel image goes only with
// an erase of the cells under it, which the caller brings about where `eraseNeeded` is set.
std::string HideImage(ShownImage& image, bool& eraseNeeded);
