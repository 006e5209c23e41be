// Palette PNG images (colour type 3) of pictures of palette indices, compressed with zlib, as
// small as their colours allow. Pure.
#pragma once

#include <cstdint>
#include <string>

#include "platform/device.h"

// The width x height indices from `pixels` (rows `stride` bytes apart), each drawn as a zoom x zoom
// square. The palette holds only the distinct colours the picture uses (6-bit intensities as
// v*255/63, rounded), at the fewest bits a pixel (1, 2, 4 or 8) that tell them apart; a row that
// repeats the one above is filtered to zeros ("up"), every other row is left as it is.
std::string PalettePng(const uint8_t* pixels, int width, int height, int stride, const PaletteEntry palette[256],
                       int zoom = 1);
