// Sixel images of a picture: colour registers for its colours, then six-pixel bands, each colour's
// row of sixels run-length coded. Pure: no terminal is needed to run or test any of it.
#pragma once

#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/terminal_geometry.h"
#include "platform/terminal_picture.h"

// A cursor move to the picture's cell, then one image enlarged by the geometry's zoom: colour
// registers for the distinct colours (at most maxRegisters; the rarest beyond that take the nearest
// kept colour), run-length coded bands.
std::string SixelImage(const IndexedImage& picture, const PaletteEntry palette[256], const GraphicsGeometry& g,
                       int maxRegisters = 256);

// For a picture already shown whole: each rectangle (picture pixels) widened to the cells it touches
// and sent as a small image of its own at its first cell, drawn over the one shown.
std::string SixelEditImage(const IndexedImage& picture, const PaletteEntry palette[256], const GraphicsGeometry& g,
                           const std::vector<PixelRect>& rects, int maxRegisters = 256);
