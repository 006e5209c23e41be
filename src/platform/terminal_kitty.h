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
// enlarged, in 24-bit colour, zlib-compressed.
std::string KittyEditImage(const IndexedImage& picture, const PaletteEntry palette[256], const GraphicsGeometry& g,
                           const std::vector<PixelRect>& rects, uint32_t id = KittyImageId);
// The image and its data gone from the terminal.
std::string KittyDeleteImage(uint32_t id = KittyImageId);
