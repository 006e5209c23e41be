// Kitty graphics images of a picture: placed whole, edited in rectangles, deleted. Pure: no terminal
// is needed to run or test any of it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/terminal_geometry.h"
#include "platform/terminal_picture.h"

// The graphics screens' image and the live view's beside the text screen have ids of their own.
constexpr uint32_t KittyImageId = 7286;
constexpr uint32_t KittyLiveImageId = 7287;

// The picture enlarged by the geometry's zoom, so that each of its pixels is exactly zoom x zoom
// pixels of the screen, as a palette PNG; sent and placed at the picture's cell (the cursor not moved
// by the placement, no replies).
std::string KittyPlaceImage(const IndexedImage& picture, const PaletteEntry palette[256], const GraphicsGeometry& g,
                            uint32_t id = KittyImageId);
// The given rectangles of the picture (picture pixels) written over the placed image's root frame,
// enlarged, zlib-compressed: in 24-bit colour replacing the frame's pixels, or, given `before` (what
// the image holds now), in 32-bit colour blended over the frame with the pixels it has already
// transparent, which costs far less where few pixels of a rectangle change.
std::string KittyEditImage(const IndexedImage& picture, const PaletteEntry palette[256], const GraphicsGeometry& g,
                           const std::vector<PixelRect>& rects, uint32_t id = KittyImageId,
                           const IndexedImage* before = nullptr);
// The image and its data gone from the terminal.
std::string KittyDeleteImage(uint32_t id = KittyImageId);
